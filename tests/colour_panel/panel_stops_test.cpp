// The gradient page: stop presses and drops, the relative dials, flip,
// rotate, timing and length, and a stroke painted with a recoloured stop.
#include <string>

#include <QDial>
#include <QSignalSpy>
#include <QSlider>

#include "action_brush_stroke_bitmap.h"
#include "brush_manager.h"
#include "color_selector.h"
#include "image.h"
#include "layer_bitmap.h"
#include "layer_manager.h"
#include "panel_fixture.h"

namespace {

// A fixture with the panel bound and switched to the gradient page; one tick runs the jobs that
// this posted.
class GradientPage : public ColourPanelFixture
{
protected:
  void SetUp() override
  {
    ColourPanelFixture::SetUp();
    Bind();
    mPanel->SwitchOnGradient();
    mCore.Tick();
  }

  // Known stops: every one enabled, colours given as HSL.
  void LoadStops(std::vector<QColor> const& colors, std::vector<bool> const& enabled = std::vector<bool>(9, true))
  {
    // Each of the nine stops is then set and enabled from the arguments; the default argument
    // enables all of them.
    Gradient g(QColor(0, 0, 0, 0));
    for (int i = 0; i < Gradient::kStopsCount; ++i) {
      g.SetColor(i, colors[static_cast<std::size_t>(i)]);
      g.SetEnabled(i, enabled[static_cast<std::size_t>(i)]);
    }
    mPanel->SetGradient(g);
  }

  QColor StopColor(int i) { return mPanel->mGradient->mStopColors[static_cast<std::size_t>(i)]; }
  bool StopEnabled(int i) { return mPanel->mGradient->mStopEnabled[static_cast<std::size_t>(i)]; }

  // Drags stop `from` onto the widget target with the modifiers held.
  void DragStop(int from, QWidget& target, Qt::KeyboardModifiers modifiers)
  {
    DragDriver drags;
    DropModifiersHeld held(modifiers);
    // This handler stands in for the drag loop. It delivers the drop straight to the target and
    // reports a copy when the drop is taken.
    drags.mHandler = [&](QDrag& drag) { return DeliverDrop(drag.mimeData(), target) ? Qt::CopyAction : Qt::IgnoreAction; };
    ColorButton& source = *Stop(from);
    const QPoint p(source.width() / 2, source.height() / 2);
    // Moving exactly the start-drag distance is enough to begin a drag.
    const QPoint far = p + QPoint(QApplication::startDragDistance(), 0);
    SendMouse(source, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    SendMouse(source, QEvent::MouseMove, far, Qt::NoButton, Qt::LeftButton);
    SendMouse(source, QEvent::MouseButtonRelease, far, Qt::LeftButton, Qt::NoButton);
    // Exactly one drag must have started; otherwise the case proves nothing.
    ASSERT_EQ(1, drags.mDrags);
  }
};

std::vector<QColor> Distinct()
{
  std::vector<QColor> colors;
  for (int i = 0; i < Gradient::kStopsCount; ++i)
    colors.push_back(QColor::fromHsl(i * 40, 200, 60 + i * 15));
  return colors;
}

TEST_F(GradientPage, PressesEnableSelectAndToggle)
{
  struct Case
  {
    char const* name;
    int stop;
    bool current, enabled, doubleClick;
    bool enabledAfter;
  };
  const Case cases[] = {
    {"another, disabled stop is enabled", 4, false, false, false, true},
    {"another, enabled stop stays enabled", 4, false, true, false, true},
    {"the current stop toggles off", 4, true, true, false, false},
    {"the current stop toggles on", 4, true, false, false, true},
    {"a double click on another stop ends disabled", 6, false, true, true, false},
    {"a double click on the current stop ends as before", 6, true, true, true, true},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<bool> enabled(9, true);
    enabled[static_cast<std::size_t>(c.stop)] = c.enabled;
    LoadStops(Distinct(), enabled);
    // Making the wanted stop current may toggle its enable bit, so the bit is forced back
    // afterwards and UpdateGradient refreshes the widgets.
    Click(*Stop(c.current ? c.stop : 0));
    if (c.current)
      Click(*Stop(c.stop));  // back to the wanted enable bit
    mPanel->mGradient->SetEnabled(c.stop, c.enabled);
    mPanel->UpdateGradient();
    ASSERT_EQ(c.current, mPanel->GetCurrentStop() == c.stop);

    if (c.doubleClick)
      DoubleClick(*Stop(c.stop));
    else
      Click(*Stop(c.stop));
    EXPECT_EQ(c.stop, mPanel->GetCurrentStop());
    EXPECT_TRUE(Stop(c.stop)->isChecked());
    EXPECT_EQ(c.enabledAfter, StopEnabled(c.stop));
    EXPECT_EQ(c.enabledAfter, Check(c.stop)->isChecked());
    // A disabled stop keeps its colour on its button.
    EXPECT_EQ(StopColor(c.stop).rgb(), Stop(c.stop)->mColor.rgb());
  }
}

TEST_F(GradientPage, DropsCopyOrSwap)
{
  struct Case
  {
    char const* name;
    Qt::KeyboardModifiers modifiers;
    bool swap;
  };
  const Case cases[] = {
    {"Control swaps", Qt::ControlModifier, true},
    {"no modifier copies", Qt::NoModifier, false},
    {"Control with Shift copies", Qt::ControlModifier | Qt::ShiftModifier, false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<bool> enabled(9, true);
    // Stop 5 starts disabled, so the test can see that a drop enables it.
    enabled[5] = false;
    LoadStops(Distinct(), enabled);
    const QColor two = StopColor(2);
    const QColor five = StopColor(5);
    DragStop(2, *Stop(5), c.modifiers);
    EXPECT_EQ(two.rgb(), StopColor(5).rgb());
    EXPECT_EQ((c.swap ? five : two).rgb(), StopColor(2).rgb());
    EXPECT_EQ((c.swap ? five : two).rgb(), Stop(2)->mColor.rgb());
    EXPECT_TRUE(StopEnabled(5)) << "a drop enables the stop";
    EXPECT_EQ(5, mPanel->GetCurrentStop());
    EXPECT_EQ(two.value(), W<ColorSelector>("colorSelectorG")->Value()) << "the field shows stop 5";
  }

  // From elsewhere, Control held: a copy; transparent black replaces the colour.
  LoadStops(Distinct());
  const QColor seven = StopColor(7);
  {
    DropModifiersHeld control(Qt::ControlModifier);
    std::unique_ptr<QMimeData> foreign(ColorMime(QColor(10, 20, 30)));
    EXPECT_TRUE(DeliverDrop(foreign.get(), *Stop(3)));
    std::unique_ptr<QMimeData> clear(ColorMime(QColor(0, 0, 0, 0)));
    EXPECT_TRUE(DeliverDrop(clear.get(), *Stop(4)));
  }
  EXPECT_EQ(QColor(10, 20, 30).rgb(), StopColor(3).rgb());
  EXPECT_EQ(QColor(0, 0, 0, 0), StopColor(4));
  EXPECT_TRUE(Stop(4)->IsTransparent());
  // Stop 7 was not a target and is untouched.
  EXPECT_EQ(seven, StopColor(7));
}

TEST_F(GradientPage, TheFieldFollowsTheCurrentStop)
{
  LoadStops(Distinct());
  Click(*Stop(1));
  auto* pField = W<ColorSelector>("colorSelectorG");
  // The field's value and its marker position must match the current stop's HSV.
  auto follows = [&](char const* when) {
    SCOPED_TRACE(when);
    int h, s, v;
    StopColor(1).getHsv(&h, &s, &v);
    EXPECT_EQ(v, pField->Value());
    EXPECT_DOUBLE_EQ(pField->XFromHue(h), pField->MarkerX());
    EXPECT_DOUBLE_EQ(pField->YFromSaturation(s), pField->MarkerY());
  };
  follows("selected");
  W<QAbstractButton>("buttonFlip")->click();
  follows("flipped");
  W<QAbstractButton>("buttonRotate")->click();
  follows("rotated");
  Gradient other(QColor(30, 160, 90));
  mPanel->SetGradient(other);
  // Loading another gradient keeps stop 1 as the current stop.
  EXPECT_EQ(1, mPanel->GetCurrentStop());
  follows("loaded");
  // And a pick in the field recolours that stop.
  mPanel->SetColorG(QColor(1, 2, 3));
  EXPECT_EQ(QColor(1, 2, 3), StopColor(1));
}

TEST_F(GradientPage, DialsShiftEveryStopRelatively)
{
  std::vector<QColor> colors = Distinct();
  // Stops near the channel limits exercise clamping; stop 2 also starts with alpha 100.
  colors[0] = QColor::fromHsl(0, 100, 128);
  colors[1] = QColor::fromHsl(359, 254, 1);
  colors[2] = QColor::fromHsl(200, 1, 254, 100);
  struct Probe
  {
    int stop, h, s, l;
  };
  struct Case
  {
    char const* name;
    char const* dial;
    std::vector<int> positions;
    std::vector<Probe> probes;
  };
  const Case cases[] = {
    {"hue -1", "dialHue", {49}, {{0, 358, 100, 128}, {1, 358, 254, 1}}},
    {"hue +1", "dialHue", {51}, {{0, 1, 100, 128}, {1, 1, 254, 1}}},
    {"saturation +1 is 2, clamped", "dialSat", {51}, {{0, 0, 102, 128}, {1, 359, 255, 1}, {2, 200, 3, 254}}},
    {"saturation -1", "dialSat", {49}, {{2, 200, 0, 254}, {0, 0, 98, 128}}},
    {"lightness -1 is 2, clamped", "dialLum", {49}, {{0, 0, 100, 126}, {1, 359, 254, 0}}},
    {"lightness +1", "dialLum", {51}, {{2, 200, 1, 255}}},
    // 50 to 98 is +48; 98 to 1 crosses the seam: -97 + 99 = +2.
    {"across the seam", "dialHue", {98, 1}, {{0, 50, 100, 128}, {1, 50, 254, 1}}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    LoadStops(colors);
    mCore.Tick();
    auto* pDial = W<QDial>(c.dial);
    {
      // The dial is set to 50 silently, then moved to 51 and back to 50, so the last value the
      // panel saw is 50. The stops shifted by those two moves are then reloaded.
      QSignalBlocker quiet(pDial);
      pDial->setValue(50);
    }
    // Back to 50 as the panel last saw it.
    pDial->setValue(51);
    pDial->setValue(50);
    LoadStops(colors);
    mCore.Tick();
    for (int position : c.positions) {
      const std::size_t jobs = PostedJobs();
      // Each dial step posts exactly one table job.
      pDial->setValue(position);
      EXPECT_EQ(jobs + 1, PostedJobs()) << "one table job per step";
    }
    for (Probe const& p : c.probes) {
      const QColor got = StopColor(p.stop);
      EXPECT_EQ(p.h, got.hslHue()) << "stop " << p.stop;
      EXPECT_EQ(p.s, got.hslSaturation()) << "stop " << p.stop;
      EXPECT_EQ(p.l, got.lightness()) << "stop " << p.stop;
    }
    for (int i = 0; i < Gradient::kStopsCount; ++i)
      EXPECT_EQ(255, StopColor(i).alpha());
    mCore.Tick();
    EXPECT_EQ(ReferenceTable(*mPanel->mGradient, Palette::GRADIENT_COLORS_COUNT), Pal().mGradientColors);
  }
}

TEST_F(GradientPage, FlipAndRotateRestoreAndLengthMapsOntoSpeed)
{
  // An uneven enable pattern makes the effect of rotating and flipping visible.
  std::vector<bool> enabled = {true, false, true, true, false, false, true, false, true};
  LoadStops(Distinct(), enabled);
  const std::vector<QColor> colors = mPanel->mGradient->mStopColors;
  // Rotating moves each stop one place forward, and stop 8 wraps round to stop 0. Nine rotations
  // in all bring back the original.
  W<QAbstractButton>("buttonRotate")->click();
  EXPECT_EQ(colors[8], StopColor(0));
  EXPECT_EQ(colors[0], StopColor(1));
  EXPECT_EQ(enabled[8], StopEnabled(0));
  for (int i = 0; i < 8; ++i)
    W<QAbstractButton>("buttonRotate")->click();
  EXPECT_EQ(colors, mPanel->mGradient->mStopColors);
  EXPECT_EQ(enabled, mPanel->mGradient->mStopEnabled);
  // Flipping reverses the order: stop 0 becomes stop 8, and stop 1 becomes stop 7.
  W<QAbstractButton>("buttonFlip")->click();
  EXPECT_EQ(colors[0], StopColor(8));
  EXPECT_EQ(enabled[1], StopEnabled(7));
  W<QAbstractButton>("buttonFlip")->click();
  EXPECT_EQ(colors, mPanel->mGradient->mStopColors);
  EXPECT_EQ(enabled, mPanel->mGradient->mStopEnabled);
  for (int i = 0; i < Gradient::kStopsCount; ++i)
    EXPECT_EQ(enabled[static_cast<std::size_t>(i)], Check(i)->isChecked()) << i;

  ParameterFloat* pSpeed = Pal().GetParameters().GetFloat(PaletteParameterIds::GRADIENT_SPEED);
  ParameterBool* pTiming = Pal().GetParameters().GetBool(PaletteParameterIds::USE_GRADIENT_TIMING);
  // Turning timing off updates the palette's flag and disables both length widgets.
  W<QAbstractButton>("checkboxUseGradientTiming")->setChecked(false);
  EXPECT_FALSE(pTiming->mValue);
  EXPECT_FALSE(W<QWidget>("sliderTimeValue")->isEnabled());
  EXPECT_FALSE(W<QWidget>("spinboxTimeValue")->isEnabled());
  W<QAbstractButton>("checkboxUseGradientTiming")->setChecked(true);
  EXPECT_TRUE(pTiming->mValue);
  EXPECT_TRUE(W<QWidget>("spinboxTimeValue")->isEnabled());
  // Length 1 maps to speed 2 and length 10 to speed 50, the two ends of the speed range.
  W<QSpinBox>("spinboxTimeValue")->setValue(1);
  EXPECT_EQ(2.0f, pSpeed->mValue);
  // The slider drives the spin box, and through it the speed and the gradient's time.
  W<QSlider>("sliderTimeValue")->setValue(10);
  EXPECT_EQ(10, W<QSpinBox>("spinboxTimeValue")->value());
  EXPECT_EQ(50.0f, pSpeed->mValue);
  EXPECT_EQ(10.0f, mPanel->mGradient->mTime);
}

TEST_F(GradientPage, AStrokeAfterAStopRecolourPaintsTheNewColour)
{
  // Every stop recoloured through the field, one after another.
  const QColor target(20, 180, 60);
  for (int i = 0; i < Gradient::kStopsCount; ++i) {
    // Stop 0 is already current after the switch; each later stop is clicked to make it current
    // before it is recoloured.
    if (i > 0)
      Click(*Stop(i));
    mPanel->SetColorG(target);
  }
  ASSERT_EQ(std::vector<QColor>(9, target), mPanel->mGradient->mStopColors);
  PainterCore& core = *mCore;
  core.GetBrushManager()->SelectBrush(BrushId::FLAME);
  mCore.Tick();
  auto* pLayer = dynamic_cast<LayerBitmap*>(core.GetLayerManager()->GetCurrentLayer());
  ASSERT_NE(nullptr, pLayer);

  auto move = [&](int x, int y) {
    // The move is posted as a core event and runs on the following tick.
    core.mEvents.mouseMove.Set([&core, x, y] { core.OnMouseMove(x, y); });
    mCore.Tick();
  };
  move(100, 100);
  // The stroke is set up by hand, with a pending stroke action on the current layer and a pressed
  // button, before StartDrawing.
  core.mPendingActionBitmap.reset(new ActionBrushStrokeBitmap(pLayer->GetId(), core.GetLayerManager(), core.mOldSnapPix.get()));
  core.mMouseGui.button_pressed = 1;
  ASSERT_TRUE(core.GetBrushManager()->StartDrawing());
  // Thirty steps of (4, 2) from (100, 100) end at (220, 160), inside the 320 by 240 core.
  for (int step = 1; step <= 30; ++step)
    move(100 + step * 4, 100 + step * 2);
  core.GetBrushManager()->FinishDrawing();
  core.mMouseGui.button_pressed = 0;
  mCore.Tick();

  Image const& image = *pLayer->GetImage();
  int opaque = 0;
  int painted = 0;
  for (int i = 0; i < image.GetPixelsCount(); ++i) {
    const ColorAucPremul p = image.GetPixels()[i];
    // Unpainted pixels are skipped. Only fully opaque pixels are compared, since partly
    // transparent ones carry premultiplied, scaled channels.
    if (p.A == 0)
      continue;
    ++painted;
    if (p.A < 255)
      continue;
    ++opaque;
    EXPECT_NEAR(target.red(), p.R, 2) << i;
    EXPECT_NEAR(target.green(), p.G, 2) << i;
    EXPECT_NEAR(target.blue(), p.B, 2) << i;
    // Stops at the first failing pixel, so one bad stroke yields a single report.
    if (HasFailure())
      break;
  }
  EXPECT_GT(painted, 0);
  EXPECT_GT(opaque, 0) << painted << " pixels painted, none opaque";
}

}  // namespace

// The layers panel's controls (blend mode, opacity, background strip), its
// command buttons, blending a layer onto the one below and the posted
// conversion, on a headless painting core.
#include <cmath>
#include <functional>
#include <vector>

#include <QSignalSpy>

#include "color_button.h"
#include "color_picker_hook.h"
#include "image.h"
#include "layer_editable.h"
#include "layers_panel_fixture.h"
#include "same_pixels.h"

namespace
{
using LayersPanel = LayersPanelFixture;

TEST_F(LayersPanel, FormShowsTheControlsAndHidesTheFourSpareWidgets)
{
  // Default size 200×300 and a 150-pixel minimum height.
  EXPECT_EQ(QSize(200, 300), mPanel.sizeHint());
  EXPECT_EQ(150, mPanel.minimumHeight());
  for (const char* name : {"buttonExportToPhotoshop", "buttonImportImage", "buttonBlendToLayerBelow"})
    EXPECT_TRUE(Child<QPushButton>(name)->isHidden()) << name;
  EXPECT_TRUE(Child<QWidget>("frameBgColor")->isHidden());
  // The six command buttons show as 24×24 icons.
  for (const char* name : {"buttonClean", "buttonNew", "buttonNewEditable", "buttonDuplicate", "buttonCollapse",
                           "buttonDelete"}) {
    QPushButton* pButton = Child<QPushButton>(name);
    EXPECT_TRUE(pButton->isVisible()) << name;
    EXPECT_EQ(QSize(24, 24), pButton->size()) << name;
    EXPECT_FALSE(pButton->icon().isNull()) << name;
  }
  EXPECT_EQ(QStringLiteral("Add Vector Layer"), Child<QPushButton>("buttonNewEditable")->toolTip());
}

// The combo box lists the modes grouped by effect; the maps lead both ways.
TEST_F(LayersPanel, BlendComboHoldsTheModesInItsOwnOrder)
{
  struct Item
  {
    int mode;
    const char* text;
  };
  // Rows follow the combo box's order; mode numbers are the panel's own values, so index and mode
  // differ, for example index 3 holds mode 9.
  const Item items[] = {{0, "Normal"},         {4, "Darken"},       {6, "Multiply"},     {9, "Color Burn"},
                        {3, "Linear Burn"},    {5, "Lighten"},      {7, "Screen"},       {8, "Color Dodge"},
                        {1, "Linear Dodge"},   {10, "Overlay"},     {12, "Soft Light"},  {11, "Hard Light"},
                        {13, "Vivid Light"},   {14, "Linear Light"}, {15, "Pin Light"},  {16, "Hard Mix"},
                        {17, "Difference"},    {18, "Exclusion"},   {2, "Subtract"},     {19, "Hue"},
                        {20, "Saturation"},    {21, "Color"},       {22, "Luminosity"}};
  ASSERT_EQ(23, Combo()->count());
  for (int index = 0; index < 23; ++index) {
    EXPECT_EQ(QString::fromLatin1(items[index].text), Combo()->itemText(index)) << index;
    EXPECT_EQ(items[index].mode, mPanel.IndexToBlendMode(index)) << index;
    EXPECT_EQ(index, mPanel.BlendModeToIndex(items[index].mode)) << index;
  }
  // Values outside both maps fall back to 0: unknown mode 99 goes to index 0 and index -1 goes to
  // mode 0.
  EXPECT_EQ(0, mPanel.BlendModeToIndex(99));
  EXPECT_EQ(0, mPanel.IndexToBlendMode(-1));

  // The current layer's mode shows; an unknown one shows the first item.
  SetMode(0, 9);
  EXPECT_EQ(3, Combo()->currentIndex());
  // Mode 30 is in no row of the table, so the combo shows index 0.
  SetMode(0, 30);
  EXPECT_EQ(0, Combo()->currentIndex());
}

// The user's choice changes the current layer only, as one step.
TEST_F(LayersPanel, BlendComboSetsTheCurrentLayerOnly)
{
  // Rows 1 to 3 are selected with row 2 current, and the tick lets the panel settle before the
  // step count is taken.
  SelectRows({1, 2, 3});
  Layers()->SetCurrentLayer(2);
  ASSERT_TRUE(Tick());
  ASSERT_EQ((std::vector<int>{1, 2, 3}), SelectedRows());
  const int steps = Steps();
  // Index 13 is Linear Light, mode 14; only row 2, the current row, takes it, even though three
  // rows are selected.
  Combo()->setCurrentIndex(13);
  EXPECT_EQ(14, Mode(2));
  for (int row : {0, 1, 3})
    EXPECT_EQ(0, Mode(row)) << row;
  EXPECT_EQ(steps + 1, Steps());

  // Undo shows the old mode and records nothing; redo still leads back.
  mCore->Undo();
  ASSERT_TRUE(Tick());
  EXPECT_EQ(0, Mode(2));
  EXPECT_EQ(0, Combo()->currentIndex());
  EXPECT_EQ(steps + 1, Steps());
  mCore->Redo();
  ASSERT_TRUE(Tick());
  EXPECT_EQ(14, Mode(2));
  EXPECT_EQ(13, Combo()->currentIndex());
}

TEST_F(LayersPanel, OpacitySpinboxSetsEverySelectedLayerOneStepEach)
{
  // Unlike the blend combo, opacity goes to every selected row: 37 becomes 0.37 on rows 1 to 3 and
  // records one step per row, so steps + 3.
  SelectRows({1, 2, 3});
  const int steps = Steps();
  Spinbox()->setValue(37);
  for (int row : {1, 2, 3})
    EXPECT_FLOAT_EQ(0.37f, Opacity(row)) << row;
  EXPECT_FLOAT_EQ(1.0f, Opacity(0));
  EXPECT_EQ(steps + 3, Steps());

  // Both ends of the range map straight through, and the slider mirrors the spinbox.
  Spinbox()->setValue(0);
  EXPECT_FLOAT_EQ(0.0f, Opacity(2));
  Spinbox()->setValue(100);
  EXPECT_FLOAT_EQ(1.0f, Opacity(2));
  EXPECT_EQ(100, Child<QSlider>("sliderOpacity")->value());
}

// The controls show the current layer's opacity, rounded to a whole percent.
TEST_F(LayersPanel, OpacityControlsFollowTheCurrentLayer)
{
  QSlider* pSlider = Child<QSlider>("sliderOpacity");
  SetOpacity(0, 0.25f);
  // 0.25 shows as 25 on both controls.
  EXPECT_EQ(25, pSlider->value());
  EXPECT_EQ(25, Spinbox()->value());
  // 0.996 shows as 99.6 percent, which rounds to 100 rather than truncating to 99.
  SetOpacity(0, 0.996f);
  EXPECT_EQ(100, pSlider->value());
  EXPECT_EQ(100, Spinbox()->value());

  // Visibility moves no control.
  SetOpacity(0, 0.5f);
  // Mode 6 is Multiply, at combo index 2.
  SetMode(0, 6);
  ParameterBool* pVisible = LayerAt(0)->GetParameters().GetBool(LayerParameterIds::VISIBLE);
  // Visibility is changed through the layer parameter and its change hook, the same path the
  // layer's own toggle would take.
  pVisible->mValue = false;
  pVisible->ProcessOnChange();
  EXPECT_EQ(50, Spinbox()->value());
  EXPECT_EQ(2, Combo()->currentIndex());
}

// Moving the controls to another layer's values is no edit: with three rows
// selected, neither a new current layer nor undo and redo change another
// layer or record anything, and redo still leads forward.
TEST_F(LayersPanel, NewCurrentLayerUndoAndRedoWriteNothingBack)
{
  // Row 1 gets 0.8 and Multiply and row 2 gets 0.6; row 0 gets 0.5 through the spinbox, so undo
  // has a recorded edit to revert.
  SetOpacity(1, 0.8f);
  SetOpacity(2, 0.6f);
  SetMode(1, 6);
  SelectRows({0});
  Spinbox()->setValue(50);
  ASSERT_FLOAT_EQ(0.5f, Opacity(0));
  const int steps = Steps();
  // Three rows are now selected, which would let any write-back from the controls reach rows 1 and
  // 2.
  SelectRows({0, 1, 2});
  ASSERT_EQ(0, Layers()->GetCurrentLayerPosition());
  // Checks all three rows at once; only row 0's opacity changes between the calls below.
  auto othersKept = [this](float row0) {
    EXPECT_FLOAT_EQ(row0, Opacity(0));
    EXPECT_FLOAT_EQ(0.8f, Opacity(1));
    EXPECT_FLOAT_EQ(0.6f, Opacity(2));
    EXPECT_EQ(0, Mode(0));
    EXPECT_EQ(6, Mode(1));
    EXPECT_EQ(0, Mode(2));
  };

  // The controls load 80 and index 2 from row 1; if loading them counted as an edit, rows 0 and 2
  // would take 0.8 and Multiply.
  Layers()->SetCurrentLayer(1);
  ASSERT_TRUE(Tick());
  EXPECT_EQ(80, Spinbox()->value());
  EXPECT_EQ(2, Combo()->currentIndex());
  othersKept(0.5f);
  EXPECT_EQ(steps, Steps());
  EXPECT_EQ((std::vector<int>{0, 1, 2}), SelectedRows());

  Layers()->SetCurrentLayer(0);
  ASSERT_TRUE(Tick());
  // Undo reverts row 0 to 1.0 and the spinbox shows 100; with all three rows selected, that echo
  // must not reach rows 1 and 2.
  mCore->Undo();
  ASSERT_TRUE(Tick());
  EXPECT_EQ(100, Spinbox()->value());
  othersKept(1.0f);
  EXPECT_EQ(steps, Steps());
  mCore->Redo();
  ASSERT_TRUE(Tick());
  EXPECT_EQ(50, Spinbox()->value());
  othersKept(0.5f);
  EXPECT_EQ(steps, Steps());
}

// The strip edits the background colour; its alpha (0 or 255) says whether
// it shows.
TEST_F(LayersPanel, BackgroundStripEditsTheBackgroundColour)
{
  QPushButton* pCheck = Child<QPushButton>("checkboxBg");
  ColorButton* pColor = Child<ColorButton>("colorBg");
  // Counts background-colour notifications from the layer manager.
  int calls = 0;
  Layers()->AddOnBackgroundColorChanged([&calls](ColorAuc) { ++calls; }, false);

  // Alpha 255 shows as checked, and the swatch shows the colour without its alpha.
  Layers()->SetBackgroundColor(ColorAuc(10, 20, 30, 255));
  EXPECT_TRUE(pCheck->isChecked());
  EXPECT_EQ(QColor(10, 20, 30), pColor->mColor);
  EXPECT_EQ(1, calls);

  // Unchecking keeps the colour and writes alpha 0: one more notification.
  pCheck->setChecked(false);
  EXPECT_EQ(ColorAuc(10, 20, 30, 0), Layers()->GetBackgroundColor());
  EXPECT_EQ(2, calls);

  std::vector<QColor> offered;
  QColor answer(200, 100, 50);
  // The hook stands in for the colour dialog: it records the colour offered and returns the
  // answer; the previous hook is put back further down.
  ColorPickerHook previous = SetColorPickerHook([&](QColor const& initial, QWidget*) {
    offered.push_back(initial);
    return answer;
  });
  // The dialog is offered the stored colour (10,20,30) even while it is hidden; the answer is
  // stored with alpha 255, so the strip is checked again.
  pColor->click();
  EXPECT_EQ(ColorAuc(200, 100, 50, 255), Layers()->GetBackgroundColor());
  EXPECT_TRUE(pCheck->isChecked());
  EXPECT_EQ(QColor(200, 100, 50), pColor->mColor);
  // One pass: the strip's echo stops at the manager.
  EXPECT_EQ(3, calls);
  ASSERT_EQ(1u, offered.size());
  EXPECT_EQ(QColor(10, 20, 30), offered.front());

  // An invalid QColor counts as no choice: colour and notification count stay unchanged.
  answer = QColor();
  pColor->click();
  EXPECT_EQ(ColorAuc(200, 100, 50, 255), Layers()->GetBackgroundColor());
  EXPECT_EQ(3, calls);
  SetColorPickerHook(previous);

  // A colour from the swatch itself keeps the shown-or-hidden alpha.
  pCheck->setChecked(false);
  pColor->SetColor(QColor(1, 2, 3));
  EXPECT_EQ(ColorAuc(1, 2, 3, 0), Layers()->GetBackgroundColor());
}

// Each button reaches its command.
TEST_F(LayersPanel, ButtonsReachTheirCommands)
{
  // Spies count the import and export signals, which these two buttons only emit.
  QSignalSpy imports(&mPanel, &PanelLayers::ImportPicture);
  QSignalSpy exports(&mPanel, &PanelLayers::ExportLayerToPhotoshop);
  struct Case
  {
    const char* button;
    std::function<bool()> done;
  };
  // The cases run in order against one starting count: new +1, new editable +2, duplicate +3,
  // collapse back to +2, delete back to +1.
  const int count = Layers()->GetLayersCount();
  const Case cases[] = {
    {"buttonNew",
     [&] { return Layers()->GetLayersCount() == count + 1 && Layers()->GetCurrentLayer()->GetType() == LayerType::BITMAP; }},
    {"buttonNewEditable",
     [&] {
       return Layers()->GetLayersCount() == count + 2 && Layers()->GetCurrentLayer()->GetType() == LayerType::EDITABLE;
     }},
    {"buttonDuplicate", [&] { return Layers()->GetLayersCount() == count + 3; }},
    {"buttonCollapse", [&] { return Layers()->GetLayersCount() == count + 2; }},
    {"buttonDelete", [&] { return Layers()->GetLayersCount() == count + 1; }},
    {"buttonImportImage", [&] { return imports.count() == 1; }},
    {"buttonExportToPhotoshop", [&] { return exports.count() == 1; }},
  };
  for (Case const& c : cases) {
    Child<QPushButton>(c.button)->click();
    ASSERT_TRUE(Tick());
    EXPECT_TRUE(c.done()) << c.button;
  }
}

TEST_F(LayersPanel, CleanClearsTheCurrentLayerAsOneStep)
{
  // The fill and update settle in the tick before the step count is taken.
  Image* pImage = LayerAt(0)->GetImage();
  pImage->Fill(ColorAucPremul(10, 20, 30, 255));
  pImage->Update(pImage->GetWholeBox());
  ASSERT_TRUE(Tick());
  const int steps = Steps();
  // Clean must leave the image empty and add exactly one step.
  Child<QPushButton>("buttonClean")->click();
  ASSERT_TRUE(Tick());
  EXPECT_TRUE(pImage->IsEmpty());
  EXPECT_EQ(steps + 1, Steps());
}

// The box mix as the blend-mode rules write it, for one pixel: the
// foreground scaled by its opacity, then the separable rule with the
// multiply term.
ColorAucPremul MultiplyOver(ColorAucPremul bg, ColorAucPremul fg, float o)
{
  // A fully transparent foreground leaves the background as it was.
  if (fg.A == 0)
    return bg;
  // Opacity 1 keeps the byte, and any other opacity rounds b·o half up: 200·0.6 = 120, 201·0.6 =
  // 120.6 gives 121.
  auto scale = [o](unsigned char b) -> float {
    if (o >= 1.0f)
      return static_cast<float>(b);
    const float bo = static_cast<float>(b) * o;
    return static_cast<float>(std::trunc(static_cast<double>(bo) + 0.5));
  };
  const float cs[3] = {scale(fg.R), scale(fg.G), scale(fg.B)};
  const float fa = scale(fg.A);
  // NaN and non-positive values fail v > 0 and give 0; anything else rounds half up.
  auto store = [](float v) -> unsigned char {
    if (!(v > 0.0f))
      return 0;
    return static_cast<unsigned char>(std::trunc(static_cast<double>(v) + 0.5));
  };
  // Over a transparent background the result is just the scaled foreground.
  if (bg.A == 0)
    return ColorAucPremul(store(cs[0]), store(cs[1]), store(cs[2]), store(fa));
  // k is about 1/255, which turns bytes into fractions.
  const float k = 0.003921569f;
  const float ba = static_cast<float>(bg.A);
  const float fk = fa * k;
  const float bk = ba * k;
  const float h = 1.0f - fk;
  // w is the combined alpha ba·(1 − fa/255) + fa; with ba = 255 and fa = 153, w = 255·0.4 + 153 =
  // 255.
  const float w = (ba * h) + fa;
  // Colour channels are clamped to the combined alpha so the result stays a valid premultiplied
  // pixel.
  const float ceiling = w < 255.0f ? w : 255.0f;
  const unsigned char alpha = w < 255.0f ? static_cast<unsigned char>(std::trunc(static_cast<double>(w) + 0.5)) : 255;
  const float cb[3] = {static_cast<float>(bg.R), static_cast<float>(bg.G), static_cast<float>(bg.B)};
  unsigned char out[3];
  for (int i = 0; i < 3; ++i) {
    // Per channel: multiply term cb·cs/255, plus foreground where the background is clear, plus
    // background where the foreground is clear. For example cb = 100, cs = 120, ba = 255, fa = 153
    // gives 47.06 + 0 + 40 = 87.06, stored as 87.
    const float product = (cb[i] * cs[i]) * k;
    const float t = (product + (cs[i] * (1.0f - bk))) + (cb[i] * h);
    out[i] = store(t < ceiling ? t : ceiling);
  }
  return ColorAucPremul(out[0], out[1], out[2], alpha);
}

// Premultiplied pixels that vary over the image, transparent ones included.
void Paint(Image* pImage, int seed)
{
  for (int i = 0; i < pImage->GetPixelsCount(); ++i) {
    // Alpha cycles as (7i + 31·seed) mod 256, so some pixels are fully transparent.
    const int a = (i * 7 + seed * 31) % 256;
    // Each channel is taken mod a + 1, so it never exceeds alpha; for i = 0, seed = 1, alpha is 31
    // and red is 1.
    const auto c = [a, i, seed](int f) { return static_cast<unsigned char>(a == 0 ? 0 : (i * f + seed) % (a + 1)); };
    pImage->GetPixels()[i] = ColorAucPremul(c(3), c(5), c(11), static_cast<unsigned char>(a));
  }
  pImage->Update(pImage->GetWholeBox());
}

TEST_F(LayersPanel, BlendToLayerBelowMixesTheCurrentLayerDownAsOneStep)
{
  Image* pUpper = LayerAt(1)->GetImage();
  Image* pLower = LayerAt(2)->GetImage();
  Paint(pUpper, 1);
  Paint(pLower, 2);
  SetMode(1, 6);
  // Row 1, Multiply at 0.6, is mixed onto row 2; the expected result is built from snapshots taken
  // before the step.
  SetOpacity(1, 0.6f);
  Layers()->SetCurrentLayer(1);
  ASSERT_TRUE(Tick());
  ASSERT_FLOAT_EQ(0.6f, pUpper->mOpacity);
  const std::vector<ColorAucPremul> upperBefore = Pixels(*pUpper);
  const std::vector<ColorAucPremul> lowerBefore = Pixels(*pLower);
  std::vector<ColorAucPremul> expected(lowerBefore.size());
  for (size_t i = 0; i < expected.size(); ++i)
    expected[i] = MultiplyOver(lowerBefore[i], upperBefore[i], 0.6f);
  const std::vector<int> ids = Ids();
  const int steps = Steps();

  // Dropped while a vector layer is being re-rendered.
  mCore.SetRepaintBusy(true);
  mPanel.on_buttonBlendToLayerBelow_clicked();
  ASSERT_TRUE(Tick());
  mCore.SetRepaintBusy(false);
  EXPECT_TRUE(SamePixels(*pLower, lowerBefore));
  EXPECT_EQ(steps, Steps());

  // The lower layer takes the mix, while the upper layer, the layer order and the current layer
  // stay as they were, in one step.
  Child<QPushButton>("buttonBlendToLayerBelow")->click();
  ASSERT_TRUE(Tick());
  EXPECT_TRUE(SamePixels(*pLower, expected));
  EXPECT_TRUE(SamePixels(*pUpper, upperBefore));
  EXPECT_EQ(ids, Ids());
  EXPECT_EQ(1, Layers()->GetCurrentLayerPosition());
  EXPECT_EQ(steps + 1, Steps());

  // Undo brings back the lower pixels and redo reapplies the same mix.
  mCore->Undo();
  ASSERT_TRUE(Tick());
  EXPECT_TRUE(SamePixels(*pLower, lowerBefore));
  EXPECT_TRUE(SamePixels(*pUpper, upperBefore));
  mCore->Redo();
  ASSERT_TRUE(Tick());
  EXPECT_TRUE(SamePixels(*pLower, expected));
}

TEST_F(LayersPanel, BlendToLayerBelowOnTheBottomLayerDoesNothing)
{
  // Row 3 has no layer below it, so neither pixels, steps nor the current layer change.
  Paint(LayerAt(3)->GetImage(), 3);
  Layers()->SetCurrentLayer(3);
  ASSERT_TRUE(Tick());
  const std::vector<ColorAucPremul> before = Pixels(*LayerAt(3)->GetImage());
  const int steps = Steps();
  mPanel.on_buttonBlendToLayerBelow_clicked();
  ASSERT_TRUE(Tick());
  EXPECT_TRUE(SamePixels(*LayerAt(3)->GetImage(), before));
  EXPECT_EQ(steps, Steps());
  EXPECT_EQ(3, Layers()->GetCurrentLayerPosition());
}

// The lower layer is current only inside the step: the selection that held
// the current layer before holds it after.
TEST_F(LayersPanel, BlendToLayerBelowKeepsAMultiRowSelection)
{
  Paint(LayerAt(0)->GetImage(), 1);
  const std::vector<ColorAucPremul> lowerBefore = Pixels(*LayerAt(1)->GetImage());
  // Rows 0 and 2 are selected, and row 0 is current.
  SelectRows({0, 2});
  ASSERT_EQ(0, Layers()->GetCurrentLayerPosition());
  ASSERT_EQ((std::vector<int>{0, 2}), SelectedRows());

  Child<QPushButton>("buttonBlendToLayerBelow")->click();
  ASSERT_TRUE(Tick());
  // The changed pixels on row 1 show the step ran; the current layer and the two-row selection
  // come back unchanged.
  EXPECT_FALSE(SamePixels(*LayerAt(1)->GetImage(), lowerBefore)) << "the step ran";
  EXPECT_EQ(0, Layers()->GetCurrentLayerPosition());
  EXPECT_EQ((std::vector<int>{0, 2}), SelectedRows());
}

// The conversion waits for the painting loop and gives way to a re-render.
TEST_F(LayersPanel, ConversionIsPostedAndDroppedWhileAReRenderRuns)
{
  // The new editable layer at position 1 becomes current, and the tick settles it.
  ASSERT_NE(nullptr, Model()->CreateLayer(LayerType::EDITABLE, 1));
  ASSERT_TRUE(Tick());
  ASSERT_EQ(1, Layers()->GetCurrentLayerPosition());
  SelectRows({1});
  const int steps = Steps();

  mCore.SetRepaintBusy(true);
  // Conversion is only queued; during a busy re-render the tick drops it, so the layer stays
  // editable and no step is recorded.
  mPanel.ConvertLayerToBitmap();
  EXPECT_EQ(LayerType::EDITABLE, LayerAt(1)->GetType());
  ASSERT_TRUE(Tick());
  EXPECT_EQ(LayerType::EDITABLE, LayerAt(1)->GetType());
  mCore.SetRepaintBusy(false);
  EXPECT_EQ(steps, Steps());

  // Once nothing is busy the queued conversion runs in the tick as one step, and row 1 stays
  // selected.
  mPanel.ConvertLayerToBitmap();
  EXPECT_EQ(LayerType::EDITABLE, LayerAt(1)->GetType());
  ASSERT_TRUE(Tick());
  EXPECT_EQ(LayerType::BITMAP, LayerAt(1)->GetType());
  EXPECT_EQ(steps + 1, Steps());
  EXPECT_EQ((std::vector<int>{1}), SelectedRows());

  // Nothing to convert records nothing.
  mPanel.ConvertLayerToBitmap();
  ASSERT_TRUE(Tick());
  EXPECT_EQ(steps + 1, Steps());
}

// Refreshes for a layer that is not in the stack touch no row.
TEST_F(LayersPanel, UnknownLayerIdsTouchNoRow)
{
  const int unknown = 12345;
  // The assert makes sure the made-up id matches no layer.
  ASSERT_EQ(-1, Layers()->FindLayerPosition(unknown));
  mPanel.LayerChanged(unknown);
  mPanel.CreateProgressBar(3, 10, unknown, false);
  for (int row = 0; row < Layers()->GetLayersCount(); ++row)
    EXPECT_EQ(-1, Model()->GetProgressDecile(LayerAt(row)->GetId())) << row;
  // A known id shows its progress.
  mPanel.CreateProgressBar(3, 10, LayerAt(2)->GetId(), false);
  // Progress 3 of 10 shows as decile 3 on the known row.
  EXPECT_EQ(3, Model()->GetProgressDecile(LayerAt(2)->GetId()));
}

// Commands and slots without a painter, or for a layer that is not there,
// do nothing.
TEST(LayersPanelAlone, CommandsWithoutAPainterDoNothing)
{
  // No painter is ever set; each command and slot must return without effect, and the painter
  // stays null.
  PanelLayers panel;
  panel.CreateNewBitmapLayer();
  panel.DuplicateLayer();
  panel.ConvertLayerToBitmap();
  panel.ChangeCurrentLayerVisibility();
  panel.on_buttonClean_clicked();
  panel.on_buttonBlendToLayerBelow_clicked();
  panel.on_comboboxBlending_currentIndexChanged(3);
  panel.on_spinboxOpacity_valueChanged(20);
  panel.on_checkboxBg_toggled(false);
  panel.LayerChanged(7);
  panel.CreateProgressBar(1, 2, 7, false);
  panel.SelectCurrentLayer();
  EXPECT_EQ(nullptr, panel.GetPainter());
}
}  // namespace

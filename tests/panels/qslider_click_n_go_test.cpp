/*
 * Tests a slider that, on a left press off its handle, jumps straight to the value under the
 * pointer and keeps dragging from there, and that reports presses, releases and double clicks
 * through its own signals. SliderProbe reads the handle and groove rectangles from the slider's
 * style, so the tests can compare pixels with values. The ClickSlider cases run on the default
 * style and check loose bounds. The FusionSlider cases pin the Fusion style and compare exact
 * values with ExpectedPressValue, which recomputes the jump from the two rectangles alone.
 */
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QTest>

#include <gtest/gtest.h>

#include "qslider_click_n_go.h"

namespace {

// Reads the handle where the style puts it.
class SliderProbe : public QSliderClickNGo
{
public:
  using QSliderClickNGo::QSliderClickNGo;
  QRect Handle() const
  {
    QStyleOptionSlider option;
    // initStyleOption is protected, which is why the probe is a subclass; it fills the option from
    // the slider's current range, value, orientation and size, so the rectangle follows every
    // setValue.
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
  }
  QRect Groove() const
  {
    QStyleOptionSlider option;
    initStyleOption(&option);
    // Same query for the groove, whose ends ExpectedPressValue uses as the limits of handle
    // travel.
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
  }
};

// A pointer move with the buttons held as given.
void Move(QWidget* widget, QPoint pos, Qt::MouseButtons buttons)
{
  // The event's own button is Qt::NoButton, as for any move; the held buttons go in the buttons
  // argument, which is what tells a drag from a hover. sendEvent delivers at once, so the caller
  // can check the slider on the next line.
  QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, buttons, Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
}

class ClickSlider : public ::testing::Test
{
protected:
  // Each call replaces the slider and destroys any earlier one, so a test can switch orientation
  // midway. The 220-pixel length gives pointer coordinates 0 to 219 along the axis, and the value
  // starts at 0, the range minimum.
  void Make(Qt::Orientation orientation)
  {
    mpSlider = std::make_unique<SliderProbe>(orientation, nullptr);
    mpSlider->setRange(0, 100);
    mpSlider->resize(orientation == Qt::Horizontal ? QSize(220, 24) : QSize(24, 220));
    mpSlider->show();
  }

  QRect Handle() const { return mpSlider->Handle(); }

  std::unique_ptr<SliderProbe> mpSlider;
};

}  // namespace

// A press on the groove puts the handle under the pointer in one step, and
// the drag goes on from there while the button stays down.
TEST_F(ClickSlider, PressOnTheGrooveJumpsAndDragsOn)
{
  Make(Qt::Horizontal);
  QSignalSpy moved(mpSlider.get(), &QSlider::sliderMoved);
  QSignalSpy pressed(mpSlider.get(), &QSliderClickNGo::MousePressed);
  QSignalSpy released(mpSlider.get(), &QSliderClickNGo::MouseReleased);
  // Precondition: at value 0 the handle sits at the left end, away from x 160, so the press lands
  // on the groove instead of grabbing the handle.
  ASSERT_FALSE(Handle().contains(QPoint(160, 12)));

  QTest::mousePress(mpSlider.get(), Qt::LeftButton, Qt::NoModifier, QPoint(160, 12));
  // The jump emits sliderMoved exactly once, at press time, before any move.
  EXPECT_EQ(moved.count(), 1);
  EXPECT_EQ(pressed.count(), 1);
  // 160 of 220 pixels is roughly three quarters of the way, so the value is well over 60 whatever
  // the handle's width.
  EXPECT_GT(mpSlider->value(), 60);
  // Two pixels of slack absorb the rounding to a whole value.
  EXPECT_LE(std::abs(Handle().center().x() - 160), 2) << "the handle's centre lies under the pointer";
  EXPECT_TRUE(mpSlider->isSliderDown());

  // The button is still down from the press, so this move continues the drag to x 60.
  Move(mpSlider.get(), QPoint(60, 12), Qt::LeftButton);
  EXPECT_LT(mpSlider->value(), 40);
  EXPECT_LE(std::abs(Handle().center().x() - 60), 2);

  // The release ends the drag: MouseReleased fires once and the slider is no longer down.
  QTest::mouseRelease(mpSlider.get(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 12));
  EXPECT_EQ(released.count(), 1);
  EXPECT_FALSE(mpSlider->isSliderDown());
}

TEST_F(ClickSlider, EndsOfTheGrooveAndTheVerticalDirection)
{
  Make(Qt::Horizontal);
  // 219 is the last pixel of the slider, past where the handle's centre can reach, so the value
  // clamps to the maximum; x 0 likewise clamps to the minimum.
  QTest::mousePress(mpSlider.get(), Qt::LeftButton, Qt::NoModifier, QPoint(219, 12));
  EXPECT_EQ(mpSlider->value(), 100);
  QTest::mouseRelease(mpSlider.get(), Qt::LeftButton, Qt::NoModifier, QPoint(219, 12));
  QTest::mousePress(mpSlider.get(), Qt::LeftButton, Qt::NoModifier, QPoint(0, 12));
  EXPECT_EQ(mpSlider->value(), 0);
  QTest::mouseRelease(mpSlider.get(), Qt::LeftButton, Qt::NoModifier, QPoint(0, 12));

  // A fresh vertical slider, with its value set to the middle so that a press near the bottom is
  // off the handle.
  Make(Qt::Vertical);
  mpSlider->setValue(50);
  QTest::mousePress(mpSlider.get(), Qt::LeftButton, Qt::NoModifier, QPoint(12, 215));
  EXPECT_LT(mpSlider->value(), 10) << "the minimum is at the bottom";
  QTest::mouseRelease(mpSlider.get(), Qt::LeftButton, Qt::NoModifier, QPoint(12, 215));
}

TEST_F(ClickSlider, OtherButtonsMovesAndDoubleClicks)
{
  Make(Qt::Horizontal);
  mpSlider->setValue(10);
  QSignalSpy pressed(mpSlider.get(), &QSliderClickNGo::MousePressed);
  QSignalSpy released(mpSlider.get(), &QSliderClickNGo::MouseReleased);
  QSignalSpy doubled(mpSlider.get(), &QSliderClickNGo::MouseDoubleClicked);

  // A right press is not reported as a press, yet its release is reported: MouseReleased does not
  // depend on the button.
  QTest::mousePress(mpSlider.get(), Qt::RightButton, Qt::NoModifier, QPoint(180, 12));
  EXPECT_EQ(pressed.count(), 0);
  QTest::mouseRelease(mpSlider.get(), Qt::RightButton, Qt::NoModifier, QPoint(180, 12));
  EXPECT_EQ(released.count(), 1);

  const int before = mpSlider->value();
  // A move with no button held and no press before it must leave the value alone.
  Move(mpSlider.get(), QPoint(30, 12), Qt::NoButton);
  EXPECT_EQ(mpSlider->value(), before) << "a move without a press is not a drag";

  // Only counts are checked here; DoubleClickReportsBeforeItsPress checks the order of the
  // double-click report and its press.
  QTest::mouseDClick(mpSlider.get(), Qt::LeftButton, Qt::NoModifier, QPoint(180, 12));
  EXPECT_EQ(doubled.count(), 1);
  EXPECT_GE(pressed.count(), 1) << "the double click also presses";
}

namespace {

// The value a press at p along the axis aims at, from the groove and handle
// rectangles alone: the handle's centre goes one pixel before the pointer,
// the groove's span minus one handle length is the range, rounded to the
// nearest value, reversed for an upside-down slider.
int ExpectedPressValue(QRect groove, QRect handle, bool horizontal, bool upsideDown, int p, int min, int max)
{
  // Only the handle's length enters the result, because offset and length both cancel its
  // position, so the value it is parked at does not matter. Example with a 10-pixel handle at 0..9
  // on a groove 0..219: offset 5, length 10, end 210; a press at p 110 gives pos 105 and span 210,
  // so 105*100/210+0.5 = 50.5, floored to 50.
  const int first = horizontal ? handle.left() : handle.top();
  const int last = horizontal ? handle.right() : handle.bottom();
  // The distance from the handle's first pixel to one past its centre, so the centre lands one
  // pixel before the pointer.
  const int offset = (first + last) / 2 - first + 1;
  const int start = horizontal ? groove.left() : groove.top();
  const int length = last - first + 1;
  const int end = (horizontal ? groove.right() : groove.bottom()) - length + 1;
  const int pos = p - offset - start;
  const int span = end - start;
  int steps;
  // A degenerate groove (span 0 or less) or a press at or before the first position gives no
  // steps; a press at or past the span gives all steps, so both ends clamp.
  if (span <= 0 || pos <= 0)
    steps = 0;
  else if (pos >= span)
    steps = max - min;
  else
    steps = static_cast<int>(std::floor(static_cast<double>(pos) * (max - min) / span + 0.5));
  // An upside-down slider counts its steps back from max.
  return upsideDown ? max - steps : min + steps;
}

class FusionSlider : public ::testing::Test
{
protected:
  // The Fusion style fixes the geometry, so exact values can be compared; create can return null,
  // which the first Fusion test asserts against. The fixture owns the style, and every slider
  // lives in a test body, so the sliders are destroyed before the style.
  void SetUp() override { mpFusion.reset(QStyleFactory::create(QStringLiteral("Fusion"))); }

  // Same setup as ClickSlider::Make plus the pinned style and the inverted flag; the caller owns
  // the returned slider.
  std::unique_ptr<SliderProbe> Make(Qt::Orientation orientation, bool inverted)
  {
    auto slider = std::make_unique<SliderProbe>(orientation, nullptr);
    slider->setStyle(mpFusion.get());
    slider->setRange(0, 100);
    slider->setInvertedAppearance(inverted);
    slider->resize(orientation == Qt::Horizontal ? QSize(220, 24) : QSize(24, 220));
    slider->show();
    return slider;
  }

  std::unique_ptr<QStyle> mpFusion;
};

}  // namespace

TEST_F(FusionSlider, PressOffTheHandleSetsTheValueUnderThePointer)
{
  ASSERT_NE(nullptr, mpFusion);
  struct Case
  {
    Qt::Orientation orientation;
    bool inverted;
    int along;  // pointer coordinate along the axis
  };
  const Qt::Orientation h = Qt::Horizontal;
  const Qt::Orientation v = Qt::Vertical;
  // Before the groove, at its far end and in between, on every kind.
  for (Case const c : {Case{h, false, 0}, Case{h, false, 219}, Case{h, false, 57}, Case{h, false, 150},
                       Case{h, true, 0}, Case{h, true, 219}, Case{h, true, 57}, Case{h, true, 150},
                       Case{v, false, 0}, Case{v, false, 219}, Case{v, false, 57}, Case{v, false, 150},
                       Case{v, true, 0}, Case{v, true, 219}, Case{v, true, 57}, Case{v, true, 150}}) {
    // A fresh slider for each case, so no state carries over from one case to the next.
    auto slider = Make(c.orientation, c.inverted);
    const bool horizontal = c.orientation == Qt::Horizontal;
    const QPoint point = horizontal ? QPoint(c.along, 12) : QPoint(12, c.along);
    // Park the handle at whichever end is farther from the pointer.
    slider->setValue(0);
    // Depending on orientation and inversion, value 0 sits at one end or the other. If that end
    // covers the pointer or puts the handle's centre within 40 pixels of it, the other end is
    // used, so the press lands off the handle.
    if (slider->Handle().contains(point) ||
        std::abs((horizontal ? slider->Handle().center().x() : slider->Handle().center().y()) - c.along) < 40)
      slider->setValue(100);
    ASSERT_FALSE(slider->Handle().contains(point));

    // The minimum sits at the left, and at the bottom of a vertical slider.
    const bool upsideDown = horizontal ? c.inverted : !c.inverted;
    // Computed before the press from the parked handle, which works because only the handle's size
    // counts.
    const int expected =
      ExpectedPressValue(slider->Groove(), slider->Handle(), horizontal, upsideDown, c.along, 0, 100);

    QSignalSpy moved(slider.get(), &QSlider::sliderMoved);
    QTest::mousePress(slider.get(), Qt::LeftButton, Qt::NoModifier, point);
    // The value after the press and the value carried by the single sliderMoved must both match.
    EXPECT_EQ(expected, slider->value()) << (horizontal ? "horizontal" : "vertical")
                                         << (c.inverted ? " inverted" : "") << " at " << c.along;
    ASSERT_EQ(1, moved.count());
    EXPECT_EQ(expected, moved.at(0).at(0).toInt());
    QTest::mouseRelease(slider.get(), Qt::LeftButton, Qt::NoModifier, point);
  }
}

TEST_F(FusionSlider, PressOnTheHandleIsAnOrdinaryGrab)
{
  auto slider = Make(Qt::Horizontal, false);
  slider->setValue(40);
  QSignalSpy moved(slider.get(), &QSlider::sliderMoved);
  QSignalSpy pressed(slider.get(), &QSliderClickNGo::MousePressed);
  // A press on the handle's centre grabs it as a plain QSlider does: it is reported and the slider
  // is down, but there is no jump and no sliderMoved.
  QTest::mousePress(slider.get(), Qt::LeftButton, Qt::NoModifier, slider->Handle().center());
  EXPECT_EQ(1, pressed.count());
  EXPECT_EQ(0, moved.count());
  EXPECT_EQ(40, slider->value());
  EXPECT_TRUE(slider->isSliderDown());
  QTest::mouseRelease(slider.get(), Qt::LeftButton, Qt::NoModifier, slider->Handle().center());
}

namespace {
// Records the mouse moves that reach the widget it watches.
class MoveWatcher : public QObject
{
public:
  bool eventFilter(QObject*, QEvent* event) override
  {
    // Returning false makes the filter only count, so the move still reaches the parent widget
    // itself.
    if (event->type() == QEvent::MouseMove)
      ++mMoves;
    return false;
  }
  int mMoves = 0;
};
}  // namespace

TEST_F(FusionSlider, MoveWithoutAPressGoesToTheParent)
{
  // The parent owns the slider and deletes it, and both go at the end of the test body, before the
  // fixture's style.
  QWidget parent;
  parent.resize(300, 60);
  auto* slider = new SliderProbe(Qt::Horizontal, &parent);
  slider->setStyle(mpFusion.get());
  slider->setRange(0, 100);
  slider->setGeometry(10, 10, 220, 24);
  slider->setValue(20);
  parent.show();
  MoveWatcher watcher;
  parent.installEventFilter(&watcher);

  // The button went down elsewhere: this slider has no press of its own.
  Move(slider, QPoint(150, 12), Qt::LeftButton);
  // The slider passes the move on, so the filter on the parent sees it exactly once, and the value
  // stays at 20.
  EXPECT_EQ(1, watcher.mMoves);
  EXPECT_EQ(20, slider->value());
}

TEST_F(FusionSlider, DoubleClickReportsBeforeItsPress)
{
  auto slider = Make(Qt::Horizontal, false);
  slider->setValue(10);
  std::vector<std::string> order;
  QObject::connect(slider.get(), &QSliderClickNGo::MouseDoubleClicked, [&order] { order.emplace_back("double"); });
  QObject::connect(slider.get(), &QSliderClickNGo::MousePressed, [&order] { order.emplace_back("pressed"); });
  const QPoint point(180, 12);
  // A raw double-click event sent alone, with no press before it: the slider itself both reports
  // the double click and then handles it as a press.
  QMouseEvent twice(QEvent::MouseButtonDblClick, point, slider->mapToGlobal(point), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(slider.get(), &twice);
  EXPECT_EQ((std::vector<std::string>{"double", "pressed"}), order);
  QTest::mouseRelease(slider.get(), Qt::LeftButton, Qt::NoModifier, point);
}

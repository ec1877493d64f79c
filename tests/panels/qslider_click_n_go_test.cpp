#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStyle>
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
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
  }
};

// A pointer move with the buttons held as given.
void Move(QWidget* widget, QPoint pos, Qt::MouseButtons buttons)
{
  QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, buttons, Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
}

class ClickSlider : public ::testing::Test
{
protected:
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
  ASSERT_FALSE(Handle().contains(QPoint(160, 12)));

  QTest::mousePress(mpSlider.get(), Qt::LeftButton, Qt::NoModifier, QPoint(160, 12));
  EXPECT_EQ(moved.count(), 1);
  EXPECT_EQ(pressed.count(), 1);
  EXPECT_GT(mpSlider->value(), 60);
  EXPECT_LE(std::abs(Handle().center().x() - 160), 2) << "the handle's centre lies under the pointer";
  EXPECT_TRUE(mpSlider->isSliderDown());

  Move(mpSlider.get(), QPoint(60, 12), Qt::LeftButton);
  EXPECT_LT(mpSlider->value(), 40);
  EXPECT_LE(std::abs(Handle().center().x() - 60), 2);

  QTest::mouseRelease(mpSlider.get(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 12));
  EXPECT_EQ(released.count(), 1);
  EXPECT_FALSE(mpSlider->isSliderDown());
}

TEST_F(ClickSlider, EndsOfTheGrooveAndTheVerticalDirection)
{
  Make(Qt::Horizontal);
  QTest::mousePress(mpSlider.get(), Qt::LeftButton, Qt::NoModifier, QPoint(219, 12));
  EXPECT_EQ(mpSlider->value(), 100);
  QTest::mouseRelease(mpSlider.get(), Qt::LeftButton, Qt::NoModifier, QPoint(219, 12));
  QTest::mousePress(mpSlider.get(), Qt::LeftButton, Qt::NoModifier, QPoint(0, 12));
  EXPECT_EQ(mpSlider->value(), 0);
  QTest::mouseRelease(mpSlider.get(), Qt::LeftButton, Qt::NoModifier, QPoint(0, 12));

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

  QTest::mousePress(mpSlider.get(), Qt::RightButton, Qt::NoModifier, QPoint(180, 12));
  EXPECT_EQ(pressed.count(), 0);
  QTest::mouseRelease(mpSlider.get(), Qt::RightButton, Qt::NoModifier, QPoint(180, 12));
  EXPECT_EQ(released.count(), 1);

  const int before = mpSlider->value();
  Move(mpSlider.get(), QPoint(30, 12), Qt::NoButton);
  EXPECT_EQ(mpSlider->value(), before) << "a move without a press is not a drag";

  QTest::mouseDClick(mpSlider.get(), Qt::LeftButton, Qt::NoModifier, QPoint(180, 12));
  EXPECT_EQ(doubled.count(), 1);
  EXPECT_GE(pressed.count(), 1) << "the double click also presses";
}

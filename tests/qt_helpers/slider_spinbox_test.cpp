#include <QSlider>
#include <QSpinBox>

#include <gtest/gtest.h>

#include "slider_spinbox.h"

TEST(SliderSpinbox, SetupGivesRangeThenValue)
{
  QSlider slider;
  QSpinBox box;
  // The value is set after the range, so a value outside the old range sticks.
  SetupSlider(&slider, 200, 300, 250);
  SetupSpinbox(&box, 200, 300, 250);
  EXPECT_EQ(slider.minimum(), 200);
  EXPECT_EQ(slider.maximum(), 300);
  EXPECT_EQ(slider.value(), 250);
  EXPECT_EQ(box.minimum(), 200);
  EXPECT_EQ(box.maximum(), 300);
  EXPECT_EQ(box.value(), 250);
}

TEST(SliderSpinbox, LinksBothWaysExactlyOnce)
{
  QSlider slider;
  QSpinBox box;
  ConnectSliderSpinbox(&slider, &box, 0, 100, 30);
  ConnectSliderSpinbox(&slider, &box, 0, 100, 40); // again: still one link each way
  EXPECT_EQ(slider.value(), 40);
  EXPECT_EQ(box.value(), 40);

  int boxChanged = 0;
  int sliderChanged = 0;
  QObject::connect(&box, QOverload<int>::of(&QSpinBox::valueChanged), [&](int) { ++boxChanged; });
  QObject::connect(&slider, &QSlider::valueChanged, [&](int) { ++sliderChanged; });
  slider.setValue(25);
  EXPECT_EQ(box.value(), 25);
  EXPECT_EQ(boxChanged, 1);
  EXPECT_EQ(sliderChanged, 1);
  box.setValue(75);
  EXPECT_EQ(slider.value(), 75);
  EXPECT_EQ(boxChanged, 2);
  EXPECT_EQ(sliderChanged, 2);
  // Values outside the range are limited by each widget.
  box.setValue(500);
  EXPECT_EQ(slider.value(), 100);
}

TEST(SliderSpinbox, KeepsOtherConnectionsOfTheWidgets)
{
  QSlider slider;
  QSpinBox box;
  QSpinBox other;
  QObject::connect(&slider, &QSlider::valueChanged, &other, &QSpinBox::setValue);
  other.setMaximum(1000);
  ConnectSliderSpinbox(&slider, &box, 0, 100, 10);
  box.setValue(20);
  EXPECT_EQ(other.value(), 20);
}

TEST(SliderSpinbox, MissingWidgetSetsUpOnlyTheOther)
{
  QSlider slider;
  ConnectSliderSpinbox(&slider, nullptr, 5, 9, 7);
  EXPECT_EQ(slider.minimum(), 5);
  EXPECT_EQ(slider.maximum(), 9);
  EXPECT_EQ(slider.value(), 7);

  QSpinBox box;
  ConnectSliderSpinbox(nullptr, &box, 5, 9, 8);
  EXPECT_EQ(box.minimum(), 5);
  EXPECT_EQ(box.maximum(), 9);
  EXPECT_EQ(box.value(), 8);

  ConnectSliderSpinbox(nullptr, nullptr, 0, 1, 0); // nothing to do, no crash

  // A lone slider has no link to any spin box.
  QSpinBox unrelated;
  ConnectSliderSpinbox(&slider, nullptr, 0, 100, 1);
  slider.setValue(50);
  EXPECT_EQ(unrelated.value(), 0);
}

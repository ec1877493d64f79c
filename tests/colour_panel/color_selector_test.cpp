// The colour field: its coordinate conversions, picks, value changes, the
// colour shown from outside, the field image and resizing.
#include <cmath>
#include <string>

#include <QSignalSpy>
#include <QSlider>

#include <gtest/gtest.h>

#include "color_selector.h"
#include "colour_test_support.h"

namespace {

// A frameless field, so the contents are the whole widget.
void Shape(ColorSelector& field, int w, int h)
{
  // The fixed size with no frame makes the field's width and height the w and h of the formulas
  // below.
  field.setFrameStyle(QFrame::NoFrame);
  field.setFixedSize(w, h);
}

TEST(ColorField, ConversionsFollowTheFieldSize)
{
  // The cases are consistent with hue = round(x x 359 / (w - 1)) and saturation = round(255 - y x
  // 255 / (h - 1)).
  struct Case
  {
    int w, h;
    double x, y;
    int hue, saturation;
  };
  // At width 1 only the hue becomes 0: 255 - 10 x 255 / 49 = 202.96 gives 203. At height 1 the
  // saturation is 0, while x 49 of width 50 gives hue 359.
  const Case cases[] = {
    {128, 128, 0, 0, 0, 255},
    {128, 128, 127, 0, 359, 255},
    {128, 128, 0, 127, 0, 0},
    {128, 128, 127, 127, 359, 0},
    // 64 x 359 / 127 = 180.91; 255 - 64 x 255 / 127 = 255 - 128.50 (rounded up).
    {128, 128, 64, 64, 181, 126},
    // 1 x 359 / 99 = 3.63; 255 - 50 x 255 / 99 = 255 - 128.79.
    {100, 100, 1, 50, 4, 126},
    // One pixel wide or high: hue 0, saturation 0 everywhere.
    {1, 50, 0, 10, 0, 203},
    {50, 1, 49, 0, 359, 0},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " at " + std::to_string(c.x));
    ColorSelector field;
    Shape(field, c.w, c.h);
    EXPECT_EQ(c.hue, field.HueFromX(c.x));
    EXPECT_EQ(c.saturation, field.SaturationFromY(c.y));
  }
  // The inverses are x = hue x 127 / 359 and y = (255 - saturation) x 64 / 255. So saturation 200
  // gives 55 x 64 / 255 = 13.80.
  ColorSelector field;
  Shape(field, 128, 65);
  EXPECT_DOUBLE_EQ(127.0, field.XFromHue(359));
  EXPECT_FLOAT_EQ(90 * 127 / 359.0f, static_cast<float>(field.XFromHue(90)));
  EXPECT_DOUBLE_EQ(64.0, field.YFromSaturation(0));
  EXPECT_FLOAT_EQ(55 * 64 / 255.0f, static_cast<float>(field.YFromSaturation(200)));
}

TEST(ColorField, PicksAtTheEdgesAndNothingForTheMarkersOwnPlace)
{
  PinFusion();
  ColorSelector field;
  Shape(field, 128, 128);
  field.show();
  QSignalSpy spy(&field, &ColorSelector::ColorChanged);
  struct Case
  {
    QPoint at;
    QColor expected;
  };
  // The value is still 255, so every pick is an extreme of hue or saturation at full value.
  const Case cases[] = {
    {{127, 0}, QColor::fromHsv(359, 255, 255)},
    {{0, 127}, QColor::fromHsv(0, 0, 255)},
    {{0, 0}, QColor::fromHsv(0, 255, 255)},
  };
  // The marker follows each pick, and the last pick leaves it at (0, 0).
  for (Case const& c : cases) {
    spy.clear();
    SendMouse(field, QEvent::MouseButtonPress, c.at, Qt::LeftButton, Qt::LeftButton);
    SendMouse(field, QEvent::MouseButtonRelease, c.at, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(1, spy.count());
    EXPECT_EQ(c.expected, spy.at(0).at(0).value<QColor>());
  }
  // Pressing where the marker is already reports nothing; dragging past the
  // edge keeps it on the edge.
  spy.clear();
  // The press lands on the marker's own place, so the colour is unchanged and nothing is reported.
  SendMouse(field, QEvent::MouseButtonPress, {0, 0}, Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(0, spy.count());
  // x 300 is held at 127, and the new place reports once.
  SendMouse(field, QEvent::MouseMove, {300, 40}, Qt::NoButton, Qt::LeftButton);
  ASSERT_EQ(1, spy.count());
  EXPECT_DOUBLE_EQ(127.0, field.MarkerX());
  // A right press picks nothing.
  spy.clear();
  SendMouse(field, QEvent::MouseButtonPress, {60, 60}, Qt::RightButton, Qt::RightButton);
  EXPECT_EQ(0, spy.count());
}

TEST(ColorField, SetValueClampsAndReports)
{
  ColorSelector field;
  Shape(field, 64, 64);
  QSignalSpy spy(&field, &ColorSelector::ColorChanged);
  // 300 is held at 255, the starting value, so nothing is reported. -5 becomes 0, a change.
  field.SetValue(300);
  EXPECT_EQ(255, field.Value());
  EXPECT_EQ(0, spy.count()) << "255 already";
  field.SetValue(-5);
  EXPECT_EQ(0, field.Value());
  ASSERT_EQ(1, spy.count());
  // The marker starts at the top-left corner: hue 0, saturation 255.
  EXPECT_EQ(QColor::fromHsv(0, 255, 0), spy.at(0).at(0).value<QColor>());
  // Setting 0 again changes nothing, so the count stays 1.
  field.SetValue(0);
  EXPECT_EQ(1, spy.count());
}

TEST(ColorField, SetColorMovesMarkerAndSliderSilently)
{
  ColorSelector field;
  Shape(field, 128, 128);
  QSlider slider;
  // Attaching the slider gives it the range 0..255 and the field's value.
  field.SetValueSlider(&slider);
  EXPECT_EQ(0, slider.minimum());
  EXPECT_EQ(255, slider.maximum());
  EXPECT_EQ(255, slider.value());
  QSignalSpy spy(&field, &ColorSelector::ColorChanged);

  // The marker lands at 180 x 127 / 359 = 63.68 and (255 - 128) x 127 / 255 = 63.25.
  field.SetColor(QColor::fromHsv(180, 128, 100));
  EXPECT_EQ(0, spy.count());
  EXPECT_EQ(100, field.Value());
  EXPECT_EQ(100, slider.value());
  EXPECT_FLOAT_EQ(180 * 127 / 359.0f, static_cast<float>(field.MarkerX()));
  EXPECT_FLOAT_EQ(127 * 127 / 255.0f, static_cast<float>(field.MarkerY()));

  // A grey goes to the left edge, at the bottom for saturation 0.
  field.SetColor(QColor(90, 90, 90));
  EXPECT_EQ(0, spy.count());
  EXPECT_DOUBLE_EQ(0.0, field.MarkerX());
  EXPECT_DOUBLE_EQ(127.0, field.MarkerY());
  EXPECT_EQ(90, slider.value());

  // The slider drives the value, which is reported.
  slider.setValue(200);
  EXPECT_EQ(200, field.Value());
  ASSERT_EQ(1, spy.count());
  EXPECT_EQ(QColor::fromHsv(0, 0, 200), spy.at(0).at(0).value<QColor>());
}

TEST(ColorField, FieldPixelsAreTheHsvColoursOfTheirPlace)
{
  ColorSelector field;
  Shape(field, 128, 128);
  field.SetValue(200);
  // The field is compared as an image. For example, (30, 100) gives 30 x 359 / 127 = 84.80, so hue
  // 85, and 255 - 100 x 255 / 127 = 54.21, so saturation 54.
  const QImage image = field.Field().toImage();
  ASSERT_EQ(QSize(128, 128), image.size());
  struct Probe
  {
    int x, y, hue, saturation;
  };
  // Hue x 359 / 127 and saturation 255 - y x 255 / 127, rounded.
  const Probe probes[] = {
    {0, 0, 0, 255},       {127, 0, 359, 255},  {0, 127, 0, 0},     {127, 127, 359, 0}, {64, 64, 181, 126},
    {30, 100, 85, 54},    {100, 20, 283, 215}, {1, 1, 3, 253},     {126, 126, 356, 2},
  };
  for (Probe const& p : probes) {
    SCOPED_TRACE(std::to_string(p.x) + ", " + std::to_string(p.y));
    EXPECT_EQ(QColor::fromHsv(p.hue, p.saturation, 200).rgb(), image.pixel(p.x, p.y));
  }
}

TEST(ColorField, ResizeScalesTheMarkerWithTheField)
{
  PinFusion();
  ColorSelector field;
  field.setFrameStyle(QFrame::NoFrame);
  field.resize(128, 128);
  field.show();
  QSignalSpy spy(&field, &ColorSelector::ColorChanged);
  // A pick at (64, 32) places the marker and reports once.
  SendMouse(field, QEvent::MouseButtonPress, {64, 32}, Qt::LeftButton, Qt::LeftButton);
  ASSERT_EQ(1, spy.count());
  // processEvents delivers the resize. The marker's 64 and 32 become 128 and 16, in line with the
  // size ratios 256 / 128 and 64 / 128, and nothing is reported.
  field.resize(256, 64);
  QApplication::processEvents();
  EXPECT_DOUBLE_EQ(128.0, field.MarkerX());
  EXPECT_DOUBLE_EQ(16.0, field.MarkerY());
  EXPECT_EQ(QSize(256, 64), field.Field().size());
  EXPECT_EQ(1, spy.count());
}

}  // namespace

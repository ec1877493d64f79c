/*
 * Tests the palette: a 3200-entry gradient table, a basic colour, and settings held both as fields
 * and as parameters. Parameter edits and queued events take effect only in Update, which copies
 * parameter values into the fields before it runs the queue. The remaining tests cover the static
 * lightness fade toward a dark or light target, the nonlinearity curve and how it reshapes a
 * table, the ramp built from the basic colour, the time-driven walk through the table, and drawing
 * the curve with QPainter.
 */
#include <cmath>
#include <vector>

#include <QColor>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "palette.h"

namespace {

using PaletteIds = PaletteParameterIds;

float Lightness(QColor const& c)
{
  return static_cast<float>(c.lightnessF());
}

}  // namespace

TEST(Palette, NewPaletteDefaults)
{
  Palette p;
  ASSERT_EQ(p.mGradientColors.size(), 3200u);
  for (ColorAuc const& c : p.mGradientColors)
    ASSERT_EQ(c, ColorAuc(255, 255, 255, 255));
  EXPECT_EQ(p.mBasicColor, ColorAuc(0, 0, 0, 0));
  EXPECT_EQ(p.mGradientColorsCount, 3200);
  EXPECT_FALSE(p.mUseGradient);
  EXPECT_TRUE(p.mUseGradientTiming);
  EXPECT_EQ(p.mGradientSpeed, 17.0f);
  EXPECT_EQ(p.mGradientTimeScale, 2.0f);
  EXPECT_EQ(p.mGradientTime, 0.0f);
  EXPECT_EQ(p.mExpCoeff1, 0.75f);
  EXPECT_EQ(p.mExpCoeff2, 4.1f);
  EXPECT_EQ(p.mNormMax, 0.34f);
  EXPECT_EQ(p.mTargetColor, PaletteGradientTargetColor::NONE);
  EXPECT_EQ(p.mEvents.mName, "");

  // With the gradient off, the vector holds only the basic colour; with it on, the vector is the
  // whole table.
  const std::vector<ColorAuc> v = p.GetGradientOrBasicColorAsVector();
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0], ColorAuc(0, 0, 0, 0));
  EXPECT_EQ(p.GetBasicColor(), ColorAuc(0, 0, 0, 0));
  // The panel writes the colour's bytes; the getter reads them as they are,
  // with or without the gradient.
  p.mBasicColor = ColorAuc(12, 200, 7, 255);
  p.mUseGradient = true;
  EXPECT_EQ(p.GetBasicColor(), ColorAuc(12, 200, 7, 255));
  p.mUseGradient = false;
  p.mBasicColor = ColorAuc(0, 0, 0, 0);

  ParameterFloat* norm = p.mParameters.GetFloat(PaletteIds::GRADIENT_NORM_MAX);
  EXPECT_EQ(norm->mName, "PaletteParameterIds::GRADIENT_NORM_MAX");
  // The norm parameter's output range runs from 1 down to 0.
  EXPECT_EQ(norm->mOutMin, 1.0f);
  EXPECT_EQ(norm->mOutMax, 0.0f);
  EXPECT_EQ(p.mParameters.GetFloat(PaletteIds::GRADIENT_SPEED)->mOutMax, 50.0f);
  EXPECT_EQ(p.mParameters.GetBool(PaletteIds::USE_GRADIENT)->mName, "PaletteParameterIds::USE_GRADIENT");
  EXPECT_EQ(p.mParameters.GetEnum(PaletteIds::GRADIENT_TARGET_COLOR)->mName, "PaletteParameterIds::GRADIENT_TARGET_COLOR");
}

TEST(Palette, ParameterValuesReachTheirTargetsOnUpdate)
{
  Palette p;
  ParameterBool* use = p.mParameters.GetBool(PaletteIds::USE_GRADIENT);
  use->mValue = true;
  use->ProcessOnChange();
  ParameterFloat* speed = p.mParameters.GetFloat(PaletteIds::GRADIENT_SPEED);
  speed->mValue = 30.0f;
  speed->ProcessOnChange();
  ParameterEnum* target = p.mParameters.GetEnum(PaletteIds::GRADIENT_TARGET_COLOR);
  target->mValue = 2;
  target->ProcessOnChange();
  // ProcessOnChange alone leaves the fields at their defaults; Update copies the values across,
  // and enum value 2 becomes LIGHT.
  EXPECT_FALSE(p.mUseGradient);
  EXPECT_EQ(p.mGradientSpeed, 17.0f);
  p.Update();
  EXPECT_TRUE(p.mUseGradient);
  EXPECT_EQ(p.mGradientSpeed, 30.0f);
  EXPECT_EQ(p.mTargetColor, PaletteGradientTargetColor::LIGHT);

  p.mGradientColors[7] = ColorAuc(1, 2, 3, 4);
  const std::vector<ColorAuc> v = p.GetGradientOrBasicColorAsVector();
  ASSERT_EQ(v.size(), 3200u);
  EXPECT_EQ(v[7], ColorAuc(1, 2, 3, 4));
}

TEST(Palette, QueuedChangesRunOnUpdate)
{
  Palette p;
  std::vector<int> log;
  p.AddEvent([&] {
    log.push_back(1);
    // Posted while the queue runs: waits for the next update.
    p.AddEvent([&] { log.push_back(3); }, false);
    // Asked to run at once while the queue runs: runs now.
    p.AddEvent([&] { log.push_back(2); }, true);
  }, false);
  EXPECT_TRUE(log.empty());
  p.Update();
  EXPECT_EQ(log, (std::vector<int>{1, 2}));
  p.Update();
  EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));

  // The queue runs after the parameters reached their targets.
  ParameterBool* use = p.mParameters.GetBool(PaletteIds::USE_GRADIENT);
  use->mValue = true;
  bool seen = false;
  p.AddEvent([&] { seen = p.mUseGradient; }, false);
  p.Update();
  EXPECT_TRUE(seen);
}

TEST(Palette, FadeToTarget)
{
  struct Case
  {
    int target;
    float t;
    float lightnessIn;
    float lightnessOut;
  };
  // Each row gives the target, the fade amount t, the input lightness and the expected lightness.
  // Target 1 caps lightness at 1 - t (0.9 with t = 0.3 becomes 0.7, while 0.5 stays). Target 2
  // raises it to at least t (0.1 becomes 0.3, while 0.6 stays). A t of 1 or more reaches black or
  // white. Target 0 and a negative t leave the colour untouched, and target 5 acts like target 2.
  const Case cases[] = {
    {0, 0.7f, 0.4f, 0.4f},  {2, -0.5f, 0.4f, 0.4f}, {1, 1.0f, 0.6f, 0.0f}, {2, 1.0f, 0.2f, 1.0f},
    {2, 0.3f, 0.6f, 0.6f},  {2, 0.3f, 0.1f, 0.3f},  {1, 0.3f, 0.9f, 0.7f}, {1, 0.3f, 0.5f, 0.5f},
    {2, 1.7f, 0.1f, 1.0f},  {5, 0.3f, 0.1f, 0.3f},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(testing::Message() << "target " << c.target << " t " << c.t << " L " << c.lightnessIn);
    QColor color = QColor::fromHslF(0.3, 0.8, static_cast<qreal>(c.lightnessIn), 0.5);
    const QColor original = color;
    const QColor result = Palette::FadeToTarget(color, c.target, c.t);
    EXPECT_EQ(result, color) << "written back";
    EXPECT_NEAR(Lightness(result), c.lightnessOut, 0.002);
    if (c.target == 0 || c.t < 0.0f) {
      EXPECT_EQ(result, original);
    } else {
      // Any real fade makes the colour opaque. Hue is checked only strictly between black and
      // white, which have no hue.
      EXPECT_EQ(result.alphaF(), 1.0);
      if (c.lightnessOut > 0.0f && c.lightnessOut < 1.0f) {
        EXPECT_NEAR(result.hslHueF(), 0.3, 0.002);
      }
    }
  }
}

TEST(Palette, NonlinearityCurve)
{
  Palette p;
  // Halved, the curve runs from 0 to 1, stays below the diagonal and rises at each step of 0.01.
  // The inputs 1600 / 3199 and 3190 / 3199 are the table positions of entries 1600 and 3190.
  EXPECT_EQ(p.EvaluateCurve(0.0f), 0.0f);
  EXPECT_NEAR(p.EvaluateCurve(1.0f) * 0.5f, 1.0f, 1e-6);
  EXPECT_NEAR(p.EvaluateCurve(1600.0f / 3199.0f) * 0.5f, 0.2595f, 1e-4);
  EXPECT_NEAR(p.EvaluateCurve(3190.0f / 3199.0f) * 0.5f, 0.9942f, 1e-4);
  for (int i = 1; i < 100; ++i) {
    const float x = i / 100.0f;
    ASSERT_LT(p.EvaluateCurve(x) * 0.5f, x);
    ASSERT_GT(p.EvaluateCurve(x), p.EvaluateCurve(x - 0.01f));
  }
}

TEST(Palette, ApplyNonlinearityReshapesTheTable)
{
  Palette p;
  std::vector<ColorAuc> ramp(3200);
  for (int i = 0; i < 3200; ++i) {
    // Red and green climb across the table while blue falls; for example, entry 1600 gets 1600 *
    // 255 / 3199 = 127.
    const unsigned char v = static_cast<unsigned char>(i * 255 / 3199);
    ramp[i] = ColorAuc(v, v, static_cast<unsigned char>(255 - v), 255);
  }
  std::vector<ColorAuc> out = ramp;
  p.ApplyNonlinearity(out);
  EXPECT_EQ(out[0], ramp[0]);
  // The stop of entry 3190 lies at about 0.9942 of the table; after it the
  // old entry 3190's colour is held.
  for (int j = 3185; j < 3200; ++j)
    ASSERT_EQ(out[j], ramp[3190]) << j;
  // The stop of entry 1600 lies at about 0.2595: its colour shows near 830.
  EXPECT_NEAR(out[830].R, ramp[1600].R, 2);
  // The curve runs below the diagonal, so an ascending ramp comes out lighter.
  for (int j = 0; j < 3200; ++j)
    ASSERT_GE(out[j].R + 1, ramp[j].R) << j;

  // With a target fade the faded colours are shaped: white fades to black.
  std::vector<ColorAuc> white(3200, ColorAuc(255, 255, 255, 128));
  // The input alpha of 128 comes out as 255 at both ends, so the shaped fade also makes the
  // entries opaque.
  p.mTargetColor = PaletteGradientTargetColor::DARK;
  p.ApplyNonlinearity(white);
  EXPECT_EQ(white[0], ColorAuc(255, 255, 255, 255));
  EXPECT_LE(white[3199].R, 1);
  EXPECT_EQ(white[3199].A, 255);
}

TEST(Palette, BasicColorRamp)
{
  Palette p;
  // The alpha of 77 is dropped and every entry is opaque. In both cases here, the first entry is
  // each channel times 0.2 rounded down: 255 gives 51 and grey 128 gives 25. The last entry is
  // white.
  p.mBasicColor = ColorAuc(255, 0, 0, 77);
  p.MakeBasicColorRamp();
  ASSERT_EQ(p.mGradientColors.size(), 3200u);
  EXPECT_EQ(p.mGradientColors[0], ColorAuc(51, 0, 0, 255));
  EXPECT_EQ(p.mGradientColors[3199], ColorAuc(255, 255, 255, 255));
  EXPECT_EQ(p.mGradientColors[1599].R, 255) << "full red near lightness 0.55";
  // Red plus green never falls from one entry to the next along the ramp.
  for (int i = 1; i < 3200; ++i)
    ASSERT_GE(p.mGradientColors[i].R + p.mGradientColors[i].G, p.mGradientColors[i - 1].R + p.mGradientColors[i - 1].G);

  // A grey has no hue: the ramp is grey from dark to white.
  p.mBasicColor = ColorAuc(128, 128, 128, 255);
  p.MakeBasicColorRamp();
  for (int i : {0, 1000, 3199}) {
    ColorAuc const& c = p.mGradientColors[i];
    EXPECT_EQ(c.R, c.G);
    EXPECT_EQ(c.G, c.B);
  }
  EXPECT_EQ(p.mGradientColors[0].R, 25);
}

TEST(Palette, TimedGradientWalk)
{
  Palette p;
  // Red and green hold index % 256 and index / 256, so a returned colour tells which entry was
  // taken.
  for (int i = 0; i < 3200; ++i)
    p.mGradientColors[i] = ColorAuc(static_cast<unsigned char>(i % 256), static_cast<unsigned char>(i / 256), 0, 255);
  p.mUseGradient = true;
  // A fill pass of 100 mega iterations in ten runs of 10, as the flame brush
  // walks it: time scale (1 / M) / 5 * 30.
  p.mGradientTimeScale = (1.0f / 100.0f) / 5.0f * 30.0f;
  std::vector<int> indices;
  for (int run = 0; run < 10; ++run) {
    // The index is read before TakeTimedGradientColor(10) advances mGradientTime by 10, so ten
    // runs end at time 100.
    indices.push_back(p.GetTimedGradientIndex());
    const ColorAuc c = p.TakeTimedGradientColor(10);
    EXPECT_EQ(c, p.mGradientColors[indices.back()]);
  }
  EXPECT_EQ(p.mGradientTime, 100.0f);
  std::vector<int> expected;
  for (int run = 0; run < 10; ++run)
    expected.push_back(static_cast<int>(17.0f * static_cast<float>(run * 10) * p.mGradientTimeScale));
  EXPECT_EQ(indices, expected);
  EXPECT_EQ(indices[0], 0) << "a stroke starts at entry 0";

  // The walk wraps around the table.
  p.mGradientTime = 4000.0f;
  p.mGradientTimeScale = 1.0f;
  p.mGradientSpeed = 2.0f;
  // 4000 * 1 * 2 = 8000 wraps to 8000 % 3200 = 1600.
  EXPECT_EQ(p.GetTimedGradientIndex(), 8000 % 3200);
  // Far beyond the int range it still lands in the table.
  p.mGradientTime = 3e9f;
  // 3e9 * 2 lies far outside the int range, yet the index must still fall in [0, 3200).
  const int far = p.GetTimedGradientIndex();
  EXPECT_GE(far, 0);
  EXPECT_LT(far, 3200);
}

TEST(Palette, PaintCurveDrawsFromTheLowerLeftToTheUpperRight)
{
  Palette p;
  // Qt's y axis points down, so bright pixels near (20, 120) and (120, 20), but none near (20,
  // 20), show a curve rising to the right.
  QImage img(140, 140, QImage::Format_ARGB32);
  img.fill(Qt::black);
  {
    QPainter painter(&img);
    p.PaintCurve(&painter);
  }
  // True when any pixel in the 3x3 block around (x, y) has red above 100, so a line passing within
  // one pixel counts.
  auto brightNear = [&img](int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (qRed(img.pixel(x + dx, y + dy)) > 100)
          return true;
    return false;
  };
  EXPECT_TRUE(brightNear(20, 120));
  EXPECT_TRUE(brightNear(120, 20));
  EXPECT_FALSE(brightNear(20, 20));
}

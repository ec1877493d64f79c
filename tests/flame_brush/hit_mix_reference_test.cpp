// The hit buffer's mix onto a layer against the per-pixel rule written out
// in flame_reference.cpp, on cases where every constant of the rule shows:
// Darken's 100 and Lighten's floor of 10 change the bytes, the divisor, the
// saturated end, transparent and half-covered pixels, and the averaging of
// colour records.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "flame_reference.h"
#include "image.h"
#include "image_one_frame.h"

namespace {

using Mix = ImageOneFrameMixMode;

struct Case
{
  char const* name;
  int mix;
  bool fill;
  bool smooth;
  int intensity;
  uint32_t hits;
  unsigned char col[3];
  ColorAucPremul old;
};

std::string Text(ColorAucPremul const& c)
{
  return "(" + std::to_string(c.R) + ", " + std::to_string(c.G) + ", " + std::to_string(c.B) + ", " +
         std::to_string(c.A) + ")";
}

// One pixel with `hits` counted hits of the colour, drawn by the hit buffer.
ColorAucPremul DrawCounted(ImageOneFrame& frame, Case const& c)
{
  Image target(3, 3);
  target.GetPixel(1, 1) = c.old;
  frame.SetMode(2);
  frame.mFill = c.fill ? 1 : 0;
  frame.mSmooth = c.smooth ? 1 : 0;
  frame.mIntensity = c.intensity;
  for (int k = 0; k < 3; ++k)
    frame.mColor[k] = c.col[k];
  // Counters take weights up to 2^31 - 1 per hit.
  uint32_t left = c.hits;
  while (left > 0) {
    const uint32_t w = left > 0x7fffffffu ? 0x7fffffffu : left;
    frame.AddHit(1, 1, static_cast<int32_t>(w));
    left -= w;
  }
  frame.DrawOnImage(&target, static_cast<Mix::Enum>(c.mix));
  return target.GetPixel(1, 1);
}

ColorAucPremul Reference(Case const& c)
{
  ColorAucPremul px = c.old;
  const float col[3] = {float(c.col[0]), float(c.col[1]), float(c.col[2])};
  flame_reference::MixPixel(c.hits, col, c.intensity, c.fill, c.smooth, c.mix, px);
  return px;
}

} // namespace

// h = 1000000 with divisor 1 gives N = 1.6: Darken lowers by 160 (99 would
// lower by 158), Lighten raises a channel below 10 by 16 (a floor of 9 would
// give 14); divisors 100 and 128 and the intensity scale the same hits.
TEST(HitMixReference, CountersOnEveryKindOfPixel)
{
  const ColorAucPremul opaque(255, 250, 245, 255);
  const ColorAucPremul dark(30, 40, 10, 255);
  const ColorAucPremul half(100, 60, 20, 128);
  const ColorAucPremul clear(0, 0, 0, 0);
  const ColorAucPremul clearTinted(7, 0, 3, 0);
  const std::vector<Case> cases = {
    {"darken opaque", 2, true, false, 1, 1000000, {250, 240, 255}, opaque},
    {"darken opaque, intensity 3", 2, true, false, 3, 400000, {250, 240, 255}, opaque},
    {"darken half", 2, true, false, 1, 700000, {200, 90, 255}, half},
    {"darken smooth", 2, true, true, 1, 90000000, {220, 255, 230}, opaque},
    {"darken lines", 2, false, false, 2, 70000000, {220, 255, 230}, half},
    {"darken clear black", 2, true, false, 1, 300000, {180, 200, 250}, clear},
    {"darken clear tinted", 2, true, false, 1, 300000, {180, 200, 250}, clearTinted},
    {"darken saturated", 2, true, false, 2, 4294967295u, {180, 200, 250}, opaque},
    {"lighten floor", 1, true, false, 1, 1000000, {0, 5, 200}, dark},
    {"lighten floor, half", 1, true, false, 1, 2000000, {3, 9, 11}, half},
    {"lighten smooth", 1, true, true, 5, 30000000, {0, 128, 9}, dark},
    {"lighten lines", 1, false, false, 1, 99000000, {2, 255, 10}, clear},
    {"lighten saturated", 1, true, false, 2, 4294967295u, {0, 1, 2}, dark},
    {"normal curve", 0, true, true, 1, 2500000, {200, 100, 50}, half},
    {"normal lines", 0, false, false, 1, 128 * 32 * 1000, {200, 100, 50}, opaque},
    {"normal beyond the curve", 0, true, false, 1, 32 * 100000, {200, 100, 50}, dark},
    {"normal no cover", 0, true, false, 1, 31, {200, 100, 50}, dark},
  };
  // One buffer for all cases (each draw leaves it empty).
  ImageOneFrame frame(3, 3, nullptr);
  for (Case const& c : cases) {
    const ColorAucPremul expected = Reference(c);
    const ColorAucPremul actual = DrawCounted(frame, c);
    EXPECT_EQ(actual, expected) << c.name << ": drawn " << Text(actual) << ", the rule gives " << Text(expected);
  }

  // The reference itself, by hand: N = float(1000000 x 0.0000016) = 1.6.
  Case lighten = cases[8];
  const ColorAucPremul l = Reference(lighten);
  EXPECT_EQ(l.R, 30 + 16);  // max(0, 10) x 1.6 added
  EXPECT_EQ(l.G, 40 + 16);  // max(5, 10) x 1.6
  EXPECT_EQ(l.B, 255);      // 10 + 200 x 1.6, capped
  Case clearCase = cases[5];
  clearCase.hits = 32 * 100000;  // beyond the curve: M = 1, Q = 1
  const ColorAucPremul d = Reference(clearCase);
  // base = col, N = 5.12: trunc(180 - 512) is below 0.
  EXPECT_EQ(d, ColorAucPremul(0, 0, 0, 255));
  clearCase.hits = 200000;  // N = 0.32: lowered by 32, then taken at coverage M
  const ColorAucPremul e = Reference(clearCase);
  const float m = flame_reference::SaturationCurve()[200000 / 32];
  EXPECT_NEAR(e.R, (180 - 32) * m, 1.0);
  EXPECT_NEAR(e.B, (250 - 32) * m, 1.0);
}

// Colour records (one pass whose colour changes) mix the weighted mean of
// their hits' colours: (3 x (10, 20, 30) + 1 x (50, 0, 255)) / 4.
TEST(HitMixReference, ColourRecordsMixTheirWeightedMean)
{
  struct Hit
  {
    int32_t w;
    unsigned char r, g, b;
  };
  struct RecordCase
  {
    char const* name;
    int mix;
    int intensity;
    std::vector<Hit> hits;
    ColorAucPremul old;
  };
  const std::vector<RecordCase> cases = {
    {"normal", 0, 1000000, {{3, 10, 20, 30}, {1, 50, 0, 255}}, ColorAucPremul(0, 0, 0, 0)},
    {"normal over half", 0, 400000, {{3, 10, 20, 30}, {1, 50, 0, 255}, {2, 250, 250, 0}},
     ColorAucPremul(90, 10, 40, 128)},
    {"lighten", 1, 90000000, {{5, 1, 200, 7}, {3, 9, 100, 255}}, ColorAucPremul(30, 40, 10, 255)},
    {"darken", 2, 50000000, {{2, 250, 240, 10}, {1, 200, 255, 40}}, ColorAucPremul(255, 250, 245, 255)},
  };
  ImageOneFrame frame(3, 3, nullptr);
  for (RecordCase const& c : cases) {
    Image target(3, 3);
    target.GetPixel(2, 0) = c.old;
    frame.SetMode(1);
    frame.mFill = 0;
    frame.mIntensity = c.intensity;
    uint32_t h = 0;
    uint32_t sums[3] = {};
    for (Hit const& hit : c.hits) {
      frame.AddColorHit(2, 0, hit.w, hit.r, hit.g, hit.b);
      h += static_cast<uint32_t>(hit.w);
      sums[0] += static_cast<uint32_t>(hit.w) * hit.r;
      sums[1] += static_cast<uint32_t>(hit.w) * hit.g;
      sums[2] += static_cast<uint32_t>(hit.w) * hit.b;
    }
    frame.DrawOnImage(&target, static_cast<Mix::Enum>(c.mix));
    ColorAucPremul expected = c.old;
    const float mean[3] = {float(sums[0]) / float(h), float(sums[1]) / float(h), float(sums[2]) / float(h)};
    flame_reference::MixPixel(h, mean, c.intensity, false, false, c.mix, expected);
    EXPECT_EQ(target.GetPixel(2, 0), expected)
      << c.name << ": drawn " << Text(target.GetPixel(2, 0)) << ", the rule gives " << Text(expected);
  }

  // By hand: the mean (20, 15, 86.25) over a transparent pixel at coverage M.
  Image target(3, 3);
  frame.SetMode(1);
  frame.mIntensity = 1000000;
  frame.AddColorHit(0, 0, 3, 10, 20, 30);
  frame.AddColorHit(0, 0, 1, 50, 0, 255);
  frame.DrawOnImage(&target, Mix::NORMAL);
  // v = 4 x 1000000 / 128 = 31250, M = sat[976].
  const float m = flame_reference::SaturationCurve()[976];
  EXPECT_EQ(target.GetPixel(0, 0).R, static_cast<int>(20.0f * m));
  EXPECT_EQ(target.GetPixel(0, 0).G, static_cast<int>(15.0f * m));
  EXPECT_EQ(target.GetPixel(0, 0).B, static_cast<int>(86.25f * m));
  EXPECT_EQ(target.GetPixel(0, 0).A, static_cast<int>(m * 255.0f));
}

// The tables the mix and the splats read, against their definitions.
TEST(HitMixReference, SaturationCurveAndKernelAsDefined)
{
  ImageOneFrame frame(1, 1, nullptr);
  std::vector<float> const& sat = flame_reference::SaturationCurve();
  for (int i = 0; i < ImageOneFrame::SATURATION_SIZE; ++i)
    ASSERT_EQ(frame.GetSaturation(i), sat[static_cast<std::size_t>(i)]) << i;
  std::vector<int32_t> const& kernel = flame_reference::SplatKernel();
  for (int i = 0; i < 64 * 64; ++i)
    ASSERT_EQ(frame.GetKernel(i), kernel[static_cast<std::size_t>(i)]) << i;
  EXPECT_EQ(kernel[31 + 64 * 31], 64);
  EXPECT_EQ(kernel[0], 1);
}

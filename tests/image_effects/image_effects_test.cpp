/*
 * Checks ImageEffects' blur and glow on premultiplied images against plain reference versions byte
 * for byte, over many sizes, radii and strengths. The filters keep work memory between calls,
 * released by passing a null image, so the fixture releases it around each test and one case runs
 * images of different sizes back to back without release. AllocationFailer counts allocations or
 * makes them fail, to check that non-positive radii allocate nothing and that a failed allocation
 * leaves the image as it was. The last test checks the mappings between slider values and filter
 * values.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "allocation_failer.h"
#include "image.h"
#include "image_effects.h"
#include "image_effects_reference.h"
#include "image_noise.h"

using reference::Bytes;

namespace {

// Every test starts and ends without work memory.
class Filters : public ::testing::Test
{
protected:
  // A null image releases the filters' work memory, so no test starts with memory kept by another.
  void SetUp() override { ImageEffects::Glow(nullptr, 0.0f, 0); }
  void TearDown() override { ImageEffects::Glow(nullptr, 0.0f, 0); }
};

// Gives each value to all four bytes of its pixel, e.g. {0, 255} becomes 0,0,0,0,255,255,255,255;
// equal channels keep colour within alpha as premultiplied data needs.
Bytes Repeat(std::vector<uint8_t> const& perPixel)
{
  Bytes b;
  for (uint8_t v : perPixel)
    b.insert(b.end(), 4, v);
  return b;
}

void Fill(Image& image, Bytes const& b) { reference::SetBytes(image, b); }

}  // namespace

// Sizes around, below and far below the window, and radii up to beyond the
// largest, against the plain blur.
TEST_F(Filters, BlurMatchesThePlainBlur)
{
  struct Case
  {
    int w, h, radius;
  };
  // Images down to 1 x 1 and radii past 50, the largest the blur uses, as the radius 80 case below
  // shows.
  const Case cases[] = {{1, 1, 1},   {3, 1, 1},   {1, 5, 2},    {7, 3, 10},  {2, 9, 50},  {64, 48, 1},
                        {64, 48, 2}, {64, 48, 7}, {33, 70, 31}, {120, 3, 50}, {101, 61, 80}};
  unsigned seed = 1;
  for (Case const& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h << " radius " << c.radius);
    Image image(c.w, c.h);
    // A new seed for each case, so no two sizes share the same noise.
    FillPremultipliedNoise(image, seed++);
    const Bytes expected = reference::Blur(reference::BytesOf(image), c.w, c.h, c.radius);
    ImageEffects::FastBlur(&image, c.radius);
    EXPECT_EQ(reference::BytesOf(image), expected);
  }
}

TEST_F(Filters, BlurCases)
{
  {
    SCOPED_TRACE("0, 255, 0 in one row with radius 1: edge pixels repeated in both passes");
    Image image(3, 1);
    Fill(image, Repeat({0, 255, 0}));
    ImageEffects::FastBlur(&image, 1);
    // Each pass averages three pixels, repeating the edge: 0, 255, 0 gives 255 / 3 = 85
    // everywhere, and the single-row vertical pass keeps it.
    EXPECT_EQ(reference::BytesOf(image), Repeat({85, 85, 85}));
  }
  {
    SCOPED_TRACE("one colour stays");
    Image image(17, 11);
    image.Fill(ColorAucPremul(10, 200, 30, 200));
    const Bytes before = reference::BytesOf(image);
    ImageEffects::FastBlur(&image, 9);
    EXPECT_EQ(reference::BytesOf(image), before);
  }
  {
    SCOPED_TRACE("radius 80 blurs as 50");
    Image a(40, 30);
    Image b(40, 30);
    FillPremultipliedNoise(a, 7);
    FillPremultipliedNoise(b, 7);
    ImageEffects::FastBlur(&a, 80);
    ImageEffects::FastBlur(&b, 50);
    EXPECT_EQ(reference::BytesOf(a), reference::BytesOf(b));
    Image c(40, 30);
    FillPremultipliedNoise(c, 7);
    ImageEffects::FastBlur(&c, 49);
    // 49 must differ, so the clamp is to 50 and not lower.
    EXPECT_NE(reference::BytesOf(a), reference::BytesOf(c)) << "50 is not taken as less";
  }
  // Zero, negative and the most negative radii return at once, leaving the pixels and allocating
  // nothing.
  for (int radius : {0, -1, std::numeric_limits<int>::min()}) {
    SCOPED_TRACE(::testing::Message() << "radius " << radius << ": unchanged, nothing allocated");
    Image image(9, 4);
    FillPremultipliedNoise(image, 3);
    const Bytes before = reference::BytesOf(image);
    // Here it only counts allocations; nothing is made to fail.
    AllocationFailer counter;
    ImageEffects::FastBlur(&image, radius);
    EXPECT_EQ(reference::BytesOf(image), before);
    EXPECT_EQ(counter.Count(), 0);
  }
}

TEST_F(Filters, ReleaseTwiceOrBeforeAnyBlurDoesNothing)
{
  // Releasing with nothing held, twice in a row, does nothing, and a blur afterwards still matches
  // the reference.
  ImageEffects::FastBlur(nullptr, 5);
  ImageEffects::FastBlur(nullptr, 5);
  ImageEffects::Glow(nullptr, 1.0f, 3);
  ImageEffects::Glow(nullptr, 1.0f, 3);
  Image image(5, 5);
  FillPremultipliedNoise(image, 2);
  const Bytes expected = reference::Blur(reference::BytesOf(image), 5, 5, 2);
  ImageEffects::FastBlur(&image, 2);
  EXPECT_EQ(reference::BytesOf(image), expected);
  ImageEffects::FastBlur(nullptr, 0);
  ImageEffects::FastBlur(nullptr, 0);
}

// Work memory sized for one image must never serve another: a smaller one
// reads garbage, a larger one writes past the end.
TEST_F(Filters, ImagesOfOtherSizesInARowWithoutRelease)
{
  struct Size
  {
    int w, h;
  };
  unsigned seed = 20;
  // 31 x 47 comes twice with other sizes between, so each size follows memory kept for a different
  // one.
  for (Size s : {Size{8, 6}, Size{31, 47}, Size{5, 2}, Size{90, 1}, Size{1, 90}, Size{31, 47}}) {
    SCOPED_TRACE(::testing::Message() << s.w << " x " << s.h);
    Image blurred(s.w, s.h);
    FillPremultipliedNoise(blurred, seed++);
    const Bytes expectedBlur = reference::Blur(reference::BytesOf(blurred), s.w, s.h, 4);
    ImageEffects::FastBlur(&blurred, 4);
    EXPECT_EQ(reference::BytesOf(blurred), expectedBlur);

    Image glowed(s.w, s.h);
    FillPremultipliedNoise(glowed, seed++);
    const Bytes expectedGlow = reference::Glow(reference::BytesOf(glowed), s.w, s.h, 0.7f, 3);
    ImageEffects::Glow(&glowed, 0.7f, 3);
    EXPECT_EQ(reference::BytesOf(glowed), expectedGlow);
  }
}

TEST_F(Filters, BlurThatCannotAllocateLeavesTheImage)
{
  Image image(30, 20);
  FillPremultipliedNoise(image, 4);
  const Bytes before = reference::BytesOf(image);
  {
    AllocationFailer failer;
    // Allocations fail from here on; the blur must throw std::bad_alloc after exactly one failed
    // attempt.
    failer.FailFrom(1);
    EXPECT_THROW(ImageEffects::FastBlur(&image, 3), std::bad_alloc);
    EXPECT_EQ(failer.Failed(), 1);
  }
  EXPECT_EQ(reference::BytesOf(image), before);
  // After the failure a normal blur of the unchanged image still matches the reference.
  ImageEffects::FastBlur(&image, 3);
  EXPECT_EQ(reference::BytesOf(image), reference::Blur(before, 30, 20, 3));
}

TEST_F(Filters, GlowCases)
{
  struct Case
  {
    const char* what;
    int w, h;
    std::vector<uint8_t> in;
    float strength;
    int radius;
    std::vector<uint8_t> out;
  };
  // Glow adds the blurred image times strength to each channel, saturating at 255; a strength that
  // is not positive, NaN included, changes nothing.
  const Case cases[] = {
    {"strength 0 changes nothing", 3, 1, {10, 200, 90}, 0.0f, 4, {10, 200, 90}},
    {"a negative strength counts as 0", 3, 1, {10, 200, 90}, -2.0f, 4, {10, 200, 90}},
    {"not a number counts as 0", 3, 1, {10, 200, 90}, std::nanf(""), 4, {10, 200, 90}},
    {"radius 0, strength 1 doubles up to 255", 4, 1, {0, 1, 100, 128}, 1.0f, 0, {0, 2, 200, 255}},
    // 254, 0, 254 blurs to 169 everywhere (508 / 3), twice; 169 x 1.5 = 253.5.
    {"a blurred 169 at 1.5 adds 253", 3, 1, {254, 0, 254}, 1.5f, 1, {255, 253, 255}},
    // 255, 0, 255 blurs to 170; 170 x 1.5 = 255 is not below 255.
    {"a blurred 170 at 1.5 adds 255", 3, 1, {255, 0, 255}, 1.5f, 1, {255, 255, 255}},
    {"an infinite strength saturates all but 0", 3, 1, {0, 0, 3}, std::numeric_limits<float>::infinity(), 0,
     {0, 0, 255}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    Image image(c.w, c.h);
    Fill(image, Repeat(c.in));
    ImageEffects::Glow(&image, c.strength, c.radius);
    EXPECT_EQ(reference::BytesOf(image), Repeat(c.out));
  }
}

TEST_F(Filters, GlowMatchesThePlainGlowAndKeepsColoursBelowAlpha)
{
  // Fixed seed: forty random sizes up to 40 x 40, strengths in [0, 2) and radii up to 59.
  std::mt19937 rng(11);
  for (int run = 0; run < 40; ++run) {
    const int w = 1 + static_cast<int>(rng() % 40);
    const int h = 1 + static_cast<int>(rng() % 40);
    const float strength = static_cast<float>(rng() % 2000) / 1000.0f;
    const int radius = static_cast<int>(rng() % 60);
    SCOPED_TRACE(::testing::Message() << w << " x " << h << " strength " << strength << " radius " << radius);
    Image image(w, h);
    FillPremultipliedNoise(image, rng());
    const Bytes expected = reference::Glow(reference::BytesOf(image), w, h, strength, radius);
    ImageEffects::Glow(&image, strength, radius);
    ASSERT_EQ(reference::BytesOf(image), expected);
    for (int i = 0; i < image.GetPixelsCount(); ++i) {
      ColorAucPremul const p = image.GetPixelByIndex(i);
      // Premultiplied pixels must keep every colour channel at or below alpha after saturation.
      ASSERT_LE(p.R, p.A) << i;
      ASSERT_LE(p.G, p.A) << i;
      ASSERT_LE(p.B, p.A) << i;
    }
  }
}

// A radius slider value halves and truncates, clamped to 0 to 50 (13 gives 6), and the reverse
// doubles and caps at 100; strength is the slider value times 0.015 up to 1.5 (33 gives 0.495),
// and 0.5 maps back to 33.
TEST(EffectRanges, MapSliderValuesBothWays)
{
  ImageEffects const& fx = ImageEffects::GetInstance();
  struct RadiusCase
  {
    int slider, radius;
  };
  for (RadiusCase c : {RadiusCase{12, 6}, {13, 6}, {0, 0}, {1, 0}, {100, 50}, {-5, 0}, {250, 50}})
    EXPECT_EQ(fx.RadiusFromInterface(c.slider), c.radius) << c.slider;
  EXPECT_EQ(fx.InterfaceFromRadius(6), 12);
  EXPECT_EQ(fx.InterfaceFromRadius(50), 100);
  EXPECT_EQ(fx.InterfaceFromRadius(80), 100);

  EXPECT_FLOAT_EQ(fx.StrengthFromInterface(33), 0.495f);
  EXPECT_FLOAT_EQ(fx.StrengthFromInterface(100), 1.5f);
  EXPECT_FLOAT_EQ(fx.StrengthFromInterface(0), 0.0f);
  EXPECT_FLOAT_EQ(fx.StrengthFromInterface(400), 1.5f);
  EXPECT_EQ(fx.InterfaceFromStrength(0.5f), 33);
  EXPECT_EQ(fx.InterfaceFromStrength(1.5f), 100);
  EXPECT_EQ(fx.InterfaceFromStrength(-1.0f), 0);

  // A reversed range maps slider 0 to 10 onto filter values 5 down to 1: slider 5 gives 5 - 0.5 *
  // 4 = 3, and sliders outside the range clamp to the ends.
  const EffectRange reversed{0.0f, 10.0f, 5.0f, 1.0f, true};
  EXPECT_FLOAT_EQ(reversed.ToFilter(5), 3.0f);
  EXPECT_FLOAT_EQ(reversed.ToFilter(20), 1.0f) << "a reversed range is clamped to the same interval";
  EXPECT_FLOAT_EQ(reversed.ToFilter(-20), 5.0f);
}

/*
 * Tests the colour space conversions over the whole 8-bit cube of 16,777,216 colours. HSV and HSL
 * must return every colour exactly, while HSY may come back at most one lower per channel, in 30
 * to 70 percent of colours. A few fixed inputs pin down exact floats, sector selection and
 * out-of-range hues. The loops count failures across the whole cube but print only the first four.
 */
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "color_conversion.h"

namespace
{
// Compares floats bit for bit, so EXPECT_EQ checks the exact value; memcpy copies the bits without
// breaking aliasing rules.
uint32_t Bits(float f)
{
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}
} // namespace

// Every 8-bit colour must come back unchanged: the whole-colour blend modes
// rely on it to leave untouched components exactly as they were.
TEST(ColorConversion, HsvRoundTripsEveryColour)
{
  long failures = 0;
  for (int r = 0; r < 256; ++r)
    for (int g = 0; g < 256; ++g)
      for (int b = 0; b < 256; ++b) {
        float h, s, v;
        Rgb2Hsv(r, g, b, h, s, v);
        // The outputs start at 1, 2, 3, so a conversion that writes nothing fails for most
        // colours.
        unsigned char R = 1, G = 2, B = 3;
        Hsv2Rgb(R, G, B, h, s, v);
        if (R != r || G != g || B != b) {
          if (++failures < 5)
            ADD_FAILURE() << r << "," << g << "," << b << " -> " << int(R) << "," << int(G) << "," << int(B);
        }
      }
  EXPECT_EQ(failures, 0);
}

TEST(ColorConversion, HslRoundTripsEveryColour)
{
  long failures = 0;
  for (int r = 0; r < 256; ++r)
    for (int g = 0; g < 256; ++g)
      for (int b = 0; b < 256; ++b) {
        float h, s, l;
        Rgb2Hsl(r, g, b, h, s, l);
        unsigned char R = 1, G = 2, B = 3;
        Hsl2Rgb(R, G, B, h, s, l);
        if (R != r || G != g || B != b) {
          if (++failures < 5)
            ADD_FAILURE() << r << "," << g << "," << b << " -> " << int(R) << "," << int(G) << "," << int(B);
        }
      }
  EXPECT_EQ(failures, 0);
}

// HSY truncates on the way back: never higher, never more than one lower,
// and about half of all colours lose one somewhere.
TEST(ColorConversion, HsyComesBackAtMostOneLower)
{
  long lower = 0, bad = 0;
  for (int r = 0; r < 256; ++r)
    for (int g = 0; g < 256; ++g)
      for (int b = 0; b < 256; ++b) {
        float h, c, y;
        Rgb2Hsy(r, g, b, h, c, y);
        unsigned char R, G, B;
        Hsy2Rgb(R, G, B, h, c, y);
        // Each entry is the original minus the returned channel; only 0 or 1 is allowed.
        const int d[3] = {r - R, g - G, b - B};
        bool any = false;
        for (int k : d) {
          if (k < 0 || k > 1)
            ++bad;
          any |= k == 1;
        }
        lower += any;
      }
  EXPECT_EQ(bad, 0);
  const double share = double(lower) / (256.0 * 256.0 * 256.0);
  // The share of colours that lost one anywhere is taken over all 256^3 inputs.
  EXPECT_GT(share, 0.3);
  EXPECT_LT(share, 0.7);
}

TEST(ColorConversion, KnownValues)
{
  float h, s, v;
  Rgb2Hsv(128, 128, 128, h, s, v);
  EXPECT_EQ(h, 0.0f);
  EXPECT_EQ(s, 0.0f);
  EXPECT_EQ(Bits(v), Bits(0.50196081f));

  float l;
  Rgb2Hsl(255, 255, 255, h, s, l);
  EXPECT_EQ(l, 1.0f);
  EXPECT_EQ(s, 0.0f);

  float c, y;
  Rgb2Hsy(255, 0, 0, h, c, y);
  EXPECT_EQ(h, 0.0f);
  EXPECT_EQ(c, 1.0f);
  EXPECT_EQ(Bits(y), Bits(0.29883903f));
}

TEST(ColorConversion, Hsv2RgbSectors)
{
  struct Case
  {
    float h, s, v;
    int r, g, b;
  };
  // 359.99997 still falls in the last sector and gives pure red; -10 is handled by sector 0 with a
  // negative fraction.
  const Case cases[] = {
    {359.99997f, 1.0f, 1.0f, 255, 0, 0},
    {120.0f, 1.0f, 1.0f, 0, 255, 0},
    {-10.0f, 0.5f, 0.5f, 128, 53, 64}, // sector 0 with a negative fraction
    {0.0f, 0.0f, 0.0f, 0, 0, 0},
  };
  for (auto const& k : cases) {
    unsigned char R = 9, G = 9, B = 9;
    Hsv2Rgb(R, G, B, k.h, k.s, k.v);
    EXPECT_EQ(int(R), k.r) << k.h;
    EXPECT_EQ(int(G), k.g) << k.h;
    EXPECT_EQ(int(B), k.b) << k.h;
  }
  // Outside the six sectors nothing is written.
  for (float hue : {360.0f, 400.0f, -60.0f, -1000.0f}) {
    // The outputs are preset to 7, 8, 9 so any write would show.
    unsigned char R = 7, G = 8, B = 9;
    Hsv2Rgb(R, G, B, hue, 1.0f, 1.0f);
    EXPECT_EQ(int(R), 7) << hue;
    EXPECT_EQ(int(G), 8) << hue;
    EXPECT_EQ(int(B), 9) << hue;
  }
}

TEST(ColorConversion, HslAndHsyKnownOutputs)
{
  unsigned char R, G, B;
  Hsl2Rgb(R, G, B, 240.0f, 1.0f, 0.5f);
  EXPECT_EQ(int(R), 0);
  EXPECT_EQ(int(G), 0);
  EXPECT_EQ(int(B), 255);
  // Lightness 1 gives white whatever the hue.
  for (float hue : {0.0f, 90.0f, 200.0f, 359.0f}) {
    Hsl2Rgb(R, G, B, hue, 1.0f, 1.0f);
    EXPECT_EQ(int(R), 255);
    EXPECT_EQ(int(G), 255);
    EXPECT_EQ(int(B), 255);
  }
  // hue 1 (a = 6) is outside the six ranges: the grey of the luma.
  Hsy2Rgb(R, G, B, 1.0f, 0.7f, 0.5f);
  // A luma of 0.5 gives 127, since 0.5 x 255 = 127.5 truncates, as HSY does on the way back.
  EXPECT_EQ(int(R), 127);
  EXPECT_EQ(int(G), 127);
  EXPECT_EQ(int(B), 127);
}

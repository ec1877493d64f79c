#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "channel_math.h"
#include "color_conversion.h"
#include "hsv_lanes.h"

// The 8-bit channel helpers of the blend kernels, each against its defining
// expression over its whole input range, in the scalar form and in lanes.
namespace
{
float FromBits(uint32_t u)
{
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

float RoundHalfUpDefinition(float x)
{
  if (!(x > 0.0f))
    return 0.0f;
  return static_cast<float>(std::trunc(static_cast<double>(x) + 0.5));
}

simd::F8 Lanes(float const* v)
{
  simd::F8 r;
  for (int i = 0; i < 8; ++i)
    r[i] = v[i];
  return r;
}
} // namespace

// Every float from 0.25 up to 256, where the rounding decides; below that
// every 64th float (all give 0), and the special values that clamps and
// not-a-number terms produce. Scalar and eight lanes.
TEST(ChannelMath, RoundHalfUpOverEveryFloatBelow256)
{
  const uint32_t quarter = 0x3E800000u; // 0.25f
  const uint32_t end = 0x43800000u;     // 256.0f
  long bad = 0;
  float chunk[8];
  for (uint32_t u = 0; u < end; u += u < quarter ? 64 * 8 : 8) {
    for (int i = 0; i < 8; ++i)
      chunk[i] = FromBits(u + uint32_t(i));
    const simd::F8 lanes = RoundHalfUp(Lanes(chunk));
    const simd::I8 ints = RoundHalfUpToInt(Lanes(chunk));
    for (int i = 0; i < 8; ++i) {
      const float expected = RoundHalfUpDefinition(chunk[i]);
      if (RoundHalfUp(chunk[i]) != expected || lanes[i] != expected || float(ints[i]) != expected) {
        if (++bad < 5)
          ADD_FAILURE() << "x = " << chunk[i];
      }
    }
  }
  EXPECT_EQ(bad, 0);

  const float specials[] = {-0.0f, -0.5f, -1.0f, -255.0f, -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(), 0.49999997f, 0.5f, 254.5f, 255.0f};
  for (float x : specials) {
    EXPECT_EQ(RoundHalfUp(x), RoundHalfUpDefinition(x)) << x;
    EXPECT_EQ(StoreChannel(x), RoundHalfUpDefinition(x)) << x;
  }
}

TEST(ChannelMath, ByteHelpersOverEveryChannelAndAlpha)
{
  long bad = 0;
  for (int a = 0; a < 256; ++a) {
    const float fa = float(a);
    const float t = 255.0f / fa;
    const float u = fa / 255.0f;
    for (int c0 = 0; c0 < 256; c0 += 8) {
      float c[8];
      for (int i = 0; i < 8; ++i)
        c[i] = float(c0 + i);
      const simd::F8 cl = Lanes(c);
      const simd::F8 straight = StraightChannel(cl, Splat<simd::F8>(t));
      const simd::F8 premul = PremultipliedChannel(cl, Splat<simd::F8>(u), Splat<simd::F8>(fa));
      const simd::F8 requant = RequantisedChannel(cl, Splat<simd::F8>(u), Splat<simd::F8>(fa));
      for (int i = 0; i < 8; ++i) {
        // trunc(c x t) when c x t < 255, else 255
        const float s = c[i] * t;
        const float sExpected = s < 255.0f ? std::trunc(s) : 255.0f;
        // trunc(c x U when c x U < n, else n), here with n = a
        const float p = c[i] * u;
        const float pExpected = std::trunc(p < fa ? p : fa);
        bad += StraightChannel(c[i], t) != sExpected || straight[i] != sExpected;
        bad += PremultipliedChannel(c[i], u, fa) != pExpected || premul[i] != pExpected;
        bad += RequantisedChannel(c[i], u, fa) != pExpected || requant[i] != pExpected;
      }
    }
  }
  EXPECT_EQ(bad, 0);

  // The separable alpha over every pair of alphas.
  for (int fa = 0; fa < 256; ++fa)
    for (int ba = 1; ba < 256; ++ba) {
      const float w = (float(ba) * (1.0f - float(fa) * kInv255)) + float(fa);
      const float expected = w < 255.0f ? float(std::trunc(double(w) + 0.5)) : 255.0f;
      ASSERT_EQ(CompositeAlpha(w), expected) << fa << " " << ba;
      ASSERT_EQ(CompositeAlpha(Splat<simd::F8>(w))[3], expected) << fa << " " << ba;
    }

  // A foreground byte at an opacity below 1: every byte against a dense set of
  // opacities, the layer slider's 8-bit steps and random ones.
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> dist(0.0f, 1.0f);
  for (int step = 0; step < 4096 + 255 + 4096; ++step) {
    float o = step < 4096 ? float(step) / 4096.0f : step < 4096 + 255 ? float(step - 4096) / 255.0f : dist(rng);
    if (!(o < 1.0f))
      continue;
    for (int b = 0; b < 256; ++b) {
      const float expected = float(std::trunc(double(float(b) * o) + 0.5));
      ASSERT_EQ(ScaleByOpacity(float(b), o), expected) << b << " " << o;
      ASSERT_EQ(ScaleByOpacity(Splat<simd::F8>(float(b)), o)[5], expected) << b << " " << o;
    }
  }
}

// The lanes' HSV conversion against the library functions for every colour,
// and the way back for every converted colour and for mixtures of the
// components of two colours, as the whole-colour modes make them.
TEST(ChannelMath, HsvLanesMatchTheConversionFunctions)
{
  long bad = 0;
  std::mt19937 rng(11);
  for (int r = 0; r < 256; ++r)
    for (int g = 0; g < 256; ++g)
      for (int b0 = 0; b0 < 256; b0 += 8) {
        float bs[8];
        for (int i = 0; i < 8; ++i)
          bs[i] = float(b0 + i);
        const auto hsv = hsv_lanes::Rgb2Hsv(Splat<simd::F8>(float(r)), Splat<simd::F8>(float(g)), Lanes(bs));
        hsv_lanes::Hsv<simd::F8> mixed = hsv;
        // Swap in the saturation of a random other lane to test mixtures too.
        const int other = int(rng() % 8);
        for (int i = 0; i < 8; ++i)
          mixed.s[i] = hsv.s[(i + other) % 8];
        simd::F8 red, green, blue, mr, mg, mb;
        hsv_lanes::Hsv2Rgb(red, green, blue, hsv);
        hsv_lanes::Hsv2Rgb(mr, mg, mb, mixed);
        for (int i = 0; i < 8; ++i) {
          float h, s, v;
          Rgb2Hsv(r, g, b0 + i, h, s, v);
          // Lanes are copied out: a lane of a vector value has no address.
          const float laneH = hsv.h[i];
          const float laneS = hsv.s[i];
          const float laneV = hsv.v[i];
          bad += std::memcmp(&h, &laneH, 4) != 0 || std::memcmp(&s, &laneS, 4) != 0 ||
                 std::memcmp(&v, &laneV, 4) != 0;
          unsigned char R = 0, G = 0, B = 0;
          Hsv2Rgb(R, G, B, h, s, v);
          bad += R != red[i] || G != green[i] || B != blue[i];
          R = G = B = 0;
          Hsv2Rgb(R, G, B, mixed.h[i], mixed.s[i], mixed.v[i]);
          bad += R != mr[i] || G != mg[i] || B != mb[i];
        }
      }
  EXPECT_EQ(bad, 0);
}

// round(x / 255) over every product of two bytes, in 32-bit scalars and in
// 16-bit lanes (where every step must still fit), against the exact quotient:
// floor((2x + 255) / 510) rounds halves up, and no x here is a half away.
TEST(ChannelMath, Div255RoundOverEveryProductOfTwoBytes)
{
  long bad = 0;
  for (uint32_t x0 = 0; x0 <= 255u * 255u; x0 += 16) {
    simd::H8 lanes;
    for (int i = 0; i < 16; ++i)
      lanes[i] = static_cast<uint16_t>(std::min(x0 + uint32_t(i), 255u * 255u));
    const simd::H8 rounded = Div255Round(lanes);
    for (int i = 0; i < 16; ++i) {
      const uint32_t x = lanes[i];
      const uint32_t expected = (2 * x + 255) / 510;
      bad += Div255Round(x) != expected || rounded[i] != expected;
    }
  }
  EXPECT_EQ(bad, 0);
}

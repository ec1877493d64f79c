/*
 * Converts colours between 8-bit RGB and the HSV, HSL and HSY models in both directions. The
 * RGB-to-model functions share the max and min search and, for HSV and HSL, one hue routine. The
 * model-to-RGB functions turn unit values into bytes through small rounding or clamping helpers.
 * No state is kept between calls.
 */
#include "color_conversion.h"

#include <climits>
#include <cmath>

#include "debug_assert.h"

namespace
{
constexpr float kInv255 = 0.003921569f;

// A channel divided by 255 in double, rounded to single.
inline float Unit(int channel)
{
  return static_cast<float>(static_cast<double>(channel) / 255.0);
}

inline int Max3(int r, int g, int b)
{
  const int rb = r > b ? r : b;
  return rb > g ? rb : g;
}

inline int Min3(int r, int g, int b)
{
  const int rb = r < b ? r : b;
  return rb < g ? rb : g;
}

// Shared by HSV and HSL: red is tested first, then green.
inline float Hue(int r, int g, int b, int mx, float f)
{
  if (r == mx) {
    float h = ((Unit(g) - Unit(b)) * f) + 360.0f;
    if (h >= 360.0f)
      h -= 360.0f;
    return h;
  }
  if (g == mx)
    return ((Unit(b) - Unit(r)) * f) + 120.0f;
  return ((Unit(r) - Unit(g)) * f) + 240.0f;
}

// Truncation toward zero; values that fit no int (never produced by inputs in
// range) give INT_MIN instead of undefined behaviour.
inline int TruncToInt(float v)
{
  return (v > -2147483648.0f && v < 2147483648.0f) ? static_cast<int>(v) : INT_MIN;
}

// The low eight bits of the rounded value.
inline unsigned char RoundToByte(float v)
{
  return static_cast<unsigned char>(TruncToInt(std::roundf(v)) & 0xFF);
}

// References cannot be null in C++, but the check documents the contract and
// survives callers that dereference a null pointer into a reference.
inline void AssertOutput(void const* p, char const* condition, char const* function)
{
  if (p == nullptr)
    BrenvikAssertFailed(condition, function, __FILE__, __LINE__);
}
} // namespace

void Rgb2Hsv(int red, int green, int blue, float& hue, float& saturation, float& value)
{
  const int mx = Max3(red, green, blue);
  const int mn = Min3(red, green, blue);
  const float v = Unit(mx);
  const float m = Unit(mn);
  // A grey, max equal to min, gets f of 0, so Hue's red branch gives 360 and wraps it to 0.
  const float f = mx != mn ? 60.0f / (v - m) : 0.0f;
  hue = Hue(red, green, blue, mx, f);
  // Black has no saturation, and the test keeps m / v from dividing by zero.
  saturation = mx != 0 ? 1.0f - (m / v) : 0.0f;
  value = v;
}

void Hsv2Rgb(unsigned char& red, unsigned char& green, unsigned char& blue, float hue, float saturation,
             float value)
{
  // i picks one of six 60-degree sectors and f is the position inside it. Hue 90, saturation 1,
  // value 1 gives i 1 and f 0.5; q rounds 127.5 to 128, so the colour is (128, 255, 0).
  const float a = hue / 60.0f;
  const int i = TruncToInt(a);
  const float f = a - static_cast<float>(i);
  const unsigned char p = RoundToByte(((1.0f - saturation) * value) * 255.0f);
  const unsigned char q = RoundToByte((value * (1.0f - (f * saturation))) * 255.0f);
  const unsigned char t = RoundToByte((value * (1.0f - ((1.0f - f) * saturation))) * 255.0f);
  const unsigned char v = RoundToByte(255.0f * value);
  switch (i) {
  case 0: red = v, green = t, blue = p; break;
  case 1: red = q, green = v, blue = p; break;
  case 2: red = p, green = v, blue = t; break;
  case 3: red = p, green = q, blue = v; break;
  case 4: red = t, green = p, blue = v; break;
  case 5: red = v, green = p, blue = q; break;
  default: break;
  }
}

void Rgb2Hsl(int red, int green, int blue, float& hue, float& saturation, float& lightness)
{
  const int mx = Max3(red, green, blue);
  const int mn = Min3(red, green, blue);
  const float x = Unit(mx);
  const float n = Unit(mn);
  const float f = mx == mn ? 0.0f : 60.0f / (x - n);
  hue = Hue(red, green, blue, mx, f);
  const float l = (x + n) * 0.5f;
  lightness = l;
  if (mx == mn) {
    saturation = 0.0f;
  } else {
    const float u = l * 2.0f;
    // The spread is divided by twice the lightness up to one half and by two minus that above it;
    // (255, 0, 0) has lightness 0.5 and saturation 1.
    saturation = l <= 0.5f ? (x - n) / u : (x - n) / (2.0f - u);
  }
}

namespace
{
// Samples one channel at t turns: a rising ramp from p over the first sixth, q up to one half, a
// falling ramp down to two thirds, then p. One wrap moves t from just outside [0, 1] back inside.
inline float HslChannel(float t, float p, float q, float m)
{
  if (t < 0.0f)
    t += 1.0f;
  else if (t > 1.0f)
    t -= 1.0f;
  if (static_cast<double>(t) < 0.16666666666666666)
    return (m * t) + p;
  if (t < 0.5f)
    return q;
  if (static_cast<double>(t) < 0.6666666666666666)
    return static_cast<float>(static_cast<double>(p) +
                              static_cast<double>(m) * (0.6666666666666666 - static_cast<double>(t)));
  return p;
}
} // namespace

void Hsl2Rgb(unsigned char& red, unsigned char& green, unsigned char& blue, float hue, float saturation,
             float lightness)
{
  // q and p are the high and low channel levels and m the ramp slope. Lightness 0.5 with
  // saturation 1 gives q 1, p 0 and m 6; at hue 0 red samples a third of a turn ahead and lands on
  // q, 255, while green at 0 gets p, 0.
  const float h = hue / 360.0f;
  const float q = lightness < 0.5f ? (saturation + 1.0f) * lightness
                                   : (lightness + saturation) - (saturation * lightness);
  const float p = (lightness + lightness) - q;
  const float m = (q - p) * 6.0f;
  red = RoundToByte(255.0f * HslChannel(h + 0.33333334f, p, q, m));
  green = RoundToByte(255.0f * HslChannel(h, p, q, m));
  blue = RoundToByte(255.0f * HslChannel(h - 0.33333334f, p, q, m));
}

void Rgb2Hsy(int red, int green, int blue, float& hue, float& chroma, float& luma)
{
  AssertOutput(&hue, "&hue != NULL", __func__);
  AssertOutput(&chroma, "&chroma != NULL", __func__);
  AssertOutput(&luma, "&luma != NULL", __func__);
  const float r = static_cast<float>(red);
  const float g = static_cast<float>(green);
  const float b = static_cast<float>(blue);
  const float mx = std::fmax(std::fmax(r, g), b);
  const float q = mx - std::fmin(std::fmin(r, g), b);
  // Hue is in turns. The red branch wraps through fmod in double, so a negative (g - b) / q lands
  // in [5, 6) before the division by six; pure blue (0, 0, 255) gives 4 / 6, a chroma near 1 and a
  // luma near the blue weight.
  if (q == 0.0f)
    hue = 0.0f;
  else if (r == mx)
    hue = static_cast<float>(std::fmod(static_cast<double>((g - b) / q) + 6.0, 6.0)) / 6.0f;
  else if (g == mx)
    hue = (((b - r) / q) + 2.0f) / 6.0f;
  else
    hue = (((r - g) / q) + 4.0f) / 6.0f;
  chroma = q * kInv255;
  luma = (((r * kHsyLumaRed) + (g * kHsyLumaGreen)) + (b * kHsyLumaBlue)) * kInv255;
}

namespace
{
inline unsigned char HsyChannel(float component, float s)
{
  const float v = (component + s) * 255.0f;
  if (!(v > 0.0f)) // not-a-number too
    return 0;
  if (v >= 255.0f)
    return 255;
  return static_cast<unsigned char>(v);
}
} // namespace

void Hsy2Rgb(unsigned char& red, unsigned char& green, unsigned char& blue, float hue, float chroma,
             float luma)
{
  AssertOutput(&red, "&red != NULL", __func__);
  AssertOutput(&green, "&green != NULL", __func__);
  AssertOutput(&blue, "&blue != NULL", __func__);
  // a is the hue in sixths of a turn and x the middle component, the chroma scaled by distance
  // from the sector's centre. A hue outside [0, 1) leaves all three at zero, which comes out as a
  // grey at the given luma.
  const float a = hue * 6.0f;
  const double w = std::fmod(static_cast<double>(a), 2.0);
  const float x = static_cast<float>(static_cast<double>(chroma) * (1.0 - std::fabs(w - 1.0)));
  float r = 0.0f, g = 0.0f, b = 0.0f;
  if (a >= 0.0f && a < 1.0f)
    r = chroma, g = x;
  else if (a >= 1.0f && a < 2.0f)
    r = x, g = chroma;
  else if (a >= 2.0f && a < 3.0f)
    g = chroma, b = x;
  else if (a >= 3.0f && a < 4.0f)
    g = x, b = chroma;
  else if (a >= 4.0f && a < 5.0f)
    r = x, b = chroma;
  else if (a >= 5.0f && a < 6.0f)
    r = chroma, b = x;
  // Zero components add nothing, so the full weighted sum equals the sum of
  // the non-zero terms in red, green, blue order.
  const float d = ((r * kHsyLumaRed) + (g * kHsyLumaGreen)) + (b * kHsyLumaBlue);
  // s lifts every channel by the same amount, so the weighted sum equals luma. Hue 0, chroma 1,
  // luma 0.5: d is 0.298839 and s is 0.201161; red clamps to 255, and green and blue truncate 51.3
  // to 51.
  const float s = luma - d;
  red = HsyChannel(r, s);
  green = HsyChannel(g, s);
  blue = HsyChannel(b, s);
}

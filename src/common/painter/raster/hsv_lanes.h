#pragma once

#include "channel_math.h"

// RGB to HSV and back for the whole-colour blend modes, as templates over a
// float and eight float lanes. Inside the blend kernels the channels are
// always whole numbers 0 to 255 and the HSV values the ones Rgb2Hsv gives, so
// the steps of Rgb2Hsv and Hsv2Rgb (color_conversion) reduce to selections;
// the results are bit for bit those of the two functions (tested over every
// colour).

namespace hsv_lanes
{
template <typename F>
struct Hsv
{
  F h, s, v;
};

// c / 255 for a whole number c of 0 to 255. Dividing in single precision
// gives the same float as dividing in double and rounding, for all 256.
template <typename F>
BRENVIK_INLINE F Unit(F c)
{
  return c / 255.0f;
}

template <typename F>
BRENVIK_INLINE Hsv<F> Rgb2Hsv(F r, F g, F b)
{
  const F mx = Max(Max(r, b), g);
  const F mn = Min(Min(r, b), g);
  const F ur = Unit(r), ug = Unit(g), ub = Unit(b);
  const F v = Unit(mx);
  const F m = Unit(mn);
  const F f = Select(mx != mn, 60.0f / (v - m), Splat<F>(0.0f));
  F redHue = ((ug - ub) * f) + 360.0f;
  redHue = Select(redHue >= 360.0f, redHue - 360.0f, redHue);
  const F greenHue = ((ub - ur) * f) + 120.0f;
  const F blueHue = ((ur - ug) * f) + 240.0f;
  Hsv<F> out;
  out.h = Select(r == mx, redHue, Select(g == mx, greenHue, blueHue));
  out.s = Select(mx != 0.0f, 1.0f - (m / v), Splat<F>(0.0f));
  out.v = v;
  return out;
}

// For hue in [0, 360), saturation and value in [0, 1]: every rounded value is
// then a non-negative float below 2^23, where roundf is RoundHalfUp.
template <typename F>
BRENVIK_INLINE void Hsv2Rgb(F& red, F& green, F& blue, Hsv<F> const& c)
{
  const F a = c.h / 60.0f;
  const F i = TruncF(a);
  const F f = a - i;
  const F p = RoundHalfUp(((1.0f - c.s) * c.v) * 255.0f);
  const F q = RoundHalfUp((c.v * (1.0f - (f * c.s))) * 255.0f);
  const F t = RoundHalfUp((c.v * (1.0f - ((1.0f - f) * c.s))) * 255.0f);
  const F v = RoundHalfUp(255.0f * c.v);
  // Sectors 0 to 5: (v, t, p), (q, v, p), (p, v, t), (p, q, v), (t, p, v), (v, p, q).
  red = Select(i == 0.0f, v, Select(i == 1.0f, q, Select(i == 2.0f, p, Select(i == 3.0f, p, Select(i == 4.0f, t, v)))));
  green = Select(i == 0.0f, t, Select(i == 1.0f, v, Select(i == 2.0f, v, Select(i == 3.0f, q, p))));
  blue = Select(i == 0.0f, p, Select(i == 1.0f, p, Select(i == 2.0f, t, Select(i == 3.0f, v, Select(i == 4.0f, v, q)))));
}
} // namespace hsv_lanes

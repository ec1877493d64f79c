#pragma once

#include "simd_pack.h"

// The 8-bit channel arithmetic of the blend kernels: how bytes enter the
// single-precision formulas and how results go back to bytes. Each helper
// takes a float (or lanes of floats) holding byte values and gives the
// same bits as the defining expression in its comment.

// The float nearest 1/255; dividing by 255 is multiplying by this.
constexpr float kInv255 = 0.003921569f;

// trunc(double(x) + 0.5) for x < 2^23 (0 for x below 0.5 and for
// not-a-number), in single precision only. For x >= 0.5, x + 0.5 is exact
// unless it carries into the next binade, and then its floor is that power of
// two either way; below 0.5 the answer is 0 (the one float where x + 0.5f
// would round up to 1, 0.49999997, is caught by the comparison).
BRENVIK_INLINE float RoundHalfUp(float x)
{
  return x >= 0.5f ? TruncF(x + 0.5f) : 0.0f;
}
template <typename F, typename = typename simd::Lanes<F>::I>
BRENVIK_INLINE F RoundHalfUp(F x)
{
  // Lanes below 0.5 may convert garbage; the selection drops it.
  return Select(x >= 0.5f, TruncF(x + 0.5f), Splat<F>(0.0f));
}

// RoundHalfUp of lanes straight to integers, for packing into bytes.
template <typename F>
BRENVIK_INLINE typename simd::Lanes<F>::I RoundHalfUpToInt(F x)
{
  return (x >= 0.5f) & simd::TruncToInt(x + 0.5f);
}

// store(v): 0 when v is not greater than 0 (not-a-number included), else
// trunc(double(v) + 0.5). Callers clamp v to at most 255 first.
template <typename F>
BRENVIK_INLINE F StoreChannel(F v)
{
  return RoundHalfUp(v);
}

// A foreground byte b at opacity o in [0, 1): trunc(double(b x o) + 0.5).
template <typename F>
BRENVIK_INLINE F ScaleByOpacity(F b, float o)
{
  return RoundHalfUp(b * o);
}

// The alpha of a separable blend from W = (ba x h) + fa > 0:
// trunc(double(W) + 0.5) when W < 255, else 255.
template <typename F>
BRENVIK_INLINE F CompositeAlpha(F w)
{
  return RoundHalfUp(Min(w, Splat<F>(255.0f)));
}

// x / 255 rounded to nearest, for whole numbers 0 <= x <= 255 x 255 in
// unsigned lanes of 16 bits or more: t = x + 128, (t + (t >> 8)) >> 8. No x
// there lies halfway between two results, and every step fits 16 bits.
template <typename T>
BRENVIK_INLINE T Div255Round(T x)
{
  const T t = x + 128u;
  return (t + (t >> 8)) >> 8;
}

// Premultiplied channel c (0 to 255) at scale t = 255 / alpha to straight:
// trunc(c x t) when c x t < 255, else 255 (an alpha of 0 gives 255).
template <typename F>
BRENVIK_INLINE F StraightChannel(F c, F t)
{
  return TruncF(Min(c * t, Splat<F>(255.0f)));
}

// Straight channel e to premultiplied at weight n with U = n / 255:
// trunc(e x U when e x U < n, else n).
template <typename F>
BRENVIK_INLINE F PremultipliedChannel(F e, F u, F n)
{
  return TruncF(Min(e * u, n));
}

// Back to the background's alpha ba with g = ba / 255:
// trunc(s x g when s x g < ba, else ba).
template <typename F>
BRENVIK_INLINE F RequantisedChannel(F s, F g, F ba)
{
  return TruncF(Min(s * g, ba));
}

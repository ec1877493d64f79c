#pragma once

#include "simd_pack.h"

// The 8-bit channel arithmetic of the blend kernels: how bytes enter the
// single-precision formulas and how results go back to bytes. Each helper
// takes a float (or eight lanes of floats) holding byte values and gives the
// same bits as the defining expression in its comment.

// The float nearest 1/255; dividing by 255 is multiplying by this.
constexpr float kInv255 = 0.003921569f;

// trunc(double(x) + 0.5) for 0 <= x < 2^23, in single precision only: with
// t = trunc(x), x - t is exact, so comparing it with 0.5 decides the rounding
// exactly, and the vector path needs no double lanes.
template <typename F>
BRENVIK_INLINE F RoundHalfUp(F x)
{
  const F t = TruncF(x);
  return t + Select(x - t >= 0.5f, Splat<F>(1.0f), Splat<F>(0.0f));
}

// store(v): 0 when v is not greater than 0 (not-a-number included), else
// trunc(double(v) + 0.5). v is at most 255 here: callers clamp first.
template <typename F>
BRENVIK_INLINE F StoreChannel(F v)
{
  return RoundHalfUp(Max(v, Splat<F>(0.0f)));
}

// A foreground byte b at opacity o: trunc(double(b x o) + 0.5), for o in [0, 1).
template <typename F>
BRENVIK_INLINE F ScaleByOpacity(F b, float o)
{
  return RoundHalfUp(b * o);
}

// The alpha of a separable blend: W = (ba x (1 - fa x k)) + fa, then
// trunc(double(W) + 0.5) when W < 255, else 255.
template <typename F>
BRENVIK_INLINE F CompositeAlpha(F w)
{
  const F below = Min(w, Splat<F>(255.0f));
  return Select(w < 255.0f, RoundHalfUp(below), Splat<F>(255.0f));
}

// Premultiplied channel c at scale t = 255 / alpha to straight:
// trunc(c x t) when c x t < 255, else 255 (an alpha of 0 gives 255).
BRENVIK_INLINE float StraightChannel(float c, float t)
{
  const float v = c * t;
  return v < 255.0f ? TruncF(v) : 255.0f;
}

// Straight channel e to premultiplied at weight n with U = n / 255:
// trunc(e x U when e x U < n, else n).
BRENVIK_INLINE float PremultipliedChannel(float e, float u, float n)
{
  const float v = e * u;
  return TruncF(v < n ? v : n);
}

// Back to the background's alpha ba with g = ba / 255:
// trunc(s x g when s x g < ba, else ba).
BRENVIK_INLINE float RequantisedChannel(float s, float g, float ba)
{
  const float v = s * g;
  return TruncF(v < ba ? v : ba);
}

#pragma once

#include <cstdint>

#include "blend_modes.h"
#include "channel_math.h"
#include "color_a.h"

// Whole-number forms of the NORMAL and ADDITIVE rules, giving the very bytes
// of the float rules (blend_modes.h) for every input. With ia = 255 - fa:
//
//   alpha    A = fa + round(ba x ia / 255)
//   NORMAL   channel = min(cs + round(cb x ia / 255), A)
//   ADDITIVE channel = min(cb + cs, A)
//
// Why they agree: cb x ia / 255 never lies within 1/510 of a half (2 cb ia is
// even, 255 (2n + 1) odd), while the float steps (fa x k, 1 - fk, cb x h and
// the sums, each rounded to single) stray by less than 1e-4, so storing rounds
// to the same whole number. Storing is monotone, so store(min(T, L)) is
// min(store(T), store(L)), and store(L) is the alpha byte. The tests check all
// of it against the float rules over every input.
//
// The foreground reaches these forms already scaled by the opacity (by the
// float rule, which is exact for bytes); a foreground whose own alpha is 0 and
// a transparent background are decided by the caller, as for every mode.

namespace blend_integer
{
// Modes without a whole-number form keep the float kernels.
template <typename Formula>
struct Form
{
  static constexpr bool kExists = false;
};

// T = cs + round(cb x ia / 255)
template <>
struct Form<blend_formula::Normal>
{
  static constexpr bool kExists = true;

  static BRENVIK_INLINE uint32_t Term(uint32_t cb, uint32_t cs, uint32_t ia) { return cs + Div255Round(cb * ia); }

  // Sixteen-bit halves hold R and B (low) or G and A (high) of each pixel;
  // every product and sum fits them.
  template <typename F>
  static BRENVIK_INLINE typename simd::Lanes<F>::U Lanes(typename simd::Lanes<F>::U fg, typename simd::Lanes<F>::U bg)
  {
    using U = typename simd::Lanes<F>::U;
    using H = typename simd::Lanes<F>::H;
    const U ia = (fg >> 24) ^ 0xFFu;
    const H iaPair = reinterpret_cast<H>(ia | (ia << 16));
    const U even = U{} + 0x00FF00FFu;
    H low = reinterpret_cast<H>(fg & even) + Div255Round(reinterpret_cast<H>(bg & even) * iaPair);
    H high = reinterpret_cast<H>((fg >> 8) & even) + Div255Round(reinterpret_cast<H>((bg >> 8) & even) * iaPair);
    const U alpha = reinterpret_cast<U>(high) >> 16;
    const H alphaPair = reinterpret_cast<H>(alpha | (alpha << 16));
    low = low < alphaPair ? low : alphaPair;
    high = high < alphaPair ? high : alphaPair;
    return reinterpret_cast<U>(low) | (reinterpret_cast<U>(high) << 8);
  }
};

// T = cb + cs
template <>
struct Form<blend_formula::Additive>
{
  static constexpr bool kExists = true;

  static BRENVIK_INLINE uint32_t Term(uint32_t cb, uint32_t cs, uint32_t) { return cb + cs; }

  // Bytewise: the sum saturates at 255 (the ceiling A is never above it),
  // then the ceiling, spread over the pixel's four bytes, caps it. The alpha
  // byte ends as A, which is never above fa + ba.
  template <typename F>
  static BRENVIK_INLINE typename simd::Lanes<F>::U Lanes(typename simd::Lanes<F>::U fg, typename simd::Lanes<F>::U bg)
  {
    using U = typename simd::Lanes<F>::U;
    using B = typename simd::Lanes<F>::B;
    const U fa = fg >> 24;
    const U alpha = fa + Div255Round((bg >> 24) * (fa ^ 0xFFu));
    const U spread = alpha | (alpha << 8);
    const B ceiling = reinterpret_cast<B>(spread | (spread << 16));
    const B f = reinterpret_cast<B>(fg);
    B sum = f + reinterpret_cast<B>(bg);
    sum = sum < f ? B{} + 0xFF : sum;
    return reinterpret_cast<U>(sum < ceiling ? sum : ceiling);
  }
};

template <typename Formula>
constexpr bool kHasForm = Form<Formula>::kExists;

// One pixel whose foreground alpha (before the opacity) is not 0; fg is the
// scaled foreground.
template <typename Formula>
BRENVIK_INLINE void BlendPixel(ColorAucPremul& bg, ColorAucPremul fg)
{
  if (bg.A == 0) {
    bg = fg;
    return;
  }
  const uint32_t ia = 255u - fg.A;
  const uint32_t alpha = fg.A + Div255Round(static_cast<uint32_t>(bg.A) * ia);
  auto channel = [&](unsigned char cb, unsigned char cs) {
    const uint32_t t = Form<Formula>::Term(cb, cs, ia);
    return static_cast<unsigned char>(t < alpha ? t : alpha);
  };
  bg = ColorAucPremul(channel(bg.R, fg.R), channel(bg.G, fg.G), channel(bg.B, fg.B),
                      static_cast<unsigned char>(alpha));
}

// All four bytes of each pixel at opacity o < 1: trunc(double(b x o) + 0.5),
// in float lanes as the float rule does it. The lanes go in and out by
// reference: the AVX paths call this from functions compiled for their own
// instruction set, and a vector passed by value across that boundary would
// change the calling convention (clang refuses it). Always inlined, so the
// code is that of the caller's instruction set either way.
template <typename F>
BRENVIK_INLINE void ScaleLanes(typename simd::Lanes<F>::U const& px, float o, typename simd::Lanes<F>::U& out)
{
  using U = typename simd::Lanes<F>::U;
  out = U{};
  for (int shift = 0; shift < 32; shift += 8)
    out |= simd::ToUnsigned(ScaleByOpacity(simd::ToFloat((px >> shift) & 0xFFu), o)) << shift;
}

// A row of lanes at once, with the choices every mode makes: a foreground
// alpha of 0 keeps the background, a transparent background takes the scaled
// foreground.
template <typename Formula, bool kScale, typename F>
BRENVIK_INLINE void BlendPixels(ColorAucPremul* pBg, ColorAucPremul const* pFg, float opacity)
{
  using U = typename simd::Lanes<F>::U;
  const U fg = simd::Load<U>(pFg);
  const U bg = simd::Load<U>(pBg);
  U scaled = fg;
  if (kScale)
    ScaleLanes<F>(fg, opacity, scaled);
  U out = Form<Formula>::template Lanes<F>(scaled, bg);
  out = (bg >> 24) == 0u ? scaled : out;
  out = (fg >> 24) == 0u ? bg : out;
  simd::Store(pBg, out);
}
} // namespace blend_integer

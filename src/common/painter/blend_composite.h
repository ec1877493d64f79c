#pragma once

#include <cstdint>
#include <cstring>

#include "blend_modes.h"
#include "color_a.h"
#include "color_conversion.h"

// Alpha compositing around the blend formulas: one template per family, for
// one pixel (scalar) and for eight pixels at once (vector lanes). Both give
// the same bytes for the same pixel; the kernels choose the form, the
// formula and whether the opacity applies at compile time.
//
// Per pixel: a foreground alpha of 0 leaves the background untouched; an
// opacity below 1 scales all four foreground bytes first (an alpha that
// becomes 0 there is not skipped).

namespace blend_composite
{
// Separable rule: over a transparent background the scaled foreground is
// copied; otherwise W = (ba x h) + fa, the ceiling L = min(W, 255), each
// channel is store(min(T, L)) and the alpha round(W) or 255.
template <typename Formula>
BRENVIK_INLINE void SeparablePixel(ColorAucPremul& bg, float const cs[3], float fa)
{
  if (bg.A == 0) {
    bg = ColorAucPremul(static_cast<unsigned char>(cs[0]), static_cast<unsigned char>(cs[1]),
                        static_cast<unsigned char>(cs[2]), static_cast<unsigned char>(fa));
    return;
  }
  BlendAlphas<float> a;
  a.fa = fa;
  a.ba = static_cast<float>(bg.A);
  a.fk = fa * kInv255;
  a.bk = a.ba * kInv255;
  a.h = 1.0f - a.fk;
  const float w = (a.ba * a.h) + fa;
  const float ceiling = w < 255.0f ? w : 255.0f;
  const Formula formula{};
  unsigned char* c = &bg.R;
  for (int i = 0; i < 3; ++i) {
    const float cb = static_cast<float>(c[i]);
    c[i] = static_cast<unsigned char>(StoreChannel(Min(formula(cb, cs[i], a), ceiling)));
  }
  bg.A = static_cast<unsigned char>(CompositeAlpha(w));
}

// Whole-colour rule: both colours go straight and through HSV, the formula
// picks the components, the result is weighted by n = min(fa, ba), composed
// as NORMAL with alpha n, and requantised to the background's own alpha,
// which never changes (a transparent background stays (0, 0, 0, 0)).
template <typename Formula>
BRENVIK_INLINE void HsvPixel(ColorAucPremul& bg, float const cs[3], float fa)
{
  using blend_formula::Hsv;
  const float ba = static_cast<float>(bg.A);
  unsigned char* c = &bg.R;
  const float cb[3] = {static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2])};

  const float tb = 255.0f / ba;
  Hsv hb;
  Rgb2Hsv(static_cast<int>(StraightChannel(cb[0], tb)), static_cast<int>(StraightChannel(cb[1], tb)),
          static_cast<int>(StraightChannel(cb[2], tb)), hb.h, hb.s, hb.v);
  const float tf = 255.0f / fa;
  Hsv hf;
  Rgb2Hsv(static_cast<int>(StraightChannel(cs[0], tf)), static_cast<int>(StraightChannel(cs[1], tf)),
          static_cast<int>(StraightChannel(cs[2], tf)), hf.h, hf.s, hf.v);

  const Hsv mixed = Formula{}(hb, hf);
  unsigned char e[3] = {0, 0, 0};
  Hsv2Rgb(e[0], e[1], e[2], mixed.h, mixed.s, mixed.v);

  const float n = Min(fa, ba);
  const float u = n / 255.0f;
  float v[3];
  float q;
  if (n > 0.0f) {
    const float hn = 1.0f - (kInv255 * n);
    const float w = (hn * ba) + n;
    float ceiling = 255.0f;
    q = 1.0f;
    if (w < 255.0f) {
      q = 255.0f / RoundHalfUp(w);
      ceiling = w;
    }
    for (int i = 0; i < 3; ++i) {
      const float p = PremultipliedChannel(static_cast<float>(e[i]), u, n);
      v[i] = StoreChannel(Min(p + (cb[i] * hn), ceiling));
    }
  } else {
    q = 255.0f / ba;
    for (int i = 0; i < 3; ++i)
      v[i] = cb[i];
  }
  const float g = ba / 255.0f;
  for (int i = 0; i < 3; ++i)
    c[i] = static_cast<unsigned char>(RequantisedChannel(StraightChannel(v[i], q), g, ba));
}

// One pixel of any mode. Kernel is a row of the blend-mode table.
template <typename Kernel, bool kScale>
BRENVIK_INLINE void BlendPixel(ColorAucPremul& bg, ColorAucPremul fg, float opacity)
{
  if (fg.A == 0)
    return;
  float cs[3] = {static_cast<float>(fg.R), static_cast<float>(fg.G), static_cast<float>(fg.B)};
  float fa = static_cast<float>(fg.A);
  if (kScale) {
    for (float& ch : cs)
      ch = ScaleByOpacity(ch, opacity);
    fa = ScaleByOpacity(fa, opacity);
  }
  using Formula = decltype(Kernel::formula);
  if constexpr (Kernel::kFamily == BlendFamily::SEPARABLE)
    SeparablePixel<Formula>(bg, cs, fa);
  else
    HsvPixel<Formula>(bg, cs, fa);
}

namespace lanes
{
using simd::F8;
using simd::U8;

BRENVIK_INLINE F8 Channel(U8 px, int shift)
{
  return simd::ToFloat((px >> shift) & 0xFFu);
}

BRENVIK_INLINE U8 Pack(F8 r, F8 g, F8 b, F8 a)
{
  return simd::ToUnsigned(r) | (simd::ToUnsigned(g) << 8) | (simd::ToUnsigned(b) << 16) |
         (simd::ToUnsigned(a) << 24);
}

// Eight pixels of a separable mode at once: the same steps as SeparablePixel,
// with the per-pixel branches taken as lane selections.
template <typename Formula, bool kScale>
BRENVIK_INLINE void SeparablePixels8(ColorAucPremul* pBg, ColorAucPremul const* pFg, float opacity)
{
  const U8 fg = simd::Load(pFg);
  const U8 bg = simd::Load(pBg);

  F8 cs[3] = {Channel(fg, 0), Channel(fg, 8), Channel(fg, 16)};
  F8 fa = Channel(fg, 24);
  U8 scaledFg = fg;
  if (kScale) {
    for (F8& ch : cs)
      ch = ScaleByOpacity(ch, opacity);
    fa = ScaleByOpacity(fa, opacity);
    scaledFg = Pack(cs[0], cs[1], cs[2], fa);
  }

  BlendAlphas<F8> a;
  a.fa = fa;
  a.ba = Channel(bg, 24);
  a.fk = fa * kInv255;
  a.bk = a.ba * kInv255;
  a.h = 1.0f - a.fk;
  const F8 w = (a.ba * a.h) + fa;
  const F8 ceiling = Min(w, Splat<F8>(255.0f));
  const Formula formula{};
  F8 out[3];
  for (int i = 0; i < 3; ++i)
    out[i] = StoreChannel(Min(formula(Channel(bg, 8 * i), cs[i], a), ceiling));
  const U8 blended = Pack(out[0], out[1], out[2], CompositeAlpha(w));

  const U8 result = (fg >> 24) == 0u ? bg : ((bg >> 24) == 0u ? scaledFg : blended);
  simd::Store(pBg, result);
}
} // namespace lanes
} // namespace blend_composite

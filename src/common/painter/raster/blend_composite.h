#pragma once

#include <cstdint>
#include <cstring>

#include "blend_integer.h"
#include "blend_modes.h"
#include "color_a.h"
#include "hsv_lanes.h"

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
// Separable rule over a background with alpha above 0: W = (ba x h) + fa, the
// ceiling L = min(W, 255), each channel store(min(T, L)), the alpha round(W)
// or 255. out receives R, G, B, A before the store to bytes, which is the same
// rounding for all four (StoreChannel): min(T, L) and L.
template <typename Formula, typename F>
BRENVIK_INLINE void SeparableCore(F const cb[3], F const cs[3], F fa, F ba, F out[4])
{
  BlendAlphas<F> a;
  a.fa = fa;
  a.ba = ba;
  a.fk = fa * kInv255;
  a.bk = ba * kInv255;
  a.h = 1.0f - a.fk;
  const F w = (ba * a.h) + fa;
  const F ceiling = Min(w, Splat<F>(255.0f));
  const Formula formula{};
  for (int i = 0; i < 3; ++i)
    out[i] = Min(formula(cb[i], cs[i], a), ceiling);
  out[3] = ceiling;
}

// Whole-colour rule: both colours go straight and through HSV, the formula
// picks the components, the result is weighted by n = min(fa, ba), composed
// as NORMAL with alpha n, and requantised to the background's own alpha,
// which never changes (a transparent background becomes (0, 0, 0, 0)). out
// receives R, G, B.
template <typename Formula, typename F>
BRENVIK_INLINE void HsvCore(F const cb[3], F const cs[3], F fa, F ba, F out[3])
{
  using hsv_lanes::Hsv;
  const F tb = 255.0f / ba;
  const Hsv<F> hb =
    hsv_lanes::Rgb2Hsv(StraightChannel(cb[0], tb), StraightChannel(cb[1], tb), StraightChannel(cb[2], tb));
  const F tf = 255.0f / fa;
  const Hsv<F> hf =
    hsv_lanes::Rgb2Hsv(StraightChannel(cs[0], tf), StraightChannel(cs[1], tf), StraightChannel(cs[2], tf));
  const Hsv<F> mixed = Formula{}(hb, hf);
  F e[3];
  hsv_lanes::Hsv2Rgb(e[0], e[1], e[2], mixed);

  const F n = Min(fa, ba);
  const F u = n / 255.0f;
  const F hn = 1.0f - (kInv255 * n);
  const F w = (hn * ba) + n;
  const F ceiling = Min(w, Splat<F>(255.0f));
  // The composite alpha's scale back to straight: 255 / round(W), 1 when
  // W >= 255, and 255 / ba when the weight is 0 and the background stays.
  const F q = Select(n > 0.0f, Select(w < 255.0f, 255.0f / RoundHalfUp(ceiling), Splat<F>(1.0f)), 255.0f / ba);
  const F g = ba / 255.0f;
  for (int i = 0; i < 3; ++i) {
    const F p = PremultipliedChannel(e[i], u, n);
    const F v = Select(n > 0.0f, StoreChannel(Min(p + (cb[i] * hn), ceiling)), cb[i]);
    out[i] = RequantisedChannel(StraightChannel(v, q), g, ba);
  }
}

// One pixel of any mode. Kernel is a row of the blend-mode table. Modes with
// a whole-number form (blend_integer.h) take it.
template <typename Kernel, bool kScale>
BRENVIK_INLINE void BlendPixel(ColorAucPremul& bg, ColorAucPremul fg, float opacity)
{
  if (fg.A == 0)
    return;
  using Formula = decltype(Kernel::formula);
  if constexpr (blend_integer::kHasForm<Formula>) {
    if (kScale)
      fg = ColorAucPremul(static_cast<unsigned char>(ScaleByOpacity(static_cast<float>(fg.R), opacity)),
                          static_cast<unsigned char>(ScaleByOpacity(static_cast<float>(fg.G), opacity)),
                          static_cast<unsigned char>(ScaleByOpacity(static_cast<float>(fg.B), opacity)),
                          static_cast<unsigned char>(ScaleByOpacity(static_cast<float>(fg.A), opacity)));
    blend_integer::BlendPixel<Formula>(bg, fg);
    return;
  }
  float cs[3] = {static_cast<float>(fg.R), static_cast<float>(fg.G), static_cast<float>(fg.B)};
  float fa = static_cast<float>(fg.A);
  if (kScale) {
    for (float& ch : cs)
      ch = ScaleByOpacity(ch, opacity);
    fa = ScaleByOpacity(fa, opacity);
  }
  const float cb[3] = {static_cast<float>(bg.R), static_cast<float>(bg.G), static_cast<float>(bg.B)};
  const float ba = static_cast<float>(bg.A);
  auto byte = [](float v) { return static_cast<unsigned char>(v); };
  if constexpr (Kernel::kFamily == BlendFamily::SEPARABLE) {
    if (bg.A == 0) {
      bg = ColorAucPremul(byte(cs[0]), byte(cs[1]), byte(cs[2]), byte(fa));
      return;
    }
    float out[4];
    SeparableCore<Formula>(cb, cs, fa, ba, out);
    bg = ColorAucPremul(byte(StoreChannel(out[0])), byte(StoreChannel(out[1])), byte(StoreChannel(out[2])),
                        byte(StoreChannel(out[3])));
  } else {
    float out[3];
    HsvCore<Formula>(cb, cs, fa, ba, out);
    bg = ColorAucPremul(byte(out[0]), byte(out[1]), byte(out[2]), bg.A);
  }
}

// Opacities of 1 and above leave the foreground as it is; a negative one
// (never set by the program) counts as 0 so that the scaled bytes stay bytes.
BRENVIK_INLINE float EffectiveOpacity(float o)
{
  return o < 0.0f ? 0.0f : o;
}

// One pixel of mode Mode with the foreground pixel at an opacity, exactly as
// the image kernels blend it (for brushes that blend a colour pixel by pixel).
template <ColorMixMode::Enum Mode>
BRENVIK_INLINE void BlendOnePixel(ColorAucPremul& bg, ColorAucPremul fg, float opacity)
{
  using Kernel = BlendKernelOf<Mode>;
  opacity = EffectiveOpacity(opacity);
  if (opacity < 1.0f)
    BlendPixel<Kernel, true>(bg, fg, opacity);
  else
    BlendPixel<Kernel, false>(bg, fg, opacity);
}

namespace lanes
{
template <typename U>
BRENVIK_INLINE auto Channel(U px, int shift)
{
  return simd::ToFloat((px >> shift) & 0xFFu);
}

// Lanes holding whole numbers 0 to 255.
template <typename F>
BRENVIK_INLINE typename simd::Lanes<F>::U Pack(F r, F g, F b, F a)
{
  return simd::ToUnsigned(r) | (simd::ToUnsigned(g) << 8) | (simd::ToUnsigned(b) << 16) |
         (simd::ToUnsigned(a) << 24);
}

// Lanes before StoreChannel: rounded straight into the bytes.
template <typename F>
BRENVIK_INLINE typename simd::Lanes<F>::U PackStored(F const v[4])
{
  using U = typename simd::Lanes<F>::U;
  U out = U{};
  for (int i = 0; i < 4; ++i)
    out |= __builtin_convertvector(RoundHalfUpToInt(v[i]), U) << (8 * i);
  return out;
}

// A row of lanes at once (F: simd::F8 or simd::F16): the same steps as
// BlendPixel, with its branches taken as lane selections.
template <typename Kernel, bool kScale, typename F>
BRENVIK_INLINE void BlendPixels(ColorAucPremul* pBg, ColorAucPremul const* pFg, float opacity)
{
  using Formula = decltype(Kernel::formula);
  if constexpr (blend_integer::kHasForm<Formula>) {
    blend_integer::BlendPixels<Formula, kScale, F>(pBg, pFg, opacity);
    return;
  }
  using U = typename simd::Lanes<F>::U;
  const U fg = simd::Load<U>(pFg);
  const U bg = simd::Load<U>(pBg);

  F cs[3] = {Channel(fg, 0), Channel(fg, 8), Channel(fg, 16)};
  F fa = Channel(fg, 24);
  U scaledFg = fg;
  if (kScale) {
    for (F& ch : cs)
      ch = ScaleByOpacity(ch, opacity);
    fa = ScaleByOpacity(fa, opacity);
    scaledFg = Pack(cs[0], cs[1], cs[2], fa);
  }
  const F cb[3] = {Channel(bg, 0), Channel(bg, 8), Channel(bg, 16)};
  const F ba = Channel(bg, 24);
  U result;
  if constexpr (Kernel::kFamily == BlendFamily::SEPARABLE) {
    F out[4];
    SeparableCore<Formula>(cb, cs, fa, ba, out);
    const U blended = PackStored(out);
    result = (bg >> 24) == 0u ? scaledFg : blended;
  } else {
    F out[3];
    HsvCore<Formula>(cb, cs, fa, ba, out);
    result = Pack(out[0], out[1], out[2], ba);
  }
  simd::Store(pBg, (fg >> 24) == 0u ? bg : result);
}
} // namespace lanes
} // namespace blend_composite

/*
 * Computes one blended premultiplied pixel with float and double arithmetic, as the reference the
 * integer kernels must match byte for byte. Blend scales the foreground by opacity, then branches
 * on the kernel's family: separable modes composite each channel and a new alpha, while the others
 * mix in HSV and keep the background's alpha.
 */
#pragma once

#include <cmath>

#include "blend_modes.h"
#include "color_a.h"
#include "color_conversion.h"

// A plain transcription of the per-pixel blend, step by step as the rules
// read, with branches, double-precision rounding and the public colour
// conversions. The kernels' compositing and rounding are checked against it;
// the mode terms themselves are the shared formula objects (checked by the
// oracle tables).
namespace blend_reference
{
// Alpha multiplier used in both branches (fk, bk and hn), kept as one float constant so that every
// step scales by the same value.
constexpr float k = 0.003921569f;

inline unsigned char StoreRef(float v)
{
  // The negated test also sends NaN to 0; otherwise the value rounds half up, so 12.5 stores 13.
  if (!(v > 0.0f))
    return 0;
  return static_cast<unsigned char>(std::trunc(static_cast<double>(v) + 0.5));
}

inline float ScaleRef(unsigned char b, float o)
{
  // Rounds the product half up through double: 3 at opacity 0.5 gives 1.5, and so 2.
  return static_cast<float>(std::trunc(static_cast<double>(static_cast<float>(b) * o) + 0.5));
}

inline float TruncClamp255Ref(float v)
{
  return v < 255.0f ? std::trunc(v) : 255.0f;
}

template <typename Kernel>
ColorAucPremul Blend(ColorAucPremul bg, ColorAucPremul fg, float o)
{
  // A transparent foreground leaves the background as it is, at any opacity.
  if (fg.A == 0)
    return bg;
  float cs[3] = {float(fg.R), float(fg.G), float(fg.B)};
  float fa = fg.A;
  // Opacity at or above 1 uses the bytes unscaled, so 1.5 acts like 1.
  if (o < 1.0f) {
    cs[0] = ScaleRef(fg.R, o);
    cs[1] = ScaleRef(fg.G, o);
    cs[2] = ScaleRef(fg.B, o);
    fa = ScaleRef(fg.A, o);
  }
  const float cb[3] = {float(bg.R), float(bg.G), float(bg.B)};
  const float ba = bg.A;
  using Formula = decltype(Kernel::formula);

  if constexpr (Kernel::kFamily == BlendFamily::SEPARABLE) {
    if (bg.A == 0)
      return ColorAucPremul(static_cast<unsigned char>(cs[0]), static_cast<unsigned char>(cs[1]),
                            static_cast<unsigned char>(cs[2]), static_cast<unsigned char>(fa));
    BlendAlphas<float> a;
    a.fa = fa;
    a.ba = ba;
    a.fk = fa * k;
    a.bk = ba * k;
    a.h = 1.0f - a.fk;
    // w is the composited alpha and also caps each channel, so no stored channel exceeds the
    // stored alpha.
    const float w = (ba * a.h) + fa;
    const float ceiling = w < 255.0f ? w : 255.0f;
    unsigned char out[3];
    for (int i = 0; i < 3; ++i) {
      const float t = Formula{}(cb[i], cs[i], a);
      out[i] = StoreRef(t < ceiling ? t : ceiling);
    }
    const unsigned char alpha =
      w < 255.0f ? static_cast<unsigned char>(std::trunc(static_cast<double>(w) + 0.5)) : 255;
    return ColorAucPremul(out[0], out[1], out[2], alpha);
  } else {
    const float tb = 255.0f / ba;
    hsv_lanes::Hsv<float> hb, hf;
    Rgb2Hsv(int(TruncClamp255Ref(cb[0] * tb)), int(TruncClamp255Ref(cb[1] * tb)), int(TruncClamp255Ref(cb[2] * tb)),
            hb.h, hb.s, hb.v);
    const float tf = 255.0f / fa;
    Rgb2Hsv(int(TruncClamp255Ref(cs[0] * tf)), int(TruncClamp255Ref(cs[1] * tf)), int(TruncClamp255Ref(cs[2] * tf)),
            hf.h, hf.s, hf.v);
    const hsv_lanes::Hsv<float> m = Formula{}(hb, hf);
    unsigned char e[3] = {0, 0, 0};
    Hsv2Rgb(e[0], e[1], e[2], m.h, m.s, m.v);
    // n, the smaller alpha, weights the mixed colour; when either alpha is 0, the else branch
    // passes the background colour through.
    const float n = fa < ba ? fa : ba;
    const float u = n / 255.0f;
    float v[3];
    float q;
    if (n > 0.0f) {
      const float hn = 1.0f - (k * n);
      const float w = (hn * ba) + n;
      float ceiling;
      if (w < 255.0f) {
        // q undoes the premultiplication by the rounded composite alpha, so the later multiply by
        // g lands on the background's alpha.
        q = 255.0f / static_cast<float>(std::trunc(static_cast<double>(w) + 0.5));
        ceiling = w;
      } else {
        q = 1.0f;
        ceiling = 255.0f;
      }
      for (int i = 0; i < 3; ++i) {
        const float x = e[i] * u;
        const float p = std::trunc(x < n ? x : n);
        const float y = p + (cb[i] * hn);
        v[i] = StoreRef(y < ceiling ? y : ceiling);
      }
    } else {
      q = 255.0f / ba;
      for (int i = 0; i < 3; ++i)
        v[i] = cb[i];
    }
    const float g = ba / 255.0f;
    unsigned char out[3];
    for (int i = 0; i < 3; ++i) {
      const float s = TruncClamp255Ref(v[i] * q);
      const float x = s * g;
      out[i] = static_cast<unsigned char>(std::trunc(x < ba ? x : ba));
    }
    // The output keeps the background's alpha byte; these modes change colour only.
    return ColorAucPremul(out[0], out[1], out[2], bg.A);
  }
}
} // namespace blend_reference

#pragma once

#include <tuple>

#include "channel_math.h"
#include "hsv_lanes.h"
#include "color_mix_mode.h"

// The blend formulas and the table that ties each mode to its identifier,
// display name and formula.
//
// Notation of the formulas: cb, cs are a background and a foreground colour
// channel, ba, fa the alphas (all byte values as floats, premultiplied);
// k = 1/255 as a float, fk = fa x k, bk = ba x k, h = 1 - fk. Every step is
// single precision and evaluated as grouped; double() marks a single-precision
// value widened, and "in double" a step computed in double and rounded back.
// Each formula is a template over float and eight float lanes, so the scalar
// and the vector kernels evaluate the very same expression. Branches are
// written as selections: both sides are computed and the lane takes one.

template <typename F>
struct BlendAlphas
{
  F fa, ba, fk, bk, h;
};

namespace blend_formula
{
constexpr float k = kInv255;
constexpr double kD = static_cast<double>(kInv255);

// T = cs + (cb x h)
struct Normal
{
  template <typename F>
  BRENVIK_INLINE F operator()(F cb, F cs, BlendAlphas<F> const& a) const
  {
    return cs + (cb * a.h);
  }
};

// T = cb + cs
struct Additive
{
  template <typename F>
  BRENVIK_INLINE F operator()(F cb, F cs, BlendAlphas<F> const&) const
  {
    return cb + cs;
  }
};

// T = cb + (cs x (1 - ((ba x k) x 2)))
struct Subtractive
{
  template <typename F>
  BRENVIK_INLINE F operator()(F cb, F cs, BlendAlphas<F> const& a) const
  {
    return cb + (cs * (1.0f - ((a.ba * k) * 2.0f)));
  }
};

// T = (cb + cs) - ((fa x k) x ba)
struct LinearBurn
{
  template <typename F>
  BRENVIK_INLINE F operator()(F cb, F cs, BlendAlphas<F> const& a) const
  {
    return (cb + cs) - ((a.fa * k) * a.ba);
  }
};

// T = (min(fk x cb, bk x cs) + (cs x (1 - bk))) + (cb x h)
struct Darken
{
  template <typename F>
  BRENVIK_INLINE F operator()(F cb, F cs, BlendAlphas<F> const& a) const
  {
    return (Min(a.fk * cb, a.bk * cs) + (cs * (1.0f - a.bk))) + (cb * a.h);
  }
};

// T = (max(fk x cb, bk x cs) + (cs x (1 - bk))) + (cb x h)
struct Lighten
{
  template <typename F>
  BRENVIK_INLINE F operator()(F cb, F cs, BlendAlphas<F> const& a) const
  {
    return (Max(a.fk * cb, a.bk * cs) + (cs * (1.0f - a.bk))) + (cb * a.h);
  }
};

// T = (((cb x cs) x k) + (cs x (1 - bk))) + (cb x h)
struct Multiply
{
  template <typename F>
  BRENVIK_INLINE F operator()(F cb, F cs, BlendAlphas<F> const& a) const
  {
    return (((cb * cs) * k) + (cs * (1.0f - a.bk))) + (cb * a.h);
  }
};

// T = (cb + cs) - ((cs x k) x cb)
struct Screen
{
  template <typename F>
  BRENVIK_INLINE F operator()(F cb, F cs, BlendAlphas<F> const&) const
  {
    return (cb + cs) - ((cs * k) * cb);
  }
};

// P = cs x (1 - bk), Q = (k x fa) x ba; fa != cs: t = ((255 / ba) x cb) / (255 - ((255 / fa) x cs)),
// T = ((Q x min(t, 1)) + P) + (cb x h); else cb != 0: T = (Q + P) + (cb x h); else T = P
struct ColorDodge
{
  template <typename F>
  BRENVIK_INLINE F operator()(F cb, F cs, BlendAlphas<F> const& a) const
  {
    const F p = cs * (1.0f - a.bk);
    const F q = (k * a.fa) * a.ba;
    const F t = ((255.0f / a.ba) * cb) / (255.0f - ((255.0f / a.fa) * cs));
    const F dodged = ((q * Min(t, Splat<F>(1.0f))) + p) + (cb * a.h);
    const F full = (q + p) + (cb * a.h);
    return Select(a.fa != cs, dodged, Select(cb != 0.0f, full, p));
  }
};

// P = cb x h, S = 1 - bk, Q = (fa x k) x ba; cs != 0: w = (255 - ((255 / ba) x cb)) / ((255 / fa) x cs),
// T = ((Q x (1 - w when w < 1, else 0)) + (cs x S)) + P; else ba = cb: T = Q + P; else T = P
struct ColorBurn
{
  template <typename F>
  BRENVIK_INLINE F operator()(F cb, F cs, BlendAlphas<F> const& a) const
  {
    const F p = cb * a.h;
    const F s = 1.0f - a.bk;
    const F q = (a.fa * k) * a.ba;
    const F w = (255.0f - ((255.0f / a.ba) * cb)) / ((255.0f / a.fa) * cs);
    const F burnt = ((q * Select(w < 1.0f, 1.0f - w, Splat<F>(0.0f))) + (cs * s)) + p;
    return Select(cs != 0.0f, burnt, Select(a.ba == cb, q + p, p));
  }
};

// x = (cs x (cb x 2)) x k in double when double(ba) > double(cb) x 2,
// else double(bk x fa) - double(fa - cs) x 2 x double(bk - (cb x k));
// T = (x + double(cb x h)) + double(cs x (1 - bk)), in double
struct Overlay
{
  // Every lane goes through double-precision steps.
  static constexpr bool kEveryLaneInDouble = true;

  template <typename F>
  BRENVIK_INLINE F operator()(F cb, F cs, BlendAlphas<F> const& a) const
  {
    const auto low = (Widen(cs) * (Widen(cb) * 2.0)) * kD;
    const auto high = Widen(a.bk * a.fa) - ((Widen(a.fa - cs) * 2.0) * Widen(a.bk - (cb * k)));
    const auto x = Select(Widen(a.ba) > Widen(cb) * 2.0, low, high);
    return Narrow((x + Widen(cb * a.h)) + Widen(cs * (1.0f - a.bk)));
  }
};

// x = (cb x (cs x 2)) x k in double when double(fa) > double(cs) x 2,
// else double(fk x ba) - double(ba - cb) x 2 x double(fk - (cs x k));
// T = (x + double(cs x (1 - bk))) + double(cb x h), in double
struct HardLight
{
  // Every lane goes through double-precision steps.
  static constexpr bool kEveryLaneInDouble = true;

  template <typename F>
  BRENVIK_INLINE F operator()(F cb, F cs, BlendAlphas<F> const& a) const
  {
    const auto low = (Widen(cb) * (Widen(cs) * 2.0)) * kD;
    const auto high = Widen(a.fk * a.ba) - ((Widen(a.ba - cb) * 2.0) * Widen(a.fk - (cs * k)));
    const auto x = Select(Widen(a.fa) > Widen(cs) * 2.0, low, high);
    return Narrow((x + Widen(cs * (1.0f - a.bk))) + Widen(cb * a.h));
  }
};

// D = ((255 / ba) x cb) x k, r = cs x 2;
// fa >= r: T = ((((((r x k) - fk) x (1 - D)) + fk) x cb) + (cs x (1 - bk))) + (cb x h);
// else ba >= 4 x cb, in double: E = ((1 + 4D) x (4D) x (D - 1)) + (D x 7),
//   T = ((double(fk x cb) + ((cs x 2 - fa) x bk x E)) + ((1 - bk) x cs)) + (cb x (1 - fk));
// else T = ((((r - fa) x bk) x (sqrt(D) - D)) + cs - (cs x bk)) + cb
struct SoftLight
{
  template <typename F>
  BRENVIK_INLINE F operator()(F cb, F cs, BlendAlphas<F> const& a) const
  {
    const F d = ((255.0f / a.ba) * cb) * k;
    const F r = cs * 2.0f;
    const F darker = ((((((r * k) - a.fk) * (1.0f - d)) + a.fk) * cb) + (cs * (1.0f - a.bk))) + (cb * a.h);

    const auto dd = Widen(d);
    const auto e = (((1.0 + (4.0 * dd)) * (4.0 * dd)) * (dd - 1.0)) + (dd * 7.0);
    const auto bkD = Widen(a.bk);
    const auto csD = Widen(cs);
    const F curve = Narrow(((Widen(a.fk * cb) + ((((csD * 2.0) - Widen(a.fa)) * bkD) * e)) + ((1.0 - bkD) * csD)) +
                           (Widen(cb) * (1.0 - Widen(a.fk))));

    const F root = (((((r - a.fa) * a.bk) * (Sqrt(d) - d)) + cs) - (cs * a.bk)) + cb;
    return Select(a.fa >= r, darker, Select(a.ba >= 4.0f * cb, curve, root));
  }
};

// |fk| < 1e-15 or |cs - fa| < 1e-15: T = ((fk x ba) + (cs x (1 - bk))) + (cb x h);
// else in double, M = double(cs x (1 - bk)): fa >= cs x 2: N = M + fk x (ba + double((cb - ba) x fk) / (cs x 2 x k)),
// else N = M + double((fk x cb) x fk) / (double(fk - (cs x k)) x 2); T = double(cb x h) + N
struct VividLight
{
  // Every lane goes through double-precision steps.
  static constexpr bool kEveryLaneInDouble = true;

  template <typename F>
  BRENVIK_INLINE F operator()(F cb, F cs, BlendAlphas<F> const& a) const
  {
    const auto degenerate = EitherMask(Abs(Widen(a.fk)) < 1e-15, Abs(Widen(cs - a.fa)) < 1e-15);
    const F plain = ((a.fk * a.ba) + (cs * (1.0f - a.bk))) + (cb * a.h);

    const auto m = Widen(cs * (1.0f - a.bk));
    const auto fkD = Widen(a.fk);
    const auto burn = m + (fkD * (Widen(a.ba) + (Widen((cb - a.ba) * a.fk) / ((Widen(cs) * 2.0) * kD))));
    const auto dodge = m + (Widen((a.fk * cb) * a.fk) / (Widen(a.fk - (cs * k)) * 2.0));
    const auto n = Select(Widen(a.fa) >= Widen(cs) * 2.0, burn, dodge);
    const F vivid = Narrow(Widen(cb * a.h) + n);
    return Select(NarrowMask(degenerate), plain, vivid);
  }
};

// T = cb + ((cs x (bk + 1)) - (fk x ba))
struct LinearLight
{
  template <typename F>
  BRENVIK_INLINE F operator()(F cb, F cs, BlendAlphas<F> const& a) const
  {
    return cb + ((cs * (a.bk + 1.0f)) - (a.fk * a.ba));
  }
};

// (((cs + cs) - fa) x bk) > (fk x cb): T = ((cs x (bk + 1) - double(fk x ba)) + double(cb x h)) in double;
// else (fk x cb) > ((cs + cs) x bk): T = ((bk x cs) + cs) + (cb x h); else T = (cs x (1 - bk)) + cb
struct PinLight
{
  template <typename F>
  BRENVIK_INLINE F operator()(F cb, F cs, BlendAlphas<F> const& a) const
  {
    const F lighter =
      Narrow(((Widen(cs) * (Widen(a.bk) + 1.0)) - Widen(a.fk * a.ba)) + Widen(cb * a.h));
    const F darker = ((a.bk * cs) + cs) + (cb * a.h);
    const F keep = (cs * (1.0f - a.bk)) + cb;
    return Select((((cs + cs) - a.fa) * a.bk) > (a.fk * cb), lighter,
                  Select((a.fk * cb) > ((cs + cs) * a.bk), darker, keep));
  }
};

// (((255 / fa) x cs) x k) < (1 - (((255 / ba) x cb) x k)): T = (cs x (1 - bk)) + (cb x h);
// else T = ((((ba x k) x 255) x fk) + (cs x (1 - bk))) + (cb x h)
struct HardMix
{
  template <typename F>
  BRENVIK_INLINE F operator()(F cb, F cs, BlendAlphas<F> const& a) const
  {
    const F rest = (cs * (1.0f - a.bk)) + (cb * a.h);
    const F full = ((((a.ba * k) * 255.0f) * a.fk) + (cs * (1.0f - a.bk))) + (cb * a.h);
    return Select((((255.0f / a.fa) * cs) * k) < (1.0f - (((255.0f / a.ba) * cb) * k)), rest, full);
  }
};

// T = (cb + cs) - (min(cb x fk, cs x bk) x 2)
struct Difference
{
  template <typename F>
  BRENVIK_INLINE F operator()(F cb, F cs, BlendAlphas<F> const& a) const
  {
    return (cb + cs) - (Min(cb * a.fk, cs * a.bk) * 2.0f);
  }
};

// T = ((((bk x cs) + (fk x cb)) - (((cs x 2) x cb) x k)) + (cs x (1 - bk))) + (cb x h)
struct Exclusion
{
  template <typename F>
  BRENVIK_INLINE F operator()(F cb, F cs, BlendAlphas<F> const& a) const
  {
    return ((((a.bk * cs) + (a.fk * cb)) - (((cs * 2.0f) * cb) * k)) + (cs * (1.0f - a.bk))) + (cb * a.h);
  }
};

// The whole-colour modes take hue, saturation and value from either layer.
template <typename F>
using Hsv = hsv_lanes::Hsv<F>;

// (Hf, Sb, Vb)
struct Hue
{
  template <typename F>
  BRENVIK_INLINE Hsv<F> operator()(Hsv<F> const& b, Hsv<F> const& f) const
  {
    return {f.h, b.s, b.v};
  }
};

// (Hb, Sf, Vb)
struct Saturation
{
  template <typename F>
  BRENVIK_INLINE Hsv<F> operator()(Hsv<F> const& b, Hsv<F> const& f) const
  {
    return {b.h, f.s, b.v};
  }
};

// (Hf, Sf, Vb)
struct Color
{
  template <typename F>
  BRENVIK_INLINE Hsv<F> operator()(Hsv<F> const& b, Hsv<F> const& f) const
  {
    return {f.h, f.s, b.v};
  }
};

// (Hb, Sb, Vf)
struct Luminosity
{
  template <typename F>
  BRENVIK_INLINE Hsv<F> operator()(Hsv<F> const& b, Hsv<F> const& f) const
  {
    return {b.h, b.s, f.v};
  }
};
} // namespace blend_formula

// Separable modes blend each colour channel by itself with a term formula;
// whole-colour modes mix the HSV components of the two straight colours.
enum class BlendFamily
{
  SEPARABLE,
  HSV,
};

template <BlendFamily Family, typename Formula>
struct BlendKernel
{
  static constexpr BlendFamily kFamily = Family;
  Formula formula;
};

template <typename Formula>
using Separable = BlendKernel<BlendFamily::SEPARABLE, Formula>;
template <typename Formula>
using WholeColour = BlendKernel<BlendFamily::HSV, Formula>;

template <typename Kernel>
struct BlendModeRow
{
  char const* identifier; // the stored text of a layer's mode
  char const* displayName;
  Kernel kernel;
};

template <typename Kernel>
constexpr BlendModeRow<Kernel> Row(char const* identifier, char const* displayName, Kernel kernel)
{
  return {identifier, displayName, kernel};
}

// Indexed by ColorMixMode::Enum.
inline constexpr auto kBlendModes = std::make_tuple(
  Row("NORMAL", "Normal", Separable<blend_formula::Normal>{}),
  Row("ADDITIVE", "Linear Dodge", Separable<blend_formula::Additive>{}),
  Row("SUBTRACTIVE", "Subtract", Separable<blend_formula::Subtractive>{}),
  Row("LINEAR_BURN", "Linear Burn", Separable<blend_formula::LinearBurn>{}),
  Row("DARKEN", "Darken", Separable<blend_formula::Darken>{}),
  Row("LIGHTEN", "Lighten", Separable<blend_formula::Lighten>{}),
  Row("MULTIPLY", "Multiply", Separable<blend_formula::Multiply>{}),
  Row("SCREEN", "Screen", Separable<blend_formula::Screen>{}),
  Row("COLOR_DODGE", "Color Dodge", Separable<blend_formula::ColorDodge>{}),
  Row("COLOR_BURN", "Color Burn", Separable<blend_formula::ColorBurn>{}),
  Row("OVERLAY", "Overlay", Separable<blend_formula::Overlay>{}),
  Row("HARD_LIGHT", "Hard Light", Separable<blend_formula::HardLight>{}),
  Row("SOFT_LIGHT", "Soft Light", Separable<blend_formula::SoftLight>{}),
  Row("VIVID_LIGHT", "Vivid Light", Separable<blend_formula::VividLight>{}),
  Row("LINEAR_LIGHT", "Linear Light", Separable<blend_formula::LinearLight>{}),
  Row("PIN_LIGHT", "Pin Light", Separable<blend_formula::PinLight>{}),
  Row("HARD_MIX", "Hard Mix", Separable<blend_formula::HardMix>{}),
  Row("DIFFERENCE", "Difference", Separable<blend_formula::Difference>{}),
  Row("EXCLUSION", "Exclusion", Separable<blend_formula::Exclusion>{}),
  Row("HUE", "Hue", WholeColour<blend_formula::Hue>{}),
  Row("SATURATION", "Saturation", WholeColour<blend_formula::Saturation>{}),
  Row("COLOR", "Color", WholeColour<blend_formula::Color>{}),
  Row("LUMINOSITY", "Luminosity", WholeColour<blend_formula::Luminosity>{}));

static_assert(std::tuple_size<decltype(kBlendModes)>::value == ColorMixMode::COUNT,
              "one row per blend mode");

template <ColorMixMode::Enum Mode>
using BlendKernelOf = decltype(std::get<Mode>(kBlendModes).kernel);

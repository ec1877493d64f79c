/*
 * Checks the layer stack's rendering against a per-pixel model built here. Blend puts one
 * premultiplied foreground pixel over one background pixel: separable modes go channel by channel
 * through Term, and the hue, saturation, colour and luminosity modes go through ToHsv and FromHsv.
 * ComposePixel folds the premultiplied background through a Stack's Copy list, top first or bottom
 * first. The first test pins Blend to hand-worked pixels. The second builds random stacks,
 * applying each insertion and move both to the manager and to its own Stack, then compares
 * whole-canvas, box and pixel-list renders byte for byte with ComposePixel.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "image_one_frame_iterator.h"
#include "layers_test_support.h"

using namespace layers_test;

// The stack's composition judged against a plain per-pixel reference written
// from the blend rules and the stack order rule, one pixel and one formula at
// a time. It shares nothing with the raster core's kernels, the colour
// conversions or the manager's own order: the test keeps its own copy of
// every layer and of the stack.
namespace {

using M = ColorMixMode::Enum;

// The float nearest 1/255; dividing by 255 is a multiplication by it.
constexpr float k = 0.003921569f;

// Rounds half up by adding 0.5 and truncating, so 127.5 stores as 128. Zero, negative values and
// NaN (where v > 0 is false) store as 0. Callers cap the value at 255 or less first, so the cast
// stays within a byte.
unsigned char Store(float v)
{
  if (!(v > 0.0f))
    return 0;
  return static_cast<unsigned char>(std::trunc(static_cast<double>(v) + 0.5));
}

float Min(float a, float b) { return a < b ? a : b; }
float Max(float a, float b) { return a > b ? a : b; }

// Straight RGB bytes to hue (degrees), saturation and value.
void ToHsv(int r, int g, int b, float& H, float& S, float& V)
{
  const int mx = std::max(std::max(r, b), g);
  const int mn = std::min(std::min(r, b), g);
  V = static_cast<float>(mx / 255.0);
  const float m = static_cast<float>(mn / 255.0);
  // Turns a channel difference into degrees. A grey pixel, where max equals min, uses 0 so nothing
  // is divided by zero, and its hue comes out 0 through the red branch.
  const float f = mx != mn ? 60.0f / (V - m) : 0.0f;
  const float rf = static_cast<float>(r / 255.0);
  const float gf = static_cast<float>(g / 255.0);
  const float bf = static_cast<float>(b / 255.0);
  // Ties go to red, then green. Red's sector spans -60 to 60 degrees, so 360 is added and anything
  // at 360 or above wraps: pure red (255, 0, 0) gives 0 + 360, which becomes 0.
  if (r == mx) {
    H = ((gf - bf) * f) + 360.0f;
    if (!(H < 360.0f))
      H -= 360.0f;
  } else if (g == mx) {
    H = ((bf - rf) * f) + 120.0f;
  } else {
    H = ((rf - gf) * f) + 240.0f;
  }
  S = mx != 0 ? 1.0f - (m / V) : 0.0f;
}

void FromHsv(float H, float S, float V, int& r, int& g, int& b)
{
  // The integer part of H/60 picks one of six sectors and f is the position inside it. H = 0, S =
  // 1, V = 1 gives i = 0, p = t = 0 and v = 255, so (255, 0, 0).
  const float a = H / 60.0f;
  const int i = static_cast<int>(a);
  const float f = a - static_cast<float>(i);
  const int p = static_cast<int>(std::roundf(((1.0f - S) * V) * 255.0f)) & 0xFF;
  const int q = static_cast<int>(std::roundf((V * (1.0f - (f * S))) * 255.0f)) & 0xFF;
  const int t = static_cast<int>(std::roundf((V * (1.0f - ((1.0f - f) * S))) * 255.0f)) & 0xFF;
  const int v = static_cast<int>(std::roundf(255.0f * V)) & 0xFF;
  // A sector outside 0 to 5 leaves r, g and b as they were, which is why Blend starts them at
  // zero.
  switch (i) {
  case 0: r = v, g = t, b = p; break;
  case 1: r = q, g = v, b = p; break;
  case 2: r = p, g = v, b = t; break;
  case 3: r = p, g = q, b = v; break;
  case 4: r = t, g = p, b = v; break;
  case 5: r = v, g = p, b = q; break;
  default: break;
  }
}

// The term of a separable mode for one channel.
float Term(M mode, float cb, float cs, float fa, float ba)
{
  // cb and cs are premultiplied channel bytes of background and foreground, and fa and ba are
  // their alphas from 0 to 255. fk and bk are those alphas as fractions, and h is the share of
  // background the foreground leaves uncovered. Most modes add cs·(1 - bk), the foreground where
  // there is no background, and cb·h to an overlap term. The result is unclamped; Blend caps it at
  // the result alpha.
  const float fk = fa * k;
  const float bk = ba * k;
  const float h = 1.0f - fk;
  const double kd = k;
  switch (mode) {
  case M::NORMAL: return cs + (cb * h);
  case M::ADDITIVE: return cb + cs;
  case M::SUBTRACTIVE: return cb + (cs * (1.0f - ((ba * k) * 2.0f)));
  case M::LINEAR_BURN: return (cb + cs) - ((fa * k) * ba);
  case M::DARKEN: return (Min(fk * cb, bk * cs) + (cs * (1.0f - bk))) + (cb * h);
  case M::LIGHTEN: return (Max(fk * cb, bk * cs) + (cs * (1.0f - bk))) + (cb * h);
  case M::MULTIPLY: return (((cb * cs) * k) + (cs * (1.0f - bk))) + (cb * h);
  case M::SCREEN: return (cb + cs) - ((cs * k) * cb);
  case M::COLOR_DODGE: {
    const float P = cs * (1.0f - bk);
    const float Q = (k * fa) * ba;
    // t is the straight background over one minus the straight foreground. When cs equals fa that
    // denominator is zero, so such a channel takes the whole overlap Q unless the background
    // channel is 0. Red of the worked case: 100/(255 - 200) ≈ 1.82 is capped at 1, giving 255.
    if (fa != cs) {
      const float t = ((255.0f / ba) * cb) / (255.0f - ((255.0f / fa) * cs));
      return ((Q * Min(t, 1.0f)) + P) + (cb * h);
    }
    if (cb != 0.0f)
      return (Q + P) + (cb * h);
    return P;
  }
  case M::COLOR_BURN: {
    const float P = cb * h;
    const float S = 1.0f - bk;
    const float Q = (fa * k) * ba;
    // w is one minus the straight background, over the straight foreground. The overlap takes Q·(1
    // - w) while w < 1: red of the worked case gives w = 155/200 = 0.775 and 255·0.225 ≈ 57. A
    // zero foreground channel would divide by zero, so it gets the whole overlap only when cb
    // equals ba.
    if (cs != 0.0f) {
      const float w = (255.0f - ((255.0f / ba) * cb)) / ((255.0f / fa) * cs);
      return ((Q * (w < 1.0f ? 1.0f - w : 0.0f)) + (cs * S)) + P;
    }
    if (ba == cb)
      return Q + P;
    return P;
  }
  case M::OVERLAY: {
    double x;
    // Multiplies where the background channel is below half its alpha and screens otherwise, in
    // double. Red of the worked case has 255 > 200, so 2·200·100/255 ≈ 156.9, stored as 157.
    if (double(ba) > double(cb) * 2.0)
      x = (double(cs) * (double(cb) * 2.0)) * kd;
    else
      x = double(bk * fa) - double(fa - cs) * 2.0 * double(bk - (cb * k));
    return static_cast<float>((x + double(cb * h)) + double(cs * (1.0f - bk)));
  }
  case M::HARD_LIGHT: {
    double x;
    if (double(fa) > double(cs) * 2.0)
      x = (double(cb) * (double(cs) * 2.0)) * kd;
    else
      x = double(fk * ba) - double(ba - cb) * 2.0 * double(fk - (cs * k));
    return static_cast<float>((x + double(cs * (1.0f - bk))) + double(cb * h));
  }
  case M::SOFT_LIGHT: {
    // D is the straight background channel cb/ba. The first branch darkens when 2cs is at most fa,
    // the second is the polynomial for D up to 1/4, and the last uses the square root. Red of the
    // worked case takes the last: D ≈ 0.392, (400 - 255)·(0.626 - 0.392) ≈ 33.9, plus 100 gives
    // about 134.
    const float D = ((255.0f / ba) * cb) * k;
    const float r = cs * 2.0f;
    if (fa >= r)
      return ((((((r * k) - fk) * (1.0f - D)) + fk) * cb) + (cs * (1.0f - bk))) + (cb * h);
    if (ba >= 4.0f * cb) {
      const double d = D;
      const double E = ((1.0 + 4.0 * d) * (4.0 * d) * (d - 1.0)) + (d * 7.0);
      const double T = ((double(fk * cb) + ((double(cs) * 2.0 - double(fa)) * double(bk) * E)) +
                        ((1.0 - double(bk)) * double(cs))) +
                       (double(cb) * (1.0 - double(fk)));
      return static_cast<float>(T);
    }
    return ((((r - fa) * bk) * (std::sqrt(D) - D)) + cs - (cs * bk)) + cb;
  }
  case M::VIVID_LIGHT: {
    // A transparent foreground, or a foreground channel equal to its alpha, would divide by zero
    // below, so it takes this closed form. Otherwise the burn half applies when 2cs is at most fa,
    // and the dodge half applies above that.
    if (std::fabs(double(fk)) < 1e-15 || std::fabs(double(cs) - double(fa)) < 1e-15)
      return ((fk * ba) + (cs * (1.0f - bk))) + (cb * h);
    const double Mv = double(cs * (1.0f - bk));
    double N;
    if (fa >= cs * 2.0f)
      N = Mv + double(fk) * (double(ba) + double((cb - ba) * fk) / (double(cs) * 2.0 * kd));
    else
      N = Mv + double((fk * cb) * fk) / (double(fk - (cs * k)) * 2.0);
    return static_cast<float>(double(cb * h) + N);
  }
  case M::LINEAR_LIGHT: return cb + ((cs * (bk + 1.0f)) - (fk * ba));
  case M::PIN_LIGHT:
    // The lightened value is used when the doubled foreground beats the background, and the
    // darkened one when the background beats it; otherwise the background shows through. Red of
    // the worked case takes the first: 200·2 - 255 = 145.
    if ((((cs + cs) - fa) * bk) > (fk * cb))
      return static_cast<float>((double(cs) * (double(bk) + 1.0) - double(fk * ba)) + double(cb * h));
    if ((fk * cb) > ((cs + cs) * bk))
      return ((bk * cs) + cs) + (cb * h);
    return (cs * (1.0f - bk)) + cb;
  case M::HARD_MIX:
    // The overlap is all or nothing. If the straight foreground and background channels add to
    // less than 1, only the uncovered parts remain; otherwise the full alpha product is added. Red
    // of the worked case, 200/255 + 100/255 ≈ 1.18, gives 255.
    if ((((255.0f / fa) * cs) * k) < (1.0f - (((255.0f / ba) * cb) * k)))
      return (cs * (1.0f - bk)) + (cb * h);
    return ((((ba * k) * 255.0f) * fk) + (cs * (1.0f - bk))) + (cb * h);
  case M::DIFFERENCE: return (cb + cs) - (Min(cb * fk, cs * bk) * 2.0f);
  case M::EXCLUSION:
    return ((((bk * cs) + (fk * cb)) - (((cs * 2.0f) * cb) * k)) + (cs * (1.0f - bk))) + (cb * h);
  default: ADD_FAILURE() << "not a separable mode: " << mode; return 0.0f;
  }
}

// One foreground pixel at an opacity onto one background pixel.
P Blend(M mode, P bg, P fg, float opacity)
{
  if (fg.A == 0)
    return bg;
  int f[4] = {fg.R, fg.G, fg.B, fg.A};
  // Opacity below 1 scales all four premultiplied channels, alpha included, rounding half up, so
  // the pixel stays premultiplied: (200, 100, 50, 255) at 0.5 becomes (100, 50, 25, 128). Alpha 1
  // at 0.3 becomes 0 here, and a NORMAL blend then returns the background as it was.
  if (opacity < 1.0f)
    for (int& c : f)
      c = static_cast<int>(std::trunc(double(static_cast<float>(c) * opacity) + 0.5));
  const int b[4] = {bg.R, bg.G, bg.B, bg.A};
  const float fa = static_cast<float>(f[3]);
  const float ba = static_cast<float>(b[3]);
  auto byte = [](int v) { return static_cast<unsigned char>(v); };

  if (mode <= M::EXCLUSION) {
    // Over a transparent background the scaled foreground is the result, as the MULTIPLY case over
    // (0, 0, 0, 0) expects.
    if (b[3] == 0)
      return P(byte(f[0]), byte(f[1]), byte(f[2]), byte(f[3]));
    const float fk = fa * k;
    const float h = 1.0f - fk;
    // W is the source-over alpha ba·(1 - fa/255) + fa: two alphas of 128 give 63.75 + 128 =
    // 191.75, stored as 192. L caps each channel at W so the result stays premultiplied.
    const float W = (ba * h) + fa;
    const float L = W < 255.0f ? W : 255.0f;
    const int alpha = W < 255.0f ? static_cast<int>(std::trunc(double(W) + 0.5)) : 255;
    int out[3];
    for (int c = 0; c < 3; ++c) {
      const float T = Term(mode, static_cast<float>(b[c]), static_cast<float>(f[c]), fa, ba);
      out[c] = Store(T < L ? T : L);
    }
    return P(byte(out[0]), byte(out[1]), byte(out[2]), byte(alpha));
  }

  // Hue, saturation, colour and luminosity: through HSV, at the background's
  // alpha, with the weight of the smaller alpha.
  auto straight = [](int const* px, float alpha, int* u) {
    const float t = 255.0f / alpha;
    for (int c = 0; c < 3; ++c) {
      const float v = static_cast<float>(px[c]) * t;
      u[c] = v < 255.0f ? static_cast<int>(std::trunc(v)) : 255;
    }
  };
  int ub[3], uf[3];
  straight(b, ba, ub);
  straight(f, fa, uf);
  float Hb, Sb, Vb, Hf, Sf, Vf;
  ToHsv(ub[0], ub[1], ub[2], Hb, Sb, Vb);
  ToHsv(uf[0], uf[1], uf[2], Hf, Sf, Vf);
  int e[3] = {0, 0, 0};
  switch (mode) {
  case M::HUE: FromHsv(Hf, Sb, Vb, e[0], e[1], e[2]); break;
  case M::SATURATION: FromHsv(Hb, Sf, Vb, e[0], e[1], e[2]); break;
  case M::COLOR: FromHsv(Hf, Sf, Vb, e[0], e[1], e[2]); break;
  case M::LUMINOSITY: FromHsv(Hb, Sb, Vf, e[0], e[1], e[2]); break;
  default: ADD_FAILURE() << "not an HSV mode: " << mode; break;
  }
  // n, the smaller alpha, weights the blended colour e. U turns a straight byte into its share at
  // that weight.
  const float n = Min(fa, ba);
  const float U = n / 255.0f;
  float q;
  int v[3];
  if (n > 0.0f) {
    // h2 is the background share left uncovered at weight n, and W is the alpha that results. When
    // W is below 255 it caps each channel, and q (255 over W rounded) un-premultiplies them in the
    // last pass.
    const float h2 = 1.0f - (k * n);
    const float W = (h2 * ba) + n;
    float ceiling = 255.0f;
    q = 1.0f;
    if (W < 255.0f) {
      q = 255.0f / static_cast<float>(std::trunc(double(W) + 0.5));
      ceiling = W;
    }
    for (int c = 0; c < 3; ++c) {
      const float eu = static_cast<float>(e[c]) * U;
      const float p = std::trunc(eu < n ? eu : n);
      v[c] = Store(Min(p + (static_cast<float>(b[c]) * h2), ceiling));
    }
  } else {
    q = 255.0f / ba;
    for (int c = 0; c < 3; ++c)
      v[c] = b[c];
  }
  // Un-premultiplies with q and premultiplies again at the background alpha, truncating both times
  // and capping at ba; the alpha stays the background's. At weight zero this round trip alone
  // changes the pixel: 100 at alpha 200 goes to 127 and back to 99, as the HUE case at opacity 0.3
  // expects.
  const float g = ba / 255.0f;
  int out[3];
  for (int c = 0; c < 3; ++c) {
    const float vq = static_cast<float>(v[c]) * q;
    const float s = vq < 255.0f ? std::trunc(vq) : 255.0f;
    const float sg = s * g;
    out[c] = static_cast<int>(std::trunc(sg < ba ? sg : ba));
  }
  return P(byte(out[0]), byte(out[1]), byte(out[2]), byte(b[3]));
}

// A straight colour as images hold it.
P Premultiply(ColorAuc c)
{
  // Scales each straight channel by A/255, truncating and capping at A: (200, 100, 50) at 128
  // gives (100, 50, 25), which is fgHalf below.
  const float f = static_cast<float>(c.A) / 255.0f;
  auto ch = [&](unsigned char v) {
    const float x = static_cast<float>(v) * f;
    return static_cast<unsigned char>(std::trunc(Min(x, static_cast<float>(c.A))));
  };
  return P(ch(c.R), ch(c.G), ch(c.B), c.A);
}

std::string Show(P p)
{
  return "(" + std::to_string(p.R) + ", " + std::to_string(p.G) + ", " + std::to_string(p.B) + ", " +
         std::to_string(p.A) + ")";
}

// What the test remembers of a layer.
struct Copy
{
  LayerBitmap* layer;
  std::vector<P> pixels;
  M mode;
  float opacity;
  bool visible;
};

struct Stack
{
  std::vector<Copy> order;  // by position, as the stack's rule puts them
  // Mirrors the manager's mTopFirst. When it is true, entry 0 is the top, so composition starts
  // from the last entry.
  bool topFirst;
  ColorAuc background;
};

// A canvas pixel: the background, then every layer that counts, in the
// order of composition.
P ComposePixel(Stack const& s, int index)
{
  P out = Premultiply(s.background);
  const int count = static_cast<int>(s.order.size());
  for (int i = 0; i < count; ++i) {
    // Top first with three entries reads entries 2, 1 and then 0, from bottom to top. Hidden
    // layers and layers at opacity 0 are skipped rather than blended at zero.
    Copy const& c = s.order[static_cast<size_t>(s.topFirst ? count - 1 - i : i)];
    if (c.opacity > 0.0f && c.visible)
      out = Blend(c.mode, out, c.pixels[static_cast<size_t>(index)], c.opacity);
  }
  return out;
}

void Move(std::vector<Copy>& order, int from, int to)
{
  if (from == to)
    return;
  // to is the position the entry goes before, numbered before the move. Erasing first shifts later
  // entries up by one, so a downward move inserts at to - 1: A B C D E with from 1, to 4 becomes A
  // C D B E. Passing to = from + 1 leaves the order unchanged.
  const Copy moved = order[static_cast<size_t>(from)];
  order.erase(order.begin() + from);
  order.insert(order.begin() + (to < from ? to : to - 1), moved);
}

::testing::AssertionResult SameAs(Image const& canvas, std::vector<P> const& expected)
{
  for (int i = 0; i < canvas.GetPixelsCount(); ++i) {
    const P actual = canvas.GetPixelByIndex(i);
    if (!(actual == expected[static_cast<size_t>(i)]))
      return ::testing::AssertionFailure() << "pixel " << i % canvas.GetWidth() << ", " << i / canvas.GetWidth()
                                           << " is " << Show(actual) << ", the rule gives "
                                           << Show(expected[static_cast<size_t>(i)]);
  }
  return ::testing::AssertionSuccess();
}

std::string Describe(Stack const& s)
{
  std::string d = s.topFirst ? "top first:" : "bottom first:";
  for (Copy const& c : s.order)
    d += std::string(" ") + ColorMixMode::GetIdentifier(c.mode) + "@" + std::to_string(c.opacity) +
         (c.visible ? "" : " hidden");
  return d;
}

}  // namespace

// The reference itself against the worked pixels of the blend rules, so the
// comparison below stands on hand-checked ground.
TEST(CompositionRule, ReferenceGivesTheWorkedPixels)
{
  struct Case
  {
    M mode;
    P bg, fg;
    float opacity;
    P expected;
  };
  // fgHalf and bgHalf are fg and bg premultiplied at alpha 128: 200·128/255 ≈ 100.4 gives 100.
  const P fg(200, 100, 50, 255);
  const P bg(100, 200, 255, 255);
  const P fgHalf(100, 50, 25, 128);
  const P bgHalf(50, 100, 128, 128);
  // After the opaque rows come half alphas, opacity 0.5, a vivid-light case with a black
  // foreground, a foreground whose alpha rounds to 0 at opacity 0.3, and transparent backgrounds
  // for both the separable and the HSV path.
  const Case cases[] = {
    {M::NORMAL, bg, fg, 1.0f, P(200, 100, 50, 255)},
    {M::ADDITIVE, bg, fg, 1.0f, P(255, 255, 255, 255)},
    {M::SUBTRACTIVE, bg, fg, 1.0f, P(0, 100, 205, 255)},
    {M::LINEAR_BURN, bg, fg, 1.0f, P(45, 45, 50, 255)},
    {M::DARKEN, bg, fg, 1.0f, P(100, 100, 50, 255)},
    {M::LIGHTEN, bg, fg, 1.0f, P(200, 200, 255, 255)},
    {M::MULTIPLY, bg, fg, 1.0f, P(78, 78, 50, 255)},
    {M::SCREEN, bg, fg, 1.0f, P(222, 222, 255, 255)},
    {M::COLOR_DODGE, bg, fg, 1.0f, P(255, 255, 255, 255)},
    {M::COLOR_BURN, bg, fg, 1.0f, P(57, 115, 255, 255)},
    {M::OVERLAY, bg, fg, 1.0f, P(157, 188, 255, 255)},
    {M::HARD_LIGHT, bg, fg, 1.0f, P(188, 157, 100, 255)},
    {M::SOFT_LIGHT, bg, fg, 1.0f, P(134, 191, 255, 255)},
    {M::VIVID_LIGHT, bg, fg, 1.0f, P(232, 185, 255, 255)},
    {M::LINEAR_LIGHT, bg, fg, 1.0f, P(245, 145, 100, 255)},
    {M::PIN_LIGHT, bg, fg, 1.0f, P(145, 200, 100, 255)},
    {M::HARD_MIX, bg, fg, 1.0f, P(255, 255, 255, 255)},
    {M::DIFFERENCE, bg, fg, 1.0f, P(100, 100, 205, 255)},
    {M::EXCLUSION, bg, fg, 1.0f, P(143, 143, 205, 255)},
    {M::HUE, bg, fg, 1.0f, P(255, 152, 100, 255)},
    {M::SATURATION, bg, fg, 1.0f, P(64, 187, 255, 255)},
    {M::COLOR, bg, fg, 1.0f, P(255, 128, 64, 255)},
    {M::LUMINOSITY, bg, fg, 1.0f, P(78, 157, 200, 255)},
    {M::NORMAL, bgHalf, fgHalf, 1.0f, P(125, 100, 89, 192)},
    {M::MULTIPLY, bgHalf, fgHalf, 1.0f, P(94, 94, 89, 192)},
    {M::SCREEN, bgHalf, fgHalf, 1.0f, P(130, 130, 140, 192)},
    {M::OVERLAY, bgHalf, fgHalf, 1.0f, P(114, 122, 140, 192)},
    {M::SOFT_LIGHT, bgHalf, fgHalf, 1.0f, P(108, 122, 140, 192)},
    {M::HUE, bgHalf, fgHalf, 1.0f, P(101, 83, 75, 128)},
    {M::LUMINOSITY, bgHalf, fgHalf, 1.0f, P(41, 84, 108, 128)},
    {M::NORMAL, bg, fg, 0.5f, P(150, 150, 152, 255)},
    {M::VIVID_LIGHT, P(200, 200, 200, 200), P(0, 0, 0, 100), 1.0f, P(222, 222, 222, 222)},
    {M::HUE, P(100, 50, 20, 200), P(1, 1, 1, 1), 0.3f, P(99, 49, 19, 200)},
    {M::NORMAL, P(100, 50, 20, 200), P(1, 1, 1, 1), 0.3f, P(100, 50, 20, 200)},
    {M::MULTIPLY, P(0, 0, 0, 0), fgHalf, 1.0f, fgHalf},
    {M::COLOR, P(0, 0, 0, 0), fgHalf, 1.0f, P(0, 0, 0, 0)},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(std::string(ColorMixMode::GetIdentifier(c.mode)) + " " + Show(c.fg) + " over " + Show(c.bg));
    EXPECT_EQ(Show(Blend(c.mode, c.bg, c.fg, c.opacity)), Show(c.expected));
  }
}

// Random stacks of every mode, with opacities 0, 1 and between, hidden
// layers, layers put in at any position and moved: the whole canvas, a box
// (that may stick out of the canvas) and a pixel list each give the bytes of
// the rule, and leave every other pixel as it was.
TEST(CompositionRule, RandomStacksComposeByTheRule)
{
  const int width = 11;
  const int height = 7;
  const int pixels = width * height;
  std::mt19937 rng(2024);
  auto chance = [&rng](int percent) { return static_cast<int>(rng() % 100) < percent; };
  // 1 appears three times to weight full opacity. 0 exercises the skip, and 0.003 gives a
  // foreground that opacity nearly erases.
  const float opacities[] = {0.0f, 1.0f, 1.0f, 0.5f, 0.25f, 0.9f, 1.0f / 3.0f, 0.003f};

  for (int round = 0; round < 46; ++round) {
    StackRig rig(width, height);
    Stack s;
    s.topFirst = round % 4 != 3;
    rig.manager.mTopFirst = s.topFirst;
    s.background = chance(40) ? ColorAuc(0, 0, 0, 0)
                              : ColorAuc(static_cast<unsigned char>(rng() % 256), static_cast<unsigned char>(rng() % 256),
                                         static_cast<unsigned char>(rng() % 256), static_cast<unsigned char>(rng() % 256));
    rig.manager.SetBackgroundColor(s.background);

    const int count = 1 + static_cast<int>(rng() % 5);
    for (int i = 0; i < count; ++i) {
      // Every mode is on top of some stack; the others are drawn at random.
      const M mode = static_cast<M>(i == 0 ? round % ColorMixMode::COUNT : static_cast<int>(rng() % ColorMixMode::COUNT));
      Copy c{rig.manager.CreateBitmapLayer(ColorAuc(0, 0, 0, 0)), {}, mode,
             i == 0 && round % 3 == 0 ? 1.0f : opacities[rng() % 8], !chance(20)};
      Image* image = c.layer->GetImage();
      FillRandom(*image, image->GetWholeBox(), rng);
      for (int k2 = 0; k2 < pixels; ++k2)
        c.pixels.push_back(image->GetPixelByIndex(k2));
      c.layer->GetParameters().GetFloat(LayerParameterIds::OPACITY)->mValue = c.opacity;
      c.layer->GetParameters().GetBool(LayerParameterIds::VISIBLE)->mValue = c.visible;
      c.layer->GetParameters().GetEnum(LayerParameterIds::BLENDING_MODE)->mValue = c.mode;
      c.layer->UpdateParameters();
      const int size = static_cast<int>(s.order.size());
      // In three cases out of ten, -1 is passed, which the copy treats as the end of the order.
      // Otherwise the position is anything from 0 to the current size.
      const int position = chance(30) ? -1 : static_cast<int>(rng() % static_cast<unsigned>(size + 1));
      rig.manager.AddLayer(c.layer, position);
      s.order.insert(position < 0 ? s.order.end() : s.order.begin() + position, c);
    }
    for (int moves = static_cast<int>(rng() % 3); moves > 0; --moves) {
      const int from = static_cast<int>(rng() % static_cast<unsigned>(count));
      const int to = static_cast<int>(rng() % static_cast<unsigned>(count));
      rig.manager.MoveLayer(from, to);
      Move(s.order, from, to);
    }
    SCOPED_TRACE("round " + std::to_string(round) + ", " + Describe(s));

    std::vector<P> composed;
    for (int i = 0; i < pixels; ++i)
      composed.push_back(ComposePixel(s, i));
    Image* canvas = rig.canvas.GetImage();

    // The whole canvas.
    FillRandom(*canvas, canvas->GetWholeBox(), rng);
    rig.manager.RenderWhole();
    ASSERT_TRUE(SameAs(*canvas, composed)) << "whole canvas";

    // A box, clamped to the canvas; the rest keeps what it held.
    FillRandom(*canvas, canvas->GetWholeBox(), rng);
    std::vector<P> expected = Pixels(*canvas);
    // x0 runs from -2 to width - 1 and the box spans up to width - 1 more, so it can stick out on
    // either side. maxX and maxY are inclusive, as the loops below treat them.
    const int x0 = static_cast<int>(rng() % (width + 2)) - 2;
    const int y0 = static_cast<int>(rng() % (height + 2)) - 2;
    const Box box(x0, y0, x0 + static_cast<int>(rng() % width), y0 + static_cast<int>(rng() % height));
    for (int y = std::max(0, box.minY); y <= std::min(height - 1, box.maxY); ++y)
      for (int x = std::max(0, box.minX); x <= std::min(width - 1, box.maxX); ++x)
        expected[static_cast<size_t>(y * width + x)] = composed[static_cast<size_t>(y * width + x)];
    rig.manager.RenderCurrentLayerInBox(box, nullptr);
    ASSERT_TRUE(SameAs(*canvas, expected)) << "box " << box.minX << ", " << box.minY << " - " << box.maxX << ", "
                                           << box.maxY;

    // A pixel list in the brush's shape: a reserved first slot, taken
    // entries marked -1, the rest in any order.
    FillRandom(*canvas, canvas->GetWholeBox(), rng);
    expected = Pixels(*canvas);
    std::vector<int32_t> all(static_cast<size_t>(pixels));
    for (int i = 0; i < pixels; ++i)
      all[static_cast<size_t>(i)] = i;
    std::shuffle(all.begin(), all.end(), rng);
    std::vector<int32_t> list = {987654};
    for (int i = 0, n = static_cast<int>(rng() % pixels); i < n; ++i) {
      if (chance(15))
        list.push_back(-1);
      list.push_back(all[static_cast<size_t>(i)]);
      expected[static_cast<size_t>(all[static_cast<size_t>(i)])] = composed[static_cast<size_t>(all[static_cast<size_t>(i)])];
    }
    ImageOneFrame_PixelsIndicesIterator it(nullptr, list.data(), list.data() + list.size() - 1, width, height);
    rig.manager.Render(canvas->GetWholeBox(), &it);
    ASSERT_TRUE(SameAs(*canvas, expected)) << "pixel list of " << list.size() - 1 << " entries";
  }
}

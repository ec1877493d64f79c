/*
 * Checks the image mix kernels, both vector lanes and scalar tails, against a per-pixel reference
 * blend for every colour mix mode. CompareAllModes mixes the foreground over a fresh copy of the
 * background for each mode through the compile-time kernel dispatch. It then compares every pixel
 * with blend_reference::Blend applied to the untouched source image bg0. The test runs it on one
 * random image pair at five opacities, then on a 256 by 256 grid that holds every pair of
 * foreground and background alphas.
 */
#include <random>
#include <utility>

#include <gtest/gtest.h>

#include "blend_reference.h"
#include "image_mix.h"

namespace
{
using P = ColorAucPremul;

// N runs from 0 to COUNT - 1 via make_index_sequence, and the comma fold calls the lambda once per
// N in order, so each mode gets its own constexpr mode and Kernel type.
template <std::size_t... N>
void CompareAllModes(Image const& bg0, Image const& fg, std::index_sequence<N...>)
{
  (
    [&] {
      constexpr auto mode = static_cast<ColorMixMode::Enum>(N);
      using Kernel = BlendKernelOf<mode>;
      // The mix writes into bg in place, so each mode needs its own fresh copy while bg0 stays the
      // input the reference reads.
      Image bg(bg0.GetWidth(), bg0.GetHeight());
      bg.CopyFrom(&bg0, bg0.GetWholeBox());
      Mix_Impl_BBox<std::integral_constant<ColorMixMode::Enum, mode>>::f(&bg, &fg, bg.GetWholeBox());
      int reported = 0;
      // The loop stops after three mismatches, so one broken kernel cannot flood the log.
      for (int i = 0; i < bg.GetPixelsCount() && reported < 3; ++i) {
        const P expected = blend_reference::Blend<Kernel>(bg0.GetPixelByIndex(i), fg.GetPixelByIndex(i), fg.mOpacity);
        const P got = bg.GetPixelByIndex(i);
        if (!(got == expected)) {
          ++reported;
          P const& b = bg0.GetPixelByIndex(i);
          P const& f = fg.GetPixelByIndex(i);
          ADD_FAILURE() << ColorMixMode::GetIdentifier(mode) << " opacity " << fg.mOpacity << ": (" << int(f.R)
                        << "," << int(f.G) << "," << int(f.B) << "," << int(f.A) << ") over (" << int(b.R) << ","
                        << int(b.G) << "," << int(b.B) << "," << int(b.A) << ") gives (" << int(got.R) << ","
                        << int(got.G) << "," << int(got.B) << "," << int(got.A) << "), expected ("
                        << int(expected.R) << "," << int(expected.G) << "," << int(expected.B) << ","
                        << int(expected.A) << ")";
        }
      }
    }(),
    ...);
}
} // namespace

// The kernels (vector lanes and scalar tails) against the plain per-pixel
// rules, for every mode, on random premultiplied pixels and on every pair of
// alphas with extreme channels.
TEST(BlendReference, KernelsMatchThePlainRules)
{
  std::mt19937 rng(99);
  const int w = 509, h = 131; // odd sizes: every row ends in a scalar tail
  Image bg(w, h), fg(w, h);
  auto random = [&](Image& img) {
    for (int i = 0; i < img.GetPixelsCount(); ++i) {
      // About one pixel in seven gets alpha exactly 0 or 255; each channel is then drawn from
      // 0..a, so no channel exceeds alpha and the pixel is premultiplied.
      const unsigned a = rng() % 7 == 0 ? (rng() % 2) * 255 : rng() % 256;
      auto ch = [&] { return static_cast<unsigned char>(rng() % (a + 1)); };
      img.GetPixelByIndex(i) = P(ch(), ch(), ch(), static_cast<unsigned char>(a));
    }
  };
  random(bg);
  random(fg);
  for (float o : {1.0f, 0.999f, 0.5f, 0.2f, 0.0f}) {
    fg.mOpacity = o;
    CompareAllModes(bg, fg, std::make_index_sequence<ColorMixMode::COUNT>());
  }

  // Every (fa, ba) pair with channels at 0, at alpha and in between.
  Image bg2(256, 256), fg2(256, 256);
  for (int fa = 0; fa < 256; ++fa)
    for (int ba = 0; ba < 256; ++ba) {
      // Index fa * 256 + ba holds foreground alpha fa and background alpha ba; for example, index
      // 515 = 2 * 256 + 3 has fa 2 and ba 3.
      const int i = fa * 256 + ba;
      const auto f = static_cast<unsigned char>(fa), b = static_cast<unsigned char>(ba);
      // The channels sit at the alpha, half or a third of it, or 0, so every pixel stays
      // premultiplied.
      fg2.GetPixelByIndex(i) = P(f, static_cast<unsigned char>(fa / 2), 0, f);
      bg2.GetPixelByIndex(i) = P(0, b, static_cast<unsigned char>(ba / 3), b);
    }
  fg2.mOpacity = 1.0f;
  CompareAllModes(bg2, fg2, std::make_index_sequence<ColorMixMode::COUNT>());
}

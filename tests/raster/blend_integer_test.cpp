// NORMAL and ADDITIVE blend in whole numbers: every path (the box kernels in
// each instruction set, the list kernel and the one-pixel form) against the
// plain float rules of blend_reference.h, over every foreground alpha /
// background / foreground triple of a channel, every pair of alphas, and
// random pixels at other opacities.
//
// The checks over every triple and over every input at once (2^32 pixel
// pairs per mode) take too long for the sanitizer build; they are the
// disabled tests, run with --gtest_also_run_disabled_tests (the second in an
// optimised build of the tests).

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "available_cores.h"
#include "blend_composite.h"
#include "blend_reference.h"
#include "color_mix_mode.h"
#include "image_mix.h"
#include "same_pixels.h"

namespace
{
using P = ColorAucPremul;
using ColorMixMode::Enum;
using blend_detail::VectorPath;

P Reference(Enum mode, P bg, P fg, float opacity)
{
  return mode == ColorMixMode::NORMAL ? blend_reference::Blend<BlendKernelOf<ColorMixMode::NORMAL>>(bg, fg, opacity)
                                      : blend_reference::Blend<BlendKernelOf<ColorMixMode::ADDITIVE>>(bg, fg, opacity);
}

// Every way of blending an image: the box kernels on each instruction set
// (a set the processor lacks falls back, and is then the same as another),
// the list kernel over every index, and the one-pixel form.
enum class Path
{
  BOX_BASELINE,
  BOX_AVX2,
  BOX_WIDEST,
  LIST,
  ONE_PIXEL,
};
constexpr Path kPaths[] = {Path::BOX_BASELINE, Path::BOX_AVX2, Path::BOX_WIDEST, Path::LIST, Path::ONE_PIXEL};

char const* Name(Path path)
{
  switch (path) {
  case Path::BOX_BASELINE:
    return "box, baseline";
  case Path::BOX_AVX2:
    return "box, AVX2";
  case Path::BOX_WIDEST:
    return "box, widest";
  case Path::LIST:
    return "list";
  default:
    return "one pixel";
  }
}

void BlendBy(Path path, Enum mode, Image& bg, Image const& fg)
{
  switch (path) {
  case Path::BOX_BASELINE:
  case Path::BOX_AVX2:
  case Path::BOX_WIDEST:
    blend_detail::SetVectorPath(path == Path::BOX_BASELINE ? VectorPath::BASELINE
                                : path == Path::BOX_AVX2   ? VectorPath::AVX2
                                                           : VectorPath::AUTO);
    ColorMixMode::EnumToFunctionTemplateArg<Mix_Impl_BBox, Image*, Image const*, BoundingBox<int> const&>(
      mode, &bg, &fg, bg.GetWholeBox());
    blend_detail::SetVectorPath(VectorPath::AUTO);
    break;
  case Path::LIST: {
    std::vector<int32_t> entries(static_cast<std::size_t>(bg.GetPixelsCount()) + 1);
    for (int k = 0; k < bg.GetPixelsCount(); ++k)
      entries[static_cast<std::size_t>(k) + 1] = k;
    const ImageOneFrame_PixelsIndicesIterator it(nullptr, entries.data(), entries.data() + entries.size() - 1,
                                                 bg.GetWidth(), bg.GetHeight());
    ColorMixMode::EnumToFunctionTemplateArg<Mix_Impl_Iterator, Image*, Image const*,
                                            ImageOneFrame_PixelsIndicesIterator const*>(mode, &bg, &fg, &it);
    break;
  }
  case Path::ONE_PIXEL:
    for (int k = 0; k < bg.GetPixelsCount(); ++k) {
      if (mode == ColorMixMode::NORMAL)
        blend_composite::BlendOnePixel<ColorMixMode::NORMAL>(bg.GetPixelByIndex(k), fg.GetPixelByIndex(k),
                                                             fg.mOpacity);
      else
        blend_composite::BlendOnePixel<ColorMixMode::ADDITIVE>(bg.GetPixelByIndex(k), fg.GetPixelByIndex(k),
                                                               fg.mOpacity);
    }
    break;
  }
}

// Blends fg onto bg0 by every path and compares each pixel with the float
// rule; returns the number of differing pixels (the first few are reported).
long CompareEveryPath(Enum mode, Image const& bg0, Image const& fg, std::vector<P> const& expected)
{
  long bad = 0;
  for (Path path : kPaths) {
    Image bg(bg0.GetWidth(), bg0.GetHeight());
    bg.CopyFrom(&bg0, bg0.GetWholeBox());
    BlendBy(path, mode, bg, fg);
    for (int k = 0; k < bg.GetPixelsCount(); ++k) {
      P const& got = bg.GetPixelByIndex(k);
      if (got == expected[static_cast<std::size_t>(k)])
        continue;
      if (++bad <= 3)
        ADD_FAILURE() << ColorMixMode::GetIdentifier(mode) << " (" << Name(path) << ", opacity " << fg.mOpacity
                      << "): " << Str(fg.GetPixelByIndex(k)) << " over " << Str(bg0.GetPixelByIndex(k)) << " gives "
                      << Str(got) << ", the float rule " << Str(expected[static_cast<std::size_t>(k)]);
    }
  }
  return bad;
}

std::vector<P> Expected(Enum mode, Image const& bg, Image const& fg)
{
  std::vector<P> out(static_cast<std::size_t>(bg.GetPixelsCount()));
  for (int k = 0; k < bg.GetPixelsCount(); ++k)
    out[static_cast<std::size_t>(k)] = Reference(mode, bg.GetPixelByIndex(k), fg.GetPixelByIndex(k), fg.mOpacity);
  return out;
}

const Enum kModes[] = {ColorMixMode::NORMAL, ColorMixMode::ADDITIVE};
} // namespace

namespace
{
// For each foreground alpha given, an image of every (background,
// foreground) channel pair: red holds (cb, cs) = (x, y), green the pair
// swapped, blue a third pairing, all over an opaque background (whose ceiling
// is 255), so each channel shows its own term. The odd width puts pixels into
// the vector heads and tails too.
long TripleSweep(Enum mode, std::vector<int> const& alphas)
{
  long bad = 0;
  for (int fa : alphas) {
    Image bg(259, 255), fg(259, 255);
    for (int k = 0; k < 65536; ++k) {
      const auto x = static_cast<unsigned char>(k & 255);
      const auto y = static_cast<unsigned char>(k >> 8);
      bg.GetPixelByIndex(k) = P(x, y, static_cast<unsigned char>(x ^ y), 255);
      fg.GetPixelByIndex(k) = P(y, x, static_cast<unsigned char>(x + y), static_cast<unsigned char>(fa));
    }
    for (int k = 65536; k < bg.GetPixelsCount(); ++k) {
      bg.GetPixelByIndex(k) = P(1, 2, 3, 255);
      fg.GetPixelByIndex(k) = P(4, 5, 6, static_cast<unsigned char>(fa));
    }
    bad += CompareEveryPath(mode, bg, fg, Expected(mode, bg, fg));
    if (bad > 0)
      break;
  }
  return bad;
}
} // namespace

// Alphas where the rounding is most delicate (near 0, the middle and 255)
// and a spread between; every alpha is the disabled test below.
TEST(WholeNumberBlend, TriplesAtChosenForegroundAlphas)
{
  const std::vector<int> alphas = {0, 1, 2, 3, 17, 85, 127, 128, 129, 170, 200, 253, 254, 255};
  for (Enum mode : kModes)
    EXPECT_EQ(TripleSweep(mode, alphas), 0) << ColorMixMode::GetIdentifier(mode);
}

// All 2^24 foreground alpha / background / foreground triples of a channel,
// by every path: half a minute in the sanitizer build, so filtered out by
// default; run with --gtest_also_run_disabled_tests.
TEST(WholeNumberBlend, DISABLED_EveryForegroundAlphaBackgroundForegroundTriple)
{
  std::vector<int> alphas(256);
  for (int fa = 0; fa < 256; ++fa)
    alphas[static_cast<std::size_t>(fa)] = fa;
  for (Enum mode : kModes)
    EXPECT_EQ(TripleSweep(mode, alphas), 0) << ColorMixMode::GetIdentifier(mode);
}

// Every pair of alphas, with channels at 0, at the alpha, in between and
// above the alpha (not premultiplied: the kernels must still give the float
// rule's bytes), and over a transparent background.
TEST(WholeNumberBlend, EveryPairOfAlphas)
{
  for (Enum mode : kModes) {
    for (int variant = 0; variant < 4; ++variant) {
      Image bg(256, 256), fg(256, 256);
      for (int fa = 0; fa < 256; ++fa)
        for (int ba = 0; ba < 256; ++ba) {
          const int k = fa * 256 + ba;
          auto c = [&](int alpha, int which) {
            switch (variant) {
            case 0:
              return static_cast<unsigned char>(which == 0 ? 0 : which == 1 ? alpha : alpha / 2);
            case 1:
              return static_cast<unsigned char>(255 - which * 40);
            case 2:
              return static_cast<unsigned char>(std::min(255, alpha + 1 + which));
            default:
              return static_cast<unsigned char>((alpha * (which + 3)) % 256);
            }
          };
          fg.GetPixelByIndex(k) = P(c(fa, 0), c(fa, 1), c(fa, 2), static_cast<unsigned char>(fa));
          bg.GetPixelByIndex(k) = P(c(ba, 2), c(ba, 0), c(ba, 1), static_cast<unsigned char>(ba));
        }
      EXPECT_EQ(CompareEveryPath(mode, bg, fg, Expected(mode, bg, fg)), 0)
        << ColorMixMode::GetIdentifier(mode) << " variant " << variant;
    }
  }
}

// Random pixels, premultiplied or not, at opacities below 1 (the scaled
// foreground, an alpha scaled to 0 included), at 1 and above.
TEST(WholeNumberBlend, RandomPixelsAtEveryOpacity)
{
  std::mt19937 rng(2024);
  const int w = 251, h = 67;
  Image bg(w, h), fg(w, h);
  for (int k = 0; k < bg.GetPixelsCount(); ++k) {
    auto pixel = [&] {
      const unsigned a = rng() % 5 == 0 ? (rng() % 2) * 255 : rng() % 256;
      const bool premultiplied = rng() % 4 != 0;
      auto ch = [&] { return static_cast<unsigned char>(premultiplied ? rng() % (a + 1) : rng() % 256); };
      return P(ch(), ch(), ch(), static_cast<unsigned char>(a));
    };
    bg.GetPixelByIndex(k) = pixel();
    fg.GetPixelByIndex(k) = pixel();
  }
  for (float opacity : {1.0f, 0.9999f, 0.75f, 0.5f, 0.3f, 0.1f, 0.003f, 0.0f, 1.5f}) {
    fg.mOpacity = opacity;
    for (Enum mode : kModes)
      EXPECT_EQ(CompareEveryPath(mode, bg, fg, Expected(mode, bg, fg)), 0)
        << ColorMixMode::GetIdentifier(mode) << " at opacity " << opacity;
  }
}

// Every (fa, ba, cb, cs) of both modes, by every box path and the one-pixel
// form, on all cores. Minutes in an optimised build; run it there with
//   test_raster --gtest_also_run_disabled_tests --gtest_filter='*EveryInputOfBothRules*'
TEST(WholeNumberBlend, DISABLED_EveryInputOfBothRules)
{
  for (Enum mode : kModes) {
    for (Path path : {Path::BOX_BASELINE, Path::BOX_AVX2, Path::BOX_WIDEST, Path::ONE_PIXEL}) {
      // The instruction set is chosen for the whole process: one path at a
      // time, on every thread.
      blend_detail::SetVectorPath(path == Path::BOX_BASELINE ? VectorPath::BASELINE
                                  : path == Path::BOX_AVX2   ? VectorPath::AVX2
                                                             : VectorPath::AUTO);
      std::atomic<int> next{0};
      std::atomic<long> bad{0};
      std::vector<std::thread> threads;
      const int count = available_cores::Count();
      for (int t = 0; t < count; ++t)
        threads.emplace_back([&] {
          Image bg(256, 256), fg(256, 256), out(256, 256);
          for (int pair; (pair = next.fetch_add(1)) < 65536;) {
            const auto fa = static_cast<unsigned char>(pair >> 8);
            const auto ba = static_cast<unsigned char>(pair & 255);
            for (int k = 0; k < 65536; ++k) {
              const auto cb = static_cast<unsigned char>(k & 255);
              const auto cs = static_cast<unsigned char>(k >> 8);
              bg.GetPixelByIndex(k) = P(cb, cs, static_cast<unsigned char>(255 - cb), ba);
              fg.GetPixelByIndex(k) = P(cs, cb, static_cast<unsigned char>(255 - cs), fa);
            }
            out.CopyFrom(&bg, bg.GetWholeBox());
            if (path == Path::ONE_PIXEL) {
              BlendBy(path, mode, out, fg);
            } else {
              // Row by row, so that no team of the box kernel joins in.
              for (int y = 0; y < 256; ++y)
                ColorMixMode::EnumToFunctionTemplateArg<Mix_Impl_BBox, Image*, Image const*,
                                                        BoundingBox<int> const&>(mode, &out, &fg,
                                                                                 BoundingBox<int>(0, y, 255, y));
            }
            for (int k = 0; k < 65536; ++k)
              if (!(out.GetPixelByIndex(k) == Reference(mode, bg.GetPixelByIndex(k), fg.GetPixelByIndex(k), 1.0f)))
                bad.fetch_add(1);
          }
        });
      for (std::thread& t : threads)
        t.join();
      EXPECT_EQ(bad.load(), 0) << ColorMixMode::GetIdentifier(mode) << " by " << Name(path);
    }
    blend_detail::SetVectorPath(VectorPath::AUTO);
  }
}

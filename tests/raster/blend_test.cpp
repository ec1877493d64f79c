/*
 * Tests the blend modes through their public entry points. MixBox and MixList turn a runtime mode
 * into a Mix_Impl_BBox or Mix_Impl_Iterator instantiation, and AllIndices builds an index list
 * that covers a whole image. BlendEverywhere pushes one pixel pair through the baseline, AVX2 and
 * AVX-512 box paths and the list path, and requires every result to agree. The tests compare that
 * common result with fixed tables, probe opacity and alpha edge cases, check premultiplied
 * invariants on random data, and check that boxes and lists are clipped. They also cover mode
 * names and the abort on an out-of-range mode. SetVectorPath is process-wide state, so each test
 * that forces a path sets it back to AUTO.
 */
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "blend_composite.h"
#include "blend_modes.h"
#include "color_mix_mode.h"
#include "image_mix.h"
#include "same_pixels.h"

namespace
{
using Box = BoundingBox<int>;
using P = ColorAucPremul;
using ColorMixMode::Enum;

void MixBox(Enum mode, Image* bg, Image const* fg, Box const& box)
{
  // The argument types are spelled out, so bg, fg and box reach the chosen instantiation exactly
  // as declared here.
  ColorMixMode::EnumToFunctionTemplateArg<Mix_Impl_BBox, Image*, Image const*, Box const&>(mode, bg, fg, box);
}

void MixList(Enum mode, Image* bg, Image const* fg, ImageOneFrame_PixelsIndicesIterator const& it)
{
  // The iterator goes in by pointer, unlike the box form.
  ColorMixMode::EnumToFunctionTemplateArg<Mix_Impl_Iterator, Image*, Image const*,
                                          ImageOneFrame_PixelsIndicesIterator const*>(mode, bg, fg, &it);
}

// Every pixel index of an image in order, after the reserved entry 0.
struct IndexList
{
  std::vector<int32_t> entries;
  ImageOneFrame_PixelsIndicesIterator Iterator(Image const& img) const
  {
    // The second pointer names the last entry, which the mix includes, so a list of w * h + 1
    // entries covers entries 1..w * h. The entries vector must outlive the iterator built from
    // pointers into it.
    return ImageOneFrame_PixelsIndicesIterator(nullptr, entries.data(), entries.data() + entries.size() - 1,
                                               img.GetWidth(), img.GetHeight());
  }
};

IndexList AllIndices(Image const& img)
{
  IndexList l;
  l.entries.push_back(0);
  for (int k = 0; k < img.GetPixelsCount(); ++k)
    l.entries.push_back(k);
  return l;
}

// Blends one pixel pair by every path: the box over a row long enough for the
// vector lanes and the scalar tail (both vector paths), and the list. All must
// agree; the common result is returned.
P BlendEverywhere(Enum mode, P bgPixel, P fgPixel, float opacity)
{
  // Each of the three forced paths blends a fresh background, so results gets 19 pixels per path
  // (57 in all), and then 19 more from the list path.
  const int w = 19; // sixteen lanes (or two runs of eight) and a tail of three
  Image fg(w, 1);
  fg.Fill(fgPixel);
  fg.mOpacity = opacity;

  std::vector<P> results;
  for (auto path : {blend_detail::VectorPath::BASELINE, blend_detail::VectorPath::AVX2,
                    blend_detail::VectorPath::AVX512}) {
    blend_detail::SetVectorPath(path);
    Image bg(w, 1);
    bg.Fill(bgPixel);
    MixBox(mode, &bg, &fg, bg.GetWholeBox());
    for (int x = 0; x < w; ++x)
      results.push_back(bg.GetPixel(x, 0));
  }
  // Restores automatic selection so later blends are not stuck on the last forced path.
  blend_detail::SetVectorPath(blend_detail::VectorPath::AUTO);

  Image bg(w, 1);
  bg.Fill(bgPixel);
  const IndexList list = AllIndices(bg);
  MixList(mode, &bg, &fg, list.Iterator(bg));
  for (int x = 0; x < w; ++x)
    results.push_back(bg.GetPixel(x, 0));

  // Every pixel of every path must equal the first baseline pixel, so a lane or tail that
  // disagrees fails here; results[0] is then what the tables are checked against.
  for (P const& r : results)
    EXPECT_EQ(Str(r), Str(results[0])) << ColorMixMode::GetIdentifier(mode) << " " << Str(fgPixel) << " over "
                                       << Str(bgPixel) << " at opacity " << opacity;
  return results[0];
}

struct Oracle
{
  // The mode to run and the pixel it must produce for the test's fixed inputs.
  Enum mode;
  P expected;
};
} // namespace

TEST(BlendModes, OpaqueForegroundOverOpaqueBackground)
{
  using namespace ColorMixMode;
  // The background is (100, 200, 255, 255) and the foreground is (200, 100, 50, 255), both opaque
  // at opacity 1, so NORMAL must return the foreground itself.
  const Oracle table[] = {
    {NORMAL, {200, 100, 50, 255}},      {ADDITIVE, {255, 255, 255, 255}},  {SUBTRACTIVE, {0, 100, 205, 255}},
    {LINEAR_BURN, {45, 45, 50, 255}},   {DARKEN, {100, 100, 50, 255}},     {LIGHTEN, {200, 200, 255, 255}},
    {MULTIPLY, {78, 78, 50, 255}},      {SCREEN, {222, 222, 255, 255}},    {COLOR_DODGE, {255, 255, 255, 255}},
    {COLOR_BURN, {57, 115, 255, 255}},  {OVERLAY, {157, 188, 255, 255}},   {HARD_LIGHT, {188, 157, 100, 255}},
    {SOFT_LIGHT, {134, 191, 255, 255}}, {VIVID_LIGHT, {232, 185, 255, 255}}, {LINEAR_LIGHT, {245, 145, 100, 255}},
    {PIN_LIGHT, {145, 200, 100, 255}},  {HARD_MIX, {255, 255, 255, 255}},  {DIFFERENCE, {100, 100, 205, 255}},
    {EXCLUSION, {143, 143, 205, 255}},  {HUE, {255, 152, 100, 255}},       {SATURATION, {64, 187, 255, 255}},
    {COLOR, {255, 128, 64, 255}},       {LUMINOSITY, {78, 157, 200, 255}},
  };
  // Ties the table to the mode count, so adding a mode fails here until it gets a row.
  ASSERT_EQ(std::size(table), size_t(COUNT));
  for (auto const& o : table)
    EXPECT_EQ(Str(BlendEverywhere(o.mode, P(100, 200, 255, 255), P(200, 100, 50, 255), 1.0f)), Str(o.expected))
      << GetIdentifier(o.mode);
}

TEST(BlendModes, HalfTransparentForegroundOverHalfTransparentBackground)
{
  using namespace ColorMixMode;
  // Both pixels have alpha 128. The separable rows give 192 = round(128 + 128 x (1 - 128/255)) =
  // round(191.75), while HUE and LUMINOSITY keep the background's 128.
  const Oracle table[] = {
    {NORMAL, {125, 100, 89, 192}},    {MULTIPLY, {94, 94, 89, 192}}, {SCREEN, {130, 130, 140, 192}},
    {OVERLAY, {114, 122, 140, 192}},  {SOFT_LIGHT, {108, 122, 140, 192}}, {HUE, {101, 83, 75, 128}},
    {LUMINOSITY, {41, 84, 108, 128}},
  };
  for (auto const& o : table)
    EXPECT_EQ(Str(BlendEverywhere(o.mode, P(50, 100, 128, 128), P(100, 50, 25, 128), 1.0f)), Str(o.expected))
      << GetIdentifier(o.mode);
}

TEST(BlendModes, OpacityAndEdgeCases)
{
  using namespace ColorMixMode;
  // Opacity 0.5 scales (200, 100, 50, 255) to (100, 50, 25, 128) before NORMAL.
  EXPECT_EQ(Str(BlendEverywhere(NORMAL, P(100, 200, 255, 255), P(200, 100, 50, 255), 0.5f)),
            Str(P(150, 150, 152, 255)));
  // Over a fully transparent background the result is just the opacity-scaled foreground.
  EXPECT_EQ(Str(BlendEverywhere(NORMAL, P(0, 0, 0, 0), P(200, 100, 50, 255), 0.5f)), Str(P(100, 50, 25, 128)));
  // A black foreground drives every channel to the ceiling.
  EXPECT_EQ(Str(BlendEverywhere(VIVID_LIGHT, P(200, 200, 200, 200), P(0, 0, 0, 100), 1.0f)),
            Str(P(222, 222, 222, 222)));
  // An HSV foreground whose alpha scales to 0 still requantises the background.
  EXPECT_EQ(Str(BlendEverywhere(HUE, P(100, 50, 20, 200), P(1, 1, 1, 1), 0.3f)), Str(P(99, 49, 19, 200)));
  // NORMAL with the same inputs leaves the background byte for byte, unlike HUE above, which drops
  // each colour channel by one.
  EXPECT_EQ(Str(BlendEverywhere(NORMAL, P(100, 50, 20, 200), P(1, 1, 1, 1), 0.3f)), Str(P(100, 50, 20, 200)));

  for (int m = 0; m < COUNT; ++m) {
    const Enum mode = static_cast<Enum>(m);
    // A transparent foreground pixel leaves the background alone at any opacity.
    for (float o : {1.0f, 0.5f, 0.0f, 2.0f})
      EXPECT_EQ(Str(BlendEverywhere(mode, P(10, 20, 30, 40), P(0, 0, 0, 0), o)), Str(P(10, 20, 30, 40)))
        << GetIdentifier(mode) << " " << o;
    // Over a transparent background the separable modes copy the scaled
    // foreground; the whole-colour modes leave (0, 0, 0, 0).
    const P over = BlendEverywhere(mode, P(0, 0, 0, 0), P(200, 100, 50, 255), 0.5f);
    // HUE and every mode after it count as whole-colour modes here; the split relies on the enum
    // order.
    EXPECT_EQ(Str(over), Str(m < HUE ? P(100, 50, 25, 128) : P(0, 0, 0, 0))) << GetIdentifier(mode);
  }
}

// For any premultiplied input no mode may produce a channel above its alpha,
// the whole-colour modes keep the background's alpha, and the vector paths
// and the list path agree with each other byte for byte.
TEST(BlendModes, RandomPremultipliedInputsStayPremultipliedAndPathsAgree)
{
  const int w = 67, h = 23; // rows with a tail after the vector lanes
  std::mt19937 rng(1234);
  auto randomPixel = [&] {
    const int a = int(rng() % 6) == 0 ? (rng() % 2) * 255 : int(rng() % 256); // plenty of 0 and 255
    // Alpha 0 forces every channel to 0; otherwise channels range over 0..a, so inputs are
    // premultiplied.
    auto ch = [&] { return static_cast<unsigned char>(a == 0 ? 0 : rng() % (a + 1)); };
    const unsigned char r = ch(), g = ch(), b = ch();
    return P(r, g, b, static_cast<unsigned char>(a));
  };
  Image bg0(w, h), fg(w, h);
  for (int k = 0; k < bg0.GetPixelsCount(); ++k) {
    bg0.GetPixelByIndex(k) = randomPixel();
    fg.GetPixelByIndex(k) = randomPixel();
  }
  // One list serves every pass, because all images share the same size.
  const IndexList list = AllIndices(bg0);
  for (float opacity : {1.0f, 0.6f, 0.01f}) {
    fg.mOpacity = opacity;
    for (int m = 0; m < ColorMixMode::COUNT; ++m) {
      const Enum mode = static_cast<Enum>(m);
      SCOPED_TRACE(::testing::Message() << ColorMixMode::GetIdentifier(mode) << " opacity " << opacity);
      // Four copies of bg0 per mode, one for each path, so the paths can be compared pixel for
      // pixel.
      Image viaList(w, h), viaBaseline(w, h), viaAvx2(w, h), viaAuto(w, h);
      for (Image* img : {&viaList, &viaBaseline, &viaAvx2, &viaAuto})
        img->CopyFrom(&bg0, bg0.GetWholeBox());
      MixList(mode, &viaList, &fg, list.Iterator(viaList));
      blend_detail::SetVectorPath(blend_detail::VectorPath::BASELINE);
      MixBox(mode, &viaBaseline, &fg, viaBaseline.GetWholeBox());
      blend_detail::SetVectorPath(blend_detail::VectorPath::AVX2);
      MixBox(mode, &viaAvx2, &fg, viaAvx2.GetWholeBox());
      // AUTO leaves the choice to the dispatcher, reported below as "widest"; it also restores the
      // default for later tests.
      blend_detail::SetVectorPath(blend_detail::VectorPath::AUTO);
      MixBox(mode, &viaAuto, &fg, viaAuto.GetWholeBox());

      int reported = 0;
      for (int k = 0; k < viaList.GetPixelsCount() && reported < 3; ++k) {
        P const& p = viaList.GetPixelByIndex(k);
        // A pixel fails if a channel exceeds its alpha, if a whole-colour mode changed the
        // background alpha, or if any box path differs from the list path.
        const bool ok = p.R <= p.A && p.G <= p.A && p.B <= p.A &&
                        (m < ColorMixMode::HUE || p.A == bg0.GetPixelByIndex(k).A) &&
                        p == viaBaseline.GetPixelByIndex(k) && p == viaAvx2.GetPixelByIndex(k) &&
                        p == viaAuto.GetPixelByIndex(k);
        if (!ok) {
          ++reported;
          ADD_FAILURE() << "pixel " << k << ": " << Str(fg.GetPixelByIndex(k)) << " over "
                        << Str(bg0.GetPixelByIndex(k)) << " gives list " << Str(p) << ", baseline "
                        << Str(viaBaseline.GetPixelByIndex(k)) << ", AVX2 " << Str(viaAvx2.GetPixelByIndex(k))
                        << ", widest " << Str(viaAuto.GetPixelByIndex(k));
        }
      }
    }
  }
}

// The one-pixel form that brushes use gives what the image kernels give.
TEST(BlendModes, OnePixelFormMatchesTheKernels)
{
  // These are the same inputs as the half-transparent table, so the HUE result below must match
  // that table's HUE row.
  const P bg(50, 100, 128, 128), fg(100, 50, 25, 128);
  for (float o : {1.0f, 0.5f, 0.0f})
    EXPECT_EQ(Str([&] {
                P p = bg;
                // The brush form blends in place into p, taking opacity as an argument rather than
                // from an image.
                blend_composite::BlendOnePixel<ColorMixMode::SCREEN>(p, fg, o);
                return p;
              }()),
              Str(BlendEverywhere(ColorMixMode::SCREEN, bg, fg, o)));
  P p = bg;
  blend_composite::BlendOnePixel<ColorMixMode::HUE>(p, fg, 1.0f);
  EXPECT_EQ(Str(p), Str(P(101, 83, 75, 128)));
}

TEST(BlendModes, BoxAndListTouchOnlyTheirPixels)
{
  Image fg(20, 10);
  fg.Fill(P(200, 100, 50, 255));
  const P base(1, 2, 3, 4);

  // A box in the middle: pixels outside it are untouched.
  Image bg(20, 10);
  bg.Fill(base);
  // Box bounds are inclusive on both ends, as the inside test below shows: x from 3 to 15, y from
  // 2 to 6.
  MixBox(ColorMixMode::NORMAL, &bg, &fg, Box(3, 2, 15, 6));
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) {
      const bool inside = x >= 3 && x <= 15 && y >= 2 && y <= 6;
      ASSERT_EQ(bg.GetPixel(x, y), inside ? P(200, 100, 50, 255) : base) << x << "," << y;
    }

  // Empty boxes change nothing.
  Image untouched(20, 10);
  untouched.Fill(base);
  // A default Box and one whose left edge lies past its right edge must both mix nothing.
  MixBox(ColorMixMode::NORMAL, &untouched, &fg, Box());
  MixBox(ColorMixMode::NORMAL, &untouched, &fg, Box(5, 5, 4, 9));
  for (int k = 0; k < untouched.GetPixelsCount(); ++k)
    ASSERT_EQ(untouched.GetPixelByIndex(k), base);

  // A list whose first and last coincide, and negative entries, change nothing.
  const std::vector<int32_t> entries = {0, -1, 7, -1, 12};
  // The first and last pointers coincide, so only the reserved entry 0 is in range and nothing
  // changes.
  ImageOneFrame_PixelsIndicesIterator none(nullptr, entries.data(), entries.data(), 20, 10);
  MixList(ColorMixMode::MULTIPLY, &untouched, &fg, none);
  for (int k = 0; k < untouched.GetPixelsCount(); ++k)
    ASSERT_EQ(untouched.GetPixelByIndex(k), base);
  // The last pointer is at entry 4, so entries 1..4 (-1, 7, -1, 12) are read: the negative ones
  // are skipped and only pixels 7 and 12 change.
  ImageOneFrame_PixelsIndicesIterator some(nullptr, entries.data(), entries.data() + 4, 20, 10);
  MixList(ColorMixMode::NORMAL, &untouched, &fg, some);
  for (int k = 0; k < untouched.GetPixelsCount(); ++k)
    ASSERT_EQ(untouched.GetPixelByIndex(k), (k == 7 || k == 12) ? P(200, 100, 50, 255) : base) << k;
}

// Callers may let the dispatch deduce the argument types.
TEST(BlendModes, DispatchWithDeducedArguments)
{
  Image bg(9, 2), fg(9, 2);
  bg.Fill(P(100, 200, 255, 255));
  fg.Fill(P(200, 100, 50, 255));
  const Box box = bg.GetWholeBox();
  // No argument types are given, so they are deduced from the call, here including a non-const
  // Image* foreground.
  ColorMixMode::EnumToFunctionTemplateArg<Mix_Impl_BBox>(ColorMixMode::MULTIPLY, &bg, &fg, box);
  // Pixel (8, 1) is the last of a 9-wide row, which lands in the scalar tail; its value matches
  // the MULTIPLY row of the opaque table.
  EXPECT_EQ(Str(bg.GetPixel(8, 1)), Str(P(78, 78, 50, 255)));
  const IndexList list = AllIndices(bg);
  const ImageOneFrame_PixelsIndicesIterator it = list.Iterator(bg);
  ColorMixMode::EnumToFunctionTemplateArg<Mix_Impl_Iterator>(ColorMixMode::NORMAL, &bg, &fg, &it);
  EXPECT_EQ(Str(bg.GetPixel(0, 0)), Str(P(200, 100, 50, 255)));
}

TEST(BlendModes, NamesAndIdentifiers)
{
  using namespace ColorMixMode;
  EXPECT_STREQ(GetIdentifier(NORMAL), "NORMAL");
  EXPECT_STREQ(GetIdentifier(LUMINOSITY), "LUMINOSITY");
  EXPECT_STREQ(GetDisplayName(ADDITIVE), "Linear Dodge");
  EXPECT_STREQ(GetDisplayName(SUBTRACTIVE), "Subtract");
  EXPECT_STREQ(GetDisplayName(COLOR), "Color");
  // Numbers outside the enum in either direction, such as 23, -1 or 99, give back the string
  // "NORMAL".
  EXPECT_STREQ(GetDisplayName(23), "NORMAL");
  EXPECT_STREQ(GetDisplayName(-1), "NORMAL");
  EXPECT_STREQ(GetIdentifier(99), "NORMAL");
  for (int m = 0; m < COUNT; ++m)
    EXPECT_EQ(FromIdentifier(GetIdentifier(m)), m);
  // Lookup accepts lower case, and an unknown name maps to NORMAL rather than failing.
  EXPECT_EQ(FromIdentifier("normal"), NORMAL);
  EXPECT_EQ(FromIdentifier("NO_SUCH_MODE"), NORMAL);
}

TEST(BlendModesDeathTest, ModeAboveLuminosityStops)
{
  // The threadsafe style re-executes the test binary for the death test instead of forking the
  // current process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Image bg(2, 2), fg(2, 2);
  // The death message must contain the text "e <= LUMINOSITY", matched as a regular expression.
  EXPECT_DEATH(MixBox(static_cast<Enum>(23), &bg, &fg, bg.GetWholeBox()), "e <= LUMINOSITY");
}

/*
 * Checks the raster basics: BoundingBox with inclusive integer corners and its empty state,
 * conversion between straight and premultiplied ColorA values, and Image with its change tracking,
 * update listeners, allocation, alpha conversion, fills, drawing, copies and text output. Several
 * tests set mChanged and mChangedRegion by hand so that only the calls under test can change them.
 */
#include <climits>
#include <new>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "image.h"

namespace
{
using Box = BoundingBox<int>;
using P = ColorAucPremul;

} // namespace

TEST(BoundingBox, EmptyWidthHeightAndUnion)
{
  Box empty;
  EXPECT_TRUE(empty.IsEmpty());
  // The empty box has minima at INT_MAX and maxima at INT_MIN, so anything united or added into it
  // replaces both ends.
  EXPECT_EQ(empty, Box(INT_MAX, INT_MAX, INT_MIN, INT_MIN));
  EXPECT_EQ(empty.GetWidth(), 0);
  EXPECT_EQ(empty.GetHeight(), 0);
  EXPECT_EQ(Box(3, 5, 2, 9).GetWidth(), 0); // inverted in x: empty in both
  EXPECT_EQ(Box(3, 5, 2, 9).GetHeight(), 0);
  // Sizes count inclusive pixels, max - min + 1: x 1..4 is 4 wide, y 2..2 is 1 tall.
  EXPECT_EQ(Box(1, 2, 4, 2).GetWidth(), 4);
  EXPECT_EQ(Box(1, 2, 4, 2).GetHeight(), 1);

  Box u;
  u.Unite(Box(5, 2, 6, 3));
  EXPECT_EQ(u, Box(5, 2, 6, 3));
  // A point box at the origin moves only the minima, giving (0, 0, 6, 3).
  u.Unite(Box(0, 0, 0, 0));
  EXPECT_EQ(u, Box(0, 0, 6, 3));
  // Uniting with an empty box changes nothing.
  u.Unite(Box());
  EXPECT_EQ(u, Box(0, 0, 6, 3));

  Box p;
  p.AddPoint(4, -2);
  EXPECT_EQ(p, Box(4, -2, 4, -2));
  p.AddPoint(1, 7);
  EXPECT_EQ(p, Box(1, -2, 4, 7));
  BoundingBox<float> f;
  f.AddPoint(-3.5f, -1.0f); // negative points: the float box starts at the lowest maxima
  EXPECT_EQ(f, BoundingBox<float>(-3.5f, -1.0f, -3.5f, -1.0f));
}

TEST(ColorA, StraightToPremultipliedTable)
{
  struct Case
  {
    ColorAuc in;
    P out;
  };
  // The cases follow a truncated channel x alpha / 255: 100 at alpha 128 gives 50, 25 gives 12
  // (12.55 truncated), 255 at alpha 1 gives 1, and alpha 0 zeroes every channel.
  const Case cases[] = {
    {{200, 100, 0, 0}, {0, 0, 0, 0}},
    {{255, 0, 0, 1}, {1, 0, 0, 1}},
    {{255, 255, 255, 128}, {128, 128, 128, 128}},
    {{10, 20, 30, 255}, {10, 20, 30, 255}},
    {{100, 50, 25, 128}, {50, 25, 12, 128}},
  };
  for (auto const& c : cases) {
    P p = c.in;
    EXPECT_EQ(p, c.out) << int(c.in.R) << "," << int(c.in.G) << "," << int(c.in.B) << "," << int(c.in.A);
  }
}

TEST(ColorA, FullChannelGivesBackExactlyAlphaForEveryAlpha)
{
  // A full channel must premultiply to exactly its alpha at all 256 alphas, with nothing lost to
  // truncation.
  for (int a = 0; a < 256; ++a) {
    P p = ColorAuc(255, 255, 255, static_cast<unsigned char>(a));
    EXPECT_EQ(p, P(a, a, a, a)) << a;
  }
}

TEST(Image, UpdateTracksDamageAndCallsListeners)
{
  Image img(10, 10);
  img.mChanged = false;
  img.mChangedRegion = Box();
  std::vector<Box> seen;
  img.AddUpdateCallback([&](Box const& b) { seen.push_back(b); }, false);

  // An empty box and an inverted one are ignored: no flag, no region, no listener call.
  img.Update(Box());
  img.Update(Box(4, 4, 3, 3));
  EXPECT_FALSE(img.mChanged);
  EXPECT_TRUE(img.mChangedRegion.IsEmpty());
  EXPECT_TRUE(seen.empty());

  // A real box sets the flag, is united into mChangedRegion and reaches each listener as given,
  // not as the accumulated region.
  img.Update(Box(0, 0, 0, 0));
  EXPECT_EQ(img.mChangedRegion, Box(0, 0, 0, 0));
  EXPECT_TRUE(img.mChanged);
  img.Update(Box(5, 2, 6, 3));
  EXPECT_EQ(img.mChangedRegion, Box(0, 0, 6, 3));
  EXPECT_EQ(seen, (std::vector<Box>{Box(0, 0, 0, 0), Box(5, 2, 6, 3)}));
}

TEST(Image, InitReportsWholeImageOnceAndZeroSizeReportsNothing)
{
  Image img;
  std::vector<Box> seen;
  img.AddUpdateCallback([&](Box const& b) { seen.push_back(b); }, false);
  // Zero size allocates nothing and calls no listener.
  img.Init(0, 0);
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(img.IsEmpty());
  EXPECT_EQ(img.mpPixels, nullptr);

  // A real size reports its whole area, (0, 0) to (2, 1) inclusive, exactly once.
  img.Init(3, 2);
  EXPECT_EQ(seen, std::vector<Box>{Box(0, 0, 2, 1)});
  EXPECT_EQ(img.GetPixelsCount(), 6);
  EXPECT_TRUE(img.IsEmpty());
}

TEST(Image, AddUpdateCallbackCallNowCallsOnlyTheNewOneAndKeepsFlag)
{
  Image img(4, 3);
  img.mChanged = false;
  int firstCalls = 0;
  std::vector<Box> seen;
  img.AddUpdateCallback([&](Box const&) { ++firstCalls; }, false);
  // With true, only the callback being added is called at once, with the whole image, and mChanged
  // is left as it was.
  img.AddUpdateCallback([&](Box const& b) { seen.push_back(b); }, true);
  EXPECT_EQ(firstCalls, 0);
  EXPECT_EQ(seen, std::vector<Box>{Box(0, 0, 3, 2)});
  EXPECT_FALSE(img.mChanged);
}

TEST(Image, InitWithImpossibleSizeThrowsAndKeepsOldPixels)
{
  struct Case
  {
    int w, h;
  };
  // Negative sizes, and sizes whose width x height overflows int, must throw std::bad_alloc.
  const Case cases[] = {{-1, 5}, {5, -1}, {-1, -1}, {INT_MAX, 2}, {65536, 65536}};
  for (auto const& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
    Image img(2, 2);
    img.Fill(P(1, 2, 3, 4));
    // A failed Init must leave size, pixel count and pixel values as before.
    EXPECT_THROW(img.Init(c.w, c.h), std::bad_alloc);
    EXPECT_EQ(img.GetWidth(), 2);
    EXPECT_EQ(img.GetHeight(), 2);
    EXPECT_EQ(img.GetPixelsCount(), 4);
    EXPECT_EQ(img.GetPixel(1, 1), P(1, 2, 3, 4));
    img.Release();
    EXPECT_EQ(img.GetPixelsCount(), 0);
  }
}

TEST(Image, UnpremultiplyTableAndThe254Rule)
{
  struct Case
  {
    P in, out;
  };
  // 100 of 200 comes back as 127 (127.5 truncated), 128 of 128 as 254, one below full, and opaque
  // pixels unchanged.
  const Case cases[] = {
    {{0, 0, 0, 0}, {0, 0, 0, 0}},
    {{128, 128, 128, 128}, {254, 254, 254, 128}},
    {{100, 100, 100, 200}, {127, 127, 127, 200}},
    {{255, 255, 255, 255}, {255, 255, 255, 255}},
    {{9, 0, 3, 0}, {9, 0, 3, 0}}, // alpha 0 is left as it is
  };
  for (auto const& c : cases) {
    Image img(1, 1);
    img.GetPixel(0, 0) = c.in;
    img.UnpremultiplyAlpha();
    EXPECT_EQ(img.GetPixel(0, 0), c.out) << int(c.in.R) << "/" << int(c.in.A);
  }

  // A channel equal to its alpha comes back as 254 for 104 of the 255 alphas.
  Image all(255, 1);
  // Pixel x holds channel and alpha x + 1; each result must be 255 or 254.
  for (int a = 1; a <= 255; ++a)
    all.GetPixel(a - 1, 0) = P(a, a, a, a);
  all.UnpremultiplyAlpha();
  int back254 = 0;
  for (int a = 1; a <= 255; ++a) {
    P const& p = all.GetPixel(a - 1, 0);
    ASSERT_TRUE(p.R == 255 || p.R == 254) << a;
    back254 += p.R == 254;
  }
  EXPECT_EQ(back254, 104);
  // Sample alphas that must be among the 254 results.
  for (int a : {1, 2, 4, 7, 8, 9, 14, 16})
    EXPECT_EQ(all.GetPixel(a - 1, 0).R, 254) << a;
}

TEST(Image, PremultiplyTable)
{
  struct Case
  {
    P in, out;
  };
  // Channels start straight here: 255 at alpha 128 gives 128, 254 at alpha 254 gives 253, opaque
  // pixels are kept and alpha 0 zeroes everything.
  const Case cases[] = {
    {{255, 255, 255, 128}, {128, 128, 128, 128}},
    {{254, 254, 254, 254}, {253, 253, 253, 254}},
    {{255, 0, 17, 255}, {255, 0, 17, 255}},
    {{200, 100, 50, 0}, {0, 0, 0, 0}},
  };
  for (auto const& c : cases) {
    Image img(1, 1);
    img.GetPixel(0, 0) = c.in;
    img.PremultiplyAlpha();
    EXPECT_EQ(img.GetPixel(0, 0), c.out);
  }
}

TEST(Image, FillRemembersColourAndChessboardClearsIt)
{
  // Fill must store the colour in mFillColor as well as write it to every pixel, transparent black
  // included.
  for (P c : {P(0, 0, 0, 0), P(255, 255, 255, 255), P(10, 20, 30, 40)}) {
    Image img(3, 2);
    img.Fill(c);
    EXPECT_EQ(img.mFillColor, c);
    for (int i = 0; i < img.GetPixelsCount(); ++i)
      ASSERT_EQ(img.GetPixelByIndex(i), c);
  }

  const P a(1, 1, 1, 1), b(2, 2, 2, 2);
  Image img(16, 16);
  img.Fill(P(9, 9, 9, 9));
  // Squares of 8: the one holding (0, 0) gets b, its neighbours across x = 8 or y = 8 get a, (8,
  // 8) is b again, and the stored fill colour resets to P().
  img.FillChessboard(8, a, b);
  EXPECT_EQ(img.mFillColor, P());
  EXPECT_EQ(img.GetPixel(0, 0), b);
  EXPECT_EQ(img.GetPixel(7, 7), b);
  EXPECT_EQ(img.GetPixel(8, 0), a);
  EXPECT_EQ(img.GetPixel(0, 8), a);
  EXPECT_EQ(img.GetPixel(8, 8), b);
}

TEST(Image, DrawLineClipsAndIncludesBothEnds)
{
  const P c(255, 0, 0, 255);
  struct Case
  {
    int x0, y0, x1, y1;
    std::vector<std::pair<int, int>> lit;
  };
  // Both ends are drawn and the line is clipped to the 4x4 image: the diagonal from (-5, -5) keeps
  // (0, 0)..(3, 3), a zero-length line lights one pixel, a reversed line is drawn the same, the
  // steep line steps x once halfway, and a line fully outside lights nothing.
  const std::vector<Case> cases = {
    {-5, -5, 5, 5, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
    {2, 1, 2, 1, {{2, 1}}},
    {3, 0, 0, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
    {0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
    {-100, 2, -50, 2, {}},
  };
  for (auto const& k : cases) {
    Image img(4, 4);
    img.DrawLine(k.x0, k.y0, k.x1, k.y1, c);
    std::vector<std::pair<int, int>> lit;
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x)
        if (img.GetPixel(x, y) == c)
          lit.emplace_back(x, y);
    // Both lists are sorted by row, then column, so drawing order does not matter.
    std::sort(lit.begin(), lit.end(), [](auto const& l, auto const& r) {
      return std::make_pair(l.second, l.first) < std::make_pair(r.second, r.first);
    });
    auto expected = k.lit;
    std::sort(expected.begin(), expected.end(), [](auto const& l, auto const& r) {
      return std::make_pair(l.second, l.first) < std::make_pair(r.second, r.first);
    });
    EXPECT_EQ(lit, expected) << k.x0 << "," << k.y0 << " -> " << k.x1 << "," << k.y1;
  }
}

TEST(Image, RectsAndCopies)
{
  const P c(5, 6, 7, 8);
  Image img(5, 4);
  // Inclusive corners (1, 1) and (3, 3) give a border of 8 pixels around an untouched centre.
  img.DrawRect(1, 1, 3, 3, c);
  int lit = 0;
  for (int i = 0; i < img.GetPixelsCount(); ++i)
    lit += img.GetPixelByIndex(i) == c;
  EXPECT_EQ(lit, 8); // a 3x3 outline
  EXPECT_EQ(img.GetPixel(2, 2), P());

  // FillRect also covers the inside, so (0, 1) is set.
  img.FillRect(0, 0, 2, 2, c);
  EXPECT_EQ(img.GetPixel(0, 1), c);

  Image src(5, 4);
  for (int i = 0; i < src.GetPixelsCount(); ++i)
    src.GetPixelByIndex(i) = P(i, i, i, 255);
  Image dst(5, 4);
  // Only box (1, 1)-(3, 2) is copied, to the same place; (0, 0) and (4, 2) stay default.
  dst.CopyFrom(&src, Box(1, 1, 3, 2));
  EXPECT_EQ(dst.GetPixel(1, 1), src.GetPixel(1, 1));
  EXPECT_EQ(dst.GetPixel(3, 2), src.GetPixel(3, 2));
  EXPECT_EQ(dst.GetPixel(0, 0), P());
  EXPECT_EQ(dst.GetPixel(4, 2), P());
  dst.CopyFrom(&src, Box()); // nothing

  Image moved(5, 4);
  // The source is read at the box moved by (2, 1) and written at the box itself: target (0, 0)
  // gets source (2, 1), and (2, 1) gets (4, 2).
  moved.CopyFrom(&src, Coord2d<int>(2, 1), Box(0, 0, 2, 1));
  EXPECT_EQ(moved.GetPixel(0, 0), src.GetPixel(2, 1));
  EXPECT_EQ(moved.GetPixel(2, 1), src.GetPixel(4, 2));
  EXPECT_EQ(moved.GetPixel(3, 0), P());
}

TEST(Image, TextDump)
{
  Image img(2, 1);
  img.GetPixel(1, 0) = P(1, 22, 133, 255);
  std::ostringstream os;
  os << img;
  // A header with width and height, then one line per row headed by its index, each pixel as R, G,
  // B, A padded to width 3.
  EXPECT_EQ(os.str(), "Image[2, 1]\n  [0]: (  0',  0',  0',  0) (  1', 22',133',255)\n");
}

/*
 * Tests Canvas initialisation and its fill helpers, plus Image::CopyFrom driven by an index list.
 * Init must reset the resolution to 72 and the safe boundary to 0, and replace the image, dropping
 * its update callbacks. When allocation throws, Init must leave the canvas as it was. FillBox and
 * FillPixels must premultiply the colour and write only the chosen pixels.
 */
#include <vector>

#include <gtest/gtest.h>

#include "canvas.h"

namespace
{
using Box = BoundingBox<int>;
using P = ColorAucPremul;
} // namespace

TEST(Canvas, InitResetsResolutionAndSafeBoundaryAndReplacesTheImage)
{
  Canvas canvas(100, 80);
  EXPECT_EQ(canvas.GetWidth(), 100);
  EXPECT_EQ(canvas.GetHeight(), 80);
  EXPECT_EQ(canvas.mResolution, 72.0f);
  EXPECT_EQ(canvas.GetSafeBox(), Box(0, 0, 99, 79));
  canvas.mSafeBoundary = 10;
  // The safe box is insetting by mSafeBoundary on every side: width 100 with a boundary of 10
  // gives x from 10 to 89.
  EXPECT_EQ(canvas.GetSafeBox(), Box(10, 10, 89, 69));

  int calls = 0;
  canvas.GetImage()->AddUpdateCallback([&](Box const&) { ++calls; }, false);
  canvas.mResolution = 300.0f;
  canvas.Init(30, 20);
  EXPECT_EQ(canvas.mResolution, 72.0f);
  EXPECT_EQ(canvas.mSafeBoundary, 0);
  EXPECT_EQ(canvas.GetWidth(), 30);
  EXPECT_TRUE(canvas.GetImage()->IsEmpty());
  canvas.GetImage()->Update(Box(0, 0, 1, 1));
  EXPECT_EQ(calls, 0); // the new image has no listeners

  // A size that cannot be allocated leaves the canvas as it was.
  canvas.mSafeBoundary = 3;
  Image* before = canvas.GetImage();
  // Width -1 throws bad_alloc while the old image and boundary survive, so Init changes no state
  // before its allocation succeeds.
  EXPECT_THROW(canvas.Init(-1, 5), std::bad_alloc);
  EXPECT_EQ(canvas.GetImage(), before);
  EXPECT_EQ(canvas.mSafeBoundary, 3);
  EXPECT_THROW(Canvas(70000, 70000), std::bad_alloc);
}

TEST(Canvas, FillBoxAndFillPixelsPremultiply)
{
  struct Case
  {
    ColorAuc in;
    P out;
  };
  // 255 at alpha 128 becomes 255 x 128 / 255 = 128; alpha 0 zeroes every channel.
  const Case cases[] = {{{255, 0, 0, 128}, {128, 0, 0, 128}}, {{10, 20, 30, 255}, {10, 20, 30, 255}},
                        {{10, 20, 30, 0}, {0, 0, 0, 0}}};
  for (auto const& c : cases) {
    Canvas canvas(6, 4);
    canvas.GetImage()->Fill(P(9, 9, 9, 9));
    canvas.GetImage()->mChanged = false;
    canvas.FillBox(Box(1, 1, 3, 2), c.in);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x)
        ASSERT_EQ(canvas.GetImage()->GetPixel(x, y), (x >= 1 && x <= 3 && y >= 1 && y <= 2) ? c.out : P(9, 9, 9, 9));
    // FillBox does not set mChanged.
    EXPECT_FALSE(canvas.GetImage()->mChanged);

    canvas.GetImage()->Fill(P(9, 9, 9, 9));
    // With the last pointer at entry 4, entries 1..4 (5, -1, 23, 0) are read, so pixels 5, 23 and
    // 0 are filled and -1 is skipped.
    const std::vector<int32_t> list = {0, 5, -1, 23, 0};
    canvas.FillPixels(ImageOneFrame_PixelsIndicesIterator(nullptr, list.data(), list.data() + 4, 6, 4), c.in);
    for (int k = 0; k < 24; ++k)
      ASSERT_EQ(canvas.GetImage()->GetPixelByIndex(k), (k == 5 || k == 23 || k == 0) ? c.out : P(9, 9, 9, 9)) << k;
  }

  Canvas canvas(6, 4);
  // An empty box and a list whose first and last entries coincide both fill nothing.
  canvas.FillBox(Box(), ColorAuc(1, 2, 3, 255));
  const std::vector<int32_t> only = {7};
  canvas.FillPixels(ImageOneFrame_PixelsIndicesIterator(nullptr, only.data(), only.data(), 6, 4), ColorAuc(1, 2, 3, 255));
  EXPECT_TRUE(canvas.GetImage()->IsEmpty());
}

TEST(Image, CopyFromListedPixels)
{
  Image src(4, 3), dst(4, 3);
  for (int k = 0; k < 12; ++k)
    src.GetPixelByIndex(k) = P(k, k, k, 255);
  // The last pointer at entry 3 means 2, -1 and 11 are read; only pixels 2 and 11 are copied, and
  // the rest of dst stays a default pixel.
  const std::vector<int32_t> list = {3, 2, -1, 11};
  dst.CopyFrom(&src, ImageOneFrame_PixelsIndicesIterator(nullptr, list.data(), list.data() + 3, 4, 3));
  for (int k = 0; k < 12; ++k)
    EXPECT_EQ(dst.GetPixelByIndex(k), (k == 2 || k == 11) ? src.GetPixelByIndex(k) : P()) << k;
}

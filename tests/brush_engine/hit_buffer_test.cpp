/*
 * Tests ImageOneFrame, a per-pixel hit accumulator. In mode 2, AddHit adds weights into per-pixel
 * counters in mpScene. In mode 1, colour hits sum weighted channels into four-word records in
 * mpColors. In both modes each newly touched pixel index goes into the list mpPixels after a
 * reserved entry 0. DrawOnImage mixes the accumulated counts into an Image through a saturation
 * curve, returns the changed box and leaves every counter at zero. Each test calls SetMode before
 * adding hits, and SetMode empties the list. The threaded tests require one, two and eight threads
 * to give byte-identical images.
 */
#include <omp.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "available_cores.h"
#include "image.h"
#include "image_one_frame.h"
#include "image_one_frame_iterator.h"
#include "singleton.h"
#include "statistics.h"
#include "thread_budget.h"
#include "work_team.h"

namespace {

using Mix = ImageOneFrameMixMode;

// One generated hit: position, weight, and colour channels that only colour mode uses.
struct Hit
{
  int x;
  int y;
  int32_t w;
  uint8_t r;
  uint8_t g;
  uint8_t b;
};

// A fixed pseudo-random stream of hits, heavily overlapping.
std::vector<Hit> MakeHits(int count, int width, int height, uint32_t seed)
{
  std::vector<Hit> hits;
  uint32_t s = seed;
  // Linear congruential step, wrapping modulo 2^32 through unsigned overflow; dropping the low 8
  // bits discards the bits that cycle fastest.
  auto next = [&s] {
    s = s * 1664525u + 1013904223u;
    return s >> 8;
  };
  for (int i = 0; i < count; ++i) {
    Hit h;
    // Some hits fall outside the buffer and must be dropped.
    h.x = static_cast<int>(next() % static_cast<uint32_t>(width + 20)) - 10;
    h.y = static_cast<int>(next() % static_cast<uint32_t>(height + 20)) - 10;
    // Weights run from 1 to 5000 and are never zero.
    h.w = 1 + static_cast<int32_t>(next() % 5000);
    // Each channel takes the low byte of its own draw.
    h.r = static_cast<uint8_t>(next());
    h.g = static_cast<uint8_t>(next());
    h.b = static_cast<uint8_t>(next());
    hits.push_back(h);
  }
  return hits;
}

void FillPattern(Image& img)
{
  // Colour and alpha vary with the index, so a changed pixel almost never matches its old value by
  // chance.
  for (int i = 0; i < img.GetPixelsCount(); ++i) {
    const unsigned char a = static_cast<unsigned char>((i * 37) % 256);
    img.mpPixels[i] = ColorAucPremul(ColorAuc(static_cast<unsigned char>(i * 13), static_cast<unsigned char>(i * 7),
                                              static_cast<unsigned char>(i * 3), a));
  }
}

bool ImagesEqual(Image const& a, Image const& b)
{
  // Counts are compared first, and && stops before memcmp when they differ, so memcmp never reads
  // past the shorter array.
  return a.GetPixelsCount() == b.GetPixelsCount() &&
         std::memcmp(a.GetPixels(), b.GetPixels(), sizeof(ColorAucPremul) * static_cast<std::size_t>(a.GetPixelsCount())) == 0;
}

bool SceneIsZero(ImageOneFrame const& f)
{
  // DrawOnImage must leave every counter at zero, because the same buffer is reused for the next
  // run.
  for (int i = 0; i < f.mWidth * f.mHeight; ++i)
    if (f.mpScene[i] != 0)
      return false;
  return true;
}

std::vector<int32_t> ListedPixels(ImageOneFrame const& f)
{
  ImageOneFrame_PixelsIndicesIterator it(&f);
  std::vector<int32_t> out;
  // Entry 0 is reserved, so reading starts one past mpFirst and includes mpLast; a length of 1
  // yields an empty vector.
  for (int32_t const* p = it.mpFirst + 1; p <= it.mpLast; ++p)
    out.push_back(*p);
  return out;
}

}  // namespace

TEST(HitBuffer, ConstructionTablesAndResize)
{
  ImageOneFrame f(40, 30, nullptr);
  EXPECT_EQ(f.GetWidth(), 40);
  EXPECT_EQ(f.GetHeight(), 30);
  // A new buffer's list length is 1 because entry 0 is reserved.
  EXPECT_EQ(f.mLength, 1);
  EXPECT_EQ(f.GetMode(), 0);
  EXPECT_EQ(f.mIntensity, 1);
  EXPECT_EQ(f.mTiling, 0);
  EXPECT_TRUE(BoundingBox<int>(f.mWrapMinX, f.mWrapMinY, f.mWrapMaxX, f.mWrapMaxY).IsEmpty());

  EXPECT_EQ(f.GetSaturation(0), 0.0f);
  // The curve follows sat[i] = sat[i-1] * 0.9999 + 0.0001, which equals 1 - 0.9999^i; sat[2] =
  // 0.0001 * 0.9999 + 0.0001 = 0.00019999.
  EXPECT_EQ(f.GetSaturation(1), 0.0001f);
  EXPECT_EQ(f.GetSaturation(2), static_cast<float>(static_cast<double>(0.0001f) * 0.9999 + 0.0001));
  for (int i : {10, 1000, 50000, 99999})
    EXPECT_NEAR(f.GetSaturation(i), 1.0 - std::pow(0.9999, i), 1e-3) << i;

  // The 64 x 64 kernel peaks at 64 on cell (31, 31) and falls to 1 at the corners.
  EXPECT_EQ(f.GetKernel(31 + 64 * 31), 64);
  EXPECT_EQ(f.GetKernel(0), 1);
  EXPECT_EQ(f.GetKernel(63 + 64 * 63), 1);
  // One unit from the centre: trunc(64 * (1 - 1/40)) = 62.
  EXPECT_EQ(f.GetKernel(32 + 64 * 31), 62);
  // Swapping row and column gives the same value, so the kernel is symmetric.
  for (int b = 0; b < 64; ++b)
    for (int a = 0; a < 64; ++a)
      ASSERT_EQ(f.GetKernel(a + 64 * b), f.GetKernel(b + 64 * a));

  f.SetMode(2);
  f.AddHit(3, 4, 10);
  f.mpDivozePalette[5] = 7;
  // Resize clears the counters, list entries and palette and resets the mode to 0, but keeps
  // mLength, here 2 after one hit.
  f.Resize(50, 20);
  EXPECT_EQ(f.GetMode(), 0);
  EXPECT_EQ(f.GetWidth(), 50);
  EXPECT_TRUE(SceneIsZero(f));
  EXPECT_EQ(f.mpPixels[1], 0);
  EXPECT_EQ(f.mpDivozePalette[5], 0);
  EXPECT_EQ(f.mLength, 2) << "Resize leaves the list length alone";
}

TEST(HitBuffer, CountersAccumulateAndListPixelsInFirstHitOrder)
{
  ImageOneFrame f(10, 10, nullptr);
  f.SetMode(2);
  f.AddHit(3, 4, 10);
  f.AddHit(1, 1, 5);
  f.AddHit(3, 4, 7);
  f.AddHit(-1, 4, 7);   // dropped without tiling
  f.AddHit(10, 4, 7);   // dropped
  f.AddHit(3, 10, 7);   // dropped
  // The index is y * width + x: (3, 4) gives 43, and its two hits sum to 10 + 7 = 17.
  EXPECT_EQ(f.mpScene[43], 17u);
  EXPECT_EQ(f.mpScene[11], 5u);
  // Pixels are listed in the order of their first hit, and a repeated hit does not list a pixel
  // again.
  EXPECT_EQ(ListedPixels(f), (std::vector<int32_t>{43, 11}));
  f.SetMode(2);
  EXPECT_EQ(f.GetLength(), 1);
  EXPECT_TRUE(ListedPixels(f).empty());
}

TEST(HitBuffer, ColourRecordsSumWeightedColours)
{
  ImageOneFrame f(10, 10, nullptr);
  f.SetMode(1);
  f.AddColorHit(2, 2, 3, 10, 20, 30);
  f.AddColorHit(2, 2, 1, 50, 0, 255);
  f.AddHitByMode(1, 5, 5, 2, 1, 2, 3);
  // In colour mode mpScene holds the pixel's record number, not a count: pixel 22 got record 1 and
  // pixel 55 record 2.
  EXPECT_EQ(f.mpScene[22], 1u);
  EXPECT_EQ(f.mpScene[55], 2u);
  uint32_t const* rec = &f.mpColors[4];
  // Record 1 starts at word 4. Weight 3 + 1 = 4; red 3*10 + 1*50 = 80; green 3*20 + 0 = 60; blue
  // 3*30 + 1*255 = 345.
  EXPECT_EQ(rec[0], 4u);
  EXPECT_EQ(rec[1], 80u);
  EXPECT_EQ(rec[2], 60u);
  EXPECT_EQ(rec[3], 345u);
  EXPECT_EQ(ListedPixels(f), (std::vector<int32_t>{22, 55}));
}

TEST(HitBuffer, TilingWrapsIntoTheBoxByModulo)
{
  ImageOneFrame f(100, 80, nullptr);
  f.SetWrapBounds(BoundingBox<int>(10, 20, 59, 69));  // 50 x 50
  // Bounds are inclusive, so 10..59 gives a width of 50.
  EXPECT_EQ(f.mWrapWidth, 50);
  EXPECT_EQ(f.mWrapHeight, 50);
  f.mTiling = 1;
  struct Case
  {
    int x, y, wx, wy;
  };
  // Wrapping maps v to min + (((v - min) % size) + size) % size; the double modulo keeps negative
  // offsets in range, e.g. y = 19 gives 20 + 49 = 69.
  const Case cases[] = {
    {60, 30, 10, 30},            // max x + 1 lands on min x
    {30, 19, 30, 69},            // min y - 1 lands on max y
    {10, 20, 10, 20},            // inside stays
    {59 + 50 * 1000, 30, 59, 30},  // far away wraps at once
    {-1000000, -999999, 10 + (((-1000000 - 10) % 50) + 50) % 50, 20 + (((-999999 - 20) % 50) + 50) % 50},
  };
  for (Case const& c : cases) {
    int x = c.x;
    int y = c.y;
    // MapPosition returns true only when the final position lies inside the buffer.
    ASSERT_TRUE(f.MapPosition(x, y));
    EXPECT_EQ(x, c.wx) << c.x;
    EXPECT_EQ(y, c.wy) << c.y;
  }

  // An empty tiling box is not used: positions are only tested.
  f.SetWrapBounds(BoundingBox<int>());
  EXPECT_EQ(f.mWrapWidth, 0);
  EXPECT_EQ(f.mWrapHeight, 0);
  int x = 150;
  int y = 5;
  // With tiling inactive, x = 150 lies past the 100-pixel width and is rejected, not moved.
  EXPECT_FALSE(f.MapPosition(x, y));
  x = 50;
  EXPECT_TRUE(f.MapPosition(x, y));
  EXPECT_EQ(x, 50);

  // A tiling box reaching beyond the buffer never lets a hit out of it.
  f.SetWrapBounds(BoundingBox<int>(50, 0, 149, 79));
  x = 120;
  y = 5;
  // x = 120 lies inside the box, so it is left as is, but it lies past the buffer width of 100 and
  // is rejected.
  EXPECT_FALSE(f.MapPosition(x, y));
}

TEST(HitBuffer, NewPixelsBeyondTheListCapacityAreDroppedWithTheirWeight)
{
  // Enough pixels to fill the list.
  ImageOneFrame f(1500, 1500, nullptr);
  // Entry 0 is reserved, so MAX_PIXELS - 1 pixels fill the list and the length becomes MAX_PIXELS.
  const int32_t capacityPixels = ImageOneFrame::MAX_PIXELS - 1;
  for (int mode : {2, 1}) {
    SCOPED_TRACE(mode);
    f.SetMode(mode);
    for (int32_t q = 0; q < capacityPixels; ++q)
      f.AddHitByMode(mode, q % 1500, q / 1500, 1, 10, 10, 10);
    EXPECT_EQ(f.GetLength(), ImageOneFrame::MAX_PIXELS);
    const int32_t extra = capacityPixels + 5;
    // This pixel was never listed, so its weight is dropped rather than counted.
    f.AddHitByMode(mode, extra % 1500, extra / 1500, 9, 10, 10, 10);
    EXPECT_EQ(f.mpScene[extra], 0u) << "no counter without an entry to clear it";
    f.AddHitByMode(mode, 0, 0, 4, 10, 10, 10);  // a listed pixel still counts
    if (mode == 2)
      EXPECT_EQ(f.mpScene[0], 5u);
    else
      EXPECT_EQ(f.mpColors[4], 5u);

    ImageOneFrame_PixelsIndicesIterator it(&f);
    EXPECT_EQ(it.mpLast, f.mpPixels.get() + (ImageOneFrame::MAX_PIXELS - 1));

    Image target(1500, 1500);
    // Drawing clears every counter, so the mode 1 pass starts from a clean buffer.
    f.DrawOnImage(&target, Mix::NORMAL);
    EXPECT_TRUE(SceneIsZero(f));
  }

  // Racing adders may push the length past the capacity; nothing reads past it.
  f.SetMode(2);
  // GetLength and the iterator both clamp to MAX_PIXELS, so a length pushed too far by racing
  // adders never reads past the array.
  f.mLength = ImageOneFrame::MAX_PIXELS + 3;
  EXPECT_EQ(f.GetLength(), ImageOneFrame::MAX_PIXELS);
  ImageOneFrame_PixelsIndicesIterator it(&f);
  EXPECT_EQ(it.mpLast, f.mpPixels.get() + (ImageOneFrame::MAX_PIXELS - 1));
}

TEST(HitBuffer, NormalMixFollowsTheSaturationCurve)
{
  ImageOneFrame f(8, 1, nullptr);
  Image target(8, 1);
  target.mpPixels[1] = ColorAucPremul(40, 40, 40, 255);
  f.SetMode(2);
  f.mColor[0] = 200;
  f.mColor[1] = 100;
  f.mColor[2] = 50;
  // Divisor 128: a counter of 128 * 32 * k reads sat[k].
  f.AddHit(0, 0, 128 * 32 * 1000);
  f.AddHit(1, 0, 128 * 32 * 1000);
  f.AddHit(2, 0, 128 * 32 * 100000);  // beyond the curve: full cover
  // 4095 / 128 = 31, and 31 / 32 = 0, so the pixel reads sat[0] = 0.
  f.AddHit(3, 0, 4095);               // P div 32 = 0: no cover
  const BoundingBox<int> box = f.DrawOnImage(&target, Mix::NORMAL);
  // The box reaches 10 pixels past the hit pixels and is clipped to the image: x 0..3 becomes
  // 0..7.
  EXPECT_EQ(box, BoundingBox<int>(0, 0, 7, 0));

  const float m = f.GetSaturation(1000);
  ColorAucPremul const* px = target.GetPixels();
  // The target was transparent, so the premultiplied result is the paint colour times coverage m,
  // with alpha m * 255, each truncated.
  EXPECT_EQ(px[0], ColorAucPremul(static_cast<unsigned char>(static_cast<int>(200 * m)),
                                  static_cast<unsigned char>(static_cast<int>(100 * m)),
                                  static_cast<unsigned char>(static_cast<int>(50 * m)),
                                  static_cast<unsigned char>(static_cast<int>(m * 255.0f))));
  // Over an opaque pixel the result is paint * m + old * (1 - m), and alpha stays 255.
  EXPECT_EQ(px[1].R, static_cast<unsigned char>(static_cast<int>(200 * m + 40.0f * (1.0f - m))));
  EXPECT_EQ(px[1].A, 255);
  // Beyond the end of the curve the coverage is full, so the pixel takes the exact paint colour.
  EXPECT_EQ(px[2], ColorAucPremul(200, 100, 50, 255));
  EXPECT_EQ(px[3], ColorAucPremul(0, 0, 0, 0));
  EXPECT_TRUE(SceneIsZero(f));
  EXPECT_TRUE(target.mChanged);
}

TEST(HitBuffer, DivisorFollowsTheFillAndSmoothFlags)
{
  // The same counter saturates fully with divisor 1, not with 100 or 128.
  struct Case
  {
    uint8_t fill;
    uint8_t smooth;
    unsigned char alpha;
  };
  ImageOneFrame probe(1, 1, nullptr);
  const uint32_t h = 32 * 100 * 1000;  // P div 32 = 1000 with divisor 100
  // h = 3,200,000. With divisor 128, 3,200,000 / 128 / 32 = 781, which reads sat[781]; with 100 it
  // reads sat[1000]; with 1 the index runs past the curve, giving alpha 255. Fill 0 selects 128,
  // fill with smooth selects 100, and fill without smooth selects 1.
  const Case cases[] = {
    {0, 0, static_cast<unsigned char>(static_cast<int>(probe.GetSaturation(h / 128 / 32) * 255.0f))},
    {0, 1, static_cast<unsigned char>(static_cast<int>(probe.GetSaturation(h / 128 / 32) * 255.0f))},
    {1, 1, static_cast<unsigned char>(static_cast<int>(probe.GetSaturation(1000) * 255.0f))},
    {1, 0, 255},
  };
  for (Case const& c : cases) {
    ImageOneFrame f(1, 1, nullptr);
    Image target(1, 1);
    f.SetMode(2);
    f.mFill = c.fill;
    f.mSmooth = c.smooth;
    f.AddHit(0, 0, static_cast<int32_t>(h));
    f.DrawOnImage(&target, Mix::NORMAL);
    EXPECT_EQ(target.GetPixels()[0].A, c.alpha) << int(c.fill) << int(c.smooth);
  }
}

TEST(HitBuffer, LightenNeverLowersAndDarkenLowers)
{
  ImageOneFrame f(256, 4, nullptr);
  Image before(256, 4);
  FillPattern(before);
  for (Mix::Enum mix : {Mix::LIGHTEN, Mix::DARKEN}) {
    Image target(256, 4);
    target.CopyFrom(&before, target.GetWholeBox());
    f.SetMode(2);
    f.mColor[0] = 30;
    f.mColor[1] = 220;
    f.mColor[2] = 128;
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 256; ++x)
        f.AddHit(x, y, 1 + x * 997 * (y + 1));
    f.DrawOnImage(&target, mix);
    for (int i = 0; i < target.GetPixelsCount(); ++i) {
      ColorAucPremul const& a = before.GetPixels()[i];
      ColorAucPremul const& b = target.GetPixels()[i];
      if (mix == Mix::LIGHTEN) {
        ASSERT_GE(b.R, a.R) << i;
        ASSERT_GE(b.G, a.G) << i;
        ASSERT_GE(b.B, a.B) << i;
        ASSERT_GE(b.A, a.A) << i;
      } else {
        // Darken must not lower alpha, and the premultiplied channels must stay within alpha.
        ASSERT_GE(b.A, a.A) << i;
        ASSERT_LE(b.R, b.A) << i;
        ASSERT_LE(b.G, b.A) << i;
        ASSERT_LE(b.B, b.A) << i;
      }
    }
  }

  // Darken onto a transparent black pixel starts from the paint colour; with
  // no hits worth a step it gets that colour at the new coverage.
  ImageOneFrame g(1, 1, nullptr);
  Image t(1, 1);
  g.SetMode(2);
  g.mFill = 1;
  g.mColor[0] = 100;
  g.mColor[1] = 0;
  g.mColor[2] = 255;
  g.AddHit(0, 0, 32 * 500);
  g.DrawOnImage(&t, Mix::DARKEN);
  const float m = g.GetSaturation(500);
  // With divisor 1, 32 * 500 reads sat[500]. Each channel first drops by 100 * n, where n = 16000
  // * 0.0000016 = 0.0256, so by 2.56; it is then truncated, scaled by m and clamped at 0.
  const float n = static_cast<float>(static_cast<double>(32 * 500) * 0.0000016);
  auto channel = [&](float col) {
    return static_cast<unsigned char>(std::max(0, static_cast<int>(static_cast<float>(static_cast<int>(col - 100.0f * n)) * m)));
  };
  EXPECT_EQ(t.GetPixels()[0], ColorAucPremul(channel(100), channel(0), channel(255),
                                             static_cast<unsigned char>(static_cast<int>(m * 255.0f))));
}

TEST(HitBuffer, ZeroIntensityDiscardsTheRun)
{
  ImageOneFrame f(100, 100, nullptr);
  Image target(100, 100);
  FillPattern(target);
  Image before(100, 100);
  before.CopyFrom(&target, target.GetWholeBox());
  f.SetMode(2);
  // With zero intensity the target is untouched, but the counters are still cleared and a box is
  // still reported.
  f.mIntensity = 0;
  f.AddHit(5, 50, 1000000);
  f.AddHit(40, 95, 1000000);
  const BoundingBox<int> box = f.DrawOnImage(&target, Mix::NORMAL);
  // The box extends 10 past the hits and is clipped: x 5..40 becomes 0..50, and y 50..95 becomes
  // 40..99.
  EXPECT_EQ(box, BoundingBox<int>(0, 40, 50, 99));
  EXPECT_TRUE(ImagesEqual(target, before));
  EXPECT_TRUE(SceneIsZero(f));
}

TEST(HitBuffer, NoHitsLeaveTheTargetAlone)
{
  ImageOneFrame f(10, 10, nullptr);
  Image target(10, 10);
  target.mChanged = false;
  target.mChangedRegion = BoundingBox<int>();
  f.SetMode(2);
  // With nothing listed, the box is empty and the target's change flag stays unset.
  EXPECT_TRUE(f.DrawOnImage(&target, Mix::NORMAL).IsEmpty());
  EXPECT_FALSE(target.mChanged);
}

TEST(HitBuffer, DuplicateEntriesAreMixedOnceAndMarked)
{
  // What two racing adders leave behind: the same pixel listed twice. It is
  // mixed once with its full count, whichever thread claims it first.
  auto fill = [](ImageOneFrame& f, bool duplicate) {
    f.SetMode(2);
    f.mFill = 1;
    f.mColor[0] = 255;
    f.AddHit(4, 4, 300000);
    if (duplicate)
      f.mpPixels[f.mLength++] = 44;
    f.AddHit(1, 1, 5);
  };
  ImageOneFrame dup(10, 10, nullptr);
  ImageOneFrame single(10, 10, nullptr);
  for (int threads : {1, 2, 3}) {
    SCOPED_TRACE(threads);
    fill(dup, true);
    fill(single, false);
    Image a(10, 10);
    Image b(10, 10);
    dup.DrawOnImageThreads(&a, Mix::NORMAL, threads);
    single.DrawOnImageThreads(&b, Mix::NORMAL, threads);
    EXPECT_TRUE(ImagesEqual(a, b));
    EXPECT_GT(a.GetPixels()[44].A, 0);
    const std::vector<int32_t> listed = ListedPixels(dup);
    ASSERT_EQ(listed.size(), 3u);
    // The entry not used for mixing becomes -1, so the two entries sum to 44 + (-1) = 43,
    // whichever one was kept.
    EXPECT_EQ(listed[0] + listed[1], 44 - 1) << "one entry kept, the other marked";
    EXPECT_EQ(listed[2], 11);
  }
}

TEST(HitBuffer, EntriesOutsideTheTargetAreReportedAndSkipped)
{
  ImageOneFrame f(20, 20, nullptr);
  Image target(10, 10);
  f.SetMode(2);
  f.mColor[0] = 255;
  f.AddHit(2, 0, 1 << 30);   // q = 2 lies inside the smaller target
  // In the 20-wide buffer (5, 15) gives 15 * 20 + 5 = 305, which is beyond the 100 pixels of the
  // target.
  f.AddHit(5, 15, 1 << 30);  // q = 305 lies beyond it
  testing::internal::CaptureStderr();
  const BoundingBox<int> box = f.DrawOnImage(&target, Mix::NORMAL);
  const std::string err = testing::internal::GetCapturedStderr();
  // The report gives the list position, the pixel index, its offset of 305 * 4 channels = 1220,
  // the target's size, and the buffer state.
  EXPECT_NE(err.find("i:2 ppos:305 lpos:1220 pImgOut{ pixels_count:100 num_channels:4 size:10x10 } I1F{"),
            std::string::npos)
    << err;
  EXPECT_NE(err.find("mpPixels[2]:305\n"), std::string::npos);
  EXPECT_EQ(box, BoundingBox<int>(0, 0, 9, 9));
  EXPECT_EQ(target.GetPixels()[2].A, 255);
  EXPECT_TRUE(SceneIsZero(f));
  // The skipped entry is overwritten with -1, while the inside pixel is still drawn at full alpha.
  EXPECT_EQ(ListedPixels(f), (std::vector<int32_t>{2, -1}));
}

TEST(HitBuffer, SameImageWithOneTwoAndEightThreads)
{
  const int w = 160;
  const int h = 90;
  const auto hits = MakeHits(60000, w, h, 12345);
  Image start(w, h);
  FillPattern(start);

  struct Setup
  {
    int mode;
    uint8_t fill;
    uint8_t smooth;
    int32_t intensity;
  };
  // Each setup is mode, fill, smooth, intensity; together they cover both modes, all three
  // divisors and several intensities.
  const Setup setups[] = {{2, 1, 1, 3}, {2, 0, 0, 1}, {2, 1, 0, 1}, {1, 1, 1, 2}, {1, 0, 1, 7}};
  ImageOneFrame f(w, h, nullptr);
  // The wrap box lies inside the 160 x 90 buffer, so tiling moves hits from the margins instead of
  // dropping them.
  f.SetWrapBounds(BoundingBox<int>(5, 5, 149, 79));
  for (Setup const& s : setups) {
    for (Mix::Enum mix : {Mix::NORMAL, Mix::LIGHTEN, Mix::DARKEN}) {
      for (uint8_t tiling : {uint8_t(0), uint8_t(1)}) {
        std::unique_ptr<Image> reference;
        for (int threads : {1, 2, 8}) {
          SCOPED_TRACE(testing::Message() << "mode " << s.mode << " mix " << mix << " tiling " << int(tiling)
                                          << " threads " << threads);
          f.SetMode(s.mode);
          f.mFill = s.fill;
          f.mSmooth = s.smooth;
          f.mIntensity = s.intensity;
          f.mTiling = tiling;
          f.mColor[0] = 250;
          f.mColor[1] = 120;
          f.mColor[2] = 10;
          if (s.mode == 2) {
#pragma omp parallel for num_threads(threads) schedule(dynamic, 16)
            for (int i = 0; i < static_cast<int>(hits.size()); ++i)
              f.AddHit(hits[i].x, hits[i].y, hits[i].w);
          } else {
            // Colour records take one thread; their drawing may take many.
            for (Hit const& hit : hits)
              f.AddColorHit(hit.x, hit.y, hit.w, hit.r, hit.g, hit.b);
          }
          // More than 1000 listed pixels ensures every thread count really splits the work.
          ASSERT_GT(f.GetLength(), 1000);
          auto img = std::make_unique<Image>(w, h);
          img->CopyFrom(&start, img->GetWholeBox());
          f.DrawOnImageThreads(img.get(), mix, threads);
          ASSERT_TRUE(SceneIsZero(f));
          // The single-thread image becomes the reference, and the 2- and 8-thread images must
          // match it byte for byte.
          if (!reference)
            reference = std::move(img);
          else
            ASSERT_TRUE(ImagesEqual(*img, *reference));
        }
      }
    }
  }
}

// The mix inside a painting pass runs on the pass's team; outside one it
// leases a team from the process's budget. Either way the image and the box
// are those of one thread, also when a budget of one core leaves a single
// member.
TEST(HitBuffer, SameImageOnThePassTeamAndOnABudgetTeam)
{
  const int w = 160;
  const int h = 90;
  const auto hits = MakeHits(60000, w, h, 777);
  Image start(w, h);
  FillPattern(start);
  ImageOneFrame f(w, h, nullptr);
  auto draw = [&](int how) {
    f.SetMode(2);
    f.mFill = 1;
    f.mSmooth = 1;
    f.mIntensity = 2;
    f.mColor[0] = 30;
    f.mColor[1] = 200;
    f.mColor[2] = 90;
    for (Hit const& hit : hits)
      f.AddHit(hit.x, hit.y, hit.w);
    // More than two members' worth of entries, so the work is split even on a small team.
    EXPECT_GT(f.GetLength(), ImageOneFrame::ENTRIES_PER_MEMBER * 2);
    auto img = std::make_unique<Image>(w, h);
    img->CopyFrom(&start, img->GetWholeBox());
    BoundingBox<int> box;
    if (how == 0) {
      // Explicit single-thread drawing gives the reference image and box.
      box = f.DrawOnImageThreads(img.get(), Mix::DARKEN, 1);
    } else if (how == 1) {
      // DrawOnImage runs while a three-member WorkTeam exists in this scope.
      const WorkTeam team(3);
      box = f.DrawOnImage(img.get(), Mix::DARKEN);
    } else {
      // A budget of one core leaves a single member; the full count is restored afterwards so
      // later tests see the normal budget.
      ThreadBudget::Process().SetCores(how == 2 ? 1 : available_cores::Count());
      box = f.DrawOnImage(img.get(), Mix::DARKEN);
      ThreadBudget::Process().SetCores(available_cores::Count());
    }
    EXPECT_TRUE(SceneIsZero(f));
    return std::make_pair(std::move(img), box);
  };
  const auto reference = draw(0);
  for (int how : {1, 2, 3}) {
    const auto other = draw(how);
    EXPECT_TRUE(ImagesEqual(*other.first, *reference.first)) << how;
    // The returned box must match as well as the pixels.
    EXPECT_EQ(other.second, reference.second) << how;
  }
}

TEST(HitBuffer, DrawingRecordsItsTime)
{
  StatisticsBunch* stats = Singleton<StatisticsBunch>::GetInstance();
  // Comparing with the count taken before keeps earlier draws in the process from affecting the
  // check.
  const int before = stats->mStatistics["timer_one_frame_draw_on_img"].mCount;
  ImageOneFrame f(4, 4, nullptr);
  Image target(4, 4);
  f.SetMode(2);
  f.AddHit(1, 1, 10);
  f.DrawOnImage(&target, Mix::NORMAL);
  EXPECT_EQ(stats->mStatistics["timer_one_frame_draw_on_img"].mCount, before + 1);
}

TEST(HitBuffer, DumpWritesTheCountersRowByRow)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ImageOneFrame f(3, 2, nullptr);
  f.SetMode(2);
  f.AddHit(1, 0, 7);
  f.AddHit(2, 1, 2000000000);
  f.AddHit(2, 1, 2000000000);
  const QString path = dir.filePath("image_one_frame.dat");
  f.DumpToFile(path);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Each row goes on its own line with counters separated by spaces; 2,000,000,000 added twice
  // gives 4,000,000,000, which still fits an unsigned 32-bit counter.
  EXPECT_EQ(file.readAll().toStdString(), "0 7 0\n0 0 4000000000\n");

  // A path whose folder does not exist makes the dump throw std::runtime_error instead of failing
  // silently.
  EXPECT_THROW(f.DumpToFile(dir.filePath("missing/folder/x.dat")), std::runtime_error);
}

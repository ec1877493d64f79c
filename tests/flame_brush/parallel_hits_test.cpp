// The per-thread gathering of counter hits: the same counters as adding every
// hit on its own, each touched pixel listed once, and a full list that drops
// a pixel together with its weight.

#include <omp.h>

#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "image_one_frame.h"
#include "palette.h"
#include "parallel_hits.h"

TEST(ParallelHits, SameCountersAsSingleHits)
{
  Palette palette;
  ImageOneFrame gathered(97, 61, &palette);
  ImageOneFrame direct(97, 61, &palette);
  gathered.SetMode(2);
  direct.SetMode(2);
  ParallelHits hits;
  const int threads = 4;
  hits.Prepare(threads);
  // Heavily overlapping hits from every thread, more pixels than a table holds.
  for (int t = 0; t < threads; ++t) {
    uint32_t s = 77u + static_cast<uint32_t>(t);
    for (int i = 0; i < 40000; ++i) {
      s = s * 1664525u + 1013904223u;
      const int32_t q = static_cast<int32_t>((s >> 8) % (97u * (i % 3 == 0 ? 61u : 5u)));
      const uint32_t w = 1u + (s >> 28);
      hits.GetThread(t).Add(q, w);
      direct.AddHitAtIndex(q, static_cast<int32_t>(w));
    }
    hits.GetThread(t).Finish();
  }
  ASSERT_EQ(threads, hits.GetBandsCount());
#pragma omp parallel for num_threads(3)
  for (int band = 0; band < hits.GetBandsCount(); ++band)
    hits.Merge(gathered, band);

  EXPECT_EQ(direct.GetLength(), gathered.GetLength());
  std::vector<int> listed(97 * 61, 0);
  for (int32_t i = 1; i < gathered.GetLength(); ++i)
    ++listed[static_cast<std::size_t>(gathered.mpPixels[i])];
  for (int q = 0; q < 97 * 61; ++q) {
    ASSERT_EQ(direct.mpScene[static_cast<std::size_t>(q)], gathered.mpScene[static_cast<std::size_t>(q)]) << q;
    ASSERT_EQ(gathered.mpScene[static_cast<std::size_t>(q)] != 0 ? 1 : 0, listed[static_cast<std::size_t>(q)]) << q;
  }

  // The next run starts from empty buckets.
  hits.Prepare(2);
  ImageOneFrame again(97, 61, &palette);
  again.SetMode(2);
  for (int band = 0; band < hits.GetBandsCount(); ++band)
    hits.Merge(again, band);
  EXPECT_EQ(1, again.GetLength());
}

// Several runs gathered at once, each thread going back and forth between
// them as a pass's members do: every run, merged on its own, gives exactly
// the counters of adding its own hits one by one.
TEST(ParallelHits, RunsGatheredTogetherMergeApart)
{
  Palette palette;
  const int width = 53;
  const int height = 41;
  const int threads = 3;
  const int runs = 4;
  ParallelHits hits;
  // A table left holding sums (a painting body that threw) must not leak
  // them into the next pass.
  hits.Prepare(1);
  hits.GetThread(0).Add(7, 1000u);
  hits.Prepare(threads, runs);

  std::vector<std::unique_ptr<ImageOneFrame>> direct;
  for (int r = 0; r < runs; ++r) {
    direct.push_back(std::make_unique<ImageOneFrame>(width, height, &palette));
    direct.back()->SetMode(2);
  }
  uint32_t s = 12345u;
  for (int i = 0; i < 30000; ++i) {
    s = s * 1664525u + 1013904223u;
    const int t = static_cast<int>((s >> 4) % threads);
    // Mostly forward, sometimes back to an earlier run.
    const int r = (i * runs / 30000 + ((s >> 20) % 7 == 0 ? runs - 1 : 0)) % runs;
    const int32_t q = static_cast<int32_t>((s >> 9) % static_cast<uint32_t>(width * (r + 1) * 7 % (width * height)));
    const uint32_t w = 1u + (s >> 29);
    hits.GetThread(t).SetRun(r);
    hits.GetThread(t).Add(q, w);
    direct[static_cast<std::size_t>(r)]->AddHitAtIndex(q, static_cast<int32_t>(w));
  }
  for (int t = 0; t < threads; ++t)
    hits.GetThread(t).Finish();

  for (int r = 0; r < runs; ++r) {
    ImageOneFrame gathered(width, height, &palette);
    gathered.SetMode(2);
    EXPECT_LE(static_cast<std::size_t>(direct[static_cast<std::size_t>(r)]->GetLength() - 1), hits.GetRunSums(r));
    for (int band = 0; band < hits.GetBandsCount(); ++band)
      hits.Merge(gathered, band, r);
    ImageOneFrame const& expected = *direct[static_cast<std::size_t>(r)];
    EXPECT_EQ(expected.GetLength(), gathered.GetLength()) << "run " << r;
    for (int q = 0; q < width * height; ++q)
      ASSERT_EQ(expected.mpScene[static_cast<std::size_t>(q)], gathered.mpScene[static_cast<std::size_t>(q)])
        << "run " << r << ", pixel " << q;
  }
}

TEST(ParallelHits, FullListDropsPixelsWithTheirWeight)
{
  Palette palette;
  const int width = 1500;
  const int height = 1420;  // more pixels than the list holds
  ImageOneFrame frame(width, height, &palette);
  frame.SetMode(2);
  ParallelHits hits;
  hits.Prepare(1);
  for (int32_t q = 0; q < width * height; ++q)
    hits.GetThread(0).Add(q, 3u);
  hits.GetThread(0).Finish();
  for (int band = 0; band < hits.GetBandsCount(); ++band)
    hits.Merge(frame, band);

  EXPECT_EQ(ImageOneFrame::MAX_PIXELS, frame.GetLength());
  int64_t touched = 0;
  for (int32_t q = 0; q < width * height; ++q) {
    const uint32_t v = frame.mpScene[static_cast<std::size_t>(q)];
    ASSERT_TRUE(v == 0 || v == 3u);
    touched += v != 0 ? 1 : 0;
  }
  EXPECT_EQ(ImageOneFrame::MAX_PIXELS - 1, touched);
  for (int32_t i = 1; i < frame.GetLength(); ++i)
    ASSERT_EQ(3u, frame.mpScene[static_cast<std::size_t>(frame.mpPixels[i])]);
}

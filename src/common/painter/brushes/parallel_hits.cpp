/*
 * Gathers counter hits per thread and merges them band by band into the frame's counters. Prepare
 * sizes each thread's buckets for the runs and bands and clears what an earlier use left. Threads
 * then Add into their private slot tables, and Finish spills every used slot into the bucket of
 * its run and band. Merge adds one band's buckets from all threads into the scene counters and
 * lists the pixels that were zero. Each thread must have finished before a band of that run is
 * merged.
 */
#include "parallel_hits.h"

#include <algorithm>

#include "debug_assert.h"
#include "image_one_frame.h"

ParallelHits::Thread::Thread() : mpSlots(new Slot[SLOTS]), mpUsed(new int32_t[SLOTS]) {}

void ParallelHits::Thread::Finish()
{
  // Only the slots recorded in mpUsed are spilled, and each is marked empty again (q = -1), so the
  // next Add treats it as free rather than as a colliding pixel.
  for (int i = 0; i < mUsedCount; ++i) {
    Slot& slot = mpSlots[mpUsed[i]];
    Spill(slot);
    slot.q = -1;
  }
  mUsedCount = 0;
}

void ParallelHits::Prepare(int threads, int runs, int bands)
{
  BRENVIK_ASSERT(threads > 0 && runs > 0 && bands >= 0);
  // Threads are only ever added; a later Prepare with fewer threads keeps the extra ones but
  // ignores them through mThreadsInRun.
  while (mThreads.size() < static_cast<std::size_t>(threads))
    mThreads.push_back(std::make_unique<Thread>());
  mThreadsInRun = threads;
  mRuns = runs;
  mBands = bands > 0 ? bands : threads;
  // Buckets are indexed run * mBands + band, so 3 runs in 4 bands need 12.
  const std::size_t buckets = static_cast<std::size_t>(mBands) * static_cast<std::size_t>(runs);
  for (int t = 0; t < threads; ++t) {
    Thread& thread = *mThreads[static_cast<std::size_t>(t)];
    // A painting body that threw may have left sums in the table.
    for (int i = 0; i < thread.mUsedCount; ++i)
      thread.mpSlots[thread.mpUsed[i]].q = -1;
    thread.mUsedCount = 0;
    thread.mBands = mBands;
    thread.mRun = 0;
    if (thread.mBuckets.size() < buckets)
      thread.mBuckets.resize(buckets);
    // Every bucket is cleared, including any beyond this call's count that were kept from a larger
    // earlier Prepare.
    for (std::vector<uint64_t>& bucket : thread.mBuckets)
      bucket.clear();
  }
  if (mNewPixels.size() < static_cast<std::size_t>(mBands))
    mNewPixels.resize(static_cast<std::size_t>(mBands));
}

std::size_t ParallelHits::GetRunSums(int run) const
{
  BRENVIK_ASSERT(run >= 0 && run < mRuns);
  std::size_t sums = 0;
  for (int t = 0; t < mThreadsInRun; ++t) {
    Thread const& thread = *mThreads[static_cast<std::size_t>(t)];
    for (int band = 0; band < mBands; ++band)
      sums += thread.mBuckets[static_cast<std::size_t>(run * mBands + band)].size();
  }
  return sums;
}

void ParallelHits::Merge(ImageOneFrame& frame, int band, int run)
{
  BRENVIK_ASSERT(band >= 0 && band < mBands);
  BRENVIK_ASSERT(run >= 0 && run < mRuns);
  const std::size_t bucket = static_cast<std::size_t>(run * mBands + band);
  std::vector<int32_t>& fresh = mNewPixels[static_cast<std::size_t>(band)].mPixels;
  fresh.clear();
  uint32_t* pScene = frame.mpScene.get();
  for (int t = 0; t < mThreadsInRun; ++t) {
    for (uint64_t const hit : mThreads[static_cast<std::size_t>(t)]->mBuckets[bucket]) {
      const int32_t q = static_cast<int32_t>(static_cast<uint32_t>(hit));
      uint32_t& cell = pScene[q];
      // A counter that is still zero marks a pixel no hit had touched, so its index is listed
      // before the first weight lands; later sums for it find the counter non-zero.
      if (cell == 0)
        fresh.push_back(q);
      cell += static_cast<uint32_t>(hit >> 32);
    }
  }
  if (fresh.empty())
    return;

  // One reservation per band. What does not fit is forgotten with its weight,
  // so no counter is left that no entry would clear.
  const int32_t count = static_cast<int32_t>(fresh.size());
  int32_t start = ImageOneFrame::MAX_PIXELS;
  // The relaxed load skips the atomic add once the list is full, so mLength stops growing; when a
  // band does reserve, start is where its entries go, and that may already be at or past the end.
  if (__atomic_load_n(&frame.mLength, __ATOMIC_RELAXED) < ImageOneFrame::MAX_PIXELS)
    start = __atomic_fetch_add(&frame.mLength, count, __ATOMIC_SEQ_CST);
  // For example, start = MAX_PIXELS - 3 and count 5 give fits = 3, and a start at or beyond the
  // end gives 0.
  const int32_t fits = std::max(0, std::min(count, ImageOneFrame::MAX_PIXELS - start));
  std::copy(fresh.begin(), fresh.begin() + fits, frame.mpPixels.get() + std::min(start, ImageOneFrame::MAX_PIXELS));
  // The counters of pixels left out of the list are put back to zero, so the scene holds no weight
  // on a pixel that the list does not name.
  for (int32_t i = fits; i < count; ++i)
    pScene[fresh[static_cast<std::size_t>(i)]] = 0;
}

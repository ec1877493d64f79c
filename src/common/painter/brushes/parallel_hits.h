#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class ImageOneFrame;

// Counter hits (mode 2) of one parallel painting run, added to the hit buffer
// without atomic operations on its counters.
//
// Neighbouring chain points paint over the same few thousand pixels tens of
// thousands of times a run. Added one by one with atomics, those hits make the
// threads fight over the same cache lines. Here each thread first sums its
// hits per pixel in a small private table; the sums go into the thread's
// buckets, one per band of the buffer (runs of 16 pixels dealt out over the
// bands, as many bands as threads); finally every band is added by a single
// thread.
//
// The counters end up exactly as if every hit had been added on its own (the
// sums wrap the same way); only the order of the touched-pixel list differs,
// which the drawing does not depend on.
//
// The hits of several runs may be gathered at once: each thread files its
// sums under the run it is painting (SetRun), and every run is merged on its
// own, when the hit buffer is ready for it.
class ParallelHits
{
public:
  // The private part of one thread, on cache lines of its own.
  class alignas(64) Thread
  {
  public:
    Thread();

    // Adds weight w to pixel index q.
    void Add(int32_t q, uint32_t w)
    {
      Slot& slot = mpSlots[(static_cast<uint32_t>(q) * 2654435761u) >> (32 - SLOTS_SHIFT)];
      if (slot.q == q) {
        slot.w += w;
        return;
      }
      if (slot.q >= 0)
        Spill(slot);
      else
        mpUsed[mUsedCount++] = static_cast<int32_t>(&slot - mpSlots.get());
      slot.q = q;
      slot.w = w;
    }

    // Sums from now on belong to the given run (what the table holds goes to
    // the run before).
    void SetRun(int run)
    {
      if (run != mRun) {
        Finish();
        mRun = run;
      }
    }

    // Moves every sum still in the table into the buckets.
    void Finish();

  private:
    friend class ParallelHits;
    static constexpr int SLOTS_SHIFT = 12;
    static constexpr int SLOTS = 1 << SLOTS_SHIFT;

    struct Slot
    {
      int32_t q = -1;
      uint32_t w = 0;
    };

    void Spill(Slot const& slot)
    {
      mBuckets[static_cast<std::size_t>(mRun * mBands + BandOf(slot.q, mBands))].push_back(
        static_cast<uint64_t>(static_cast<uint32_t>(slot.q)) | (static_cast<uint64_t>(slot.w) << 32));
    }

    std::unique_ptr<Slot[]> mpSlots;
    // The slots in use, so that Finish does not walk the whole table.
    std::unique_ptr<int32_t[]> mpUsed;
    int mUsedCount = 0;
    // One bucket per run and band (run * bands + band): pixel index in the
    // low word, summed weight in the high word.
    std::vector<std::vector<uint64_t>> mBuckets;
    int mBands = 1;
    int mRun = 0;
  };

  // For `runs` runs painted by the given number of threads, each run merged
  // in `bands` bands (as many as threads when 0). Every thread starts with
  // run 0 and nothing gathered.
  void Prepare(int threads, int runs = 1, int bands = 0);
  int GetBandsCount() const { return mBands; }
  // Sums gathered for a run, over every thread and band (after Finish).
  std::size_t GetRunSums(int run) const;

  // Runs of 16 pixels (64 bytes of counters) stay in one band.
  static int BandOf(int32_t q, int bands)
  {
    const uint32_t hash = (static_cast<uint32_t>(q) >> 4) * 2654435761u;
    return static_cast<int>((static_cast<uint64_t>(hash) * static_cast<uint32_t>(bands)) >> 32);
  }
  Thread& GetThread(int thread) { return *mThreads[static_cast<std::size_t>(thread)]; }

  // Adds every thread's sums of one band of a run to the counters and lists
  // the pixels that were untouched, as the hit buffer's adders do (a pixel
  // that no longer fits into the list is dropped with its weight). Call after
  // every thread's Finish; different bands of one run may be merged at once.
  void Merge(ImageOneFrame& frame, int band, int run = 0);

private:
  std::vector<std::unique_ptr<Thread>> mThreads;
  int mThreadsInRun = 0;
  int mRuns = 0;
  int mBands = 1;
  // Pixels a band's merge found untouched, one list per band and cache line.
  struct alignas(64) NewPixels
  {
    std::vector<int32_t> mPixels;
  };
  std::vector<NewPixels> mNewPixels;
};

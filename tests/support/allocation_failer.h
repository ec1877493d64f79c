#pragma once

#include <cstddef>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "allocation_check.h"

// While alive, counts every checked allocation (CheckAllocation) and makes
// the chosen ones fail, as a machine that runs out of memory would. Numbers
// start at 1; FailFrom makes every allocation from that number on fail.
class AllocationFailer
{
public:
  AllocationFailer()
  {
    mPrevious = SetAllocationFailureHook([this](std::size_t bytes) {
      ++mCount;
      mSizes.push_back(bytes);
      const bool fail = mFail.count(mCount) > 0 || (mFailFrom > 0 && mCount >= mFailFrom) ||
                        (mFailAbove > 0 && bytes > mFailAbove);
      if (fail)
        ++mFailed;
      return fail;
    });
  }
  ~AllocationFailer() { SetAllocationFailureHook(std::move(mPrevious)); }

  AllocationFailer(AllocationFailer const&) = delete;
  AllocationFailer& operator=(AllocationFailer const&) = delete;

  void FailAt(int number) { mFail.insert(number); }
  void FailFrom(int number) { mFailFrom = number; }
  // Every allocation of more than the given number of bytes fails.
  void FailAbove(std::size_t bytes) { mFailAbove = bytes; }

  int Count() const { return mCount; }
  int Failed() const { return mFailed; }
  std::vector<std::size_t> const& Sizes() const { return mSizes; }

private:
  std::set<int> mFail;
  int mFailFrom = 0;
  std::size_t mFailAbove = 0;
  int mCount = 0;
  int mFailed = 0;
  std::vector<std::size_t> mSizes;
  AllocationFailureHook mPrevious;
};

#pragma once

#include "available_cores.h"
#include "thread_budget.h"

// Threads for the parallel work of one benchmark: the given count, or 0 for
// every core the process may use. Pins the process's thread budget for the
// benchmark's duration.
class PinnedThreads
{
public:
  explicit PinnedThreads(int threads) : mThreads(threads > 0 ? threads : available_cores::Count())
  {
    ThreadBudget::Process().SetCores(mThreads);
  }
  ~PinnedThreads() { ThreadBudget::Process().SetCores(available_cores::Count()); }
  PinnedThreads(PinnedThreads const&) = delete;
  PinnedThreads& operator=(PinnedThreads const&) = delete;
  int GetThreads() const { return mThreads; }

private:
  int mThreads;
};

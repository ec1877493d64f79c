#pragma once

#include <algorithm>
#include <atomic>
#include <optional>

#include "thread_budget.h"
#include "work_team.h"

// The team for one piece of parallel work that may be reached from anywhere
// (a blend, a composition, a view update): the calling thread's team when it
// leads one that is between jobs (a painting pass's), else a team of up to
// `wanted` threads leased from the process's budget. From inside a job, and
// for wanted <= 1, the calling thread works alone: a job's body may not start
// another, and a single thread needs no lease.
//
// A pinned count (a setting, a test or a benchmark) makes a team of exactly
// that size outside the budget.
class SharedWork
{
public:
  // pinned > 0: a team of exactly that size (the calling thread's team when
  // it has that size); otherwise one sized to `wanted` from the budget.
  SharedWork(int pinned, int wanted)
  {
    WorkTeam* pCurrent = WorkTeam::Current();
    if (pinned == 1 || (pinned <= 0 && wanted <= 1) || WorkTeam::InJob())
      return;
    if (pCurrent && (pinned <= 0 || pCurrent->GetSize() == pinned)) {
      mpTeam = pCurrent;
      return;
    }
    if (pinned > 1)
      mOwn.emplace(pinned);
    else
      mOwn.emplace(ThreadBudget::Process().Acquire(wanted));
    mpTeam = &*mOwn;
  }

  SharedWork(SharedWork&&) = delete;
  SharedWork& operator=(SharedWork&&) = delete;

  int GetSize() const { return mpTeam ? mpTeam->GetSize() : 1; }

  // body(member) on every member that takes the job up (see WorkTeam::Run).
  template <typename Body>
  void Run(Body&& body)
  {
    if (mpTeam)
      mpTeam->Run(body);
    else
      body(0);
  }

  // body(begin, end) over [0, count) in chunks of `chunk` (at least 1),
  // each to whichever member is free.
  template <typename Body>
  void ForChunks(long count, long chunk, Body&& body)
  {
    chunk = std::max(1L, chunk);
    if (GetSize() == 1 || count <= chunk) {
      if (count > 0)
        body(0L, count);
      return;
    }
    std::atomic<long> next{0};
    mpTeam->Run([&](int) {
      for (long begin; (begin = next.fetch_add(chunk, std::memory_order_relaxed)) < count;)
        body(begin, std::min(count, begin + chunk));
    });
  }

  // body(i) for every i in [0, count), each to whichever member is free.
  template <typename Body>
  void ForEach(long count, Body&& body)
  {
    ForChunks(count, 1, [&](long begin, long end) {
      for (long i = begin; i < end; ++i)
        body(i);
    });
  }

  // body(begin, end) over [0, count) in a few contiguous bands per member:
  // long stretches of memory for the prefetchers, and still a spare band for
  // whoever finishes first.
  template <typename Body>
  void ForBands(long count, Body&& body)
  {
    ForChunks(count, count / (GetSize() * BANDS_PER_MEMBER), body);
  }

  static constexpr int BANDS_PER_MEMBER = 4;

private:
  std::optional<WorkTeam> mOwn;
  WorkTeam* mpTeam = nullptr;
};

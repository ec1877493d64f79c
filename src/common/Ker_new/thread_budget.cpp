/*
 * Hands out a process-wide count of busy threads as move-only leases. Acquire adds the granted
 * count to mLeased, and a lease's Release subtracts it again. mAllowance caps a single lease, and
 * ReportTeam moves it: a stalled team drops it to half the team's size at once. Each
 * QUIET_REPORTS_TO_GROW quiet reports from teams at the allowance raise it by one, up to the
 * cores.
 */
#include "thread_budget.h"

#include <algorithm>

#include "available_cores.h"

// Cores and allowance both start at the given count, floored at 1.
ThreadBudget::ThreadBudget(int cores) : mCores(std::max(1, cores)), mAllowance(std::max(1, cores)) {}

ThreadBudget& ThreadBudget::Process()
{
  // Built on the first call, at the core count of that moment.
  static ThreadBudget budget(available_cores::Count());
  return budget;
}

ThreadBudget::Lease::Lease(Lease&& other) noexcept : mpBudget(other.mpBudget), mCount(other.mCount)
{
  other.mpBudget = nullptr;
  other.mCount = 0;
}

ThreadBudget::Lease& ThreadBudget::Lease::operator=(Lease&& other) noexcept
{
  if (this != &other) {
    // The threads this lease already holds go back before it takes over the other's, so no count
    // is left leased.
    Release();
    mpBudget = other.mpBudget;
    mCount = other.mCount;
    other.mpBudget = nullptr;
    other.mCount = 0;
  }
  return *this;
}

ThreadBudget::Lease::~Lease()
{
  Release();
}

void ThreadBudget::Lease::Release()
{
  if (mpBudget)
    mpBudget->mLeased.fetch_sub(mCount, std::memory_order_acq_rel);
  // Clearing both fields makes any later Release, such as the destructor's after a move, subtract
  // nothing.
  mpBudget = nullptr;
  mCount = 0;
}

ThreadBudget::Lease ThreadBudget::Acquire(int wanted)
{
  const int cap = std::min(std::max(1, wanted), GetAllowance());
  int leased = mLeased.load(std::memory_order_relaxed);
  int count = 1;
  for (;;) {
    // Example: 8 cores, 6 leased and a cap of 4 give 2. With all 8 leased the floor still grants
    // 1, so mLeased can pass the cores. A failed exchange reloads leased, and the count is worked
    // out again.
    count = std::max(1, std::min(cap, GetCores() - leased));
    if (mLeased.compare_exchange_weak(leased, leased + count, std::memory_order_acq_rel))
      break;
  }
  Lease lease;
  lease.mpBudget = this;
  lease.mCount = count;
  return lease;
}

int ThreadBudget::GetAllowance() const
{
  return std::max(1, std::min(mAllowance.load(std::memory_order_relaxed), GetCores()));
}

void ThreadBudget::SetCores(int cores)
{
  cores = std::max(1, cores);
  mCores.store(cores, std::memory_order_relaxed);
  mAllowance.store(cores, std::memory_order_relaxed);
  mQuietReports.store(0, std::memory_order_relaxed);
}

void ThreadBudget::ReportTeam(int size, double waitSeconds, double busySeconds)
{
  // A lone thread never waits for anyone, but its quiet work at an
  // allowance of 1 is what lets the allowance grow again.
  const bool stalled =
    size >= 2 && waitSeconds > STALL_SECONDS && waitSeconds > STALL_FRACTION * busySeconds;
  if (stalled) {
    // Half the team that stalled (rounded up), quickly down to what the
    // machine has free; racing reports may both lower it, which only errs on
    // the careful side.
    const int lowered = (size + 1) / 2;
    int allowance = mAllowance.load(std::memory_order_relaxed);
    // Only lowers the allowance. Example: a stalled team of 5 brings an allowance of 8 down to 3,
    // and leaves an allowance of 2 as it is.
    while (allowance > lowered && !mAllowance.compare_exchange_weak(allowance, lowered, std::memory_order_relaxed)) {
    }
    mQuietReports.store(0, std::memory_order_relaxed);
    return;
  }
  // A team below the allowance says nothing about whether more threads would help.
  if (size < GetAllowance())
    return;
  // fetch_add returns the count before this report. Example: on the fourth quiet report the count
  // resets and the allowance grows by one, unless it is already at the cores.
  if (mQuietReports.fetch_add(1, std::memory_order_relaxed) + 1 >= QUIET_REPORTS_TO_GROW) {
    mQuietReports.store(0, std::memory_order_relaxed);
    int allowance = mAllowance.load(std::memory_order_relaxed);
    while (allowance < GetCores() &&
           !mAllowance.compare_exchange_weak(allowance, allowance + 1, std::memory_order_relaxed)) {
    }
  }
}

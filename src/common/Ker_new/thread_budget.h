#pragma once

#include <atomic>

// The process's allowance of busy threads for parallel painting work. Every
// parallel pass (the painting tick's, the stroke re-render's, a big blend)
// leases the threads it runs, its own included, for as long as it runs, so
// that passes running side by side never keep more threads busy than there
// are cores the process may use (available_cores).
//
// The budget also lowers what it deals out while the machine is busy with
// other programs: a team whose leader had to wait for members that other
// programs' threads had pushed off their cores reports it, and later leases
// get fewer threads; quiet passes let it grow back one thread at a time.
class ThreadBudget
{
public:
  explicit ThreadBudget(int cores);

  // The process's budget, over available_cores::Count().
  static ThreadBudget& Process();

  ThreadBudget(ThreadBudget const&) = delete;
  ThreadBudget& operator=(ThreadBudget const&) = delete;

  // Threads leased by one holder: released when the lease goes.
  class Lease
  {
  public:
    Lease() = default;
    Lease(Lease&& other) noexcept;
    Lease& operator=(Lease&& other) noexcept;
    ~Lease();

    // How many threads the holder may keep busy, itself included (at least 1
    // for a lease from Acquire).
    int GetCount() const { return mCount; }
    // The budget the threads came from; null for an empty lease.
    ThreadBudget* GetBudget() const { return mpBudget; }

  private:
    friend class ThreadBudget;
    void Release();

    ThreadBudget* mpBudget = nullptr;
    int mCount = 0;
  };

  // At most wanted threads (values below 1 count as 1): no more than the
  // cores not leased yet and the current allowance, but always 1, since the
  // caller's own thread runs anyway.
  Lease Acquire(int wanted);

  int GetCores() const { return mCores.load(std::memory_order_relaxed); }
  int GetLeased() const { return mLeased.load(std::memory_order_relaxed); }
  // What a lease may get while the machine seems busy (at most the cores).
  int GetAllowance() const;

  // Changes the cores dealt out (a setting, or a benchmark pinning a count);
  // at least 1. Leases already out keep their threads.
  void SetCores(int cores);

  // How a team of the given size fared: waitSeconds is the time its leader
  // spent waiting for members after finishing its own share, busySeconds the
  // time the whole work took. A long wait halves the allowance from this
  // team's size; quiet work by teams at the allowance raises it step by step.
  void ReportTeam(int size, double waitSeconds, double busySeconds);

  // A wait that counts as stalled: above both this fraction of the work and
  // this many seconds (an item of work left unfinished by a descheduled
  // thread costs a scheduler time slice, milliseconds; ordinary imbalance is
  // far below). Only long waits count: a team that lost some time to one
  // is still faster than a smaller one.
  static constexpr double STALL_FRACTION = 0.5;
  static constexpr double STALL_SECONDS = 0.0001;
  // Quiet reports at the allowance before it grows by one thread.
  static constexpr int QUIET_REPORTS_TO_GROW = 4;

private:
  std::atomic<int> mCores;
  std::atomic<int> mLeased{0};
  std::atomic<int> mAllowance;
  std::atomic<int> mQuietReports{0};
};

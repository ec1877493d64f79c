#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Runs jobs on a few threads and hands them back in the order they were
// added: the caller adds jobs, then takes each in turn with TakeNext, which
// waits for it (running jobs on the calling thread meanwhile) and rethrows
// what it threw. At most `window` jobs run or wait done ahead of the oldest
// one not yet taken, which bounds the memory their results hold.
//
// Each job receives the number of the thread that runs it: 0 for the calling
// thread, 1 to threads - 1 for the others, so a job can use per-thread
// scratch memory. With one thread every job runs inside TakeNext.
class OrderedJobs
{
public:
  using Job = std::function<void(int thread)>;

  OrderedJobs(int threads, int window);
  // Jobs not yet started are dropped; running ones finish first.
  ~OrderedJobs();

  OrderedJobs(OrderedJobs const&) = delete;
  OrderedJobs& operator=(OrderedJobs const&) = delete;

  void Add(Job job);
  // Waits for the oldest job not yet taken and takes it; rethrows its
  // exception. Requires such a job.
  void TakeNext();
  // Jobs added and not yet taken.
  int Pending() const;

private:
  struct Entry
  {
    Job job;
    bool started = false;
    bool done = false;
    std::exception_ptr error;
  };

  void Worker(int thread);
  // The index of a job that may start now, or -1; mMutex held.
  long long Claimable() const;
  // Runs the job at the index (claimed under the lock), then marks it done.
  void Run(std::unique_lock<std::mutex>& lock, long long index, int thread);
  Entry& At(long long index) { return mEntries[static_cast<size_t>(index - mFirst)]; }

  const int mWindow;
  mutable std::mutex mMutex;
  std::condition_variable mChanged;
  std::deque<Entry> mEntries;  // jobs from mFirst (the oldest not taken) on
  long long mFirst = 0;
  long long mNextToStart = 0;
  bool mStopping = false;
  std::vector<std::thread> mThreads;
};

/*
 * Jobs live in a deque indexed from mFirst, and mNextToStart marks the next one to claim. All
 * shared state sits under one mutex, with one condition variable woken on each change. Workers and
 * TakeNext both claim jobs in added order within the window, run them unlocked and record their
 * completion. TakeNext then pops the oldest and rethrows its error.
 */
#include "ordered_jobs.h"

#include <algorithm>

OrderedJobs::OrderedJobs(int threads, int window) : mWindow(std::max(1, window))
{
  // Thread numbers start at 1 because the caller's thread, running jobs inside TakeNext, is 0.
  for (int t = 1; t < threads; ++t)
    mThreads.emplace_back([this, t] { Worker(t); });
}

OrderedJobs::~OrderedJobs()
{
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mStopping = true;
  }
  mChanged.notify_all();
  for (std::thread& t : mThreads)
    t.join();
}

void OrderedJobs::Add(Job job)
{
  {
    std::lock_guard<std::mutex> lock(mMutex);
    Entry entry;
    entry.job = std::move(job);
    mEntries.push_back(std::move(entry));
  }
  mChanged.notify_all();
}

int OrderedJobs::Pending() const
{
  std::lock_guard<std::mutex> lock(mMutex);
  return static_cast<int>(mEntries.size());
}

long long OrderedJobs::Claimable() const
{
  const long long added = mFirst + static_cast<long long>(mEntries.size());
  // With mFirst 5 and a window of 3, jobs 5 to 7 may start, and job 8 waits until job 5 is taken.
  if (mNextToStart < added && mNextToStart < mFirst + mWindow)
    return mNextToStart;
  return -1;
}

void OrderedJobs::Run(std::unique_lock<std::mutex>& lock, long long index, int thread)
{
  At(index).started = true;
  ++mNextToStart;
  Job job = std::move(At(index).job);
  lock.unlock();
  std::exception_ptr error;
  try {
    job(thread);
  } catch (...) {
    error = std::current_exception();
  }
  job = nullptr;
  lock.lock();
  At(index).done = true;
  At(index).error = error;
  mChanged.notify_all();
}

void OrderedJobs::Worker(int thread)
{
  std::unique_lock<std::mutex> lock(mMutex);
  for (;;) {
    mChanged.wait(lock, [this] { return mStopping || Claimable() >= 0; });
    if (mStopping)
      return;
    Run(lock, Claimable(), thread);
  }
}

void OrderedJobs::TakeNext()
{
  std::unique_lock<std::mutex> lock(mMutex);
  if (mEntries.empty())
    return;
  while (!mEntries.front().done) {
    const long long index = Claimable();
    if (index >= 0)
      Run(lock, index, 0);
    else
      mChanged.wait(lock);
  }
  std::exception_ptr error = mEntries.front().error;
  mEntries.pop_front();
  ++mFirst;
  lock.unlock();
  // The window moved: a waiting thread may start the next job.
  mChanged.notify_all();
  if (error)
    std::rethrow_exception(error);
}

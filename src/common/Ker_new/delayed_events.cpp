/*
 * Runs posted functions on the owner's cycle through two holders. One is a single replaceable
 * slot, which runs a post at once while it or a blocker is being processed. The other is a FIFO
 * queue, which runs a post at once only when it is marked immediate. Scoped guards reset the state
 * even when a function throws.
 */
#include "delayed_events.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "scoped_guard.h"

bool DelayedBase::IsBusy() const
{
  if (mProcessing)
    return true;
  return std::any_of(mBlockers.begin(), mBlockers.end(),
                     [](DelayedBase const* b) { return b->mProcessing; });
}

void DelayedEvent::Set(Function f)
{
  if (IsBusy()) {
    f();
    return;
  }
  mFunction = std::move(f);
  mPending = true;
}

bool DelayedEvent::Process()
{
  if (!mPending)
    return false;
  mProcessing = true;
  ScopedGuard guard([this] {
    mProcessing = false;
    mPending = false;
  });
  mFunction();
  return true;
}

void DelayedEvents::Add(Function f, bool immediate)
{
  if (immediate && IsBusy())
    f();
  else if (mProcessing)
    mSecondList.push_back(std::move(f));
  else
    mQueue.push_back(std::move(f));
}

void DelayedEvents::Process()
{
  mProcessing = true;
  // Also after a throw: the rest of the queue stays for the next run, and
  // what was posted meanwhile goes behind it.
  ScopedGuard outer([this] {
    mProcessing = false;
    std::move(mSecondList.begin(), mSecondList.end(), std::back_inserter(mQueue));
    mSecondList.clear();
  });
  while (!mQueue.empty()) {
    // Popping in a guard removes the front after it returns or throws, so a throwing function is
    // not run again on the next Process.
    ScopedGuard inner([this] { mQueue.pop_front(); });
    mQueue.front()();
  }
}

#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include <boost/function.hpp>

// Deferred execution on the owner's cycle. Code that must not touch the
// painting core when it is called posts a function; the owner runs it where
// it calls Process (the painting tick, the palette update).
//
// One thread only: posting and processing happen on the owner's thread.
class DelayedBase
{
public:
  using Function = boost::function<void()>;

  // Blockers are other events during whose processing a post to this one is
  // not deferred but run at once. Set up once by the owner; not owned.
  void AddBlocker(DelayedBase const* blocker) { mBlockers.push_back(blocker); }

  // True while this event, or any of its blockers, is being processed.
  bool IsBusy() const;

  bool mProcessing = false;
  std::vector<DelayedBase const*> mBlockers;
  std::string mName;  // identification only

protected:
  explicit DelayedBase(std::string name) : mName(std::move(name)) {}
  ~DelayedBase() = default;
};

// A single slot: at most one function waits, and a newer post replaces it.
class DelayedEvent : public DelayedBase
{
public:
  explicit DelayedEvent(std::string name) : DelayedBase(std::move(name)) {}

  // While busy the function runs at once, nested in the run under way, and
  // the slot is left alone; otherwise it replaces the waiting one.
  void Set(Function f);

  // Runs the waiting function; returns whether there was one. The flags are
  // cleared also when the function throws.
  bool Process();

  bool mPending = false;
  Function mFunction;  // kept after it ran until a post replaces it
};

// A first-in-first-out queue of functions.
class DelayedEvents : public DelayedBase
{
public:
  explicit DelayedEvents(std::string name) : DelayedBase(std::move(name)) {}

  // immediate: run f at once when the queue or one of its blockers is being
  // processed. Without it, a post made during this queue's run waits for the
  // next run; an immediate post made while nothing relevant runs is queued.
  void Add(Function f, bool immediate);

  // Runs the queue in order, each function removed after it returned or
  // threw. What was posted during the run then joins the back of the queue.
  void Process();

  bool Empty() const { return mQueue.empty(); }
  std::size_t Size() const { return mQueue.size(); }

  std::deque<Function> mQueue;
  std::deque<Function> mSecondList;  // posts made while this queue runs
};

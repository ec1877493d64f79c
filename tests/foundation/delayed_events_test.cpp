#include <stdexcept>
#include <string>
#include <vector>

#include <boost/function.hpp>
#include <gtest/gtest.h>

#include "delayed_events.h"

namespace {

using Log = std::vector<std::string>;

// A function that appends its name to the log when it runs.
DelayedBase::Function Note(Log& log, std::string name)
{
  return [&log, name] { log.push_back(name); };
}

// The two ways a posted function fails when it runs.
struct FailingCase
{
  const char* name;
  DelayedBase::Function f;
  bool badFunctionCall;
};

const std::vector<FailingCase>& FailingCases()
{
  static const std::vector<FailingCase> cases = {
    {"throws", [] { throw std::runtime_error("boom"); }, false},
    {"empty function", DelayedBase::Function(), true},
  };
  return cases;
}

// Expects process() to pass on the failure of the case's function.
template <typename Process>
void ExpectFailure(FailingCase const& c, Process process)
{
  if (c.badFunctionCall)
    EXPECT_THROW(process(), boost::bad_function_call);
  else
    EXPECT_THROW(process(), std::runtime_error);
}

}  // namespace

// ---- Single slot ----

TEST(DelayedEvent, NewerPostReplacesPendingOneAndRunsOnce)
{
  DelayedEvent event("");
  Log log;
  EXPECT_FALSE(event.Process());

  event.Set(Note(log, "first"));
  event.Set(Note(log, "second"));
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(event.mPending);

  EXPECT_TRUE(event.Process());
  EXPECT_EQ(log, (Log{"second"}));
  EXPECT_FALSE(event.mPending);
  EXPECT_FALSE(event.mProcessing);
  EXPECT_FALSE(event.Process());
  EXPECT_EQ(log, (Log{"second"}));
  // The function stays stored after it ran.
  EXPECT_FALSE(event.mFunction.empty());
}

TEST(DelayedEvent, PostFromInsideItsOwnRunRunsNestedAndLeavesSlotIdle)
{
  DelayedEvent event("");
  Log log;
  event.Set([&] {
    EXPECT_TRUE(event.mProcessing);
    log.push_back("outer begin");
    event.Set(Note(log, "inner"));
    log.push_back("outer end");
  });
  EXPECT_TRUE(event.Process());
  EXPECT_EQ(log, (Log{"outer begin", "inner", "outer end"}));
  EXPECT_FALSE(event.mPending);
  EXPECT_FALSE(event.Process());
  EXPECT_EQ(log.size(), 3u);
}

TEST(DelayedEvent, PostRunsAtOnceOnlyWhileABlockerIsProcessed)
{
  DelayedEvent event("");
  DelayedEvent blockerSlot("");
  DelayedEvents blockerQueue("");
  event.AddBlocker(&blockerSlot);
  event.AddBlocker(&blockerQueue);
  Log log;

  // Idle blockers: the post is deferred.
  event.Set(Note(log, "deferred"));
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(event.mPending);

  // Inside either blocker's run: at once, and the waiting function is kept.
  blockerSlot.Set([&] { event.Set(Note(log, "from slot")); });
  blockerSlot.Process();
  blockerQueue.Add([&] { event.Set(Note(log, "from queue")); }, false);
  blockerQueue.Process();
  EXPECT_EQ(log, (Log{"from slot", "from queue"}));
  EXPECT_TRUE(event.mPending);

  EXPECT_TRUE(event.Process());
  EXPECT_EQ(log, (Log{"from slot", "from queue", "deferred"}));
}

TEST(DelayedEvent, FailingFunctionLeavesFlagsCleared)
{
  for (auto const& c : FailingCases()) {
    SCOPED_TRACE(c.name);
    DelayedEvent event("");
    event.Set(c.f);
    ExpectFailure(c, [&] { event.Process(); });
    EXPECT_FALSE(event.mProcessing);
    EXPECT_FALSE(event.mPending);
    EXPECT_FALSE(event.Process());
  }
}

TEST(DelayedEvent, EmptyFunctionPostedWhileBusyFailsAtOnceAndKeepsSlot)
{
  DelayedEvent event("");
  Log log;
  bool threw = false;
  event.Set([&] {
    try {
      event.Set(DelayedBase::Function());
    } catch (boost::bad_function_call const&) {
      threw = true;
    }
    log.push_back("ran");
  });
  EXPECT_TRUE(event.Process());
  EXPECT_TRUE(threw);
  EXPECT_EQ(log, (Log{"ran"}));
  EXPECT_FALSE(event.mFunction.empty());
}

// ---- Queue ----

TEST(DelayedEvents, RunsInOrderAndDefersPostsMadeDuringTheRun)
{
  DelayedEvents queue("");
  Log log;
  queue.Add([&] {
    EXPECT_TRUE(queue.mProcessing);
    log.push_back("one");
    queue.Add(Note(log, "three"), false);
    queue.Add(Note(log, "four"), true);
    log.push_back("one end");
  }, false);
  queue.Add(Note(log, "two"), false);

  queue.Process();
  EXPECT_EQ(log, (Log{"one", "four", "one end", "two"}));
  EXPECT_FALSE(queue.mProcessing);
  EXPECT_TRUE(queue.mSecondList.empty());
  ASSERT_EQ(queue.Size(), 1u);

  // What was posted during the run comes before what is posted after it.
  log.clear();
  queue.Add(Note(log, "after"), false);
  queue.Process();
  EXPECT_EQ(log, (Log{"three", "after"}));
  EXPECT_TRUE(queue.Empty());
}

TEST(DelayedEvents, NestedPostsKeepTheirOrder)
{
  DelayedEvents queue("");
  Log log;
  queue.Add([&] {
    log.push_back("a");
    // An immediate post runs at once, and so does an immediate post made
    // from inside it; a plain post from inside it waits for the next run.
    queue.Add([&] {
      log.push_back("a.1");
      queue.Add(Note(log, "a.1.1"), true);
      queue.Add([&] {
        log.push_back("a.1.2");
        queue.Add(Note(log, "a.1.2.1"), false);
      }, false);
    }, true);
    queue.Add(Note(log, "a.2"), false);
  }, false);
  queue.Add(Note(log, "b"), false);

  queue.Process();
  EXPECT_EQ(log, (Log{"a", "a.1", "a.1.1", "b"}));
  log.clear();
  queue.Process();
  EXPECT_EQ(log, (Log{"a.1.2", "a.2"}));
  log.clear();
  queue.Process();
  EXPECT_EQ(log, (Log{"a.1.2.1"}));
  EXPECT_TRUE(queue.Empty());
}

TEST(DelayedEvents, ImmediatePostOnIdleQueueIsQueued)
{
  DelayedEvents queue("");
  DelayedEvent blocker("");
  queue.AddBlocker(&blocker);
  Log log;
  queue.Add(Note(log, "x"), true);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(queue.Size(), 1u);
  queue.Process();
  EXPECT_EQ(log, (Log{"x"}));
}

// The canvas widget's set-up: the mid-loop queue is blocked by the pre-loop
// queue and by the single-slot input events.
TEST(DelayedEvents, PostFromInsideABlockerRunsAtOnceOnlyWhenImmediate)
{
  DelayedEvents preLoop("");
  DelayedEvent mouseMove("");
  DelayedEvents midLoop("");
  midLoop.AddBlocker(&preLoop);
  midLoop.AddBlocker(&mouseMove);
  Log log;

  preLoop.Add([&] {
    midLoop.Add(Note(log, "pre immediate"), true);
    midLoop.Add(Note(log, "pre queued"), false);
  }, false);
  mouseMove.Set([&] {
    midLoop.Add(Note(log, "move immediate"), true);
    midLoop.Add(Note(log, "move queued"), false);
  });
  preLoop.Process();
  mouseMove.Process();

  EXPECT_EQ(log, (Log{"pre immediate", "move immediate"}));
  // The mid-loop queue itself was not running, so the plain posts are on
  // its main queue, not in its second list.
  EXPECT_EQ(midLoop.Size(), 2u);
  EXPECT_TRUE(midLoop.mSecondList.empty());
  EXPECT_FALSE(midLoop.IsBusy());

  log.clear();
  midLoop.Process();
  EXPECT_EQ(log, (Log{"pre queued", "move queued"}));
}

TEST(DelayedEvents, FailingFunctionIsDroppedAndTheRestRunsNextTime)
{
  for (auto const& c : FailingCases()) {
    SCOPED_TRACE(c.name);
    DelayedEvents queue("");
    Log log;
    queue.Add([&] {
      log.push_back("one");
      queue.Add(Note(log, "posted during failed run"), false);
    }, false);
    queue.Add(c.f, false);
    queue.Add(Note(log, "three"), false);

    ExpectFailure(c, [&] { queue.Process(); });
    EXPECT_FALSE(queue.mProcessing);
    EXPECT_TRUE(queue.mSecondList.empty());
    EXPECT_EQ(log, (Log{"one"}));

    log.clear();
    queue.Process();
    EXPECT_EQ(log, (Log{"three", "posted during failed run"}));
    EXPECT_TRUE(queue.Empty());
  }
}

TEST(DelayedEvents, FailureInsideAnImmediatePostReachesThePosterAndTheQueueRecovers)
{
  DelayedEvents queue("");
  Log log;
  queue.Add([&] {
    queue.Add([] { throw std::runtime_error("inner"); }, true);
    log.push_back("not reached");
  }, false);
  queue.Add(Note(log, "two"), false);
  EXPECT_THROW(queue.Process(), std::runtime_error);
  EXPECT_FALSE(queue.mProcessing);
  EXPECT_TRUE(log.empty());
  queue.Process();
  EXPECT_EQ(log, (Log{"two"}));
}

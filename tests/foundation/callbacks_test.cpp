/*
 * Tests three small foundation helpers. Callbacks calls its registered listeners in order with the
 * arguments given to Process, and mProcessing is set only while that walk runs. ScopedGuard runs a
 * function when its scope ends, and Singleton hands out one shared instance per type. For
 * Callbacks, the tests pin the call order, that the flag is cleared after an exception, and that
 * listeners added during a run wait for the next Process.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "callbacks.h"
#include "scoped_guard.h"
#include "singleton.h"

TEST(Callbacks, EmptyListCallsNothingAndClearsFlag)
{
  Callbacks<int> list;
  // Even with no listeners, Process must leave mProcessing false.
  list.Process(3);
  EXPECT_FALSE(list.mProcessing);
}

TEST(Callbacks, ListenersRunInRegistrationOrderWithSameArgsAndSeeProcessingFlag)
{
  Callbacks<int, std::string const&> list;
  std::vector<std::string> calls;
  for (char name : {'a', 'b', 'c'})
    list.Add([&, name](int v, std::string const& s) {
      EXPECT_TRUE(list.mProcessing);
      calls.push_back(std::string(1, name) + std::to_string(v) + s);
    });
  list.Process(7, "x");
  EXPECT_EQ(calls, (std::vector<std::string>{"a7x", "b7x", "c7x"}));
  EXPECT_FALSE(list.mProcessing);
}

TEST(Callbacks, ThrowingListenerStopsTheWalkAndClearsFlag)
{
  struct Case
  {
    const char* name;
    std::function<void()> second;
    bool expectBadFunctionCall;
  };
  // Both cases end the walk at the second listener. Calling an empty std::function throws
  // std::bad_function_call.
  const std::vector<Case> cases = {
    {"listener throws", [] { throw std::runtime_error("boom"); }, false},
    {"empty listener", std::function<void()>(), true},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    Callbacks<> list;
    std::vector<int> ran;
    list.Add([&] { ran.push_back(1); });
    list.Add(c.second);
    list.Add([&] { ran.push_back(3); });
    if (c.expectBadFunctionCall)
      EXPECT_THROW(list.Process(), std::bad_function_call);
    else
      EXPECT_THROW(list.Process(), std::runtime_error);
    // Only the first listener ran; the third is skipped once the second throws.
    EXPECT_EQ(ran, std::vector<int>{1});
    EXPECT_FALSE(list.mProcessing);
  }
}

TEST(Callbacks, ListenerAddedDuringRunIsNotCalledUntilNextRun)
{
  Callbacks<> list;
  int late = 0;
  int early = 0;
  // Enough registrations to force the vector to reallocate during the run.
  list.Add([&] {
    ++early;
    for (int i = 0; i < 64; ++i)
      list.Add([&] { ++late; });
  });
  // The first Process calls only the one listener present when it began, so late stays 0. The
  // second Process calls all 65 listeners.
  list.Process();
  EXPECT_EQ(early, 1);
  EXPECT_EQ(late, 0);
  list.Process();
  EXPECT_EQ(early, 2);
  EXPECT_EQ(late, 64);
}

TEST(ScopedGuard, RunsOnNormalExitAndWhileExceptionPasses)
{
  int runs = 0;
  {
    ScopedGuard g([&] { ++runs; });
  }
  EXPECT_EQ(runs, 1);
  // The guard's destructor runs during stack unwinding, before the catch block is reached.
  try {
    ScopedGuard g([&] { ++runs; });
    throw std::runtime_error("x");
  } catch (std::runtime_error const&) {
  }
  EXPECT_EQ(runs, 2);
}

TEST(Singleton, ReturnsTheSameObject)
{
  struct Thing
  {
    int value = 0;
  };
  // Repeated GetInstance calls return the same pointer, and a value written through one pointer is
  // seen through the others.
  Thing* a = Singleton<Thing>::GetInstance();
  a->value = 5;
  EXPECT_EQ(Singleton<Thing>::GetInstance(), a);
  EXPECT_EQ(Singleton<Thing>::GetInstance()->value, 5);
}

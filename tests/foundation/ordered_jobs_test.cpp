#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ordered_jobs.h"
#include "test_wait.h"

// Jobs are taken in the order they were added, whatever thread ran them and
// however long each took.
TEST(OrderedJobs, TakenInOrderOnEveryThreadCount)
{
  for (int threads : {1, 2, 4}) {
    SCOPED_TRACE(threads);
    std::vector<int> results(40, -1);
    std::vector<int> ranOn(40, -1);
    std::vector<int> taken;
    {
      OrderedJobs work(threads, 2 * threads);
      for (int i = 0; i < 40; ++i)
        work.Add([&, i](int thread) {
          std::this_thread::sleep_for(std::chrono::microseconds((i * 7919) % 500));
          results[static_cast<size_t>(i)] = i * i;
          ranOn[static_cast<size_t>(i)] = thread;
        });
      for (int i = 0; i < 40; ++i) {
        work.TakeNext();
        // Taken means done.
        EXPECT_EQ(results[static_cast<size_t>(i)], i * i);
        taken.push_back(i);
      }
      EXPECT_EQ(work.Pending(), 0);
    }
    for (int t : ranOn) {
      EXPECT_GE(t, 0);
      EXPECT_LT(t, threads);
    }
  }
}

// No more than the window of jobs runs or waits ahead of the oldest not taken.
TEST(OrderedJobs, WindowBoundsTheWorkAhead)
{
  std::atomic<int> started{0};
  OrderedJobs work(4, 3);
  for (int i = 0; i < 12; ++i)
    work.Add([&](int) { ++started; });
  // The window fills, then a while longer shows that nothing more starts.
  EXPECT_TRUE(WaitUntil([&started] { return started.load() >= 3; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_LE(started.load(), 3);
  work.TakeNext();
  EXPECT_TRUE(WaitUntil([&started] { return started.load() >= 4; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_LE(started.load(), 4);
  for (int i = 1; i < 12; ++i)
    work.TakeNext();
  EXPECT_EQ(started.load(), 12);
}

// A job's exception comes out where it is taken; the jobs before it are
// taken normally, and destroying the rest waits for what still runs.
TEST(OrderedJobs, ExceptionsComeOutInOrder)
{
  std::atomic<int> finished{0};
  {
    OrderedJobs work(3, 6);
    for (int i = 0; i < 8; ++i)
      work.Add([&, i](int) {
        if (i == 2)
          throw std::runtime_error("job 2");
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ++finished;
      });
    work.TakeNext();
    work.TakeNext();
    try {
      work.TakeNext();
      ADD_FAILURE() << "nothing thrown";
    } catch (std::runtime_error const& e) {
      EXPECT_STREQ(e.what(), "job 2");
    }
  }
  EXPECT_GE(finished.load(), 2);
  EXPECT_LE(finished.load(), 7);
}

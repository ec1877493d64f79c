// The thread budget and the teams that painting passes run on: leases never
// deal out more threads than there are cores, the allowance falls after a
// stalled team and grows back, and a team's jobs hand every item to exactly
// one member, whoever takes part.

#include <atomic>
#include <chrono>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "shared_work.h"
#include "thread_budget.h"
#include "work_team.h"
#include "test_wait.h"

TEST(ThreadBudget, LeasesNeverExceedTheCoresButAlwaysGiveOne)
{
  ThreadBudget budget(6);
  struct Step
  {
    int wanted;
    int expected;
  };
  // Taken one after another and all held: 4, then the 2 left, then only the
  // caller's own thread.
  const Step steps[] = {{4, 4}, {5, 2}, {3, 1}, {0, 1}, {-2, 1}};
  std::vector<ThreadBudget::Lease> held;
  int leased = 0;
  for (Step const& s : steps) {
    held.push_back(budget.Acquire(s.wanted));
    EXPECT_EQ(held.back().GetCount(), s.expected) << "wanted " << s.wanted;
    leased += s.expected;
    EXPECT_EQ(budget.GetLeased(), leased);
  }
  held.clear();
  EXPECT_EQ(budget.GetLeased(), 0);
  EXPECT_EQ(budget.Acquire(100).GetCount(), 6);

  // A moved lease is released once.
  ThreadBudget::Lease a = budget.Acquire(3);
  ThreadBudget::Lease b = std::move(a);
  EXPECT_EQ(a.GetCount(), 0);
  EXPECT_EQ(budget.GetLeased(), 3);
  b = budget.Acquire(2);
  EXPECT_EQ(budget.GetLeased(), 2);
}

// Passes on two threads at once (the painting tick and the stroke re-render)
// never hold more than the cores between them, beyond the one thread each
// always gets.
TEST(ThreadBudget, PassesSideBySideShareTheCores)
{
  ThreadBudget budget(4);
  std::atomic<int> worst{0};
  std::atomic<bool> stop{false};
  std::atomic<int> passes[2] = {{0}, {0}};
  auto pass = [&](int which) {
    while (!stop.load()) {
      ++passes[which];
      const ThreadBudget::Lease lease = budget.Acquire(3);
      const int held = budget.GetLeased();
      int seen = worst.load();
      while (held > seen && !worst.compare_exchange_weak(seen, held)) {
      }
      EXPECT_GE(lease.GetCount(), 1);
    }
  };
  std::thread a(pass, 0), b(pass, 1);
  // Both sides busy many times over, however the threads are scheduled.
  EXPECT_TRUE(WaitUntil([&passes] { return passes[0].load() >= 200 && passes[1].load() >= 200; }));
  stop = true;
  a.join();
  b.join();
  EXPECT_LE(worst.load(), 4 + 1);
  EXPECT_EQ(budget.GetLeased(), 0);
}

TEST(ThreadBudget, AllowanceHalvesAfterAStallAndGrowsBackWhenQuiet)
{
  ThreadBudget budget(8);
  EXPECT_EQ(budget.GetAllowance(), 8);
  // Ordinary waits, short or small beside the work, change nothing.
  budget.ReportTeam(8, 0.00005, 0.0001);
  budget.ReportTeam(8, 0.0002, 0.01);
  EXPECT_EQ(budget.GetAllowance(), 8);

  budget.ReportTeam(8, 0.002, 0.005);
  EXPECT_EQ(budget.GetAllowance(), 8);

  budget.ReportTeam(8, 0.004, 0.005);
  EXPECT_EQ(budget.GetAllowance(), 4);
  EXPECT_EQ(budget.Acquire(8).GetCount(), 4);
  budget.ReportTeam(4, 0.004, 0.005);
  EXPECT_EQ(budget.GetAllowance(), 2);
  budget.ReportTeam(2, 0.004, 0.005);
  EXPECT_EQ(budget.GetAllowance(), 1);

  // Quiet work at the allowance, by lone threads too, lets it grow again.
  for (int round = 0; round < 3; ++round) {
    const int before = budget.GetAllowance();
    for (int i = 0; i < ThreadBudget::QUIET_REPORTS_TO_GROW - 1; ++i)
      budget.ReportTeam(before, 0.0, 0.001);
    EXPECT_EQ(budget.GetAllowance(), before);
    budget.ReportTeam(before, 0.0, 0.001);
    EXPECT_EQ(budget.GetAllowance(), before + 1);
  }
  // Teams below the allowance say nothing about it.
  for (int i = 0; i < 2 * ThreadBudget::QUIET_REPORTS_TO_GROW; ++i)
    budget.ReportTeam(2, 0.0, 0.001);
  EXPECT_EQ(budget.GetAllowance(), 4);

  budget.SetCores(3);
  EXPECT_EQ(budget.GetCores(), 3);
  EXPECT_EQ(budget.GetAllowance(), 3);
}

// Every item of a job is claimed by exactly one member; members are numbered
// below the team's size; the leader is member 0 and always takes part.
TEST(WorkTeam, EveryItemOnceWhoeverTakesPart)
{
  for (int size : {1, 2, 3, 8, 13}) {
    WorkTeam team(size);
    ASSERT_EQ(team.GetSize(), size);
    EXPECT_EQ(WorkTeam::Current(), &team);
    for (int job = 0; job < 50; ++job) {
      const int items = 1 + job * 37;
      std::vector<std::atomic<int>> claimed(static_cast<std::size_t>(items));
      std::vector<std::atomic<int>> members(static_cast<std::size_t>(size));
      std::atomic<int> next{0};
      team.Run([&](int member) {
        ASSERT_GE(member, 0);
        ASSERT_LT(member, size);
        members[static_cast<std::size_t>(member)].fetch_add(1);
        for (int i; (i = next.fetch_add(1)) < items;)
          claimed[static_cast<std::size_t>(i)].fetch_add(1);
      });
      for (int i = 0; i < items; ++i)
        ASSERT_EQ(claimed[static_cast<std::size_t>(i)].load(), 1) << "size " << size << " item " << i;
      EXPECT_EQ(members[0].load(), 1);
      for (int m = 1; m < size; ++m)
        EXPECT_LE(members[static_cast<std::size_t>(m)].load(), 1) << "a helper took one job twice";
    }
  }
  EXPECT_EQ(WorkTeam::Current(), nullptr);
}

// A team inside a team's lifetime (not inside a job) is the current one
// until it ends.
TEST(WorkTeam, InnerTeamIsCurrentUntilItEnds)
{
  WorkTeam outer(3);
  {
    WorkTeam inner(5);
    EXPECT_EQ(WorkTeam::Current(), &inner);
    std::atomic<int> sum{0};
    std::atomic<int> next{0};
    inner.Run([&](int) {
      for (int i; (i = next.fetch_add(1)) < 1000;)
        sum.fetch_add(i);
    });
    EXPECT_EQ(sum.load(), 999 * 1000 / 2);
  }
  EXPECT_EQ(WorkTeam::Current(), &outer);
  std::atomic<int> next{0};
  std::atomic<int> count{0};
  outer.Run([&](int member) {
    EXPECT_LT(member, 3);
    for (int i; (i = next.fetch_add(1)) < 100;)
      count.fetch_add(1);
  });
  EXPECT_EQ(count.load(), 100);
}

// An exception of the leader's or a helper's part comes out of Run once
// every member is done, and the team goes on working afterwards.
TEST(WorkTeam, ExceptionsComeOutAfterEveryMemberIsDone)
{
  WorkTeam team(4);
  for (int thrower : {0, 1}) {
    std::atomic<int> next{0};
    std::atomic<int> running{0};
    std::atomic<int> afterReturn{0};
    bool thrown = false;
    try {
      team.Run([&](int member) {
        running.fetch_add(1);
        for (int i; (i = next.fetch_add(1)) < 4000;) {
          if (i == 2000 && (thrower == 0 ? member == 0 : true))
            throw std::runtime_error("item 2000");
        }
        running.fetch_sub(1);
      });
    } catch (std::runtime_error const& e) {
      thrown = true;
      EXPECT_STREQ(e.what(), "item 2000");
      afterReturn = running.load();
    }
    // Member 0 claims item 2000 only if it gets there first; then a helper
    // throws it, or nobody does when the leader's own part must throw.
    if (thrower == 1) {
      EXPECT_TRUE(thrown);
    }
    // Whoever threw left its count up; nobody else is still running.
    EXPECT_LE(afterReturn.load(), 1);
  }
  std::atomic<int> next{0};
  std::atomic<int> count{0};
  team.Run([&](int) {
    for (int i; (i = next.fetch_add(1)) < 500;)
      count.fetch_add(1);
  });
  EXPECT_EQ(count.load(), 500);
}

// A member kept off its core for longer than the work takes makes the
// leader wait: the team's report lowers the budget's allowance.
TEST(WorkTeam, StalledTeamLowersTheAllowance)
{
  ThreadBudget budget(4);
  {
    WorkTeam team(budget.Acquire(4));
    ASSERT_EQ(team.GetSize(), 4);
    std::atomic<bool> helperIn{false};
    team.Run([&](int member) {
      if (member == 0) {
        // The leader's own part lasts until a helper has joined (or the
        // wait limit passes).
        const auto start = std::chrono::steady_clock::now();
        while (!helperIn.load() && std::chrono::steady_clock::now() - start < std::chrono::milliseconds(kWaitLimitMs))
          std::this_thread::yield();
        return;
      }
      helperIn = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    });
    ASSERT_TRUE(helperIn.load());
    EXPECT_GT(team.GetWaitSeconds(), 0.01);
    EXPECT_GE(team.GetHelperJoins(), 1);
  }
  EXPECT_EQ(budget.GetLeased(), 0);
  EXPECT_EQ(budget.GetAllowance(), 2);
}

// Teams led from several threads at once each get their own helpers.
TEST(WorkTeam, LeadersOnSeveralThreads)
{
  std::vector<std::thread> leaders;
  std::atomic<long> total{0};
  for (int t = 0; t < 3; ++t)
    leaders.emplace_back([&] {
      WorkTeam team(3);
      for (int job = 0; job < 200; ++job) {
        std::atomic<int> next{0};
        team.Run([&](int) {
          for (int i; (i = next.fetch_add(1)) < 64;)
            total.fetch_add(1);
        });
      }
    });
  for (std::thread& t : leaders)
    t.join();
  EXPECT_EQ(total.load(), 3L * 200 * 64);
}

// Shared work (a blend, a composition, a view update) reached from anywhere:
// every index once in every form, the current team reused between its jobs,
// and no second job started from inside one (the calling member works
// alone).
TEST(SharedWork, EveryIndexOnceOnTheTeamItFinds)
{
  struct Case
  {
    char const* name;
    int outer;  // size of a team the caller leads, 0 for none
    int pinned;
    int wanted;
    int expectedSize;
  };
  const Case cases[] = {
    {"alone", 0, 0, 1, 1},         {"pinned", 0, 3, 0, 3},
    {"current team", 4, 0, 9, 4},  {"current team, small work", 4, 0, 1, 1},
    {"pinned beside a team", 4, 2, 0, 2},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<WorkTeam> outer;
    if (c.outer > 0)
      outer.emplace(c.outer);
    for (long count : {0L, 1L, 7L, 1000L}) {
      SharedWork work(c.pinned, c.wanted);
      EXPECT_EQ(work.GetSize(), c.expectedSize);
      std::vector<std::atomic<int>> chunks(static_cast<std::size_t>(count));
      std::vector<std::atomic<int>> each(static_cast<std::size_t>(count));
      std::vector<std::atomic<int>> bands(static_cast<std::size_t>(count));
      work.ForChunks(count, 3, [&](long begin, long end) {
        for (long i = begin; i < end; ++i)
          chunks[static_cast<std::size_t>(i)].fetch_add(1);
      });
      work.ForEach(count, [&](long i) { each[static_cast<std::size_t>(i)].fetch_add(1); });
      work.ForBands(count, [&](long begin, long end) {
        for (long i = begin; i < end; ++i)
          bands[static_cast<std::size_t>(i)].fetch_add(1);
      });
      for (long i = 0; i < count; ++i) {
        ASSERT_EQ(chunks[static_cast<std::size_t>(i)].load(), 1) << count << " " << i;
        ASSERT_EQ(each[static_cast<std::size_t>(i)].load(), 1) << count << " " << i;
        ASSERT_EQ(bands[static_cast<std::size_t>(i)].load(), 1) << count << " " << i;
      }
    }
  }
}

TEST(SharedWork, InsideAJobEveryMemberWorksAlone)
{
  WorkTeam team(4);
  std::atomic<long> sum{0};
  std::atomic<int> sizes{0};
  team.Run([&](int) {
    SharedWork inner(0, 8);
    sizes.fetch_add(inner.GetSize());
    inner.ForEach(100, [&](long i) { sum.fetch_add(i); });
  });
  // Each member that took part counted 0 .. 99 once, on its own.
  EXPECT_EQ(sum.load() % (99 * 100 / 2), 0);
  EXPECT_GE(sum.load(), 99 * 100 / 2);
  EXPECT_EQ(sum.load() / (99 * 100 / 2), sizes.load());
}

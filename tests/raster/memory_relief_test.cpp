#include <new>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "actions.h"
#include "memory_manager.h"
#include "system_memory.h"

namespace
{
struct CountedAction : Action
{
  CountedAction(int id, std::vector<int>* deleted) : mId(id), mpDeleted(deleted) {}
  ~CountedAction() override { mpDeleted->push_back(mId); }
  void Undo() override {}
  void Redo() override {}
  void PrintName() override {}
  int GetType() const override { return -1; }
  int WorksOnLayerWithId() const override { return -1; }
  int mId;
  std::vector<int>* mpDeleted;
};

// A history filled directly with numbered steps.
struct TestActions : Actions
{
  TestActions(int count, int current)
  {
    for (int i = 0; i < count; ++i)
      mActions.emplace_back(new CountedAction(i, &mDeleted));
    mCurrent = current;
  }
  // The steps report into mDeleted, so they go before it does.
  ~TestActions() override { mActions.clear(); }
  std::vector<int> Ids() const
  {
    std::vector<int> ids;
    for (auto const& a : mActions)
      ids.push_back(static_cast<CountedAction const*>(a.get())->mId);
    return ids;
  }
  std::vector<int> mDeleted;
};

// Registers a history for one test and leaves the manager empty afterwards.
struct Registered
{
  explicit Registered(Actions* a) { MemoryManager::GetInstance()->SetActions(a); }
  ~Registered() { MemoryManager::GetInstance()->SetActions(nullptr); }
};
} // namespace

TEST(MemoryRelief, FreeOldestDropsTheOldestFifthBelowTheCurrentStep)
{
  struct Case
  {
    int count, current;
    int dropped; // 0: nothing, and the answer is false
  };
  const Case cases[] = {
    {100, 99, 20}, {7, 6, 1}, {8, 7, 2}, {3, 2, 1}, {10, 9, 2}, {4, 3, 1},
    {10, 1, 0},    // most steps are redo steps
    {10, 3, 2},    // k = 2, within the current index
    {20, 2, 2},    // k = 4 limited to the current index
    {1, 0, 0},     {0, -1, 0}, {2, 1, 0}, {5, -1, 0},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.count << " steps, current " << c.current);
    TestActions history(c.count, c.current);
    EXPECT_EQ(history.FreeOldest(), c.dropped > 0);
    EXPECT_EQ(history.GetCount(), c.count - c.dropped);
    EXPECT_EQ(history.GetCurrentIndex(), c.current - c.dropped);
    std::vector<int> expectedDeleted, expectedKept;
    for (int i = 0; i < c.count; ++i)
      (i < c.dropped ? expectedDeleted : expectedKept).push_back(i);
    EXPECT_EQ(history.mDeleted, expectedDeleted);
    EXPECT_EQ(history.Ids(), expectedKept);
  }

  // Three steps: one freeing leaves current 1, and then nothing more goes.
  TestActions history(3, 2);
  EXPECT_TRUE(history.FreeOldest());
  EXPECT_EQ(history.GetCurrentIndex(), 1);
  EXPECT_FALSE(history.FreeOldest());
  EXPECT_EQ(history.Ids(), (std::vector<int>{1, 2}));
}

TEST(MemoryRelief, FreeMemoryNeedsARegisteredHistory)
{
  MemoryManager* manager = MemoryManager::GetInstance();
  EXPECT_EQ(manager, MemoryManager::GetInstance());
  ASSERT_EQ(manager->GetActions(), nullptr);
  EXPECT_FALSE(manager->FreeMemory());

  TestActions history(10, 9);
  Registered reg(&history);
  EXPECT_TRUE(manager->FreeMemory());
  EXPECT_EQ(history.GetCount(), 8);
}

// A history destroyed while registered must not stay behind as a dangling
// pointer; one that was replaced leaves its successor registered.
TEST(MemoryRelief, DestroyedHistoryUnregistersItself)
{
  MemoryManager* manager = MemoryManager::GetInstance();
  {
    auto first = std::make_unique<TestActions>(10, 9);
    manager->SetActions(first.get());
    first.reset();
    EXPECT_EQ(manager->GetActions(), nullptr);
    EXPECT_FALSE(manager->FreeMemory());
  }
  auto older = std::make_unique<TestActions>(5, 4);
  auto newer = std::make_unique<TestActions>(5, 4);
  manager->SetActions(older.get());
  manager->SetActions(newer.get());
  older.reset();
  EXPECT_EQ(manager->GetActions(), newer.get());
  newer.reset();
  EXPECT_EQ(manager->GetActions(), nullptr);
}

TEST(MemoryRelief, RunWithMemoryRetry)
{
  TestActions history(10, 9);
  Registered reg(&history);

  // Fails once, then succeeds: one freeing, then true.
  int calls = 0;
  EXPECT_TRUE(RunWithMemoryRetry([&] {
    if (++calls == 1)
      throw std::bad_alloc();
  }));
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(history.GetCount(), 8);

  // Always fails: frees until nothing more can go, then false.
  calls = 0;
  EXPECT_FALSE(RunWithMemoryRetry([&] {
    ++calls;
    throw std::bad_alloc();
  }));
  EXPECT_EQ(history.GetCurrentIndex(), 1);
  EXPECT_EQ(calls, 1 + 5); // 8 -> 6 -> 5 -> 4 -> 3 -> 2 steps, then nothing more

  // Other exceptions reach the caller untouched, with nothing freed.
  const int before = history.GetCount();
  EXPECT_THROW(RunWithMemoryRetry([] { throw std::runtime_error("disk full"); }), std::runtime_error);
  EXPECT_EQ(history.GetCount(), before);
  EXPECT_TRUE(RunWithMemoryRetry([] {}));
}

TEST(MemoryRelief, MemoryQueries)
{
  EXPECT_GT(GetPhysicalMemorySize(), 0u);
  EXPECT_GE(GetFreeMemorySize(), kMinFreeMemory);

  struct Case
  {
    const char* text;
    uint64_t bytes;
  };
  const Case cases[] = {
    {"MemTotal:       24682188 kB\nMemFree:        1000000 kB\nActive:  5 kB\nInactive:        500000 kB\n",
     1500000ull * 1024},
    {"MemFree: 1000 kB\nInactive: 1000 kB\n", kMinFreeMemory}, // below the floor
    {"", kMinFreeMemory},
    {"garbage\nMemFree: lots\n", kMinFreeMemory},
    {"MemFree: 18446744073709551615 kB\nInactive: 5 kB\n", UINT64_MAX}, // saturates, no wrap
  };
  for (auto const& c : cases)
    EXPECT_EQ(FreeMemoryFromMeminfo(c.text), c.bytes) << c.text;
}

#include "work_team.h"

#include <linux/futex.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "debug_assert.h"

namespace
{
double Now()
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

inline void CpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t), "futex words are plain 32-bit words");

uint32_t* Word(std::atomic<uint32_t>& w)
{
  return reinterpret_cast<uint32_t*>(&w);
}

// Sleeps while *w == expected (or until any wake); bits say which wakes
// concern this waiter.
void FutexWait(std::atomic<uint32_t>& w, uint32_t expected, uint32_t bits)
{
  syscall(SYS_futex, Word(w), FUTEX_WAIT_BITSET_PRIVATE, expected, nullptr, nullptr, bits);
}

void FutexWake(std::atomic<uint32_t>& w, uint32_t bits)
{
  syscall(SYS_futex, Word(w), FUTEX_WAKE_BITSET_PRIVATE, INT_MAX, nullptr, nullptr, bits);
}

// The job word: generation (32 bits), closed flag, members at work (31 bits).
constexpr uint64_t kClosed = uint64_t(1) << 31;
constexpr uint64_t kActiveMask = kClosed - 1;

constexpr uint64_t Pack(uint32_t generation, bool closed)
{
  return (uint64_t(generation) << 32) | (closed ? kClosed : 0);
}
constexpr uint32_t GenerationOf(uint64_t s)
{
  return static_cast<uint32_t>(s >> 32);
}

// Helper m's bit in the wake masks (helpers beyond 32 share bits, and then
// may wake for nothing).
constexpr uint32_t HelperBit(int m)
{
  return uint32_t(1) << ((m - 1) % 32);
}
constexpr uint32_t kLeaderBit = ~uint32_t(0);

thread_local int tJobDepth = 0;

// Runs a job's body on this thread, known to be inside a job meanwhile.
void RunBody(void (*thunk)(void*, int), void* context, int member)
{
  ++tJobDepth;
  try {
    thunk(context, member);
  } catch (...) {
    --tJobDepth;
    throw;
  }
  --tJobDepth;
}
} // namespace

struct WorkTeam::Crew
{
  Crew() = default;
  Crew(Crew const&) = delete;
  Crew& operator=(Crew const&) = delete;

  ~Crew()
  {
    quit.store(true, std::memory_order_seq_cst);
    generation.fetch_add(1, std::memory_order_seq_cst);
    FutexWake(generation, ~uint32_t(0));
    for (std::thread& t : helpers)
      t.join();
  }

  // Starts helpers until there are `count` (fewer when the system refuses).
  void Grow(int count)
  {
    while (static_cast<int>(helpers.size()) < count) {
      const int m = static_cast<int>(helpers.size()) + 1;
      const uint32_t seen = generation.load(std::memory_order_acquire);
      try {
        helpers.emplace_back([this, m, seen] { HelperLoop(m, seen); });
      } catch (std::system_error const&) {
        return;
      }
      pthread_setname_np(helpers.back().native_handle(), "brenvik-helper");
      helperCount.store(m, std::memory_order_release);
    }
  }

  void HelperLoop(int m, uint32_t seen)
  {
    for (;;) {
      const uint32_t g = WaitForJob(m, seen);
      if (quit.load(std::memory_order_acquire))
        return;
      seen = g;
      if (m >= size.load(std::memory_order_relaxed))
        continue;
      // Pass the news on before taking part: sleeping helpers are woken
      // along a tree (helper m wakes 2m and 2m + 1), so that no thread pays
      // for waking all of them.
      WakeHelper(2 * m);
      WakeHelper(2 * m + 1);
      uint64_t s = state.load(std::memory_order_acquire);
      while (GenerationOf(s) == g && (s & kClosed) == 0) {
        if (state.compare_exchange_weak(s, s + 1, std::memory_order_acq_rel, std::memory_order_acquire)) {
          joins.fetch_add(1, std::memory_order_relaxed);
          try {
            RunBody(thunk, context, m);
          } catch (...) {
            KeepError(std::current_exception());
          }
          Leave();
          break;
        }
      }
    }
  }

  // The next generation after `seen`. A helper of the current team spins for
  // a while first, also when the team ends meanwhile (passes that follow one
  // another then find it awake); any other sleeps at once.
  uint32_t WaitForJob(int m, uint32_t seen)
  {
    if (m < size.load(std::memory_order_relaxed)) {
      const double start = Now();
      for (int spins = 1;; ++spins) {
        const uint32_t g = generation.load(std::memory_order_acquire);
        if (g != seen || quit.load(std::memory_order_relaxed))
          return g;
        CpuRelax();
        if (spins % 64 == 0 && Now() - start > HELPER_SPIN_SECONDS)
          break;
      }
    }
    std::atomic<bool>& asleep = sleeping[m];
    for (;;) {
      asleep.store(true, std::memory_order_seq_cst);
      uint32_t g = generation.load(std::memory_order_seq_cst);
      if (g == seen && !quit.load(std::memory_order_seq_cst))
        FutexWait(generation, seen, HelperBit(m));
      asleep.store(false, std::memory_order_seq_cst);
      g = generation.load(std::memory_order_acquire);
      if (g != seen || quit.load(std::memory_order_relaxed))
        return g;
    }
  }

  // Wakes helper m when it sleeps and belongs to the current team.
  void WakeHelper(int m)
  {
    if (m >= size.load(std::memory_order_relaxed) || m > helperCount.load(std::memory_order_acquire))
      return;
    if (sleeping[m].load(std::memory_order_seq_cst))
      FutexWake(generation, HelperBit(m));
  }

  void Leave()
  {
    const uint64_t s = state.fetch_sub(1, std::memory_order_seq_cst);
    if ((s & kClosed) != 0 && (s & kActiveMask) == 1) {
      done.fetch_add(1, std::memory_order_seq_cst);
      if (leaderSleeping.load(std::memory_order_seq_cst))
        FutexWake(done, kLeaderBit);
    }
  }

  void KeepError(std::exception_ptr e)
  {
    const std::lock_guard<std::mutex> lock(errorMutex);
    if (!error)
      error = std::move(e);
  }

  // Publishes a new generation to the members 1 .. size - 1; with no thunk
  // (a closed job) it only wakes them, so that they spin ready for the
  // first job. Of the sleeping helpers only the first is woken here; the
  // others are woken along the tree.
  void Post(void (*jobThunk)(void*, int), void* jobContext, int members)
  {
    thunk = jobThunk;
    context = jobContext;
    const uint32_t g = generation.load(std::memory_order_relaxed) + 1;
    state.store(Pack(g, jobThunk == nullptr), std::memory_order_release);
    generation.store(g, std::memory_order_seq_cst);
    if (members > 1)
      WakeHelper(1);
  }

  // Closes the current job and waits for the members still at work.
  void CloseAndWait()
  {
    uint64_t s = state.fetch_or(kClosed, std::memory_order_acq_rel);
    if ((s & kActiveMask) == 0)
      return;
    const double start = Now();
    for (int spins = 1;; ++spins) {
      if ((state.load(std::memory_order_acquire) & kActiveMask) == 0)
        return;
      CpuRelax();
      if (spins % 64 == 0 && Now() - start > LEADER_SPIN_SECONDS)
        break;
    }
    for (;;) {
      const uint32_t d = done.load(std::memory_order_seq_cst);
      leaderSleeping.store(true, std::memory_order_seq_cst);
      if ((state.load(std::memory_order_seq_cst) & kActiveMask) == 0)
        break;
      FutexWait(done, d, kLeaderBit);
    }
    leaderSleeping.store(false, std::memory_order_relaxed);
  }

  alignas(64) std::atomic<uint64_t> state{Pack(0, true)};
  // What the helpers wait on: bumped for every job.
  alignas(64) std::atomic<uint32_t> generation{0};
  // Which helpers sleep (or are about to), by helper number.
  std::atomic<bool> sleeping[MAX_SIZE] = {};
  // Members of the current team (helpers 1 .. size - 1 take part); 0 or 1
  // when no team is formed.
  std::atomic<int> size{0};
  std::atomic<bool> quit{false};
  void (*thunk)(void*, int) = nullptr;
  void* context = nullptr;
  std::atomic<long> joins{0};
  // What the leader waits on: bumped by the last member out of a closed job.
  alignas(64) std::atomic<uint32_t> done{0};
  std::atomic<bool> leaderSleeping{false};

  std::mutex errorMutex;
  std::exception_ptr error;
  bool running = false;
  // Only the leading thread touches the threads; helpers read the count.
  std::vector<std::thread> helpers;
  std::atomic<int> helperCount{0};
};

namespace
{
thread_local WorkTeam* tCurrent = nullptr;
} // namespace

WorkTeam::Crew& WorkTeam::ThreadCrew()
{
  // Destroyed when the thread ends, which stops and joins its helpers.
  thread_local std::unique_ptr<Crew> crew;
  if (!crew)
    crew = std::make_unique<Crew>();
  return *crew;
}

WorkTeam::WorkTeam(int size)
{
  Join(size);
}

WorkTeam::WorkTeam(ThreadBudget::Lease lease) : mLease(std::move(lease))
{
  Join(mLease.GetCount());
}

void WorkTeam::Join(int size)
{
  mpCrew = &ThreadCrew();
  BRENVIK_ASSERT(!mpCrew->running);
  size = std::max(1, std::min(size, MAX_SIZE));
  mpCrew->Grow(size - 1);
  mSize = std::min(size, static_cast<int>(mpCrew->helpers.size()) + 1);
  mPreviousSize = mpCrew->size.load(std::memory_order_relaxed);
  mpPrevious = tCurrent;
  tCurrent = this;
  mpCrew->size.store(mSize, std::memory_order_relaxed);
  mJoinsBefore = mpCrew->joins.load(std::memory_order_relaxed);
  mStart = Now();
  // Wake the helpers now, so that they are spinning by the first job.
  if (mSize > 1)
    mpCrew->Post(nullptr, nullptr, mSize);
}

WorkTeam::~WorkTeam()
{
  mpCrew->size.store(mPreviousSize, std::memory_order_relaxed);
  tCurrent = mpPrevious;
  if (ThreadBudget* pBudget = mLease.GetBudget())
    pBudget->ReportTeam(mSize, mWaitSeconds, Now() - mStart);
}

long WorkTeam::GetHelperJoins() const
{
  return mpCrew->joins.load(std::memory_order_relaxed) - mJoinsBefore;
}

WorkTeam* WorkTeam::Current()
{
  return tCurrent;
}

bool WorkTeam::InJob()
{
  return tJobDepth > 0;
}

void WorkTeam::RunJob(void (*thunk)(void*, int), void* context)
{
  Crew& crew = *mpCrew;
  BRENVIK_ASSERT(!crew.running);
  if (mSize == 1) {
    RunBody(thunk, context, 0);
    return;
  }
  crew.running = true;
  crew.error = nullptr;
  crew.size.store(mSize, std::memory_order_relaxed);
  crew.Post(thunk, context, mSize);
  try {
    RunBody(thunk, context, 0);
  } catch (...) {
    crew.KeepError(std::current_exception());
  }
  const double start = Now();
  crew.CloseAndWait();
  mWaitSeconds += Now() - start;
  crew.running = false;
  if (crew.error) {
    std::exception_ptr error = std::move(crew.error);
    crew.error = nullptr;
    std::rethrow_exception(error);
  }
}

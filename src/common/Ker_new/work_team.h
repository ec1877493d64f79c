#pragma once

#include <type_traits>

#include "thread_budget.h"

// A team of threads for one parallel piece of work, such as a painting pass:
// the calling thread (member 0, the leader) and size - 1 helper threads.
//
// Each thread that leads teams has its own helpers, made when first needed
// and kept until the thread ends; a team takes the first size - 1 of them
// for its lifetime. Between jobs of a team the helpers spin for a short while
// (jobs of one pass follow each other within microseconds), then sleep; they
// are woken when the next job comes. Helpers outside any team sleep.
//
// Jobs never wait for a thread that is not running: a job is done when the
// leader has finished its own part and every member that took the job up has
// finished. A helper that comes too late (still waking up, or pushed off its
// core by other programs) does not take part. Work is therefore always
// claimed from shared counters, and no member waits for another inside a job.
//
// Not the OpenMP runtime's teams: their barriers wait for every thread of the
// team, also one that other programs keep off its core, and their waiting
// threads spin for as long as the environment said before the runtime
// started. On a machine busy with other programs that turned a pass of under
// a millisecond into hundreds of milliseconds.
class WorkTeam
{
public:
  // The leader and size - 1 helpers (at least the leader alone, at most
  // MAX_SIZE members; fewer helpers when the system refuses more threads).
  explicit WorkTeam(int size);
  // A team as large as the lease; when it ends, it reports to the lease's
  // budget how long its leader waited for members.
  explicit WorkTeam(ThreadBudget::Lease lease);
  ~WorkTeam();

  WorkTeam(WorkTeam const&) = delete;
  WorkTeam& operator=(WorkTeam const&) = delete;

  int GetSize() const { return mSize; }

  // Runs body(member) on the leader (member 0) and on the helpers that take
  // the job up in time (members 1 .. size - 1, each at most once); returns
  // when all of them are done. An exception from any member is rethrown here
  // once all are done. Not to be called from inside a job.
  template <typename Body>
  void Run(Body&& body)
  {
    RunJob(&Invoke<std::remove_reference_t<Body>>, &body);
  }

  // The team the calling thread leads (the innermost one), or null.
  static WorkTeam* Current();
  // Whether the calling thread is running a job's body, as a leader or as a
  // helper (work it reaches should not start another team).
  static bool InJob();

  // Seconds the leader spent waiting for members after finishing its own
  // part of a job, summed over the team's jobs.
  double GetWaitSeconds() const { return mWaitSeconds; }
  // Times a helper took up one of this team's jobs.
  long GetHelperJoins() const;

  // How long a waiting thread spins before it sleeps. Helpers: jobs of one
  // pass follow within microseconds, and waking a sleeping thread takes tens
  // of them; longer spinning would take cores from other programs for
  // nothing. Leader: members finish within about one item of work.
  static constexpr double HELPER_SPIN_SECONDS = 50e-6;
  static constexpr double LEADER_SPIN_SECONDS = 50e-6;
  static constexpr int MAX_SIZE = 256;

private:
  struct Crew;

  template <typename Body>
  static void Invoke(void* body, int member)
  {
    (*static_cast<Body*>(body))(member);
  }
  // The calling thread's helpers (made on first use).
  static Crew& ThreadCrew();
  void Join(int size);
  void RunJob(void (*thunk)(void*, int), void* context);

  Crew* mpCrew = nullptr;
  int mSize = 1;
  int mPreviousSize = 0;
  WorkTeam* mpPrevious = nullptr;
  ThreadBudget::Lease mLease;
  double mStart = 0.0;
  double mWaitSeconds = 0.0;
  long mJoinsBefore = 0;
};

#pragma once

#include <ostream>
#include <string>
#include <unordered_map>

#include <QMutex>

// Debug groundwork shared by every thread: numbers the threads in the order
// in which they first log and serialises log lines.
class Dbg
{
public:
  // The process-wide instance, created on first use.
  static Dbg& GetInstance();

  // A private instance is only useful to tests; the program uses GetInstance.
  Dbg() = default;
  Dbg(Dbg const&) = delete;
  Dbg& operator=(Dbg const&) = delete;

  // The calling thread's number, handing out the next one to a new thread.
  int ThreadNumber();

  // Writes one log line and flushes:
  //   "thr#<n> <file, left in 40>:<line, right in 5>> <text>"
  // Whole lines only, so lines of several threads never interleave.
  void WriteLine(std::ostream& out, char const* file, int line, std::string const& text);

  // Cleared by main at start-up and by "-disable-debug".
  bool mDebug = true;
  // Keyed by QThread::currentThreadId(); guarded by mLogMutex.
  std::unordered_map<void*, int> mThreadNumbers;
  QMutex mLogMutex{QMutex::Recursive};
};

// An empty hook, kept so a breakpoint or a trace can be put in one place.
inline void DebugTrace(int, int) {}

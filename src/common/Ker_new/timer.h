#pragma once

#include <chrono>
#include <iostream>
#include <ostream>

// Measures durations on the monotonic clock, in seconds.
class Timer
{
public:
  using Clock = std::chrono::steady_clock;

  Timer() : mStart(Clock::now()) {}

  void Restart() { mStart = Clock::now(); }

  // Seconds since construction or the last restart.
  double ElapsedSeconds() const { return std::chrono::duration<double>(Clock::now() - mStart).count(); }
  // The same as a float, the unit of the timing statistics.
  float Elapsed() const { return static_cast<float>(ElapsedSeconds()); }

private:
  Clock::time_point mStart;
};

// One timing line of a timed step:
//   "<file>:<function>(): Timer <label> duration: <seconds>"
void WriteTimingLine(std::ostream& out, char const* file, char const* function, char const* label,
                     double seconds);

// Prints the step timed by `timer` to the standard output under `label`
// ("t1", "t12a", ...) and restarts the timer for the next step.
#define BRENVIK_TIMING_LINE(timer, label)                                      \
  do {                                                                         \
    WriteTimingLine(std::cout, __FILE__, __func__, label, (timer).ElapsedSeconds()); \
    (timer).Restart();                                                         \
  } while (false)

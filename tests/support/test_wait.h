#pragma once

#include <functional>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

// How long a test waits for anything (a window, a thread, a reply, a child
// process) before it gives up. Every wait returns as soon as its condition
// holds, so only a fault ever reaches this bound; it is generous enough for a
// 2-core machine under full load with the sanitizers (the built program under
// the sanitizers has been seen to take over a minute to show its window on a
// loaded machine).
constexpr int kWaitLimitMs = 120000;

// A time-out handed to the program under test by a test that is not about
// that time-out: never reached while things work, and below the wait limit,
// so a fault shows as the program's own time-out rather than a lost wait.
constexpr int kUnreachedTimeoutMs = kWaitLimitMs / 2;

// Runs the event loop until condition() holds or kWaitLimitMs have passed;
// returns condition(). Sleeps in the event loop between checks (events and
// replies wake it at once), no busy waiting.
inline bool WaitUntil(const std::function<bool()>& condition)
{
  // The condition is asked once per turn and its first true is the answer:
  // a condition that runs the loop itself (a tick) may not hold a second time.
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < kWaitLimitMs) {
    if (condition())
      return true;
    QEventLoop loop;
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return condition();
}

// Runs the event loop for ms milliseconds, to see that nothing more arrives
// in that time. Not a wait for something to happen: use WaitUntil for that.
inline void Settle(int ms)
{
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

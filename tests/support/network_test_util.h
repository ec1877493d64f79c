#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

#include "remote_data.h"

// Runs the event loop until done() holds or limitMs have passed; returns
// done(). Sleeps in the event loop between checks, no busy waiting.
inline bool WaitUntil(const std::function<bool()>& done, int limitMs = 5000)
{
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < limitMs) {
    QEventLoop loop;
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return done();
}

// Runs the event loop for ms milliseconds (to see that nothing else arrives).
inline void Settle(int ms)
{
  QElapsedTimer clock;
  clock.start();
  WaitUntil([&] { return clock.elapsed() >= ms; }, ms + 1000);
}

// What one request reported.
struct Outcome
{
  int bodies = 0;
  int errors = 0;
  QByteArray body;
  int error = -1;
  int status = -1;

  int Reports() const { return bodies + errors; }

  RemoteData::BodyCallback OnBody()
  {
    return [this](const QByteArray& b) {
      ++bodies;
      body = b;
    };
  }
  RemoteData::ErrorCallback OnError()
  {
    return [this](int e, int s) {
      ++errors;
      error = e;
      status = s;
    };
  }
};

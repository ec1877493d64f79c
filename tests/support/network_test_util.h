#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QTimer>

#include "remote_data.h"
#include "test_wait.h"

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

// The silence timers of the requests a client has under way, one per reply
// (the toolkit keeps idle timers of its own in a reply: those are left out).
inline QList<QTimer*> PendingTimeoutTimers(RemoteData& client)
{
  QList<QTimer*> timers;
  for (QTimer* timer : client.findChildren<QTimer*>()) {
    if (qobject_cast<QNetworkReply*>(timer->parent()) != nullptr && timer->isActive() && timer->isSingleShot())
      timers.append(timer);
  }
  return timers;
}

// Ends the silence of every request under way now, as if the peer had kept
// quiet for the whole of each time-out: a test about a time-out holds the
// reply, waits until the server has the request, then calls this, so what
// it checks never depends on how fast the machine is. Returns how many
// time-outs were made to fire (from the event loop, as the real ones do).
inline int ExpireTimeouts(RemoteData& client)
{
  const QList<QTimer*> timers = PendingTimeoutTimers(client);
  for (QTimer* timer : timers)
    timer->start(0);
  return timers.size();
}

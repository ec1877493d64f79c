#pragma once

#include <QByteArray>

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

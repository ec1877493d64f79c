#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// While alive, XDG_DATA_HOME names a fresh temporary folder, so the data
// folder (and anything written there) is the test's own.
class DataHomeSandbox
{
public:
  DataHomeSandbox() : mOld(qgetenv("XDG_DATA_HOME")) { qputenv("XDG_DATA_HOME", mDir.path().toLocal8Bit()); }
  ~DataHomeSandbox() { qputenv("XDG_DATA_HOME", mOld); }

  DataHomeSandbox(const DataHomeSandbox&) = delete;
  DataHomeSandbox& operator=(const DataHomeSandbox&) = delete;

  bool isValid() const { return mDir.isValid(); }
  QString path() const { return mDir.path(); }

private:
  QTemporaryDir mDir;
  QByteArray mOld;
};

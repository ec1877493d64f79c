#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// While alive, HOME names a fresh, empty temporary folder, so the folders
// the program finds under the home folder (pictures, ...) are the test's
// own to make or leave out.
class HomeSandbox
{
public:
  HomeSandbox() : mOld(qgetenv("HOME")) { qputenv("HOME", mDir.path().toLocal8Bit()); }
  ~HomeSandbox() { qputenv("HOME", mOld); }

  HomeSandbox(const HomeSandbox&) = delete;
  HomeSandbox& operator=(const HomeSandbox&) = delete;

  bool isValid() const { return mDir.isValid(); }
  QString path() const { return mDir.path(); }

private:
  QTemporaryDir mDir;
  QByteArray mOld;
};

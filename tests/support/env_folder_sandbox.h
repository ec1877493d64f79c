#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// While alive, the environment variable names a fresh, empty temporary
// folder; the old value comes back at the end.
class EnvFolderSandbox
{
public:
  explicit EnvFolderSandbox(const char* variable) : mVariable(variable), mOld(qgetenv(variable))
  {
    qputenv(mVariable, mDir.path().toLocal8Bit());
  }
  ~EnvFolderSandbox() { qputenv(mVariable, mOld); }

  EnvFolderSandbox(const EnvFolderSandbox&) = delete;
  EnvFolderSandbox& operator=(const EnvFolderSandbox&) = delete;

  bool isValid() const { return mDir.isValid(); }
  QString path() const { return mDir.path(); }

private:
  QTemporaryDir mDir;
  const char* mVariable;
  QByteArray mOld;
};

/*
 * Only variables with a non-empty value are acted on; the runtime folder alone is narrowed to
 * owner read, write and search, and a platform already chosen is kept.
 */
#include "test_environment.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

void PrepareTestEnvironment()
{
  for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
    QByteArray dir = qgetenv(var);
    if (!dir.isEmpty()) {
      QDir().mkpath(QString::fromLocal8Bit(dir));
      if (qstrcmp(var, "XDG_RUNTIME_DIR") == 0)
        QFile::setPermissions(QString::fromLocal8Bit(dir), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

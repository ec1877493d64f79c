#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

// Every suite runs inside a QApplication so widget, image and network code can
// be used. Folders come from the environment that CTest sets per suite; make
// sure they exist so Qt does not complain about the runtime directory.
int main(int argc, char** argv)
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
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

#pragma once

#include <QGuiApplication>

// The toolkit's application object that pictures and models need, made once
// for the whole run of a fuzz target, on the offscreen platform unless one is
// chosen.
inline void StartFuzzApplication(char const* name)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static QByteArray program(name);
  static char* argv[] = {program.data(), nullptr};
  static QGuiApplication app(argc, argv);
}

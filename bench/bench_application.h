#pragma once

#include <QApplication>

// The benchmarks share one application object, a widget application (it
// serves the GUI-only benchmarks too); without a display it draws
// off-screen. False when something else made another kind of application.
inline bool EnsureBenchApplication()
{
  if (QCoreApplication::instance())
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "brenvik_bench";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv); // lives as long as the process
  return true;
}

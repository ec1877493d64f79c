/*
 * Turns debug output off, builds the application, and hands the arguments to RunStartup along with
 * a factory that makes the startup main window.
 */
#include "application.h"
#include "dbg.h"
#include "main_window_startup.h"
#include "startup.h"
#include "timer.h"

int main(int argc, char** argv)
{
  Timer timer;
  Dbg::GetInstance().mDebug = false;
  Application app(argc, argv);
  BRENVIK_TIMING_LINE(timer, "t1");

  StartupOptions options;
  options.createMainWindow = [] { return std::make_unique<MainWindowStartup>(); };
  return RunStartup(app, QCoreApplication::arguments(), options);
}

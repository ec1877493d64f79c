#include "application.h"
#include "dbg.h"
#include "startup.h"
#include "timer.h"

int main(int argc, char** argv)
{
  Timer timer;
  Dbg::GetInstance().mDebug = false;
  Application app(argc, argv);
  BRENVIK_TIMING_LINE(timer, "t1");

  StartupOptions options;
  // The main window plugs in here:
  //   options.createMainWindow = [] { return std::make_unique<MainWindowStartup>(); };
  // where MainWindowStartup is a StartupMainWindow holding the MainWindow.
  // Without it the program shows the splash screen and ends when it closes.
  return RunStartup(app, QCoreApplication::arguments(), options);
}

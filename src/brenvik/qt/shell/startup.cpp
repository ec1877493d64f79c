#include "startup.h"

#include <exception>
#include <iostream>

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGLFormat>
#include <QLocale>
#include <QStyleFactory>
#include <QWidget>

#include "app_location_file.h"
#include "app_resources.h"
#include "application.h"
#include "application_constants.h"
#include "auto_saver.h"
#include "critical_error.h"
#include "general_style.h"
#include "message_boxes.h"
#include "scoped_guard.h"
#include "splash_screen.h"
#include "style_sheet.h"
#include "timer.h"
#include "user_data_installer.h"

namespace {

// Start-up's timing lines carry the name of the function they time.
class StepTimer
{
public:
  void Step(const char* label)
  {
    WriteTimingLine(std::cout, __FILE__, "main", label, mTimer.ElapsedSeconds());
    mTimer.Restart();
  }

private:
  Timer mTimer;
};

} // namespace

void SetApplicationIdentity()
{
  QCoreApplication::setOrganizationName(GetOrganizationName());
  QCoreApplication::setOrganizationDomain(GetOrganizationDomain());
  QCoreApplication::setApplicationName(GetProductTitle());
  QCoreApplication::setApplicationVersion(GetVersionString());
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void InstallApplicationStyle()
{
  auto* pStyle = new GeneralStyle();
  pStyle->setBaseStyle(QStyleFactory::create(QStringLiteral("plastique")));
  QApplication::setStyle(pStyle);
}

void InstallApplicationFont()
{
  // The font is not bundled on every platform; asking for a missing resource
  // only earns a warning on the console.
  const QString fontFile = QStringLiteral(":/fonts/Ubuntu-R.ttf");
  if (QFile::exists(fontFile))
    QFontDatabase::addApplicationFont(fontFile);
  QApplication::setFont(QFont(QStringLiteral("Ubuntu")));
}

void SetDefaultGLFormat()
{
  QGLFormat format = QGLFormat::defaultFormat();
  format.setSampleBuffers(false);
  format.setDepth(false);
  QGLFormat::setDefaultFormat(format);
}

QString NoOpenGLMessage()
{
  return QCoreApplication::translate(
           "main", "We are sorry, but %1 is unable to start, because your system has no OpenGL support.")
    .arg(GetProductTitle());
}

namespace {
int RunStartupSteps(Application& app, const QStringList& arguments, const StartupOptions& options);
} // namespace

int RunStartup(Application& app, const QStringList& arguments, const StartupOptions& options)
{
  const int code = RunStartupSteps(app, arguments, options);
  // A fatal error is no orderly end: what the autosave kept is offered at the
  // next start.
  if (code != 0)
    AutoSaver::GetInstance().KeepForNextStart();
  return code;
}

namespace {
int RunStartupSteps(Application& app, const QStringList& arguments, const StartupOptions& options)
{
  StepTimer timer;
  InitAppResources();
  ConnectUserReportToMessageBoxes();
  // A critical error while start-up processes events ends no loop (none
  // runs yet); it must still end the program.
  const int criticalErrorsBefore = app.GetCriticalErrorCount();
  auto failed = [&app, criticalErrorsBefore] { return app.GetCriticalErrorCount() != criticalErrorsBefore; };

  const bool hasOpenGL = options.hasOpenGL ? options.hasOpenGL() : QGLFormat::hasOpenGL();
  if (!hasOpenGL) {
    ShowErrorMessage(NoOpenGLMessage());
    return 1;
  }
  timer.Step("t2");

  SetApplicationIdentity();
  timer.Step("t3");

  try {
    InstallApplicationStyle();
    timer.Step("t4");
    LoadStyleSheet(GetApplicationStyleSheetPath(), nullptr);
    timer.Step("t5");
    InstallApplicationFont();
    timer.Step("t6");
    {
      UserDataInstaller installer;
    }
    timer.Step("t7");

    SplashScreen splash;
    splash.show();
    QCoreApplication::processEvents();
    if (failed())
      return 1;
    timer.Step("t8");
    SetDefaultGLFormat();
    timer.Step("t9");
    timer.Step("t10");
    WriteAppLocationFile();
    timer.Step("t11");

    if (!options.createMainWindow) {
      // Until the program has its main window, the splash screen is all there
      // is to show.
      std::cout << "Brenvik: the main window is not built yet; the program ends when the splash screen closes."
                << std::endl;
      QObject::connect(&splash, &SplashScreen::OnClose, &app, &QCoreApplication::quit, Qt::QueuedConnection);
      splash.StartCloseTimer();
      splash.RequestUpdate();
      return app.exec();
    }

    // Declared after the splash screen, so the window goes first.
    std::unique_ptr<StartupMainWindow> window = options.createMainWindow();
    StartupMainWindow* pWindow = window.get();
    QWidget* pWidget = pWindow->GetWidget();
    timer.Step("t12");
    // One argument that names an existing file opens it; otherwise the
    // arguments are switches (or nothing at all).
    if (arguments.size() == 2 && QFile::exists(arguments.at(1)))
      pWindow->OpenArtwork(arguments.at(1));
    timer.Step("t13");
    pWindow->StartPeriodicUpdate();
    timer.Step("t14");
    QObject::connect(&splash, &SplashScreen::OnClose, pWidget, [pWindow] { pWindow->SplashScreenOnClose(); });
    timer.Step("t15");
    pWidget->show();
    timer.Step("t16");
    splash.StartCloseTimer();
    splash.RequestUpdate();
    QCoreApplication::processEvents();
    if (failed())
      return 1;
    timer.Step("t17");
    pWindow->ParseArgs(arguments);
    timer.Step("t18");
    pWidget->activateWindow();
    QApplication::setActiveWindow(pWidget);
    timer.Step("t19");

    app.SetMainWindow(pWidget, [pWindow](const QString& path) { pWindow->OpenArtwork(path); });
    ScopedGuard forgetWindow([&app] { app.SetMainWindow(nullptr, Application::FileOpener()); });
    const int code = failed() ? 1 : app.exec();
    timer.Step("t20");
    return code;
  } catch (const critical_error& e) {
    // Everything built so far is gone by now, the main window included, so
    // the box has no parent.
    ShowErrorMessage(QString::fromUtf8(e.what()));
    return 1;
  } catch (const std::exception& e) {
    ShowErrorMessage(ExceptionText(e));
    return 1;
  }
}
} // namespace

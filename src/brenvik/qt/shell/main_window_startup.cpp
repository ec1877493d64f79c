#include "main_window_startup.h"

#include <QCoreApplication>
#include <QTimer>

#include "glwidget.h"
#include "main_window.h"

MainWindowStartup::MainWindowStartup() : mpWindow(std::make_unique<MainWindow>()) {}

MainWindowStartup::~MainWindowStartup() = default;

QWidget* MainWindowStartup::GetWidget() { return mpWindow.get(); }

void MainWindowStartup::OpenArtwork(const QString& path) { mpWindow->OpenArtwork(path); }

void MainWindowStartup::StartPeriodicUpdate() { mpWindow->StartPeriodicUpdate(); }

void MainWindowStartup::SplashScreenOnClose() { mpWindow->SplashScreenOnClose(); }

void MainWindowStartup::ParseArgs(const QStringList& args)
{
  mpWindow->ParseArgs(args);
  // Start-up calls this once the window has been shown, which is when the
  // canvas builds its painting core. When it could not, the user has been
  // told, and its own request to quit came before any loop ran and was
  // lost: end the loop as soon as it starts.
  GLWidget* pCanvas = mpWindow->GetGLWidget();
  if (pCanvas && pCanvas->GetStartupError() != GLWidget::StartupError::NONE)
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(1); });
}

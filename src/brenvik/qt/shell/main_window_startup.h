#pragma once

#include <memory>

#include "startup.h"

class MainWindow;

// The main window as start-up sees it.
class MainWindowStartup : public StartupMainWindow
{
public:
  // Throws critical_error when the window cannot be built.
  MainWindowStartup();
  ~MainWindowStartup() override;

  QWidget* GetWidget() override;
  void OpenArtwork(const QString& path) override;
  void StartPeriodicUpdate() override;
  void SplashScreenOnClose() override;
  void ParseArgs(const QStringList& args) override;

  MainWindow* GetMainWindow() const { return mpWindow.get(); }

private:
  std::unique_ptr<MainWindow> mpWindow;
};

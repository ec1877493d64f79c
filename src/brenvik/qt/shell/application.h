#pragma once

#include <functional>

#include <QApplication>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "stale_frame_error_filter.h"

// The program's application object. It opens the files the system hands to
// the running program (file-open events), turns an exception that escapes
// an event handler into an error box instead of a crash, and keeps the X11
// error of a window-manager frame already gone off the console.
class Application : public QApplication
{
  Q_OBJECT

public:
  // Opens a document in the main window.
  using FileOpener = std::function<void(const QString& path)>;

  // Milliseconds between tries to open a file that arrived before the main
  // window was known.
  static constexpr int OPEN_RETRY_MS = 200;

  Application(int& argc, char** argv);
  ~Application() override;

  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Set by main right before the event loop starts; from then on file-open
  // events open their file through openArtwork. Null (or a window that has
  // been destroyed since) means no window: files wait.
  void SetMainWindow(QWidget* window, FileOpener openArtwork);
  QWidget* GetMainWindow() const { return mpMainWindow.data(); }

  // The path of the last file-open event that has not been opened yet.
  const QString& GetPendingFile() const { return mPendingFile; }

  // How many critical errors reached the event handling. One that happens
  // while no event loop runs (start-up's own event processing) cannot end a
  // loop, so start-up compares this before it starts one.
  int GetCriticalErrorCount() const { return mCriticalErrorCount; }

  bool notify(QObject* pReceiver, QEvent* pEvent) override;

public slots:
  // Opens the pending file in the main window, or tries again in
  // OPEN_RETRY_MS while there is none. A file opens once.
  void OpenFile();

protected:
  bool event(QEvent* pEvent) override;

private:
  QPointer<QWidget> mpMainWindow;
  FileOpener mOpenArtwork;
  QString mPendingFile;
  QTimer mRetryTimer;
  int mCriticalErrorCount = 0;
  StaleFrameErrorFilter mStaleFrameErrorFilter;
};

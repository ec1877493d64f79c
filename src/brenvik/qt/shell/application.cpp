#include "application.h"

#include <exception>
#include <utility>

#include <QFileOpenEvent>
#include <QWidget>

#include "critical_error.h"
#include "message_boxes.h"

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
  mRetryTimer.setSingleShot(true);
  mRetryTimer.setInterval(OPEN_RETRY_MS);
  connect(&mRetryTimer, &QTimer::timeout, this, &Application::OpenFile);
  installNativeEventFilter(&mStaleFrameErrorFilter);
}

Application::~Application()
{
  // The filter goes before the application that calls it.
  removeNativeEventFilter(&mStaleFrameErrorFilter);
}

void Application::SetMainWindow(QWidget* window, FileOpener openArtwork)
{
  mpMainWindow = window;
  mOpenArtwork = window ? std::move(openArtwork) : FileOpener();
}

void Application::OpenFile()
{
  if (mPendingFile.isEmpty())
    return;
  if (!mpMainWindow || !mOpenArtwork) {
    // One retry at a time, however many events arrive meanwhile: the last
    // path wins and opens once.
    if (!mRetryTimer.isActive())
      mRetryTimer.start();
    return;
  }
  // Taken before opening, so a failed open is not retried for ever.
  const QString path = std::exchange(mPendingFile, QString());
  mOpenArtwork(path);
}

bool Application::event(QEvent* pEvent)
{
  if (pEvent->type() == QEvent::FileOpen) {
    // An address that is no local file carries no path: nothing to open.
    const QString path = static_cast<QFileOpenEvent*>(pEvent)->file();
    if (!path.isEmpty()) {
      mPendingFile = path;
      OpenFile();
    }
    return true;
  }
  return QApplication::event(pEvent);
}

bool Application::notify(QObject* pReceiver, QEvent* pEvent)
{
  try {
    return QApplication::notify(pReceiver, pEvent);
  } catch (const critical_error& e) {
    ++mCriticalErrorCount;
    ShowErrorMessage(QString::fromUtf8(e.what()));
    QCoreApplication::exit(1);
  } catch (const std::exception& e) {
    ShowErrorMessage(ExceptionText(e));
  }
  return false;
}

#include "thread_base.h"

#include <QMetaObject>
#include <QMutexLocker>

ThreadBase::ThreadBase(QObject* pParent)
  : QThread(pParent), mMutex(QStringLiteral("PaintingThreadMutex"), QMutex::Recursive)
{
  mProcessingTimer.setSingleShot(true);
  connect(&mProcessingTimer, &QTimer::timeout, this, &ThreadBase::OnProcessingTimeout);
}

ThreadBase::~ThreadBase()
{
  Stop();
}

void ThreadBase::Start()
{
  QMutexLocker lock(&mMutex);
  if (!mEnabled)
    return;
  mStop = false;
  if (mActive && mEnding) {
    // The worker has left its last pass but not its final check: it runs on.
    mEnding = false;
    mRestartRequested = true;
    mRestart = false;
    return;
  }
  if (mActive)
    return;
  // The worker cleared mActive and returns without the mutex: waiting is
  // short and cannot deadlock.
  if (isRunning())
    wait();
  mRestart = false;
  mActive = true;
  start(QThread::LowPriority);
}

void ThreadBase::Stop()
{
  {
    QMutexLocker lock(&mMutex);
    mStop = true;
  }
  if (isRunning())
    wait();
}

bool ThreadBase::FinishPass()
{
  QMutexLocker lock(&mMutex);
  const bool end = mRestart ? mStop : true;
  mStop = false;
  mRestart = false;
  if (end)
    mEnding = true;
  return end;
}

bool ThreadBase::EndOrContinue()
{
  if (mEndingHook)
    mEndingHook();
  QMutexLocker lock(&mMutex);
  mEnding = false;
  if (mRestartRequested && !mStop) {
    mRestartRequested = false;
    return false;
  }
  mRestartRequested = false;
  mActive = false;
  return true;
}

bool ThreadBase::IsActive()
{
  QMutexLocker lock(&mMutex);
  return mActive && !mEnding;
}

void ThreadBase::SetEnabled(bool enabled)
{
  {
    QMutexLocker lock(&mMutex);
    mEnabled = enabled;
  }
  if (!enabled)
    Stop();
}

bool ThreadBase::IsProcessing()
{
  QMutexLocker lock(&mMutex);
  return mProcessing;
}

void ThreadBase::RestartProcessingTimer()
{
  {
    QMutexLocker lock(&mMutex);
    mProcessing = true;
  }
  // The timer belongs to the GUI thread; the worker only asks for it.
  QMetaObject::invokeMethod(this, "RestartProcessingTimer_impl", Qt::AutoConnection);
}

void ThreadBase::RestartProcessingTimer_impl()
{
  mProcessingTimer.stop();
  mProcessingTimer.start(1000);
}

void ThreadBase::OnProcessingTimeout()
{
  {
    QMutexLocker lock(&mMutex);
    mEnabled = false;
  }
  Stop();
  QMutexLocker lock(&mMutex);
  mEnabled = true;
  mProcessing = false;
  Start();
}

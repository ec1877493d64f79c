/*
 * Stopping sets the flag under the mutex, then waits outside the lock so the worker can reach its
 * check.
 */
#include "thread_base.h"

#include <QMutexLocker>

ThreadBase::ThreadBase(QObject* pParent)
  : QThread(pParent), mMutex(QStringLiteral("PaintingThreadMutex"), QMutex::Recursive)
{
}

ThreadBase::~ThreadBase()
{
  Stop();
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

#pragma once

#include <string>

#include <QThread>

#include "qmutex_log.h"

// A worker thread with a named recursive mutex and stop and restart flags.
// The mutex guards the flags and, by convention, the painting core while the
// thread runs: the GUI thread holds it whenever it tests whether the thread
// runs and then touches the core.
class ThreadBase : public QThread
{
  Q_OBJECT

public:
  explicit ThreadBase(QObject* pParent = nullptr);
  // Stops a running thread and waits for it before the members go.
  ~ThreadBase() override;

  // Tells the loop to end and waits for it. Never call it with the mutex
  // held: the worker needs the mutex to reach its next check.
  void Stop();

  QMutexLog mMutex;
  // A request asks the running pass to stop early and the loop to run again.
  bool mRestart = false;
  // The loop is to end.
  bool mStop = false;
  bool mEnabled = true;
  std::string mName;

signals:
  void Started();
  void Finished();
  void Progress(int i, int iMax);
};

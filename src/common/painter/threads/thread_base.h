#pragma once

#include <functional>
#include <string>

#include <QThread>
#include <QTimer>

#include "qmutex_log.h"

// A worker thread with a named recursive mutex and stop and restart flags.
// The mutex guards the flags and, by convention, the painting core while the
// thread runs: the GUI thread holds it whenever it tests whether the thread
// runs and then touches the core.
//
// Whether the thread counts as running is its own flag, mActive, set by Start
// and cleared by the worker in its last locked section (EndOrContinue). A
// start that comes after the worker's last pass decided to end (mEnding) is
// not lost: the worker sees it in that last section and runs again.
class ThreadBase : public QThread
{
  Q_OBJECT

public:
  explicit ThreadBase(QObject* pParent = nullptr);
  // Stops a running thread and waits for it before the members go.
  ~ThreadBase() override;

  // Starts the worker at low priority unless it runs or the thread is
  // disabled; clears the stop flag either way.
  virtual void Start();
  // Whether a new request may cut the running pass short.
  virtual bool CanRestartByStartCall() { return true; }

  // Tells the loop to end and waits for it. Never call it with the mutex
  // held: the worker needs the mutex to reach its next check.
  void Stop();
  // Called by the worker at the end of every pass, holding the mutex: true
  // when the loop is to end.
  bool FinishPass();
  // Called by the worker after FinishPass said to end: true when it is to
  // return (it then counts as idle), false when a start came meanwhile and
  // the loop runs on.
  bool EndOrContinue();
  // Whether a pass runs or is about to: started, and not winding down.
  bool IsActive();
  // A disabled thread ignores requests and starts; disabling stops it.
  void SetEnabled(bool enabled);

  // The processing watchdog: arming it makes a pass that runs 1000 ms
  // without re-arming stop and start again. Nothing arms it today.
  bool IsProcessing();
  void RestartProcessingTimer();

  QMutexLog mMutex;
  // A request asks the running pass to stop early and the loop to run again.
  bool mRestart = false;
  // The loop is to end.
  bool mStop = false;
  bool mEnabled = true;
  // Started and not yet returned; guarded by mMutex.
  bool mActive = false;
  // The last pass decided to end; the worker is about to return.
  bool mEnding = false;
  // A start came while the worker was winding down.
  bool mRestartRequested = false;
  // A seam for tests: runs on the worker between the last pass and its final
  // check.
  std::function<void()> mEndingHook;
  QTimer mProcessingTimer;
  bool mProcessing = false;
  std::string mName;

signals:
  void Started();
  void Finished();
  void Progress(int i, int iMax);

public slots:
  void OnProcessingTimeout();
  void RestartProcessingTimer_impl();
};

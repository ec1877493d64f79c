#pragma once

#include <deque>
#include <functional>
#include <vector>

#include <QString>

#include "modal_dialog_hook.h"

class QDialog;

// While alive, the program's modal dialogs (everything run through
// ExecModal: questions, information messages, the progress window, the
// About box) are handed to this driver instead of a nested event loop, so a
// test never hangs on one. Each run takes the next queued handler; with the
// queue empty the fallback handler answers, and without one the run fails
// the test and the dialog is left unanswered (result 0).
class ModalDialogDriver
{
public:
  using Handler = std::function<void(QDialog&)>;

  struct Run
  {
    QString className;
    QString title;
    QString text; // of the dialog's main label
  };

  ModalDialogDriver();
  ~ModalDialogDriver();

  ModalDialogDriver(ModalDialogDriver const&) = delete;
  ModalDialogDriver& operator=(ModalDialogDriver const&) = delete;

  void Queue(Handler handler) { mQueue.push_back(std::move(handler)); }
  void SetFallback(Handler handler) { mFallback = std::move(handler); }
  const std::vector<Run>& Runs() const { return mRuns; }
  std::size_t Pending() const { return mQueue.size(); }

  // DialogQuestion: clicks the button of the answer (1, 2 or 4; it must be
  // shown), or dismisses the question with 0.
  static Handler AnswerQuestion(int button);
  // DialogInfo: OK (with the check box as given) or Cancel.
  static Handler AnswerInfo(bool ok, bool dontShowAgain = false);
  // DialogProcessing: shows the window without a modal loop and lets Start
  // return at once; the dialog runs until its owner calls close().
  static Handler ProcessingReturnsAtOnce();
  // DialogProcessing: shows the window and lets Start return only after the
  // owner's close(), as the real loop does; after the wait limit the test
  // fails and the dialog is closed.
  static Handler ProcessingRunsUntilClosed();
  // Any dialog: dismissed, as with Esc.
  static Handler Dismiss();

private:
  void Handle(QDialog& dialog);

  std::deque<Handler> mQueue;
  Handler mFallback;
  std::vector<Run> mRuns;
  ModalDialogHook mPrevious;
};

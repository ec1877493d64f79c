/*
 * Installs a hook that receives each modal dialog instead of a nested loop, records what the
 * dialog showed, and passes the dialog to the next queued handler or else the fallback. The static
 * factories build handlers that check the dialog's class, then click a button, show the window or
 * leave it as it is. The destructor restores the previous hook.
 */
#include "modal_dialog_driver.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include "dialog_info.h"
#include "dialog_processing.h"
#include "dialog_question.h"
#include "test_wait.h"

ModalDialogDriver::ModalDialogDriver()
{
  mPrevious = SetModalDialogHook([this](QDialog& dialog) { Handle(dialog); });
}

ModalDialogDriver::~ModalDialogDriver()
{
  SetModalDialogHook(std::move(mPrevious));
}

void ModalDialogDriver::Handle(QDialog& dialog)
{
  // The run is recorded before a handler is chosen, so Runs() also lists dialogs that no handler
  // expected.
  Run run;
  run.className = QString::fromLatin1(dialog.metaObject()->className());
  run.title = dialog.windowTitle();
  // The label is looked up under each name in turn, and the first one found gives the text; with
  // neither, the text stays empty.
  for (const char* name : {"lblQuestion", "label"}) {
    if (auto* pLabel = dialog.findChild<QLabel*>(QString::fromLatin1(name))) {
      run.text = pLabel->text();
      break;
    }
  }
  mRuns.push_back(run);

  Handler handler;
  // Each queued handler is used once, in order; the fallback is reused for every later run.
  if (!mQueue.empty()) {
    handler = std::move(mQueue.front());
    mQueue.pop_front();
  } else {
    handler = mFallback;
  }
  // With no handler, the test fails and the dialog is returned untouched.
  if (!handler) {
    ADD_FAILURE() << "unexpected modal dialog " << run.className.toStdString() << ": "
                  << run.text.toStdString();
    return;
  }
  handler(dialog);
}

ModalDialogDriver::Handler ModalDialogDriver::AnswerQuestion(int button)
{
  return [button](QDialog& dialog) {
    auto* pQuestion = qobject_cast<DialogQuestion*>(&dialog);
    ASSERT_NE(nullptr, pQuestion) << "expected a question, got " << dialog.metaObject()->className();
    // With 0 no button is clicked; any other value is cast to the button enum, so it must match
    // one of its values, such as 1, 2 or 4.
    if (button == 0)
      return;
    QPushButton* pButton = pQuestion->GetButton(static_cast<DialogQuestion::Button>(button));
    ASSERT_NE(nullptr, pButton) << "the question has no button " << button;
    pButton->click();
  };
}

ModalDialogDriver::Handler ModalDialogDriver::AnswerInfo(bool ok, bool dontShowAgain)
{
  return [ok, dontShowAgain](QDialog& dialog) {
    auto* pInfo = qobject_cast<DialogInfo*>(&dialog);
    ASSERT_NE(nullptr, pInfo) << "expected an information message, got " << dialog.metaObject()->className();
    pInfo->findChild<QCheckBox*>(QStringLiteral("checkboxDontShowAgain"))->setChecked(dontShowAgain);
    auto* pBox = pInfo->findChild<QDialogButtonBox*>(QStringLiteral("buttonbox"));
    QPushButton* pButton = pBox->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
    ASSERT_NE(nullptr, pButton) << "the message has no " << (ok ? "OK" : "Cancel") << " button";
    pButton->click();
  };
}

ModalDialogDriver::Handler ModalDialogDriver::ProcessingReturnsAtOnce()
{
  return [](QDialog& dialog) {
    ASSERT_NE(nullptr, qobject_cast<DialogProcessing*>(&dialog))
      << "expected the progress window, got " << dialog.metaObject()->className();
    // The window is only shown, so the handler returns at once and the caller carries on while the
    // dialog stays open.
    dialog.show();
  };
}

ModalDialogDriver::Handler ModalDialogDriver::ProcessingRunsUntilClosed()
{
  return [](QDialog& dialog) {
    auto* pProcessing = qobject_cast<DialogProcessing*>(&dialog);
    ASSERT_NE(nullptr, pProcessing) << "expected the progress window, got " << dialog.metaObject()->className();
    pProcessing->show();
    // The owner may even delete the window while it runs.
    QPointer<DialogProcessing> guard(pProcessing);
    // WaitUntil polls the condition; through the QPointer, a window that has been deleted counts
    // as closed.
    if (!WaitUntil([&guard] { return !guard || !guard->IsRunning(); })) {
      ADD_FAILURE() << "the progress window was not closed within " << kWaitLimitMs << " ms";
      guard->close();
    }
  };
}

ModalDialogDriver::Handler ModalDialogDriver::Dismiss()
{
  return [](QDialog&) {};
}

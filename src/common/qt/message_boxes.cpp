#include "message_boxes.h"

#include <deque>
#include <new>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include "application_constants.h"
#include "busy_cursor.h"
#include "scoped_guard.h"

namespace {

// A guarded pointer: boxes shown after the main window is gone (start-up
// failures, the last error before exit) then simply have no parent.
QPointer<QWidget>& RegisteredParent()
{
  static QPointer<QWidget> parent;
  return parent;
}

MessageBoxHook& Hook()
{
  static MessageBoxHook hook;
  return hook;
}

struct WaitingBox
{
  MessageBoxKind::Enum kind;
  QString text;
  bool plainText;
};

// Raised inside a painting step, not yet shown; oldest first.
std::deque<WaitingBox>& WaitingBoxes()
{
  static std::deque<WaitingBox> boxes;
  return boxes;
}

struct PaintingStep
{
  int loopLevel;
  bool deferredBoxes;
};

// The painting steps on the stack, innermost last.
std::vector<PaintingStep>& PaintingSteps()
{
  static std::vector<PaintingStep> steps;
  return steps;
}

// One of the waiting boxes is up: those raised meanwhile follow it.
bool sShowingWaitingBoxes = false;

bool OnGuiThread()
{
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

int CurrentLoopLevel() { return QThread::currentThread()->loopLevel(); }

// Whether the innermost painting step runs at the level of the event loop
// now running: a box raised there would hold the step. From a loop nested
// inside the step the canvas is held by that loop anyway.
bool InPaintingStep()
{
  return OnGuiThread() && !PaintingSteps().empty() && PaintingSteps().back().loopLevel == CurrentLoopLevel();
}

void ShowWaitingBoxesOnceTheStepHasReturned()
{
  QMetaObject::invokeMethod(
    QCoreApplication::instance(),
    [] {
      // Delivered by the step's own processing of events: its end posts
      // this again.
      if (InPaintingStep()) {
        PaintingSteps().back().deferredBoxes = true;
        return;
      }
      ShowWaitingMessageBoxes();
    },
    Qt::QueuedConnection);
}

void ShowBoxNow(MessageBoxKind::Enum kind, const QString& text, bool plainText)
{
  QWidget* parent = MessageBoxParent(nullptr);
  const QString title = GetProductTitle();
  const AskingCursor asking;
  if (Hook()) {
    Hook()(kind, title, text, parent);
    return;
  }
  if (plainText) {
    const QMessageBox::Icon icon = kind == MessageBoxKind::CRITICAL  ? QMessageBox::Critical
                                   : kind == MessageBoxKind::WARNING ? QMessageBox::Warning
                                                                     : QMessageBox::Information;
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    return;
  }
  switch (kind) {
  case MessageBoxKind::CRITICAL: QMessageBox::critical(parent, title, text, QMessageBox::Ok); break;
  case MessageBoxKind::WARNING: QMessageBox::warning(parent, title, text, QMessageBox::Ok); break;
  case MessageBoxKind::INFORMATION: QMessageBox::information(parent, title, text, QMessageBox::Ok); break;
  }
}

void ShowBox(MessageBoxKind::Enum kind, const QString& text, bool plainText = false)
{
  if (InPaintingStep()) {
    WaitingBoxes().push_back({kind, text, plainText});
    PaintingSteps().back().deferredBoxes = true;
    return;
  }
  // Raised while a waiting box is up (from its loop: a download's error, a
  // timer): it takes its turn behind the boxes still waiting, which that
  // loop goes on to show.
  if (OnGuiThread() && sShowingWaitingBoxes) {
    WaitingBoxes().push_back({kind, text, plainText});
    return;
  }
  // Boxes raised before this one come first.
  ShowWaitingMessageBoxes();
  ShowBoxNow(kind, text, plainText);
}

} // namespace

BoxesAfterPaintingStep::BoxesAfterPaintingStep() { PaintingSteps().push_back({CurrentLoopLevel(), false}); }

BoxesAfterPaintingStep::~BoxesAfterPaintingStep()
{
  const bool deferred = PaintingSteps().back().deferredBoxes;
  PaintingSteps().pop_back();
  if (deferred)
    ShowWaitingBoxesOnceTheStepHasReturned();
}

void ShowWaitingMessageBoxes()
{
  if (!OnGuiThread() || sShowingWaitingBoxes)
    return;
  sShowingWaitingBoxes = true;
  const ScopedGuard shown([] { sShowingWaitingBoxes = false; });
  while (!WaitingBoxes().empty()) {
    const WaitingBox box = std::move(WaitingBoxes().front());
    WaitingBoxes().pop_front();
    ShowBoxNow(box.kind, box.text, box.plainText);
  }
}

QWidget* MessageBoxParent(QWidget* widget)
{
  if (widget) {
    RegisteredParent() = widget;
    return widget;
  }
  return RegisteredParent().data();
}

QWidget* DialogParent(QWidget* widget) { return MessageBoxParent(widget); }

void ForgetMessageBoxParent(QWidget* widget)
{
  if (widget && RegisteredParent().data() == widget)
    RegisteredParent().clear();
}

void ShowErrorMessage(const QString& text) { ShowBox(MessageBoxKind::CRITICAL, text); }

void ShowWarningMessage(const QString& text) { ShowBox(MessageBoxKind::WARNING, text); }

void ShowInfoMessage(const QString& text) { ShowBox(MessageBoxKind::INFORMATION, text); }

void ShowPlainTextMessage(MessageBoxKind::Enum kind, const QString& text) { ShowBox(kind, text, true); }

void ShowExceptionMessage(const std::exception& e, const QString& text)
{
  // One pass: a "%1" inside the caller's text (a file name, say) must stay
  // as it is and not swallow the exception text.
  ShowErrorMessage(QStringLiteral("%1\n\nError: %2").arg(text, ExceptionText(e)));
}

void ConnectUserReportToMessageBoxes()
{
  UserReport::SetHandler([](UserReport::Kind kind, const QString& text) {
    switch (kind) {
    case UserReport::Kind::Error: ShowErrorMessage(text); break;
    case UserReport::Kind::Warning: ShowWarningMessage(text); break;
    case UserReport::Kind::Info: ShowInfoMessage(text); break;
    }
  });
}

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook)
{
  ShowWaitingMessageBoxes();
  MessageBoxHook previous = std::move(Hook());
  Hook() = std::move(hook);
  return previous;
}

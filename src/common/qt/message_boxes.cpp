#include "message_boxes.h"

#include <new>
#include <utility>

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include "application_constants.h"
#include "busy_cursor.h"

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

void ShowBox(MessageBoxKind::Enum kind, const QString& text, bool plainText = false)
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

} // namespace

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
  MessageBoxHook previous = std::move(Hook());
  Hook() = std::move(hook);
  return previous;
}

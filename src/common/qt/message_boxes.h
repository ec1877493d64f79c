#pragma once

#include <exception>
#include <functional>

#include <QString>

#include "user_report.h"

class QWidget;

// With a widget: remember it as the parent of message boxes and dialogs and
// return it. With null: return the remembered widget, or null when none was
// registered or it has been destroyed since.
QWidget* MessageBoxParent(QWidget* widget = nullptr);
// The same operation over the same remembered widget.
QWidget* DialogParent(QWidget* widget = nullptr);
// Forgets the remembered widget when it is this one. A window calls it as
// it starts to go away: its children are destroyed before the guarded
// pointer notices, and a box they show then must not take a half-destroyed
// parent.
void ForgetMessageBoxParent(QWidget* widget);

// Modal boxes with one Ok button, titled with the product title and parented
// to the registered widget; each returns when the user closes the box.
void ShowErrorMessage(const QString& text);
void ShowWarningMessage(const QString& text);
void ShowInfoMessage(const QString& text);
// "<text>\n\nError: <ExceptionText(e)>" in an error box.
void ShowExceptionMessage(const std::exception& e, const QString& text);


struct MessageBoxKind
{
  enum Enum
  {
    CRITICAL,
    WARNING,
    INFORMATION
  };
};
// A box of that kind whose text is never taken for rich text: for texts
// from outside (a service's reply), which must not load or link anything.
void ShowPlainTextMessage(MessageBoxKind::Enum kind, const QString& text);

// When set, the Show* helpers call the hook with what they would show
// instead of opening a modal box (tests install one, so nothing blocks). It
// is called when the box would come up, so a box raised inside a painting
// step reaches it once the step has returned (see BoxesAfterPaintingStep).
using MessageBoxHook =
  std::function<void(MessageBoxKind::Enum kind, const QString& title, const QString& text, QWidget* parent)>;
// Installs the hook (an empty function restores the real boxes) and returns
// the one it replaces, after showing it the boxes still waiting, which were
// raised while it was installed. GUI thread only.
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);

// Routes the painting core's reports (UserReport) to the Show* boxes above.
void ConnectUserReportToMessageBoxes();

// Held around a painting step on the GUI thread (the canvas's tick inside its
// paint). The canvas paints no frame while a box raised by the step is up, so
// such a box waits until the step has returned and comes up then, in the
// order raised, over the artwork, one at a time: a box raised while one of
// them is up comes after the rest. A box raised from a loop nested inside
// the step (a dialog the step opened) still comes up at once. GUI thread
// only.
class BoxesAfterPaintingStep
{
public:
  BoxesAfterPaintingStep();
  ~BoxesAfterPaintingStep();

  BoxesAfterPaintingStep(const BoxesAfterPaintingStep&) = delete;
  BoxesAfterPaintingStep& operator=(const BoxesAfterPaintingStep&) = delete;
};

// Shows the boxes still waiting for their painting step, oldest first. A
// modal dialog calls it before it comes up, so the user meets the boxes
// raised before it first. Does nothing off the GUI thread, or while one of
// them is up (the rest follow it).
void ShowWaitingMessageBoxes();

#include "canvas_focus_on_enter.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

CanvasFocusOnEnter::CanvasFocusOnEnter(QWidget* pCanvas) : QObject(pCanvas), mpCanvas(pCanvas)
{
  pCanvas->installEventFilter(this);
}

bool CanvasFocusOnEnter::IsEditingText(QWidget const* pWidget)
{
  if (!pWidget || !pWidget->hasFocus())
    return false;
  // A number field (or the digits' editor inside it) takes no space: it
  // gives the keyboard up, and the digits typed into it are taken as when it
  // loses the keyboard any other way.
  if (qobject_cast<QAbstractSpinBox const*>(pWidget) ||
      qobject_cast<QAbstractSpinBox const*>(pWidget->parentWidget()))
    return false;
  if (auto const* pLine = qobject_cast<QLineEdit const*>(pWidget))
    return !pLine->isReadOnly();
  if (auto const* pCombo = qobject_cast<QComboBox const*>(pWidget))
    return pCombo->isEditable();
  if (auto const* pText = qobject_cast<QTextEdit const*>(pWidget))
    return !pText->isReadOnly();
  if (auto const* pPlain = qobject_cast<QPlainTextEdit const*>(pWidget))
    return !pPlain->isReadOnly();
  return false;
}

bool CanvasFocusOnEnter::eventFilter(QObject* pWatched, QEvent* pEvent)
{
  if (pWatched == mpCanvas && pEvent->type() == QEvent::Enter)
    TakeFocus();
  return false;
}

void CanvasFocusOnEnter::TakeFocus()
{
  // A modal window or an open menu keeps the keyboard (the toolkit sends no
  // enter to a window a modal one blocks; this covers the rest).
  if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
    return;
  if (!mpCanvas->isVisible() || !mpCanvas->isEnabled())
    return;
  // Where keys go now: a text field being typed in keeps them.
  if (IsEditingText(QApplication::focusWidget()))
    return;
  QWidget* pWindow = mpCanvas->window();
  QWidget* pActive = QApplication::activeWindow();
  if (pActive != pWindow) {
    // Only a panel of this window floating on its own gives the keyboard
    // back; another program (no active window of ours) or another window
    // of ours keeps it.
    auto* pDock = qobject_cast<QDockWidget*>(pActive);
    if (!pDock || !pDock->isFloating() || pDock->parentWidget() != pWindow)
      return;
    // Set first, so the activation gives the focus to the canvas.
    mpCanvas->setFocus(Qt::MouseFocusReason);
    pWindow->activateWindow();
    return;
  }
  if (!mpCanvas->hasFocus())
    mpCanvas->setFocus(Qt::MouseFocusReason);
}

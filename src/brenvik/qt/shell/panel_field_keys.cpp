#include "panel_field_keys.h"

#include <QAbstractSpinBox>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QWidget>

namespace
{
// Set on a field between the first key that changes its text and the
// commit of that text.
const char* const kTypingProperty = "brenvikTyping";

// Whether the point of the field is on its up or down button.
bool IsOnStepButton(QAbstractSpinBox& field, QPoint const& point)
{
  if (field.buttonSymbols() == QAbstractSpinBox::NoButtons)
    return false;
  QStyleOptionSpinBox option;
  option.initFrom(&field);
  option.buttonSymbols = field.buttonSymbols();
  option.frame = field.hasFrame();
  option.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField | QStyle::SC_SpinBoxUp |
                       QStyle::SC_SpinBoxDown;
  option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
  const QStyle::SubControl hit = field.style()->hitTestComplexControl(QStyle::CC_SpinBox, &option, point, &field);
  return hit == QStyle::SC_SpinBoxUp || hit == QStyle::SC_SpinBoxDown;
}
} // namespace

PanelFieldKeys::PanelFieldKeys(QList<QKeySequence> keys, QObject* pParent) : QObject(pParent), mKeys(std::move(keys))
{
}

void PanelFieldKeys::Watch(QWidget* pRoot)
{
  if (!pRoot)
    return;
  for (QAbstractSpinBox* pField : pRoot->findChildren<QAbstractSpinBox*>()) {
    pField->installEventFilter(this);
    connect(pField, &QAbstractSpinBox::editingFinished, this, [pField] { SetTyping(pField, false); });
  }
}

bool PanelFieldKeys::eventFilter(QObject* pWatched, QEvent* pEvent)
{
  auto* pField = qobject_cast<QAbstractSpinBox*>(pWatched);
  if (!pField)
    return false;
  switch (pEvent->type()) {
  case QEvent::ShortcutOverride: {
    // Left unaccepted, the key goes on to the window's shortcuts; the
    // field's own text undo would take it otherwise.
    auto const& key = static_cast<QKeyEvent const&>(*pEvent);
    return IsOneOfTheKeys(key) && !IsTyping(pField);
  }
  case QEvent::KeyPress: {
    auto const& key = static_cast<QKeyEvent const&>(*pEvent);
    if (EditsText(key))
      SetTyping(pField, true);
    else if (key.key() == Qt::Key_Up || key.key() == Qt::Key_Down || key.key() == Qt::Key_PageUp ||
             key.key() == Qt::Key_PageDown)
      SetTyping(pField, false); // a step rewrites the text from the value
    return false;
  }
  case QEvent::Wheel:
    // A wheel step over the field rewrites its text from the value, as the
    // arrow keys do.
    SetTyping(pField, false);
    return false;
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonDblClick:
    // So does a click on its step buttons.
    if (IsOnStepButton(*pField, static_cast<QMouseEvent const&>(*pEvent).pos()))
      SetTyping(pField, false);
    return false;
  case QEvent::FocusOut:
    SetTyping(pField, false);
    return false;
  default:
    return false;
  }
}

bool PanelFieldKeys::IsOneOfTheKeys(QKeyEvent const& event) const
{
  const int modifiers = static_cast<int>(event.modifiers() & ~Qt::KeypadModifier);
  const QKeySequence pressed(event.key() | modifiers);
  for (QKeySequence const& key : mKeys)
    if (!key.isEmpty() && key.matches(pressed) == QKeySequence::ExactMatch)
      return true;
  return false;
}

bool PanelFieldKeys::EditsText(QKeyEvent const& event)
{
  if (event.matches(QKeySequence::Paste) || event.matches(QKeySequence::Cut))
    return true;
  if (event.key() == Qt::Key_Backspace || event.key() == Qt::Key_Delete)
    return true;
  if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
    return false;
  const QString text = event.text();
  return !text.isEmpty() && text.at(0).isPrint();
}

void PanelFieldKeys::SetTyping(QAbstractSpinBox* pField, bool typing) { pField->setProperty(kTypingProperty, typing); }

bool PanelFieldKeys::IsTyping(QAbstractSpinBox const* pField) { return pField->property(kTypingProperty).toBool(); }

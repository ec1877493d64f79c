#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>

class QAbstractSpinBox;
class QKeyEvent;
class QWidget;

// The artwork's undo and redo keys in the panels' number fields. A field
// being typed in keeps them for its own text; once it has committed its
// value (Return, leaving it, a step with the arrows or the mouse) they reach
// the window's Undo and Redo, as they do from the canvas.
class PanelFieldKeys : public QObject
{
public:
  PanelFieldKeys(QList<QKeySequence> keys, QObject* pParent);

  // Every number field under the widget, as it is now.
  void Watch(QWidget* pRoot);

protected:
  bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
  bool IsOneOfTheKeys(QKeyEvent const& event) const;
  static bool EditsText(QKeyEvent const& event);
  static void SetTyping(QAbstractSpinBox* pField, bool typing);
  static bool IsTyping(QAbstractSpinBox const* pField);

  QList<QKeySequence> mKeys;
};

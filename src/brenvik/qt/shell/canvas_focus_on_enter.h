#pragma once

#include <QObject>

class QWidget;

// The keyboard focus follows the pointer onto the canvas, as in painting
// programs: when the pointer enters the canvas, the canvas takes the
// keyboard, so Space held over it pans (and the other canvas keys reach it)
// whatever was clicked in a panel before: a list keeps the keyboard after a
// click, and Space would go to it while the drag paints. A text field being
// edited keeps the keyboard, so a space typed there stays a space; a number
// field takes no space, so it gives the keyboard up, its typed digits taken
// as when it loses the keyboard any other way. A panel
// floating as a window of its own hands the activation back to the main
// window; another program's window or a dialog keeps it.
class CanvasFocusOnEnter : public QObject
{
public:
  // Watches the canvas; owned by it.
  explicit CanvasFocusOnEnter(QWidget* pCanvas);

  // Whether the widget is a text field being edited: an editable line edit
  // (the layer list's rename editor is one), combo box or text edit that
  // has the keyboard focus. A number field never is.
  static bool IsEditingText(QWidget const* pWidget);

protected:
  bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
  void TakeFocus();

  QWidget* mpCanvas;
};

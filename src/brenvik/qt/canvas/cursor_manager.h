#pragma once

#include <QPointer>
#include <QWidget>

// Turns the cursor kinds that the canvas and its editors choose (0 to 22)
// into the cursor of a widget, by default the canvas.
class CursorManager
{
public:
  static CursorManager& GetInstance();

  // widget null means the default widget; with none either, nothing
  // happens. A kind without a cursor leaves the widget's cursor as it was.
  void SetCursor(int kind, QWidget* pWidget = nullptr);

  // The canvas widget; not owned, and forgotten when it goes.
  QPointer<QWidget> mpDefaultWidget;

private:
  CursorManager() = default;
};

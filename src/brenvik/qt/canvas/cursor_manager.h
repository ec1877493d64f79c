#pragma once

#include <QPointer>
#include <QWidget>

#include "cursor_type.h"

// Turns the cursor kinds that the canvas and its editors choose (0 to 22)
// into the cursor of a widget, by default the canvas (kinds: CursorType).
class CursorManager
{
public:
  static CursorManager& GetInstance();

  // widget null means the default widget; with none either, nothing
  // happens. A kind without a cursor leaves the widget's cursor as it was.
  // The cursor is made anew on every call.
  void SetCursor(int kind, QWidget* pWidget = nullptr);

  // The cursor of a kind from 1 to 22; the blank cursor for any other.
  static QCursor MakeCursor(int kind);

  // The canvas widget; not owned, and forgotten when it goes.
  QPointer<QWidget> mpDefaultWidget;

private:
  CursorManager() = default;
};

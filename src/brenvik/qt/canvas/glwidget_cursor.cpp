// The canvas cursor of the frame: the core chooses it, the widget shows it
// while the pointer is over the canvas itself.
#include "glwidget.h"

#include <QApplication>
#include <QCursor>

#include "brush_manager.h"
#include "cursor_manager.h"

void GLWidget::UpdateCursor()
{
  const PainterCore::CursorChoice choice = mpCore->ChooseCanvasCursor();
  mpCore->GetBrushManager()->mShowCursor = choice.brushOutline;
  // A dialog, panel or child control over the canvas keeps its own cursor.
  if (QApplication::widgetAt(QCursor::pos()) != this || mpCore->mIsDrawingBrushIcon)
    return;
  CursorManager::GetInstance().SetCursor(choice.kind, this);
}

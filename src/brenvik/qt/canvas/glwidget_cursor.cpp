// The canvas cursor of the frame: the core chooses it, the widget shows it
// while the pointer is over the canvas itself.
#include "glwidget.h"

#include <QCursor>

#include "brush_manager.h"
#include "cursor_manager.h"

void GLWidget::UpdateCursor()
{
  const PainterCore::CursorChoice choice = mpCore->ChooseCanvasCursor();
  mpCore->GetBrushManager()->mShowCursor = choice.brushOutline;
  // A dialog, panel or child control over the canvas keeps its own cursor.
  if (!IsPointerOverCanvas() || mpCore->mIsDrawingBrushIcon)
    return;
  CursorManager::GetInstance().SetCursor(choice.kind, this);
}

bool GLWidget::IsPointerOverCanvas() const
{
  // Asked of our own widgets only, every frame: QApplication::widgetAt walks
  // the screen's whole window tree through the window system, other
  // programs' windows included, and fails on one closed in the meantime.
  // A window above the canvas (a dialog, a floating panel, another
  // program's) takes the pointer, so the canvas is no longer under it.
  if (!underMouse())
    return false;
  const QPoint local = mapFromGlobal(QCursor::pos());
  return rect().contains(local) && !childAt(local);
}

#include "cursor_manager.h"

#include <QCursor>
#include <QWidget>

namespace
{
constexpr int kBlank = 0;
constexpr int kBasic = 2;
} // namespace

CursorManager& CursorManager::GetInstance()
{
  static CursorManager instance;
  return instance;
}

void CursorManager::SetCursor(int kind, QWidget* pWidget)
{
  QWidget* pTarget = pWidget ? pWidget : mpDefaultWidget.data();
  if (!pTarget)
    return;
  switch (kind) {
  case kBlank:
    pTarget->setCursor(QCursor(Qt::BlankCursor));
    break;
  case kBasic:
    // The plain arrow, until the canvas has its own cursor images.
    pTarget->setCursor(QCursor(Qt::ArrowCursor));
    break;
  default:
    break;
  }
}

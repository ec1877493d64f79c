#include "stroke_repaint_idle.h"

#include "painter_interface.h"

bool IsStrokeRepaintIdle(PainterQtInterface* pPainter)
{
  return pPainter->GetStrokeRepaintThread() == nullptr;
}

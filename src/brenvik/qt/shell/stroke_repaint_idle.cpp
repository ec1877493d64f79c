#include "stroke_repaint_idle.h"

#include "painter_interface.h"
#include "stroke_repaint_thread.h"

bool IsStrokeRepaintIdle(PainterQtInterface* pPainter)
{
  StrokeRepaintThread* pThread = pPainter->GetStrokeRepaintThread();
  // The thread's own flag, read under its mutex: a pass that has decided to
  // end counts as idle, one that is about to start as busy.
  return pThread == nullptr || !pThread->IsRunning();
}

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

bool WaitForIdleStrokeRepaint(PainterQtInterface* pPainter, std::function<void()> const& body)
{
  if (IsStrokeRepaintIdle(pPainter))
    return true;
  // Not at once: the next tick looks again.
  pPainter->AddPreLoopEvent(boost::function<void()>(body), false);
  return false;
}

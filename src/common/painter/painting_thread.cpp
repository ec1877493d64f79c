/*
 * Only stores the painter pointer; the worker is not started here.
 */
#include "painting_thread.h"

PaintingThread::PaintingThread(PainterQtInterface* pPainter, QObject* pParent)
  : ThreadBase(pParent), mpPainter(pPainter)
{
}

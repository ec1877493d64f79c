#pragma once

#include "thread_base.h"

class PainterQtInterface;

// A worker that repaints one layer of the painting core: which layer, at
// which quality, and whether its end records an undo step.
class PaintingThread : public ThreadBase
{
  Q_OBJECT

public:
  // The painter is not owned.
  PaintingThread(PainterQtInterface* pPainter, QObject* pParent = nullptr);

  // Whether the worker runs. Callers that act on the answer hold the mutex
  // while they ask.
  bool IsRunning() const { return isRunning(); }

  PainterQtInterface* mpPainter;
  // Quality of the pass that runs or is to run: true full, false preview.
  bool mHighQuality = false;
  int mLayerId = 0;
  bool mDoCreateActionAfterRepaint = true;

signals:
  void RepaintStarted();
  void RepaintFinished(bool highQuality, bool doCreateActionAfterRepaint, bool doRestart);
  void Progress(int i, int iMax, int id, bool highQuality);
};

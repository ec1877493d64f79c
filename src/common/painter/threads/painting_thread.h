#pragma once

#include <deque>

#include "thread_base.h"

class PainterQtInterface;

// A worker that repaints one layer of the painting core: which layer, at
// which quality, and whether its end records an undo step.
//
// A pass keeps the layer it started on. A request for another layer while
// the thread runs is held back (mDeferred, one entry per layer) and started
// by StartDeferred once the thread is idle, so the current layer never
// changes under a running pass.
class PaintingThread : public ThreadBase
{
  Q_OBJECT

public:
  // The painter is not owned.
  PaintingThread(PainterQtInterface* pPainter, QObject* pParent = nullptr);

  // Whether the worker runs. Callers that act on the answer hold the mutex
  // while they ask.
  bool IsRunning();

  // A request while idle asks for one full-quality pass; while a
  // full-quality pass runs it cuts that pass short and asks for a preview;
  // while a preview runs it waits for it. highQuality is not used: the
  // quality follows from the thread's state.
  void RequestRepaint(bool highQuality, int layerId, bool doCreateActionAfterRepaint);
  bool FinishPass();
  // Transparent black, reporting no change; bitmap and editable layers only.
  void ClearLayerImage(int layerId);
  // Reports the whole layer changed, composes it whole, then whatever changed
  // layer parameters ask for.
  void RenderLayer(int layerId);
  // Serves the oldest request that was held back for another layer, once
  // the thread is idle; returns whether it started one.
  bool StartDeferred();
  // Drops every request held back for another layer: their layers are about
  // to go with the artwork, and a new stack numbers its layers from 0 again,
  // so a stale request would paint into a stranger.
  void ForgetHeldBack();

  PainterQtInterface* mpPainter;
  // Quality of the pass that runs or is to run: true full, false preview.
  bool mHighQuality = false;
  int mLayerId = 0;
  bool mDoCreateActionAfterRepaint = true;
  // Requests for other layers than the running one, in the order their
  // layers were first asked for; a newer request for a layer replaces its
  // entry in place. Guarded by mMutex.
  struct DeferredRequest
  {
    int layerId = -1;
    bool doCreateAction = true;
  };
  std::deque<DeferredRequest> mDeferred;

signals:
  // layerId: the layer the pass renders.
  void RepaintStarted(int layerId);
  // layerId: the layer the pass rendered, so the receiver need not guess it
  // from the current layer.
  void RepaintFinished(bool highQuality, bool doCreateActionAfterRepaint, bool doRestart, int layerId);
  void Progress(int i, int iMax, int id, bool highQuality);

protected:
  // Hands what was kept of the held-back request for the layer to the next
  // pass.
  virtual void TakeHeldBackRequest(int /*layerId*/) {}
  // Drops what was kept of every held-back request; called under mMutex.
  virtual void DropHeldBackRequests() {}
};

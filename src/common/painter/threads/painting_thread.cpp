/*
 * Turns repaint requests for layers into passes of the worker thread. A request while a pass runs
 * for another layer waits in mDeferred, one entry per layer, until StartDeferred, which does
 * nothing while the thread is active, replays the oldest. FinishPass turns a finished low-quality
 * pass into a high-quality rerun. The recursive mutex guards these fields, so StartDeferred may
 * call RequestRepaint with it held.
 */
#include "painting_thread.h"

#include <algorithm>

#include <QMutexLocker>

#include "image.h"
#include "layer_bitmap.h"
#include "layer_manager.h"
#include "painter_interface.h"

PaintingThread::PaintingThread(PainterQtInterface* pPainter, QObject* pParent)
  : ThreadBase(pParent), mpPainter(pPainter)
{
}

bool PaintingThread::IsRunning()
{
  return IsActive();
}

void PaintingThread::RequestRepaint(bool, int layerId, bool doCreateActionAfterRepaint)
{
  QMutexLocker lock(&mMutex);
  if (!mEnabled)
    return;
  const bool running = IsActive();
  if (running && layerId != mLayerId) {
    // The running pass keeps its layer; this one waits for the thread to
    // become idle. A newer request for that layer replaces it.
    auto it = std::find_if(mDeferred.begin(), mDeferred.end(),
                           [layerId](DeferredRequest const& d) { return d.layerId == layerId; });
    if (it != mDeferred.end())
      it->doCreateAction = doCreateActionAfterRepaint;
    else
      mDeferred.push_back(DeferredRequest{layerId, doCreateActionAfterRepaint});
    return;
  }
  // A pending restart is left as it is, so a later request cannot clear it.
  if (running && !mRestart)
    mRestart = CanRestartByStartCall();
  // Only a request made while the thread is idle starts a high-quality pass.
  mHighQuality = !running;
  mLayerId = layerId;
  mDoCreateActionAfterRepaint = doCreateActionAfterRepaint;
  // Only an idle thread moves the current layer; a missing layer manager or an unknown id leaves
  // it unchanged.
  if (!running) {
    LayerManager* pLayers = mpPainter->GetLayerManager();
    const int position = pLayers ? pLayers->FindLayerPosition(layerId) : -1;
    if (position >= 0 && position != pLayers->GetCurrentLayerPosition())
      pLayers->SetCurrentLayer(position);
  }
  Start();
}

bool PaintingThread::StartDeferred()
{
  QMutexLocker lock(&mMutex);
  if (IsActive() || mDeferred.empty())
    return false;
  const DeferredRequest next = mDeferred.front();
  mDeferred.pop_front();
  // The mutex is already held here; RequestRepaint locks it again, which the recursive mutex
  // allows.
  TakeHeldBackRequest(next.layerId);
  RequestRepaint(true, next.layerId, next.doCreateAction);
  return true;
}

void PaintingThread::ForgetHeldBack()
{
  QMutexLocker lock(&mMutex);
  mDeferred.clear();
  DropHeldBackRequests();
}

bool PaintingThread::FinishPass()
{
  QMutexLocker lock(&mMutex);
  // A low-quality pass that ends with no restart pending is run again at high quality.
  if (!mRestart && !mHighQuality) {
    mRestart = true;
    mHighQuality = true;
  }
  return ThreadBase::FinishPass();
}

namespace
{
LayerBitmap* FindBitmapLayer(PainterQtInterface* pPainter, int layerId)
{
  LayerManager* pLayers = pPainter->GetLayerManager();
  Layer* pLayer = pLayers ? pLayers->GetLayerById(layerId) : nullptr;
  // Null when there is no layer manager, the id names no layer, or the layer is not a bitmap
  // layer.
  return dynamic_cast<LayerBitmap*>(pLayer);
}
} // namespace

void PaintingThread::ClearLayerImage(int layerId)
{
  if (LayerBitmap* pLayer = FindBitmapLayer(mpPainter, layerId))
    pLayer->GetImage()->Fill(ColorAucPremul(0, 0, 0, 0));
}

void PaintingThread::RenderLayer(int layerId)
{
  LayerManager* pLayers = mpPainter->GetLayerManager();
  if (LayerBitmap* pLayer = FindBitmapLayer(mpPainter, layerId)) {
    Image* pImage = pLayer->GetImage();
    // Marks the whole image, 0..width-1 by 0..height-1, before rendering the layer whole.
    pImage->Update(BoundingBox<int>(0, 0, pImage->GetWidth() - 1, pImage->GetHeight() - 1));
    pLayers->RenderLayerWhole(pLayer);
  }
  // Runs whenever a manager exists, even when the id named no bitmap layer.
  if (pLayers)
    pLayers->RenderIfParametersChanged();
}

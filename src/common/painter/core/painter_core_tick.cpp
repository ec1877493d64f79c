// The painting loop: one tick runs the deferred input and the two queues in a
// fixed order, then (while the repaint thread is idle) samples the pointer,
// records vector strokes, updates palette, brush, layers and view, completes
// bitmap stroke steps, and draws the frame.
#include "painter_core.h"

#include <cstring>

#include <QMutexLocker>

#include "actions.h"
#include "brush.h"
#include "brush_flame.h"
#include "brush_manager.h"
#include "canvas.h"
#include "editor.h"
#include "layer_bitmap.h"
#include "layer_manager.h"
#include "mouse_pos_buffer.h"
#include "mouse_recorder.h"
#include "palette.h"
#include "renderer_gl.h"
#include "scoped_guard.h"
#include "singleton.h"
#include "statistics.h"
#include "stroke_recording.h"
#include "timer.h"
#include "viewport.h"

namespace
{
StatisticsBunch& ProcessStatistics()
{
  return *Singleton<StatisticsBunch>::GetInstance();
}
} // namespace

bool PainterCore::PaintEvent()
{
  // A tick further up the stack opened a nested event loop (a modal box in
  // a deferred function): this frame is skipped.
  if (!mMainLoopMutex.tryLock()) {
    ProcessStatistics().Add("count_main_loop_locked", 1.0f);
    return true;
  }
  mMainLoopMutex.unlock();
  if (!mPainterCoreInitialized)
    return false;
  Timer tick;
  MainLoop();
  mStatistics->Add(TimingKey("timer_main_loop"), tick.Elapsed());
  return true;
}

void PainterCore::MainLoop()
{
  if (!mPainterCoreInitialized)
    return;
  Timer t0;

  // A replay runs whole ticks back to back inside the first one that finds
  // it, each feeding the next recorded sample.
  static bool sReplaying = false;
  if (!sReplaying && mpMouseRecorder->IsReplaying()) {
    sReplaying = true;
    ScopedGuard replayEnd([] { sReplaying = false; });
    while (mpMouseRecorder->IsReplaying())
      MainLoop();
  }

  QMutexLocker mainLoopLock(&mMainLoopMutex);
  // The matrix the frame set-up pushes is popped on every way out.
  ScopedGuard popMatrix([this] { PopFrameMatrix(); });

  if (!mPreLoopEvents.Empty())
    mPreLoopEvents.Process();
  BeginFrame();

  Timer t1;
  mEvents.resize.Process();
  mEvents.tabletPress.Process();
  mEvents.tabletRelease.Process();
  mEvents.tabletMove.Process();
  const bool pressed = mEvents.mousePress.Process();
  // A release in the tick of its press would end the stroke before the
  // brush ever painted: it waits for the next tick, after one update.
  if (!pressed || !PressStartedStroke())
    mEvents.mouseRelease.Process();
  if (!mEvents.mouseMove.Process()) {
    mMouseGui.pos_prev = mMouseGui.pos;
    mMouseGui.moved = false;
  }
  {
    QMutexLocker threadLock(&mStrokeRepaintThread.mMutex);
    if (!mStrokeRepaintThread.IsRunning())
      mMouse = mMouseGui;
  }
  mEvents.undo.Process();
  mEvents.redo.Process();
  mEvents.zoomIn.Process();
  mEvents.zoomOut.Process();
  mEvents.repaintStroke.Process();
  ProcessStatistics().Add("timer_loop_process_events_fixed", t1.Elapsed());

  ReplayMouse_Next();
  if (!mMainLoopEvents.Empty()) {
    Timer queue;
    mMainLoopEvents.Process();
    ProcessStatistics().Add("timer_loop_process_events_queue", queue.Elapsed());
  }
  emit MainLoopBegin();
  mStatistics->Add(TimingKey("timer_main_loop_part1"), t0.Elapsed());

  int layerToReport = -1;
  {
    Timer t2;
    QMutexLocker threadLock(&mStrokeRepaintThread.mMutex);
    // While the thread re-renders a stroke it alone uses the core.
    if (!mStrokeRepaintThread.IsRunning())
      layerToReport = UpdateCore();
    mStatistics->Add(TimingKey("timer_main_loop_part2"), t2.Elapsed());
  }

  Timer t3;
  Draw();
  mStatistics->Add(TimingKey("timer_main_loop_part3"), t3.Elapsed());
  if (mStartingUp) {
    Timer finish;
    if (mHooks.finish)
      mHooks.finish();
    mStatistics->Add(TimingKey("timer_glfinish"), finish.Elapsed());
  }
  if (layerToReport >= 0)
    emit LayerChanged(layerToReport);
  emit MainLoopEnd();
  mStatistics->Add(TimingKey("timer_main_loop_part3"), t3.Elapsed());
}

bool PainterCore::PressStartedStroke()
{
  if (mMouseGui.button_pressed != 1)
    return false;
  QMutexLocker threadLock(&mStrokeRepaintThread.mMutex);
  return StillDrawing();
}

void PainterCore::BeginFrame()
{
  mpRenderer->mWidth = mWidgetSize.width();
  mpRenderer->mHeight = mWidgetSize.height();
  if (mHooks.beginFrame) {
    mHooks.beginFrame();
    mFrameMatrixPushed = true;
  }
  // Two ticks in one millisecond give infinity, reported as it is.
  const qint64 ms = mFrameTime.restart();
  mpRenderer->mFrameRate = 1000.0f / static_cast<float>(ms);
  emit FpsChanged(mpRenderer->GetFrameRate());
}

void PainterCore::PopFrameMatrix()
{
  if (!mFrameMatrixPushed)
    return;
  mFrameMatrixPushed = false;
  if (mHooks.popFrameMatrix)
    mHooks.popFrameMatrix();
}

int PainterCore::UpdateCore()
{
  if (mpMouseRecorder->IsRecording())
    mpMouseRecorder->mSamples.push_back(mMouse);
  mMousePosBuffer->Push(WidgetToCanvas(mMouse.pos));

  Timer t21;
  if (IsRecordingVectorStroke())
    RecordVectorStrokePoint();
  mpPalette->Update();
  mStatistics->Add(TimingKey("timer_main_loop_part21"), t21.Elapsed());

  Timer t22;
  mpLayerManager->ResetDirtyBox();
  // The layer the brush draws on before its update is reported after the
  // frame, also in the tick in which the stroke ends.
  int layerToReport = -1;
  if (auto* pLayer = dynamic_cast<LayerBitmap*>(mpLayerManager->GetCurrentLayer()))
    if (IsCurrentBrushDrawing())
      layerToReport = pLayer->GetId();
  {
    Timer brush;
    // With a stroke in the editor only the flame brush paints.
    if (!mpEditor->mPath || mpBrushManager->GetCurrentBrushId() == BrushId::FLAME)
      mpBrushManager->Update();
    ProcessStatistics().Add("timer_brush_manager_update", brush.Elapsed());
  }
  const BrushId::Enum brushId = mpBrushManager->GetCurrentBrushId();
  if (brushId == BrushId::ERASER || brushId == BrushId::FILL || brushId == BrushId::SIMPLE) {
    // These paint into the layer; the flame brush composes through its mix
    // function.
    if (auto* pLayer = dynamic_cast<LayerBitmap*>(mpLayerManager->GetCurrentLayer())) {
      Image* pImage = pLayer->GetImage();
      if (!pImage->mChangedRegion.IsEmpty()) {
        Timer compose;
        mpLayerManager->RenderCurrentLayerInBox(pImage->mChangedRegion, nullptr);
        pImage->mChanged = false;
        pImage->mChangedRegion = BoundingBox<int>();
        mStatistics->Add(TimingKey("timer_layer_manager_update"), compose.Elapsed());
      }
    }
  }
  mStatistics->Add(TimingKey("timer_main_loop_part22"), t22.Elapsed());

  Timer t23;
  CompleteBitmapStroke();
  mStatistics->Add(TimingKey("timer_main_loop_part23"), t23.Elapsed());

  Timer t24;
  CompleteEditableStroke();
  mStatistics->Add(TimingKey("timer_main_loop_part24"), t24.Elapsed());

  Timer t25;
  {
    Timer compose;
    if (mRepaintWholeCanvas)
      mpLayerManager->RenderCurrentLayer();
    mpLayerManager->RenderIfParametersChanged();
    ProcessStatistics().Add("timer_layer_manager_update", compose.Elapsed());
  }
  {
    Timer view;
    mpViewport->Update();
    ProcessStatistics().Add("timer_viewport_update", view.Elapsed());
  }
  mStatistics->Add(TimingKey("timer_main_loop_part25"), t25.Elapsed());
  return layerToReport;
}

void PainterCore::CompleteBitmapStroke()
{
  if (!mPendingActionBitmap)
    return;
  mPendingActionBitmap->ExtendBoundingBox(mpLayerManager->GetDirtyBox());
  // The flame brush draws on until its fade-out ends.
  if (IsCurrentBrushDrawing())
    return;
  Layer* pLayer = mpLayerManager->GetCurrentLayer();
  if (!pLayer || pLayer->GetType() != LayerType::BITMAP)
    return;
  RecordPendingBitmapStep();
  mStatistics->Add(ProcessStatistics());
}

void PainterCore::RecordPendingBitmapStep()
{
  bool finished = false;
  try {
    mPendingActionBitmap->Finish();
    finished = true;
  } catch (std::exception const& e) {
    // The step is lost, and with it every older one: the history cannot
    // lead back past a change it did not record. Said once.
    mPendingActionBitmap.reset();
    mpActions->ClearAfterFailure(e);
  }
  if (finished)
    mpActions->AddAction(mPendingActionBitmap.release());
  UpdateOldSnapPix();
}

void PainterCore::FinishPendingStroke()
{
  if (!mPendingActionBitmap && !mPendingActionEditable)
    return;
  // The rest of a fade-out would land on another layer, or inside a direct
  // edit, and belong to no step.
  Brush* pBrush = mpBrushManager->GetCurrentBrush();
  if (pBrush && pBrush->IsDrawing())
    pBrush->FinishDrawingImmediately();
  if (mPendingActionBitmap) {
    mPendingActionBitmap->ExtendBoundingBox(mpLayerManager->GetDirtyBox());
    // The snapshot still holds the layer the stroke was painted on.
    RecordPendingBitmapStep();
  }
  // The vector stroke's step is taken from its own layer, whichever is
  // current next.
  if (mPendingActionEditable)
    RecordPendingEditableStep();
}

void PainterCore::ActionBitmapBegin()
{
  // Recording a pending bitmap step refreshes the snapshot already; a
  // second whole-layer copy would only cost time.
  const bool refreshedByStep = static_cast<bool>(mPendingActionBitmap);
  FinishPendingStroke();
  if (!refreshedByStep)
    UpdateOldSnapPix();
}

void PainterCore::ActionBitmapEnd()
{
  FinishPendingStroke();
  auto* pLayer = dynamic_cast<LayerBitmap*>(mpLayerManager->GetCurrentLayer());
  if (!pLayer)
    return;
  mPendingActionBitmap.reset(new ActionBrushStrokeBitmap(pLayer->GetId(), mpLayerManager.get(), mOldSnapPix.get()));
  mPendingActionBitmap->ExtendBoundingBox(pLayer->GetImage()->GetWholeBox());
  RecordPendingBitmapStep();
}

bool PainterCore::IsRecordingVectorStroke() const
{
  if (!mpEditor->mPath || mIsDrawingBrushIcon || !mpLayerManager->IsCurrentLayerVisible())
    return false;
  if (mpBrushManager->GetCurrentBrushId() != BrushId::FLAME || !IsCurrentBrushDrawing())
    return false;
  return mpEditor->mMode == 0 || mpEditor->mMode == 1;
}

void PainterCore::RecordVectorStrokePoint()
{
  const float pressure = mHooks.tabletPressure ? mHooks.tabletPressure() : 0.0f;
  if (RecordStrokeTick(*mpEditor, *mpBrushFlame, *mpPalette, CurrentGradient(), *mpViewport, *mMousePosBuffer, mMouse,
                       pressure)) {
    emit EditorPathPaintParamsChanged(mpEditor->mPath);
    mPaintParamsOldSnap = mpEditor->mPath->mPaintParams;
  }
}

void PainterCore::Draw()
{
  Timer t0;
  {
    Timer upload;
    if (mHooks.uploadView && mHooks.uploadView())
      mStatistics->Add(TimingKey("timer_texture_update"), upload.Elapsed());
  }
  {
    Timer textures;
    if (mHooks.drawCanvas)
      mHooks.drawCanvas();
    ProcessStatistics().Add("timer_texture_draw", textures.Elapsed());
  }
  RequestEditedStrokeRepaint();
  PopFrameMatrix();
  mStatistics->Add(TimingKey("timer_draw_gl"), t0.Elapsed());

  Timer t1;
  if (mHooks.paintOverlays)
    mHooks.paintOverlays();
  mStatistics->Add(TimingKey("timer_draw_qpainter"), t1.Elapsed());
}

void PainterCore::UpdateOldSnapPix()
{
  auto* pLayer = dynamic_cast<LayerBitmap*>(mpLayerManager ? mpLayerManager->GetCurrentLayer() : nullptr);
  if (!pLayer || !mOldSnapPix)
    return;
  Image const* pImage = pLayer->GetImage();
  // Layers and the snapshot both have the canvas size.
  BRENVIK_ASSERT(pImage->GetPixelsCount() == mOldSnapPixCount);
  std::memcpy(mOldSnapPix.get(), pImage->GetPixels(),
              static_cast<std::size_t>(mOldSnapPixCount) * sizeof(ColorAucPremul));
}

void PainterCore::UpdateBrushTargets()
{
  if (!mpBrushManager)
    return;
  if (mIsDrawingBrushIcon) {
    mpBrushManager->SetImageOneFrame(mpImageOneFrameBrushIcon.get());
    mpBrushManager->SetImage(mpCanvasBrushIcon->GetImage());
    return;
  }
  mpBrushManager->SetImageOneFrame(mpImageOneFrame.get());
  if (auto* pLayer = dynamic_cast<LayerBitmap*>(mpLayerManager->GetCurrentLayer()))
    mpBrushManager->SetImage(pLayer->GetImage());
}

// The deferred input bodies that the tick runs from mEvents, the wheel, and
// the undo, redo and zoom requests.
#include "painter_core.h"

#include <QDateTime>
#include <QMutexLocker>
#include <QTimer>

#include "action_brush_stroke_editable.h"
#include "actions.h"
#include "brush_manager.h"
#include "editor.h"
#include "layer.h"
#include "layer_manager.h"
#include "mouse_recorder.h"
#include "renderer_gl.h"
#include "viewport.h"

void PainterCore::Resize_Process()
{
  // The size the widget has now, not the one of the resize that posted this.
  mpRenderer->mWidth = mWidgetSize.width();
  mpRenderer->mHeight = mWidgetSize.height();
  if (mHooks.resize)
    mHooks.resize();
  mpViewport->Resize(mWidgetSize.width(), mWidgetSize.height());
}

void PainterCore::OnWheel(int delta, Qt::KeyboardModifiers modifiers)
{
  if (modifiers & ~Qt::KeyboardModifiers(Qt::AltModifier))
    return;
  if (!mpViewport)
    return;
  mWheelAccumulator += delta;
  const int steps = mWheelAccumulator / 120;
  if (steps != 0) {
    // Forward (positive) zooms in, toward the larger scales.
    mpViewport->ZoomBySteps(-steps);
    mWheelAccumulator = 0;
  }
}

bool PainterCore::RunWhileRepaintThreadIdle(std::function<void()> const& body)
{
  QMutexLocker lock(&mStrokeRepaintThread.mMutex);
  if (mStrokeRepaintThread.IsRunning())
    return false;
  body();
  return true;
}

void PainterCore::RunWhenRepaintThreadIdle(std::function<void()> const& body)
{
  bool idle = false;
  {
    QMutexLocker lock(&mStrokeRepaintThread.mMutex);
    idle = !mStrokeRepaintThread.IsRunning();
  }
  // Only the GUI thread starts the thread, so it stays idle while body runs;
  // body runs without the mutex, as it may report to the user.
  if (idle)
    body();
  else
    AddMainLoopEvent([this, body] { RunWhenRepaintThreadIdle(body); }, false);
}

void PainterCore::Undo()
{
  mEvents.undo.Set([this] { Undo_Process(); });
}

void PainterCore::Redo()
{
  mEvents.redo.Set([this] { Redo_Process(); });
}

void PainterCore::Undo_Process()
{
  StepHistory(false);
}

void PainterCore::Redo_Process()
{
  StepHistory(true);
}

bool PainterCore::EditorDragPending() const
{
  if (mPendingActionMovePoints || mPendingActionManipulateBoundingBox)
    return true;
  // A held button in an editing mode drags points or a box.
  return mMouseGui.button_pressed == 1 && mpEditor && mpEditor->mPath && mpEditor->GetMod() > EditorMods::IDLE;
}

bool PainterCore::IsSameStrokeStep()
{
  Actions& actions = *mpActions;
  const int i = actions.GetCurrentIndex();
  const int count = actions.GetCount();
  auto strokeStep = [&actions, count](int index) -> ActionVector* {
    if (index < 0 || index >= count)
      return nullptr;
    return dynamic_cast<ActionVector*>(actions.GetAction(index));
  };
  // The step undone (redone) and its neighbour both edit the same stroke.
  ActionVector* pA = strokeStep(i);
  ActionVector* pB = strokeStep(i + 1);
  if (!pA || !pB || pA->WorksOnLayerWithId() != pB->WorksOnLayerWithId() || pA->WorksOnLayerWithId() == -1)
    return false;
  Layer* pLayer = mpLayerManager->GetLayerById(pA->WorksOnLayerWithId());
  return pLayer && pLayer->GetType() == LayerType::EDITABLE;
}

void PainterCore::StepHistory(bool redo)
{
  // Nothing done while stepping is recorded as a new step.
  RecordingLock recordingOff(mpActions.get());
  if (!(redo ? mpActions->CanRedo() : mpActions->CanUndo()))
    return;
  // Undone under a drag, the drag's step would restore stale points.
  if (EditorDragPending())
    return;
  bool threadRunning = false;
  if (IsSameStrokeStep()) {
    // From one edit of a stroke to another of the same stroke: carried out
    // even during a re-render of that stroke, whose next pass paints the
    // result. A re-render of another layer still refuses it.
    QMutexLocker lock(&mStrokeRepaintThread.mMutex);
    threadRunning = mStrokeRepaintThread.IsActive();
    if (threadRunning &&
        mStrokeRepaintThread.mLayerId != mpActions->GetAction(mpActions->GetCurrentIndex() + (redo ? 1 : 0))
                                           ->WorksOnLayerWithId())
      return;
  } else {
    // Waits for the repaint thread's current critical section.
    QMutexLocker lock(&mStrokeRepaintThread.mMutex);
    if (mStrokeRepaintThread.IsActive())
      return;
  }
  if (!threadRunning && IsCurrentBrushDrawing())
    return;
  Action* pAction = redo ? mpActions->Redo() : mpActions->Undo();
  if (!pAction)
    return;
  if (auto* pBitmap = dynamic_cast<ActionBrushStrokeBitmap*>(pAction)) {
    mpLayerManager->RenderCurrentLayerInBox(pBitmap->mBBox, nullptr);
    emit LayerChanged(pBitmap->mLayerId);
  } else if (auto* pStroke = dynamic_cast<ActionBrushStrokeEditable*>(pAction)) {
    const int position = mpLayerManager->FindLayerPosition(pStroke->mLayerId);
    if (position >= 0) {
      // The canvas belongs to a running pass; its end composes the layer.
      QMutexLocker lock(&mStrokeRepaintThread.mMutex);
      if (!mStrokeRepaintThread.IsActive()) {
        mpLayerManager->SetCurrentLayer(position);
        mpLayerManager->RenderCurrentLayer();
      }
    }
    emit LayerChanged(pStroke->mLayerId);
  }
}

void PainterCore::ZoomIn()
{
  mEvents.zoomIn.Set([this] { ZoomIn_Process(); });
}

void PainterCore::ZoomOut()
{
  mEvents.zoomOut.Set([this] { ZoomOut_Process(); });
}

void PainterCore::ZoomIn_Process()
{
  mpViewport->ZoomIn();
}

void PainterCore::ZoomOut_Process()
{
  mpViewport->ZoomOut();
}

void PainterCore::Zoom100()
{
  if (mpViewport)
    mpViewport->Zoom100();
}

void PainterCore::ReplayMouse_Next()
{
  MouseRecorder& recorder = *mpMouseRecorder;
  if (!recorder.IsReplaying())
    return;
  if (recorder.mReplayIndex >= static_cast<int>(recorder.mSamples.size())) {
    recorder.mState = MouseRecorder::IDLE;
    mReplayFinished = true;
    mReplayDuration = static_cast<float>(QDateTime::currentMSecsSinceEpoch() - mReplayStartTime) / 1000.0f;
    emit ReplayMouseFinished();
    if (mMainLoopTimer)
      mMainLoopTimer->start();
    return;
  }
  Mouse const sample = recorder.mSamples[static_cast<std::size_t>(recorder.mReplayIndex)];
  ++recorder.mReplayIndex;

  const int held = mMouse.button_pressed;
  const int recorded = sample.button_pressed;
  bool press = false;
  bool release = false;
  int button = recorded;
  if (recorded != held) {
    press = recorded != 0;
    release = held != 0;
    // A held button stays until the release body clears it.
    button = held != 0 ? held : recorded;
  }
  for (Mouse* pMouse : {&mMouse, &mMouseGui}) {
    pMouse->pos = sample.pos;
    pMouse->pos_prev = sample.pos_prev;
    pMouse->pos_press = sample.pos_press;
    pMouse->pos_release = sample.pos_release;
    pMouse->moved = sample.moved;
    pMouse->button_pressed = button;
  }
  if (press)
    mEvents.mousePress.Set([this] { ProcessMousePress(); });
  if (release)
    mEvents.mouseRelease.Set([this] { OnMouseRelease(); });
}

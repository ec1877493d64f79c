// The pointer bodies the tick runs: presses start brush strokes with their
// undo steps, pan the view or go to the point and box editors; moves pan or
// drag; releases finish strokes and settle the editors' drags. Also the
// question asked before a new stroke replaces an editable layer's stroke.
#include "painter_core.h"

#include <exception>

#include <QMutexLocker>

#include "action_brush_stroke_editable.h"
#include "action_manipulate_bounding_box.h"
#include "action_move_points.h"
#include "actions.h"
#include "bounding_box_editor.h"
#include "brush.h"
#include "brush_manager.h"
#include "canvas.h"
#include "editor.h"
#include "layer_editable.h"
#include "layer_manager.h"
#include "palette.h"
#include "scalable_image.h"
#include "singleton.h"
#include "statistics.h"
#include "viewport.h"

namespace
{
constexpr int kEditorHitRadius = 4;

Coord2d<float> Truncated(Coord2d<float> p)
{
  return Coord2d<float>(static_cast<float>(static_cast<int>(p.x)), static_cast<float>(static_cast<int>(p.y)));
}
} // namespace

PainterCore::SingleStrokeAnswer PainterCore::AskSingleStrokeQuestion(Qt::MouseButtons buttons)
{
  SingleStrokeAnswer answer;
  if (!mPainterCoreInitialized)
    return answer;
  int layerId = -1;
  {
    // Only to look; the question itself is asked with no lock held, so the
    // painting loop and the repaint thread go on behind it.
    QMutexLocker lock(&mStrokeRepaintThread.mMutex);
    if (!SingleStrokeQuestionApplies(buttons))
      return answer;
    layerId = mpLayerManager->GetCurrentLayer()->GetId();
  }
  answer.layerId = layerId;
  answer.result = mHooks.askSingleStroke ? mHooks.askSingleStroke() : 0;
  return answer;
}

bool PainterCore::SingleStrokeQuestionApplies(Qt::MouseButtons buttons)
{
  // A placed picture's box takes the press: no stroke starts.
  if (mMouseGui.button_pressed != 0 || !(buttons & Qt::LeftButton) || mPanMode || mIsDrawingBrushIcon ||
      mpScalableImage)
    return false;
  if (mStrokeRepaintThread.IsRunning() || mpBrushManager->GetCurrentBrushId() != BrushId::FLAME)
    return false;
  auto* pLayer = dynamic_cast<LayerEditable*>(mpLayerManager->GetCurrentLayer());
  if (!pLayer || !mpLayerManager->IsCurrentLayerVisible() || mpEditor->GetMod() > EditorMods::IDLE)
    return false;
  return !pLayer->GetEditorPath()->mPoints.empty();
}

void PainterCore::OnMousePress(QMouseEvent const& event, SingleStrokeAnswer answer)
{
  // A press while a button is held is ignored.
  if (mMouseGui.button_pressed != 0)
    return;
  const Qt::MouseButtons buttons = event.buttons();
  if (buttons & Qt::LeftButton)
    mMouseGui.button_pressed = 1;
  else if (buttons & Qt::RightButton)
    mMouseGui.button_pressed = 2;
  else if (buttons & Qt::MiddleButton)
    mMouseGui.button_pressed = 3;
  else
    mMouseGui.button_pressed = 0;
  const QPoint pos = event.pos();
  mMouseGui.pos_press = Coord2d<float>(static_cast<float>(pos.x()), static_cast<float>(pos.y()));
  mSingleStrokeAnswer = answer;
  ProcessMousePress();
}

bool PainterCore::StillDrawing()
{
  return IsCurrentBrushDrawing() && !mStrokeRepaintThread.IsRunning();
}

void PainterCore::ProcessMousePress()
{
  // Good for this press only.
  const SingleStrokeAnswer answer = mSingleStrokeAnswer;
  mSingleStrokeAnswer = SingleStrokeAnswer();

  QMutexLocker lock(&mStrokeRepaintThread.mMutex);
  // The release before ends its stroke first: a new press is no
  // continuation of it.
  if (SettleStrokeFinish())
    CompleteBitmapStroke();
  const bool stillDrawing = StillDrawing();
  const int button = mMouseGui.button_pressed;
  if (button == 2 || (button == 1 && mPanMode)) {
    StartMovingViewport();
  } else if (button == 1 && mpScalableImage) {
    // The placed picture's box takes the press through the moves that
    // follow; the layer under it, of whatever kind, is left alone.
  } else if (button == 1) {
    // A press on one of the icon's background buttons paints no stroke.
    const bool strokeMayStart =
      !PressBrushIconButton(QPoint(static_cast<int>(mMouseGui.pos.x), static_cast<int>(mMouseGui.pos.y)));
    if (strokeMayStart && !mStrokeRepaintThread.IsRunning()) {
      if (mIsDrawingBrushIcon) {
        // No undo step paints the icon.
        if (!stillDrawing)
          mpBrushManager->StartDrawing();
      } else {
        Layer* pLayer = mpLayerManager->GetCurrentLayer();
        auto* pEditable = dynamic_cast<LayerEditable*>(pLayer);
        if (pEditable && mpLayerManager->IsCurrentLayerVisible() &&
            mpBrushManager->GetCurrentBrushId() == BrushId::FLAME) {
          if (mpEditor->GetMod() <= EditorMods::IDLE && !PressEditableStroke(pEditable, answer))
            return;
        } else if (!mpEditor->mPath && pLayer && pLayer->GetType() == LayerType::BITMAP) {
          PressBitmapStroke(stillDrawing);
        }
      }
    }
    PressEditor();
  }
  emit MouseClicked();
}

bool PainterCore::PressEditableStroke(LayerEditable* pLayer, SingleStrokeAnswer answer)
{
  BeginEditableStrokeStep(pLayer);
  if (!mpBrushManager->StartDrawing()) {
    mPendingActionEditable.reset();
    return true;
  }
  if (pLayer->GetEditorPath()->mPoints.empty())
    return true;
  // The question cannot be asked here, under the locks: an answer given for
  // another layer, or none, keeps the old stroke.
  const int result = answer.layerId == pLayer->GetId() ? answer.result : 0;
  if (result == 0) {
    CancelPress();
    return false;
  }
  DiscardStroke(pLayer);
  if (result == 1) {
    // The new stroke needs a new press.
    CancelPress();
    return false;
  }
  return true;
}

void PainterCore::DiscardStroke(LayerEditable* pLayer)
{
  pLayer->GetEditorPath()->ClearPoints();
  for (BoundingBoxEditor* pBox : {pLayer->GetStrokeBoxEditor(), pLayer->GetStartStateBoxEditor()})
    if (pBox)
      pBox->ResetTransform();
  pLayer->GetImage()->Fill(ColorAucPremul(0, 0, 0, 0));
  mpLayerManager->RenderCurrentLayer();
  UpdateOldSnapPix();
  RecordDiscardedStroke(pLayer);
}

void PainterCore::PressBitmapStroke(bool stillDrawing)
{
  Singleton<StatisticsBunch>::GetInstance()->Clear();
  // A press during the fade-out restarts the brush; the step of the stroke
  // before stays pending and takes this one in.
  if (!mpBrushManager->StartDrawing() || stillDrawing)
    return;
  Layer* pLayer = mpLayerManager->GetCurrentLayer();
  if (!pLayer || pLayer->GetType() != LayerType::BITMAP)
    return;
  const bool fill = mpBrushManager->GetCurrentBrushId() == BrushId::FILL;
  mPendingActionBitmap.reset(new ActionBrushStrokeBitmap(
    pLayer->GetId(), mpLayerManager.get(), mOldSnapPix.get(),
    fill ? ActionBrushStrokeBitmap::Kind::FILL : ActionBrushStrokeBitmap::Kind::STROKE,
    fill ? mpPalette->GetGradientOrBasicColorAsVector() : std::vector<ColorAuc>()));
}

bool PainterCore::EditorHasPathOnVisibleLayer() const
{
  return mpEditor->mPath && !mIsDrawingBrushIcon && mpLayerManager->IsCurrentLayerVisible();
}

bool PainterCore::EditorEditsStroke() const
{
  return EditorHasPathOnVisibleLayer() && !mpEditor->mPath->mPoints.empty() &&
         mpBrushManager->GetCurrentBrushId() == BrushId::FLAME;
}

void PainterCore::PressEditor()
{
  if (!EditorEditsStroke())
    return;
  Editor& editor = *mpEditor;
  switch (editor.GetMod()) {
  case EditorMods::SOFT_SELECTION:
    editor.BeginSoftSelection();
    if (editor.AnythingLocked())
      BeginMovePointsStep();
    break;
  case EditorMods::EDIT:
    if (editor.AnythingLocked())
      BeginMovePointsStep();
    break;
  case EditorMods::SCALE_ROTATE:
    if (editor.mPathBox && editor.mPathBox->mActiveHandle >= 0)
      BeginBoxStep(0);
    break;
  case EditorMods::DRAW_START:
    if (editor.mChainBox && editor.mChainBox->mActiveHandle >= 0)
      BeginBoxStep(1);
    break;
  case EditorMods::ADD_REMOVE_POINT:
    editor.AddRemovePoint();
    break;
  default:
    break;
  }
  if (editor.GetMod() != EditorMods::PAINT) {
    if (editor.mPressOffStroke)
      editor.mPressOffStroke = false;
    else
      editor.MarkPressOffStroke();
  }
}

void PainterCore::OnMouseMove(int x, int y)
{
  mMouseGui.pos_prev = mMouseGui.pos;
  mMouseGui.pos = Coord2d<float>(static_cast<float>(x), static_cast<float>(y));
  mMouseGui.moved = mMouseGui.pos != mMouseGui.pos_prev;
  if (mpViewport && mpViewport->IsMoving()) {
    mpViewport->Move(x, y, static_cast<int>(mMouseGui.pos_prev.x), static_cast<int>(mMouseGui.pos_prev.y));
    return;
  }
  if (!mPainterCoreInitialized)
    return;
  QMutexLocker lock(&mStrokeRepaintThread.mMutex);
  // A placed picture's box takes the moves, and nothing else does.
  if (mpScalableImage) {
    if (BoundingBoxEditor* pBox = mpScalableImage->GetBoxEditor())
      pBox->MouseMove(kEditorHitRadius);
    return;
  }
  if (StillDrawing() || !mpEditor->mPath || mIsDrawingBrushIcon)
    return;
  // The editors go on while the repaint thread runs.
  if (!EditorEditsStroke())
    return;
  Editor& editor = *mpEditor;
  switch (editor.GetMod()) {
  case EditorMods::EDIT:
    editor.MouseMoveEdit();
    break;
  case EditorMods::SOFT_SELECTION:
    editor.MouseMoveSoftSelection();
    break;
  case EditorMods::SCALE_ROTATE:
    if (editor.mPathBox)
      editor.mPathBox->MouseMove(kEditorHitRadius);
    break;
  case EditorMods::DRAW_START:
    if (editor.mChainBox)
      editor.mChainBox->MouseMove(kEditorHitRadius);
    break;
  default:
    break;
  }
}

void PainterCore::OnMouseRelease()
{
  mMouseGui.pos_release = Truncated(mMouseGui.pos);
  if (mMouseGui.button_pressed == 1 && mPainterCoreInitialized) {
    // The press went to the placed picture's box: only a brush still fading
    // out from before the placement has anything to finish.
    if (mpScalableImage)
      FinishReleasedBrush();
    else
      ReleaseEditor();
  }
  // A drag step the release did not record (the handle let go, the mode
  // changed) is dropped: left pending it would hold back undo for good.
  mPendingActionMovePoints.reset();
  mPendingActionManipulateBoundingBox.reset();
  if (mpViewport && mpViewport->IsMoving())
    EndMovingViewport();
  mMouseGui.button_pressed = 0;
}

void PainterCore::OweStrokeFinish()
{
  if (mOwedStrokeFinish)
    return;
  mOwedStrokeFinish = true;
  RunWhenRepaintThreadIdle([this] {
    QMutexLocker lock(&mStrokeRepaintThread.mMutex);
    SettleStrokeFinish();
  });
}

bool PainterCore::SettleStrokeFinish()
{
  if (!mOwedStrokeFinish || mStrokeRepaintThread.IsRunning())
    return false;
  mOwedStrokeFinish = false;
  if (IsCurrentBrushDrawing())
    mpBrushManager->FinishDrawing();
  return true;
}

void PainterCore::ReleaseEditor()
{
  Editor& editor = *mpEditor;
  const int mode = editor.GetMod();
  if (EditorHasPathOnVisibleLayer() && !editor.mPath->mPoints.empty()) {
    if (mode == EditorMods::EDIT || mode == EditorMods::SOFT_SELECTION || mode == EditorMods::ADD_REMOVE_POINT) {
      for (BoundingBoxEditor* pBox : {editor.mPathBox, editor.mChainBox})
        if (pBox)
          pBox->Reset();
    } else if (mode == EditorMods::SCALE_ROTATE && editor.mChainBox) {
      editor.mChainBox->Reset();
    }
  }
  {
    QMutexLocker lock(&mStrokeRepaintThread.mMutex);
    FinishReleasedBrushLocked();
    if (EditorHasPathOnVisibleLayer() && mode <= EditorMods::IDLE) {
      // The boxes take the new stroke in.
      for (BoundingBoxEditor* pBox : {editor.mPathBox, editor.mChainBox}) {
        if (!pBox)
          continue;
        const BoundingBox<float> box = pBox->GetObjectBoundingBox();
        pBox->SetBox(Coord2d<float>(box.minX, box.minY), Coord2d<float>(box.maxX, box.maxY));
        pBox->ResetTransform();
      }
    }
  }
  if (!EditorEditsStroke())
    return;
  const bool clicked = mMouseGui.pos_release == mMouseGui.pos_press;
  switch (mode) {
  case EditorMods::EDIT:
    if (clicked)
      editor.ToggleSnapPoint();
    SettleMovePointsStep(!clicked);
    break;
  case EditorMods::SOFT_SELECTION:
    editor.EndSoftSelection();
    SettleMovePointsStep(!clicked);
    break;
  case EditorMods::SCALE_ROTATE:
    if (editor.mPathBox && editor.mPathBox->mActiveHandle >= 0)
      RecordBoxStep(0);
    break;
  case EditorMods::DRAW_START:
    if (editor.mChainBox && editor.mChainBox->mActiveHandle >= 0)
      RecordBoxStep(1);
    break;
  default:
    break;
  }
}

void PainterCore::FinishReleasedBrush()
{
  QMutexLocker lock(&mStrokeRepaintThread.mMutex);
  FinishReleasedBrushLocked();
}

void PainterCore::FinishReleasedBrushLocked()
{
  if (StillDrawing())
    mpBrushManager->FinishDrawing();
  else if (IsCurrentBrushDrawing())
    OweStrokeFinish();
}

void PainterCore::CancelPress()
{
  if (mpBrushManager)
    mpBrushManager->FinishDrawingImmediately();
  mPendingActionEditable.reset();
  mMouseGui.button_pressed = 0;
}

void PainterCore::SetPanMode(bool on)
{
  if (mpViewport) {
    if (on && !mpViewport->IsMoving() && mMouseGui.button_pressed == 1)
      StartMovingViewport();
    else if (!on && mpViewport->IsMoving())
      EndMovingViewport();
  }
  mPanMode = on;
}

void PainterCore::StartMovingViewport()
{
  mpViewport->StartMoving();
  mpBrushManager->mShowCursor = false;
}

void PainterCore::EndMovingViewport()
{
  mpViewport->EndMoving();
}

void PainterCore::BeginEditableStrokeStep(LayerEditable* pLayer)
{
  // A press during the fade-out of the stroke before: that stroke keeps its
  // own step.
  if (mPendingActionEditable)
    RecordPendingEditableStep();
  try {
    mPendingActionEditable.reset(new ActionBrushStrokeEditable(mpEditor.get(), pLayer->GetId(), mpLayerManager.get()));
    mPendingActionEditable->SetStateBefore(pLayer->GetEditorPath());
  } catch (std::exception const& e) {
    // The stroke is painted all the same; the history cannot lead back past
    // it.
    mPendingActionEditable.reset();
    mpActions->ClearAfterFailure(e);
  }
}

void PainterCore::RecordDiscardedStroke(LayerEditable* pLayer)
{
  // The press's step holds the old stroke as its state before: with the
  // layer now empty it is the discard's own step, and whatever is painted
  // next gets a step from the empty layer.
  if (mPendingActionEditable && mPendingActionEditable->WorksOnLayerWithId() == pLayer->GetId())
    RecordPendingEditableStep();
  BeginEditableStrokeStep(pLayer);
}

void PainterCore::RecordPendingEditableStep()
{
  LayerEditable* pLayer =
    dynamic_cast<LayerEditable*>(mpLayerManager->GetLayerById(mPendingActionEditable->WorksOnLayerWithId()));
  if (!pLayer) {
    mPendingActionEditable.reset();
    return;
  }
  try {
    mPendingActionEditable->SetStateAfter(pLayer->GetEditorPath());
    mpActions->AddAction(mPendingActionEditable.release());
  } catch (std::exception const& e) {
    mPendingActionEditable.reset();
    mpActions->ClearAfterFailure(e);
  }
}

void PainterCore::BeginMovePointsStep()
{
  Layer* pLayer = mpLayerManager->GetCurrentLayer();
  if (!pLayer)
    return;
  try {
    mPendingActionMovePoints.reset(new ActionMovePoints(mpEditor->mPath, mpEditor.get(), pLayer->GetId()));
    mPendingActionMovePoints->SetStateBefore();
  } catch (std::exception const& e) {
    mPendingActionMovePoints.reset();
    mpActions->ClearAfterFailure(e);
  }
}

void PainterCore::SettleMovePointsStep(bool moved)
{
  if (!mPendingActionMovePoints)
    return;
  // A click is no move: its step would hold nothing.
  if (!moved) {
    mPendingActionMovePoints.reset();
    return;
  }
  try {
    mPendingActionMovePoints->SetStateAfter();
    // The pointer moved but no point did (a drag along the curve off any
    // point): an undo step that changes nothing is not kept.
    if (mPendingActionMovePoints->mDifferences.empty()) {
      mPendingActionMovePoints.reset();
      return;
    }
    mpActions->AddAction(mPendingActionMovePoints.release());
  } catch (std::exception const& e) {
    mPendingActionMovePoints.reset();
    mpActions->ClearAfterFailure(e);
  }
}

void PainterCore::BeginBoxStep(int which)
{
  auto* pLayer = dynamic_cast<LayerEditable*>(mpLayerManager->GetCurrentLayer());
  if (!pLayer)
    return;
  try {
    mPendingActionManipulateBoundingBox.reset(
      new ActionManipulateBoundingBox(mpEditor.get(), mpViewport.get(), pLayer, pLayer->GetId()));
    mPendingActionManipulateBoundingBox->SetStateBefore(which);
  } catch (std::exception const& e) {
    mPendingActionManipulateBoundingBox.reset();
    mpActions->ClearAfterFailure(e);
  }
}

void PainterCore::RecordBoxStep(int which)
{
  if (!mPendingActionManipulateBoundingBox)
    return;
  try {
    mPendingActionManipulateBoundingBox->SetStateAfter(which);
    mpActions->AddAction(mPendingActionManipulateBoundingBox.release());
  } catch (std::exception const& e) {
    mPendingActionManipulateBoundingBox.reset();
    mpActions->ClearAfterFailure(e);
  }
}

// The canvas side of stroke re-renders: requests deferred to the tick, the
// repaint of every editable layer, the thread's signals (progress, the
// layer's flags, the undo step of a parameter change, work queued for the end
// of a pass), and panel edits of the brush copied into the edited stroke.
#include "painter_core.h"

#include <QMutexLocker>

#include "action_brush_stroke_editable.h"
#include "action_vector_stroke_parameters_change.h"
#include "actions.h"
#include "bounding_box_editor.h"
#include "brush_flame.h"
#include "brush_manager.h"
#include "editor.h"
#include "editor_mods.h"
#include "gradient.h"
#include "layer_editable.h"
#include "layer_manager.h"
#include "palette.h"
#include "scoped_guard.h"

namespace
{
// Reads the fill-polygons flag of the flame brush; a null brush or a missing parameter reads as
// false.
bool FillsPolygons(BrushFlame* pFlame)
{
  ParameterBool* p = pFlame ? pFlame->mParameters.GetBool(BrushFlameParameterIds::DO_FILL_POLYGONS) : nullptr;
  return p && p->mValue;
}

// Clears the flag and runs its change callbacks, so listeners see it as they would a panel edit; a
// missing parameter leaves everything untouched.
void SwitchPolygonsOff(BrushFlame* pFlame)
{
  ParameterBool* p = pFlame ? pFlame->mParameters.GetBool(BrushFlameParameterIds::DO_FILL_POLYGONS) : nullptr;
  if (!p)
    return;
  p->mValue = false;
  p->ProcessOnChange();
}

// The type tag is checked before the cast, so null or any non-editable layer gives null.
LayerEditable* AsEditable(Layer* pLayer)
{
  if (!pLayer || pLayer->GetType() != LayerType::EDITABLE)
    return nullptr;
  return dynamic_cast<LayerEditable*>(pLayer);
}
} // namespace

// mCreateActionAfterRepaint is read now, when the request is made, and not when the stored event
// later runs; RequestEditedStrokeRepaint relies on this by switching the flag off only around its
// own call.
void PainterCore::RepaintEditorFlameStroke(bool highQuality, EditorPath* pPath, int layerId)
{
  const bool doCreate = mCreateActionAfterRepaint;
  mEvents.repaintStroke.Set([this, highQuality, pPath, layerId, doCreate] {
    RepaintEditorFlameStroke_Process(highQuality, pPath, layerId, doCreate);
  });
}

void PainterCore::RepaintEditorFlameStroke(bool highQuality, EditorPath* pPath)
{
  RepaintEditorFlameStroke(highQuality, pPath, -1);
}

void PainterCore::RepaintEditorFlameStroke(bool highQuality)
{
  RepaintEditorFlameStroke(highQuality, nullptr, -1);
}

void PainterCore::RepaintEditorFlameStroke()
{
  RepaintEditorFlameStroke(true, nullptr, -1);
}

// The quality argument is ignored and the thread always gets true. A null path falls back to the
// editor's path, and layer -1 falls back to the current layer's id.
void PainterCore::RepaintEditorFlameStroke_Process(bool, EditorPath* pPath, int layerId, bool doCreateAction)
{
  if (!pPath)
    pPath = mpEditor ? mpEditor->GetPath() : nullptr;
  if (layerId == -1) {
    Layer* pCurrent = mpLayerManager ? mpLayerManager->GetCurrentLayer() : nullptr;
    layerId = pCurrent ? pCurrent->GetId() : -1;
  }
  // The callers ask only while an editable layer is current.
  if (!pPath || layerId < 0)
    return;
  mStrokeRepaintThread.RepaintPath(true, pPath, layerId, doCreateAction);
}

// Marks each editable layer whose path has points as pending and counts them for the progress
// maximum. The first pass starts before the progress dialog opens; with a count of 0, _Next only
// makes layer 0 current and closes the progress.
void PainterCore::RepaintAllEditableLayers()
{
  int count = 0;
  for (int position = 0; position < mpLayerManager->GetLayersCount(); ++position) {
    LayerEditable* pLayer = AsEditable(mpLayerManager->GetLayerAt(position));
    if (pLayer && pLayer->GetEditorPath() && !pLayer->GetEditorPath()->mPoints.empty()) {
      pLayer->mRepaintPending = true;
      ++count;
    }
  }
  if (mHooks.progressSetMaximum)
    mHooks.progressSetMaximum(count);
  RepaintAllEditableLayers_Next();
  if (count != 0 && mHooks.progressStart)
    mHooks.progressStart(tr("Rendering vector layers..."));
}

// Renders the first still-pending layer in stack order, then queues itself for the end of that
// pass, so the layers render one pass at a time. A pass that restarts leaves mRepaintPending set,
// so the same layer is chosen again.
void PainterCore::RepaintAllEditableLayers_Next()
{
  for (int position = 0; position < mpLayerManager->GetLayersCount(); ++position) {
    LayerEditable* pLayer = AsEditable(mpLayerManager->GetLayerAt(position));
    if (!pLayer || !pLayer->mRepaintPending)
      continue;
    if (mHooks.progressIncrement)
      mHooks.progressIncrement(1);
    {
      // Making a layer current fires parameter changes; the muted lock count keeps
      // OnParametersChanged from taking them as stroke edits, and the guard unmutes even on throw.
      ChangeLockCount(false);
      ScopedGuard unmute([this] { ChangeLockCount(true); });
      mpLayerManager->SetCurrentLayer(position);
    }
    // The brush takes the layer's stored settings before the pass, since the thread renders with
    // the current brush.
    pLayer->GetEditorPath()->mPaintParams.ApplyToPainter(*this);
    RepaintEditorFlameStroke_Process(true, pLayer->GetEditorPath(), pLayer->GetId(), false);
    mStrokeRepaintThreadFinishedEvents.Add([this] { RepaintAllEditableLayers_Next(); }, false);
    return;
  }
  {
    ChangeLockCount(false);
    ScopedGuard unmute([this] { ChangeLockCount(true); });
    if (mpLayerManager->GetLayersCount() > 0)
      mpLayerManager->SetCurrentLayer(0);
  }
  if (mHooks.progressClose)
    mHooks.progressClose();
}

// Quality is high only when polygons are filled and no SVG is exported. The progress maximum is
// (points - 2) times the polygon count, for example 12 points and 5 polygons give 50.
void PainterCore::StrokeRepaintThreadStarted(int layerId)
{
  // The layer the pass renders, not whichever is current by now.
  LayerEditable* pLayer = AsEditable(mpLayerManager ? mpLayerManager->GetLayerById(layerId) : nullptr);
  if (!pLayer)
    return;
  const bool polygons = FillsPolygons(mpBrushFlame.get());
  const bool svg = mStrokeRepaintThread.IsExportingSvg();
  pLayer->mHighQuality = polygons && !svg;
  if (!polygons)
    return;
  if (mHooks.progressClose)
    mStrokeRepaintThreadFinishedEvents.Add(mHooks.progressClose, true);
  const int n = static_cast<int>(pLayer->GetEditorPath()->mPoints.size());
  if (mHooks.progressSetMaximum)
    mHooks.progressSetMaximum((n - 2) * mpBrushFlame->GetPolygonsCountCurrent(-1));
  if (mHooks.progressStart)
    mHooks.progressStart(svg ? QStringLiteral("Exporting to SVG...") : QStringLiteral("Rendering..."));
}

// Each progress signal advances by one polygon count, matching the maximum set when the pass
// started.
void PainterCore::StrokeRepaintThreadProgress(int, int, int, bool)
{
  if (FillsPolygons(mpBrushFlame.get()) && mHooks.progressIncrement)
    mHooks.progressIncrement(mpBrushFlame->GetPolygonsCountCurrent(-1));
}

// An undo step is made only for a high-quality pass that asked for one, was not restarted, ended
// with no mouse button held and whose layer still exists.
void PainterCore::StrokeRepaintThreadFinished(bool highQuality, bool doCreateActionAfterRepaint, bool doRestart,
                                              int layerId)
{
  // The layer the pass rendered, not whichever is current by now.
  LayerEditable* pLayer = AsEditable(mpLayerManager ? mpLayerManager->GetLayerById(layerId) : nullptr);
  const bool buttonHeld = mHooks.mouseButtonsHeld && mHooks.mouseButtonsHeld();
  if (!buttonHeld && doCreateActionAfterRepaint && highQuality && !doRestart && pLayer) {
    EditorPath* pStroke = pLayer->GetEditorPath();
    mPendingActionParametersChange.reset(
      new ActionVectorStrokeParametersChange(this, pStroke, mPaintParamsOldSnap, pLayer->GetId()));
    // Ownership of the action passes to mpActions. The snapshot is then advanced, so the next step
    // records changes from this state.
    mpActions->AddAction(mPendingActionParametersChange.release());
    mPaintParamsOldSnap = pStroke->mPaintParams;
  }
  if (pLayer && !doRestart)
    pLayer->mRepaintPending = false;
  {
    ChangeLockCount(false);
    ScopedGuard unmute([this] { ChangeLockCount(true); });
    SwitchPolygonsOff(mpBrushFlame.get());
  }
  // Queued work runs after the pending flag is cleared, so a queued _Next moves on to the
  // following layer.
  mStrokeRepaintThreadFinishedEvents.Process();
  // A request for another layer waited for the thread to become idle.
  mStrokeRepaintThread.StartDeferred();
}

// Brush edits reach the edited stroke only while the editor is active on a visible, non-empty
// stroke, no brush icon is drawn and the lock count is zero.
void PainterCore::OnParametersChanged()
{
  EditorPath* pStroke = mpEditor ? mpEditor->GetPath() : nullptr;
  if (!pStroke || mIsDrawingBrushIcon || !mpLayerManager->IsCurrentLayerVisible())
    return;
  if (mpEditor->GetMod() == EditorMods::IDLE || pStroke->mPoints.empty() || mLockCount.load() != 0)
    return;
  // Polygon fill is switched off before the copy, so the stroke stores it off and the low-quality
  // repaint below stays fast.
  if (FillsPolygons(mpBrushFlame.get()))
    SwitchPolygonsOff(mpBrushFlame.get());
  pStroke->mPaintParams.UpdateFrom(mpBrushFlame->mParameters, mpBrushFlame->mStrings.mParameters, CurrentGradient(),
                                   BasicColor(), UseGradient());
  emit EditorPathPaintParamsChanged(pStroke);
  RepaintEditorFlameStroke(false, nullptr, -1);
  if (BoundingBoxEditor* pBox = mpEditor->GetPathBox())
    pBox->Reset();
}

// Copies the brush settings into the current editable layer's stroke without the editor checks of
// OnParametersChanged.
void PainterCore::CopyPaintParametersToEditorPath()
{
  LayerEditable* pLayer = AsEditable(mpLayerManager ? mpLayerManager->GetCurrentLayer() : nullptr);
  if (!pLayer)
    return;
  EditorPath* pStroke = pLayer->GetEditorPath();
  pStroke->mPaintParams.UpdateFrom(mpBrushFlame->mParameters, mpBrushFlame->mStrings.mParameters, CurrentGradient(),
                                   BasicColor(), UseGradient());
  emit EditorPathPaintParamsChanged(pStroke);
}

void PainterCore::RequestEditedStrokeRepaint()
{
  if (!mpEditor || !mpEditor->GetPath() || mIsDrawingBrushIcon || !mpLayerManager->IsCurrentLayerVisible())
    return;
  BoundingBoxEditor* pPathBox = mpEditor->GetPathBox();
  BoundingBoxEditor* pChainBox = mpEditor->GetChainBox();
  const bool changed =
    mpEditor->mChanged || (pPathBox && pPathBox->mDragging) || (pChainBox && pChainBox->mDragging);
  if (!changed)
    return;
  // The deferred repaint captures the flag now, so this repaint creates no undo step; the flag is
  // restored at once for later requests.
  CreateActionAfterRepaint(false);
  CopyPaintParametersToEditorPath();
  RepaintEditorFlameStroke(false, nullptr, -1);
  CreateActionAfterRepaint(true);
  // Clearing the change and drag flags means the next call repaints only after a new edit.
  mpEditor->mChanged = false;
  if (pPathBox)
    pPathBox->mDragging = false;
  if (pChainBox)
    pChainBox->mDragging = false;
}

// The pending step is recorded only once the current brush has stopped drawing.
void PainterCore::CompleteEditableStroke()
{
  if (!mPendingActionEditable || IsCurrentBrushDrawing())
    return;
  RecordPendingEditableStep();
}

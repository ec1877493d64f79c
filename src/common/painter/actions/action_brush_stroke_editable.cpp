/*
 * Undo and redo of a stroke on an editable layer work on whole copies: the step keeps the layer's
 * editor path and its stroke and start-state box editors as they were before and after the change,
 * and writes one set back into the layer it finds by id. SetStateBefore has to run while the layer
 * still holds the state before the change, and SetStateAfter once it holds the result, because
 * both read the boxes from the layer at that moment. Apply then points the restored boxes at the
 * layer's own path, refreshes the stroke, and returns the editor to painting when no points are
 * left.
 */
#include "action_brush_stroke_editable.h"

#include "editor.h"
#include "editor_mods.h"
#include "editor_tools_panel.h"
#include "layer_editable.h"
#include "layer_manager.h"
#include "stroke_differences.h"
#include "stroke_step_refresh.h"

namespace
{
// A null manager, an unknown id or a layer of another type all give null, and each caller then
// does nothing.
LayerEditable* EditableLayer(LayerManager* pLayers, int layerId)
{
  Layer* pLayer = pLayers ? pLayers->GetLayerById(layerId) : nullptr;
  if (!pLayer || pLayer->GetType() != LayerType::EDITABLE)
    return nullptr;
  return dynamic_cast<LayerEditable*>(pLayer);
}
} // namespace

ActionBrushStrokeEditable::ActionBrushStrokeEditable(Editor* pEditor, int layerId, LayerManager* pLayers)
  : ActionVector(ActionType::ACTION_BRUSH_STROKE_EDITABLE),
    mpBefore(std::make_unique<EditorPath>(pEditor->GetViewport())),
    mpAfter(std::make_unique<EditorPath>(pEditor->GetViewport())),
    mpEditor(pEditor),
    mLayerId(layerId),
    mpLayers(pLayers),
    mStrokeBoxBefore(pEditor->GetMouse(), pEditor->GetViewport()),
    mStrokeBoxAfter(pEditor->GetMouse(), pEditor->GetViewport()),
    mStartBoxBefore(pEditor->GetMouse(), pEditor->GetViewport()),
    mStartBoxAfter(pEditor->GetMouse(), pEditor->GetViewport())
{
}

ActionBrushStrokeEditable::~ActionBrushStrokeEditable() = default;

void ActionBrushStrokeEditable::CaptureBoxes(BoundingBoxEditor& strokeBox, BoundingBoxEditor& startBox) const
{
  LayerEditable* pLayer = EditableLayer(mpLayers, mLayerId);
  if (!pLayer)
    return;
  // When the layer is missing these copies are not taken, and the boxes keep what the constructor
  // gave them.
  strokeBox = *pLayer->GetStrokeBoxEditor();
  startBox = *pLayer->GetStartStateBoxEditor();
  // The copies edit nothing; they only keep the state.
  strokeBox.mpObject = nullptr;
  startBox.mpObject = nullptr;
}

void ActionBrushStrokeEditable::SetStateBefore(EditorPath* pStroke)
{
  // A path passed in that is already the step's own copy would be assigned to itself, so that copy
  // is skipped.
  if (pStroke != mpBefore.get())
    *mpBefore = *pStroke;
  CaptureBoxes(mStrokeBoxBefore, mStartBoxBefore);
}

void ActionBrushStrokeEditable::SetStateAfter(EditorPath* pStroke)
{
  if (pStroke != mpAfter.get())
    *mpAfter = *pStroke;
  CaptureBoxes(mStrokeBoxAfter, mStartBoxAfter);
}

void ActionBrushStrokeEditable::Apply(EditorPath const& stroke, BoundingBoxEditor const& strokeBox,
                                      BoundingBoxEditor const& startBox)
{
  LayerEditable* pLayer = EditableLayer(mpLayers, mLayerId);
  if (!pLayer)
    return;
  EditorPath* pPath = pLayer->GetEditorPath();
  // The stored stroke may already be the layer's own path, so it is not copied onto itself.
  if (pPath != &stroke)
    *pPath = stroke;
  // An empty stroke keeps no first frame: the layer's goes too, so the
  // state is the one from before the stroke.
  if (!stroke.mFirstFrameStrings)
    pPath->mFirstFrameStrings.reset();
  if (!stroke.mFirstFrameMouse)
    pPath->mFirstFrameMouse.reset();
  BoundingBoxEditor* pStrokeBox = pLayer->GetStrokeBoxEditor();
  BoundingBoxEditor* pStartBox = pLayer->GetStartStateBoxEditor();
  *pStrokeBox = strokeBox;
  *pStartBox = startBox;
  // The stored boxes have null objects, so they are pointed at the layer's path and at its first
  // frame; with no first frame the start box gets null.
  pStrokeBox->mpObject = pPath;
  pStartBox->mpObject = pPath->mFirstFrameStrings.get();

  // This runs only after the path and both boxes are in place, so the refresh sees the whole
  // restored state.
  RefreshStrokeAfterStep(mpEditor, pPath, mLayerId, false);
  // Undoing the first stroke, for example, leaves no points; the editor then switches to PAINT,
  // and the tool panel's buttons follow when there is a panel.
  if (pPath->mPoints.empty()) {
    mpEditor->SetMod(EditorMods::PAINT);
    if (EditorToolsPanel* pPanel = mpEditor->GetToolsPanel())
      pPanel->SetEditorButtonsByMod(EditorMods::PAINT);
  }
}

void ActionBrushStrokeEditable::Undo()
{
  Apply(*mpBefore, mStrokeBoxBefore, mStartBoxBefore);
}

void ActionBrushStrokeEditable::Redo()
{
  Apply(*mpAfter, mStrokeBoxAfter, mStartBoxAfter);
}

bool ActionBrushStrokeEditable::IsMergableWith(Action* pOther)
{
  // Any other kind of step, or a step on another layer, never merges.
  auto* pNewer = dynamic_cast<ActionBrushStrokeEditable*>(pOther);
  if (!pNewer || pNewer->mLayerId != mLayerId)
    return false;
  return SamePointPositions(pNewer->mpBefore->mPoints, pNewer->mpAfter->mPoints) &&
         SamePointPositions(mpAfter->mPoints, pNewer->mpAfter->mPoints);
}

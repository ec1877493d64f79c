#include "action_brush_stroke_editable.h"

#include "editor.h"
#include "editor_path.h"
#include "editor_tools_panel.h"
#include "layer_editable.h"
#include "layer_manager.h"
#include "stroke_step_refresh.h"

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

LayerEditable* ActionBrushStrokeEditable::FindLayer() const
{
  Layer* pLayer = mpLayers ? mpLayers->GetLayerById(mLayerId) : nullptr;
  if (!pLayer || pLayer->GetType() != LayerType::EDITABLE)
    return nullptr;
  return dynamic_cast<LayerEditable*>(pLayer);
}

void ActionBrushStrokeEditable::StoreState(EditorPath* pStroke, EditorPath& stroke, BoundingBoxEditor& strokeBox,
                                           BoundingBoxEditor& startBox)
{
  if (pStroke && pStroke != &stroke)
    stroke = *pStroke;
  if (LayerEditable* pLayer = FindLayer()) {
    strokeBox = *pLayer->GetStrokeBoxEditor();
    startBox = *pLayer->GetStartStateBoxEditor();
  }
}

void ActionBrushStrokeEditable::SetStateBefore(EditorPath* pStroke)
{
  StoreState(pStroke, *mpBefore, mStrokeBoxBefore, mStartBoxBefore);
}

void ActionBrushStrokeEditable::SetStateAfter(EditorPath* pStroke)
{
  StoreState(pStroke, *mpAfter, mStrokeBoxAfter, mStartBoxAfter);
}

bool ActionBrushStrokeEditable::IsMergableWith(Action* pOther)
{
  auto* pNewer = dynamic_cast<ActionBrushStrokeEditable*>(pOther);
  // Another layer's step is never dropped: its change could not be undone.
  if (!pNewer || pNewer->mLayerId != mLayerId)
    return false;
  std::vector<EditorPoint> const& mine = mpAfter->mPoints;
  std::vector<EditorPoint> const& theirs = pNewer->mpAfter->mPoints;
  if (mine.size() != theirs.size())
    return false;
  for (std::size_t i = 0; i < mine.size(); ++i)
    if (mine[i].x != theirs[i].x || mine[i].y != theirs[i].y)
      return false;
  return true;
}

void ActionBrushStrokeEditable::Apply(bool redo)
{
  LayerEditable* pLayer = FindLayer();
  if (!pLayer)
    return;
  EditorPath* pStroke = pLayer->GetEditorPath();
  *pStroke = redo ? *mpAfter : *mpBefore;
  BoundingBoxEditor* pStrokeBox = pLayer->GetStrokeBoxEditor();
  BoundingBoxEditor* pStartBox = pLayer->GetStartStateBoxEditor();
  *pStrokeBox = redo ? mStrokeBoxAfter : mStrokeBoxBefore;
  *pStartBox = redo ? mStartBoxAfter : mStartBoxBefore;
  // The stored editors point at the objects they were copied from.
  pStrokeBox->mpObject = pStroke;
  pStartBox->mpObject = pStroke->mFirstFrameStrings.get();

  RefreshStrokeAfterStep(mpEditor, pStroke, mLayerId, false);
  if (pStroke->mPoints.empty()) {
    mpEditor->SetMod(EditorMods::PAINT);
    if (EditorToolsPanel* pPanel = mpEditor->GetToolsPanel())
      pPanel->SetEditorButtonsByMod(EditorMods::PAINT);
  }
}

#include "action_stroke_points.h"

#include "stroke_step_refresh.h"

namespace {

// Both steps act on a stroke whose layer is in the stack; a stroke that lost
// points by other means (a discarded stroke) keeps what it has.
void InsertPoint(EditorPath* pStroke, int index, EditorPoint const& point)
{
  if (index < 0 || index > static_cast<int>(pStroke->mPoints.size()))
    return;
  pStroke->mPoints.insert(pStroke->mPoints.begin() + index, point);
}

void ErasePoint(EditorPath* pStroke, int index)
{
  if (index < 0 || index >= static_cast<int>(pStroke->mPoints.size()))
    return;
  pStroke->mPoints.erase(pStroke->mPoints.begin() + index);
}

}  // namespace

ActionAddPoint::ActionAddPoint(Editor* pEditor, EditorPath* pStroke, int layerId, int index, EditorPoint point)
  : ActionVector(ActionType::ACTION_ADD_POINT),
    mpEditor(pEditor),
    mpStroke(pStroke),
    mLayerId(layerId),
    mPoint(point),
    mIndex(index)
{
}

void ActionAddPoint::Undo()
{
  if (!FindEditableLayer(mpEditor, mLayerId))
    return;
  ErasePoint(mpStroke, mIndex);
  RefreshStrokeAfterStep(mpEditor, mpStroke, mLayerId, true);
}

void ActionAddPoint::Redo()
{
  if (!FindEditableLayer(mpEditor, mLayerId))
    return;
  InsertPoint(mpStroke, mIndex, mPoint);
  RefreshStrokeAfterStep(mpEditor, mpStroke, mLayerId, true);
}

ActionRemovePoint::ActionRemovePoint(Editor* pEditor, EditorPath* pStroke, int index, int layerId, EditorPoint point)
  : ActionVector(ActionType::ACTION_REMOVE_POINT),
    mpEditor(pEditor),
    mpStroke(pStroke),
    mPoint(point),
    mIndex(index),
    mLayerId(layerId)
{
}

void ActionRemovePoint::Undo()
{
  if (!FindEditableLayer(mpEditor, mLayerId))
    return;
  InsertPoint(mpStroke, mIndex, mPoint);
  RefreshStrokeAfterStep(mpEditor, mpStroke, mLayerId, true);
}

void ActionRemovePoint::Redo()
{
  if (!FindEditableLayer(mpEditor, mLayerId))
    return;
  ErasePoint(mpStroke, mIndex);
  RefreshStrokeAfterStep(mpEditor, mpStroke, mLayerId, true);
}

ActionChangePointType::ActionChangePointType(EditorPath* pStroke, int index, int layerId)
  : ActionVector(ActionType::ACTION_CHANGE_POINT_TYPE), mpStroke(pStroke), mIndex(index), mLayerId(layerId)
{
}

void ActionChangePointType::Flip()
{
  if (mIndex < 0 || mIndex >= static_cast<int>(mpStroke->mPoints.size()))
    return;
  EditorPoint& p = mpStroke->mPoints[static_cast<std::size_t>(mIndex)];
  p.is_snap = !p.is_snap;
}

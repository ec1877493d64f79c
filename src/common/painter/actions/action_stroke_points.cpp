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

// Puts the point in (or takes it out) and repaints, while the layer is in
// the stack.
void ApplyPointStep(Editor* pEditor, EditorPath* pStroke, int layerId, int index, EditorPoint const& point,
                    bool insert)
{
  if (!FindEditableLayer(pEditor, layerId))
    return;
  if (insert)
    InsertPoint(pStroke, index, point);
  else
    ErasePoint(pStroke, index);
  RefreshStrokeAfterStep(pEditor, pStroke, layerId, true);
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
  ApplyPointStep(mpEditor, mpStroke, mLayerId, mIndex, mPoint, false);
}

void ActionAddPoint::Redo()
{
  ApplyPointStep(mpEditor, mpStroke, mLayerId, mIndex, mPoint, true);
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
  ApplyPointStep(mpEditor, mpStroke, mLayerId, mIndex, mPoint, true);
}

void ActionRemovePoint::Redo()
{
  ApplyPointStep(mpEditor, mpStroke, mLayerId, mIndex, mPoint, false);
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

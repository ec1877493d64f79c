/*
 * Records a drag of a stroke's control points. SetStateBefore copies the points and the first
 * chain frame; SetStateAfter keeps only the moved points as differences, plus the frame after;
 * Apply writes either end back and re-renders.
 */
#include "action_move_points.h"

#include "stroke_step_refresh.h"

ActionMovePoints::ActionMovePoints(EditorPath* pStroke, Editor* pEditor, int layerId)
  : ActionVector(ActionType::ACTION_MOVE_POINTS), mpStroke(pStroke), mpEditor(pEditor), mLayerId(layerId)
{
}

void ActionMovePoints::SetStateBefore()
{
  mPointsBefore = mpStroke->mPoints;
  mChainBefore = CopyChainFrame(*mpStroke);
}

void ActionMovePoints::SetStateAfter()
{
  mDifferences = PointDifferences(mPointsBefore, mpStroke->mPoints);
  mChainAfter = CopyChainFrame(*mpStroke);
  mPointsBefore.clear();
  mPointsBefore.shrink_to_fit();
}

void ActionMovePoints::Apply(bool undo)
{
  // Nothing is applied while the layer is missing or not editable.
  if (!FindEditableLayer(mpEditor, mLayerId))
    return;
  ApplyPointDifferences(mpStroke->mPoints, mDifferences, undo);
  RestoreChainFrame(*mpStroke, undo ? mChainBefore : mChainAfter);
  RefreshStrokeAfterStep(mpEditor, mpStroke, mLayerId, true);
}

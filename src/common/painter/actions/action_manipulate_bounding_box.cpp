/*
 * Records one drag of a stroke's bounding box as a step that can be undone. SetStateBefore
 * snapshots the chosen box editor's handles, mirror sign, angle and scales, plus the stroke's
 * points in mode 0 and its first chain frame. SetStateAfter turns the snapshots into per-index
 * differences and after-values, and frees the point and handle copies. Apply writes one end back
 * and re-renders. SetStateBefore must come first: until it runs, mpBoxEditor is null and the other
 * two methods return at once.
 */
#include "action_manipulate_bounding_box.h"

#include "bounding_box_editor.h"
#include "layer_editable.h"
#include "stroke_step_refresh.h"

ActionManipulateBoundingBox::ActionManipulateBoundingBox(Editor* pEditor, Viewport* pViewport, LayerEditable* pLayer,
                                                         int layerId)
  : ActionVector(ActionType::ACTION_MANIPULATE_BOUNDING_BOX),
    mpEditor(pEditor),
    mpViewport(pViewport),
    mpLayer(pLayer),
    mpStroke(pLayer->GetEditorPath()),
    mLayerId(layerId)
{
}

void ActionManipulateBoundingBox::SetStateBefore(int startStateMode)
{
  mStartStateMode = startStateMode;
  // Any non-zero mode works on the start-state box editor. Mode 0 works on the stroke's own box
  // editor and is the only mode that tracks point positions.
  mpBoxEditor = startStateMode != 0 ? mpLayer->GetStartStateBoxEditor() : mpLayer->GetStrokeBoxEditor();
  mHandlesBefore = mpBoxEditor->mHandles;
  mMirrorSignBefore = mpBoxEditor->mMirrorSign;
  mAngleBefore = mpBoxEditor->mAngle;
  mScalesBefore[0] = mpBoxEditor->mScale;
  mScalesBefore[1] = mpBoxEditor->mScaleX;
  mScalesBefore[2] = mpBoxEditor->mScaleY;
  if (mStartStateMode == 0)
    mPointsBefore = mpStroke->mPoints;
  // The whole first chain frame is copied. It is null when the stroke has none, and then restoring
  // it does nothing.
  mChainBefore = CopyChainFrame(*mpStroke);
}

void ActionManipulateBoundingBox::SetStateAfter(int)
{
  if (!mpBoxEditor)
    return;
  if (mStartStateMode == 0) {
    // Only points whose x or y changed are kept. The full copy is then released, because Apply
    // needs only the differences.
    mPointDifferences = PointDifferences(mPointsBefore, mpStroke->mPoints);
    mPointsBefore.clear();
    mPointsBefore.shrink_to_fit();
  }
  mChainAfter = CopyChainFrame(*mpStroke);
  // Handles are stored the same way as points: only moved indexes, with both ends kept.
  mHandleDifferences = HandleDifferences(mHandlesBefore, mpBoxEditor->mHandles);
  mHandlesBefore.clear();
  mHandlesBefore.shrink_to_fit();
  mScalesAfter[0] = mpBoxEditor->mScale;
  mScalesAfter[1] = mpBoxEditor->mScaleX;
  mScalesAfter[2] = mpBoxEditor->mScaleY;
  // With signs of 1 and -1, the product is -1 when the box was mirrored during the drag and 1
  // otherwise. Apply multiplies by it, so one stored value serves both undo and redo.
  mMirrorSignProduct = mMirrorSignBefore * mpBoxEditor->mMirrorSign;
  mAngleDifference = mAngleBefore - mpBoxEditor->mAngle;
  mAngleAfter = mpBoxEditor->mAngle;
}

void ActionManipulateBoundingBox::Apply(bool undo)
{
  if (!mpBoxEditor)
    return;
  if (mStartStateMode == 0)
    ApplyPointDifferences(mpStroke->mPoints, mPointDifferences, undo);
  ApplyHandleDifferences(mpBoxEditor->mHandles, mHandleDifferences, undo);
  mpBoxEditor->mMirrorSign *= mMirrorSignProduct;
  // Scales are kept as absolute values for both ends, not as ratios, so a scale that reached 0
  // still undoes.
  float const* scales = undo ? mScalesBefore : mScalesAfter;
  mpBoxEditor->mScale = scales[0];
  mpBoxEditor->mScaleX = scales[1];
  mpBoxEditor->mScaleY = scales[2];
  // The angles themselves, not angle plus difference: the sum need not give
  // the old float back.
  mpBoxEditor->mAngle = undo ? mAngleBefore : mAngleAfter;
  // The chain frame goes back before the curve is rebuilt, so the rebuild sees the restored frame.
  RestoreChainFrame(*mpStroke, undo ? mChainBefore : mChainAfter);
  mpStroke->RebuildCurve();
  // In mode 0 the stroke's points moved, so the start-state box is reset to fit them.
  if (mStartStateMode == 0)
    mpLayer->GetStartStateBoxEditor()->Reset();
  // false keeps the box editors' restored handles, angle and scales rather than refitting them.
  RefreshStrokeAfterStep(mpEditor, mpStroke, mLayerId, false);
}

/*
 * Tests undo and redo of editable stroke actions on a rig that paints kStroke onto an editable
 * layer and re-renders strokes on a worker thread. SetUp paints the stroke and keeps its pixels
 * and points as the live state. Step runs an undo or redo as the tick would, ticks once so the
 * re-render it asked for starts, and waits for the thread to go idle. The tests record actions by
 * hand (point moves, box transforms, parameter changes, clears) and compare points and pixels
 * after each step. They also check when steps merge and which undo may run during a re-render.
 */
#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include <QSemaphore>

#include <gtest/gtest.h>

#include "action_brush_stroke_editable.h"
#include "action_manipulate_bounding_box.h"
#include "action_move_points.h"
#include "action_vector_stroke_parameters_change.h"
#include "actions.h"
#include "bounding_box_editor.h"
#include "editable_stroke_rig.h"
#include "editor_mods.h"
#include "same_pixels.h"
#include "settings_sandbox.h"
#include "stroke_differences.h"
#include "user_report_recorder.h"

namespace
{
using P = ColorAucPremul;
using Path = std::vector<std::pair<int, int>>;

// Seven pointer positions passed to the rig's PaintStroke.
const Path kStroke = {{240, 200}, {255, 214}, {270, 222}, {290, 240}, {300, 262}, {318, 270}, {330, 290}};

class StrokeSteps : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(mRig.Build());
    mRig.PaintStroke(kStroke);
    mLive = Pixels(*Layer()->GetImage());
    mLivePoints = Stroke()->mPoints;
  }

  PainterCore& Core() { return *mRig.mCore; }
  LayerEditable* Layer() { return mRig.mpLayer; }
  EditorPath* Stroke() { return Layer()->GetEditorPath(); }
  Actions& History() { return *Core().GetActions(); }

  // The undo or redo request as the tick runs it, then the re-render it asked
  // for, to its end.
  void Step(bool redo)
  {
    // The processing calls are used directly, in place of posting an undo or redo request.
    redo ? Core().Redo_Process() : Core().Undo_Process();
    mRig.mCore.Tick();
    // An ASSERT failing here only returns from Step; the test goes on.
    ASSERT_TRUE(mRig.WaitIdle());
  }

  // The history is handed the raw pointer; the tests never delete what they record.
  void Record(Action* pAction) { History().AddAction(pAction); }

  SettingsSandbox mSettings;
  UserReportRecorder mReports;
  EditableStrokeRig mRig;
  std::vector<P> mLive;
  std::vector<EditorPoint> mLivePoints;
};

TEST_F(StrokeSteps, PaintedStrokeIsOneStepUndoneToAnEmptyLayerAndRedoneByRepainting)
{
  ASSERT_EQ(1, History().GetCount());
  ASSERT_EQ(ActionType::ACTION_BRUSH_STROKE_EDITABLE, History().GetAction(0)->GetType());
  EXPECT_EQ(Layer()->GetId(), History().GetAction(0)->WorksOnLayerWithId());
  Core().GetEditor()->SetMod(EditorMods::EDIT);

  // Undo empties the points, leaves every pixel fully transparent and switches the editor back to
  // PAINT. The step stays in the history for redo.
  Step(false);
  EXPECT_TRUE(Stroke()->mPoints.empty());
  EXPECT_EQ(std::vector<P>(mLive.size(), P(0, 0, 0, 0)), Pixels(*Layer()->GetImage()));
  EXPECT_EQ(EditorMods::PAINT, Core().GetEditor()->GetMod());
  EXPECT_EQ(1, History().GetCount());

  Step(true);
  EXPECT_TRUE(SamePoints(mLivePoints, Stroke()->mPoints));
  EXPECT_TRUE(SamePixels(*Layer()->GetImage(), mLive));
  // The box editors follow the layer's own stroke again.
  EXPECT_EQ(Stroke(), Layer()->GetStrokeBoxEditor()->mpObject);
  EXPECT_EQ(1, History().GetCount());
}

TEST_F(StrokeSteps, MovedPointsComeBackAndTheStrokeIsRepainted)
{
  auto* pAction = new ActionMovePoints(Stroke(), Core().GetEditor(), Layer()->GetId());
  // Before and after states bracket the edit by hand: point 3 moves by (7, -3) and point 4 by (2,
  // 0).
  pAction->SetStateBefore();
  Stroke()->mPoints[3].x += 7.0f;
  Stroke()->mPoints[3].y -= 3.0f;
  Stroke()->mPoints[4].x += 2.0f;
  pAction->SetStateAfter();
  const std::vector<EditorPoint> after = Stroke()->mPoints;
  Record(pAction);
  // Points that did not move are not kept.
  ASSERT_EQ(2u, pAction->mDifferences.size());
  // The difference is before minus after: (-7, 3) for point 3.
  EXPECT_EQ(3, pAction->mDifferences[0].index);
  EXPECT_EQ(-7.0f, pAction->mDifferences[0].dx);
  EXPECT_EQ(3.0f, pAction->mDifferences[0].dy);
  EXPECT_EQ(4, pAction->mDifferences[1].index);
  // No full copy of the earlier points is kept.
  EXPECT_TRUE(pAction->mPointsBefore.empty());

  Step(false);
  EXPECT_TRUE(SamePoints(mLivePoints, Stroke()->mPoints));
  EXPECT_TRUE(SamePixels(*Layer()->GetImage(), mLive));
  Step(true);
  EXPECT_TRUE(SamePoints(after, Stroke()->mPoints));
  EXPECT_FALSE(SamePixels(*Layer()->GetImage(), mLive));
  // Undo and redo can alternate, and each pass re-renders to the matching pixels.
  Step(false);
  EXPECT_TRUE(SamePixels(*Layer()->GetImage(), mLive));
}

TEST_F(StrokeSteps, BoxMoveOfTheStrokeAndOfTheStartStateAreUndoneApart)
{
  BoundingBoxEditor* pBox = Layer()->GetStrokeBoxEditor();
  // The box starts from its reset state, which undo must restore: angle 0, scale 1, mirror 1.
  pBox->Reset();
  const std::vector<Coord2d<float>> handles = pBox->mHandles;
  const StringVec frame = *Stroke()->mFirstFrameStrings;

  auto* pMove = new ActionManipulateBoundingBox(Core().GetEditor(), Core().GetViewport(), Layer(), Layer()->GetId());
  // Move, rotation, scale and mirroring of the stroke box all go into one step.
  pMove->SetStateBefore(0);
  pBox->Move(Coord2d<float>(12.0f, -5.0f));
  pBox->mAngle = 0.25f;
  pBox->mScale = 1.5f;
  pBox->mMirrorSign = -1;
  pMove->SetStateAfter(0);
  Record(pMove);
  const std::vector<EditorPoint> moved = Stroke()->mPoints;
  ASSERT_FALSE(SamePoints(mLivePoints, moved));

  Step(false);
  EXPECT_TRUE(SamePoints(mLivePoints, Stroke()->mPoints));
  EXPECT_EQ(handles.size(), pBox->mHandles.size());
  for (std::size_t i = 0; i < handles.size(); ++i) {
    EXPECT_EQ(handles[i].x, pBox->mHandles[i].x) << i;
    EXPECT_EQ(handles[i].y, pBox->mHandles[i].y) << i;
  }
  EXPECT_EQ(0.0f, pBox->mAngle);
  EXPECT_EQ(1.0f, pBox->mScale);
  EXPECT_EQ(1, pBox->mMirrorSign);
  EXPECT_TRUE(SamePixels(*Layer()->GetImage(), mLive));
  Step(true);
  EXPECT_TRUE(SamePoints(moved, Stroke()->mPoints));
  EXPECT_EQ(0.25f, pBox->mAngle);
  EXPECT_EQ(-1, pBox->mMirrorSign);
  // Back to the live points before the start-state test.
  Step(false);

  // The start-state box moves the first chain frame and no point.
  BoundingBoxEditor* pStart = Layer()->GetStartStateBoxEditor();
  pStart->Reset();
  auto* pStartMove =
    new ActionManipulateBoundingBox(Core().GetEditor(), Core().GetViewport(), Layer(), Layer()->GetId());
  pStartMove->SetStateBefore(1);
  pStart->Move(Coord2d<float>(3.0f, 4.0f));
  pStartMove->SetStateAfter(0);
  Record(pStartMove);
  EXPECT_TRUE(SamePoints(mLivePoints, Stroke()->mPoints));
  // The first chain frame moves by the box offset of 3, and no stroke point moves.
  EXPECT_EQ(frame.mX[0] + 3.0f, Stroke()->mFirstFrameStrings->mX[0]);
  Step(false);
  EXPECT_EQ(frame.mX[0], Stroke()->mFirstFrameStrings->mX[0]);
  EXPECT_EQ(frame.mY[5], Stroke()->mFirstFrameStrings->mY[5]);
  EXPECT_TRUE(SamePixels(*Layer()->GetImage(), mLive));
}

TEST_F(StrokeSteps, ParameterChangeOfTheSelectedStrokeIsAStepOfItsLayer)
{
  BrushFlame* pFlame = Core().GetBrushFlame();
  Core().GetEditor()->SetMod(EditorMods::PAINT);
  const float opacity = pFlame->mParameters.GetFloat(BrushFlameParameterIds::OPACITY)->mValue;
  ParameterFloat* pOpacity = pFlame->mParameters.GetFloat(BrushFlameParameterIds::OPACITY);
  pOpacity->mValue = 0.9f;
  pOpacity->ProcessOnChange();
  // The tick records the change as the second step and re-renders the stroke with opacity 0.9.
  Core().OnParametersChanged();
  mRig.mCore.Tick();
  ASSERT_TRUE(mRig.WaitIdle());
  ASSERT_EQ(2, History().GetCount());
  Action* pStep = History().GetAction(1);
  ASSERT_EQ(ActionType::ACTION_VECTOR_STROKE_PARAMETERS_CHANGE, pStep->GetType());
  EXPECT_EQ(Layer()->GetId(), pStep->WorksOnLayerWithId());
  EXPECT_EQ(0.9f, Stroke()->mPaintParams.mBrushFlameParameters.GetFloat(BrushFlameParameterIds::OPACITY)->mValue);
  const std::vector<P> stronger = Pixels(*Layer()->GetImage());
  EXPECT_NE(mLive, stronger);

  Step(false);
  // Undo puts the old value back both in the stroke's stored parameters and in the brush's own
  // parameter.
  EXPECT_EQ(opacity, Stroke()->mPaintParams.mBrushFlameParameters.GetFloat(BrushFlameParameterIds::OPACITY)->mValue);
  EXPECT_EQ(opacity, pOpacity->mValue);
  EXPECT_TRUE(SamePixels(*Layer()->GetImage(), mLive));
  EXPECT_EQ(2, History().GetCount());
  Step(true);
  EXPECT_TRUE(SamePixels(*Layer()->GetImage(), stronger));
}

TEST_F(StrokeSteps, HiddenLayerOrMutedSectionIgnoresParameterChanges)
{
  ParameterFloat* pOpacity = Core().GetBrushFlame()->mParameters.GetFloat(BrushFlameParameterIds::OPACITY);
  pOpacity->mValue = 0.8f;
  // The first change falls between the two lock calls, and the second comes after the layer was
  // hidden. Neither starts a re-render or adds a step.
  Core().ChangeLockCount(false);
  Core().OnParametersChanged();
  Core().ChangeLockCount(true);
  Layer()->GetParameters().GetBool(LayerParameterIds::VISIBLE)->mValue = false;
  Layer()->UpdateParameters();
  Core().OnParametersChanged();
  mRig.mCore.Tick();
  EXPECT_FALSE(mRig.Thread().IsRunning());
  EXPECT_NE(0.8f, Stroke()->mPaintParams.mBrushFlameParameters.GetFloat(BrushFlameParameterIds::OPACITY)->mValue);
  EXPECT_EQ(1, History().GetCount());
}

TEST_F(StrokeSteps, StrokeStepsMergeOnlyOnTheSameLayerWhenTheNewerChangedNothing)
{
  Editor* pEditor = Core().GetEditor();
  LayerManager* pLayers = Core().GetLayerManager();
  // A step that clears a layer's points, with both states taken around the clear.
  auto clearStep = [&](LayerEditable* pLayer) {
    auto* pAction = new ActionBrushStrokeEditable(pEditor, pLayer->GetId(), pLayers);
    pAction->SetStateBefore(pLayer->GetEditorPath());
    pLayer->GetEditorPath()->ClearPoints();
    pAction->SetStateAfter(pLayer->GetEditorPath());
    return pAction;
  };
  // Clearing the painted layer changes it, so it is a new step.
  Record(clearStep(Layer()));
  EXPECT_EQ(2, History().GetCount());
  // The same empty layer cleared again: one step.
  Record(clearStep(Layer()));
  EXPECT_EQ(2, History().GetCount());
  // Another empty layer cleared: its own step, though both strokes are empty.
  Record(clearStep(mRig.mpOther));
  EXPECT_EQ(3, History().GetCount());
}

TEST_F(StrokeSteps, UndoOfTheSameStrokeRunsDuringItsReRenderAnotherLayersWaits)
{
  // Two point moves of this stroke, then two steps of the other layer's
  // (empty) stroke.
  auto move = [this](LayerEditable* pLayer, float dx) {
    EditorPath* pStroke = pLayer->GetEditorPath();
    auto* pAction = new ActionMovePoints(pStroke, Core().GetEditor(), pLayer->GetId());
    pAction->SetStateBefore();
    if (!pStroke->mPoints.empty())
      pStroke->mPoints[2].x += dx;
    pAction->SetStateAfter();
    Record(pAction);
  };
  move(Layer(), 5.0f);
  move(Layer(), 6.0f);
  // The other layer's stroke is empty, so these moves change nothing; they still count as two
  // steps, giving five in all.
  move(mRig.mpOther, 0.0f);
  move(mRig.mpOther, 0.0f);
  ASSERT_EQ(5, History().GetCount());

  QSemaphore reached;
  QSemaphore go;
  std::atomic<bool> used{false};
  // Only on step 3 of the first pass after holdPass: it signals reached, then waits up to
  // kWaitLimitMs for go.
  mRig.Thread().mStepHook = [&](int step, bool) {
    if (step == 3 && !used.exchange(true)) {
      reached.release();
      go.tryAcquire(1, kWaitLimitMs);
    }
  };
  // Starts a re-render of this layer and waits until it is held mid-pass.
  auto holdPass = [&] {
    used = false;
    mRig.Request(Layer());
    return reached.tryAcquire(1, kWaitLimitMs);
  };
  // Lets the held pass go on, then ticks and waits for the thread to finish.
  auto releasePass = [&] {
    go.release();
    mRig.mCore.Tick();
    return mRig.WaitIdle();
  };

  // Undoes the other layer's last step, which leaves index 3.
  Step(false);
  ASSERT_EQ(3, History().GetCurrentIndex());
  // Between two steps of the other layer, while this layer renders: refused.
  ASSERT_TRUE(holdPass());
  // The step to undo belongs to the other layer while this layer renders, so the request is
  // refused and the index stays.
  Core().Undo_Process();
  EXPECT_EQ(3, History().GetCurrentIndex());
  ASSERT_TRUE(releasePass());

  Step(false);
  // After these two undos index 1 is this stroke's first move.
  Step(false);
  ASSERT_EQ(1, History().GetCurrentIndex());
  // From one move of this stroke to the other, during its own re-render:
  // carried out at once.
  ASSERT_TRUE(holdPass());
  // Undo of this stroke's own move is carried out at once, during its re-render; the points are
  // live again right away.
  Core().Undo_Process();
  EXPECT_EQ(0, History().GetCurrentIndex());
  EXPECT_TRUE(SamePoints(mLivePoints, Stroke()->mPoints));
  ASSERT_TRUE(releasePass());
  EXPECT_TRUE(SamePixels(*Layer()->GetImage(), mLive));
}

TEST(StrokeDifferences, OnlyMovedItemsAreKeptAndBothEndsComeBackExactly)
{
  std::vector<EditorPoint> before(4);
  for (int i = 0; i < 4; ++i) {
    before[static_cast<std::size_t>(i)].x = 0.1f * static_cast<float>(i);
    before[static_cast<std::size_t>(i)].y = 1.0f;
  }
  std::vector<EditorPoint> now = before;
  // A single float holds 3.0e7 only to a spacing of 2, so a stored difference cannot restore 0.1
  // by plain adding.
  now[1].x = 3.0e7f;
  now[3].y = -2.0f;
  // Only points 1 and 3 changed, so there are two entries.
  const std::vector<TDifference> d = PointDifferences(before, now);
  ASSERT_EQ(2u, d.size());
  EXPECT_EQ(1, d[0].index);
  EXPECT_EQ(3, d[1].index);
  // before minus now for point 3: 1 - (-2) = 3.
  EXPECT_EQ(3.0f, d[1].dy);
  std::vector<EditorPoint> points = now;
  // true goes back to the earlier points and false forward to the later ones. Both ends come back
  // exactly.
  ApplyPointDifferences(points, d, true);
  EXPECT_EQ(0.1f, points[1].x);
  EXPECT_EQ(1.0f, points[3].y);
  ApplyPointDifferences(points, d, false);
  EXPECT_EQ(3.0e7f, points[1].x);
  EXPECT_EQ(-2.0f, points[3].y);
  // The arithmetic of a plain difference would not give 0.1 back.
  EXPECT_NE(0.1f, now[1].x + d[0].dx);
}
} // namespace

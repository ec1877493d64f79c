#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "action_stroke_points.h"
#include "bounding_box_editor.h"
#include "brush_eraser.h"
#include "brush_manager.h"
#include "editor.h"
#include "editor_tools_panel.h"
#include "editors_test_support.h"

using editors_test::EditorRig;
using editors_test::Point;
using editors_test::Rgba;
using editors_test::Transparent;

namespace {

bool SameBytes(EditorPoint const& a, EditorPoint const& b)
{
  return std::memcmp(&a, &b, sizeof(EditorPoint)) == 0;
}

std::vector<float> Ys(EditorPath const& path)
{
  std::vector<float> ys;
  for (EditorPoint const& p : path.mPoints)
    ys.push_back(p.y);
  return ys;
}

void ExpectYs(EditorPath const& path, std::vector<float> const& expected, char const* what)
{
  const std::vector<float> ys = Ys(path);
  ASSERT_EQ(ys.size(), expected.size()) << what;
  for (std::size_t i = 0; i < ys.size(); ++i)
    EXPECT_NEAR(ys[i], expected[i], 1e-4f) << what << ", point " << i;
}

}  // namespace

TEST(EditorSetPath, PointsTheBoxEditorsAtTheStrokeAndItsStartState)
{
  EditorRig rig;
  EditorPath* path = rig.Path();
  EXPECT_EQ(rig.pLayer->GetStrokeBoxEditor()->mpObject, path);
  EXPECT_EQ(rig.pLayer->GetStartStateBoxEditor()->mpObject, path->mFirstFrameStrings.get());
  EXPECT_FALSE(rig.pLayer->GetStrokeBoxEditor()->HasBox()) << "an empty stroke has no box";

  // A stroke with points gives a box editor without handles its own box.
  rig.editor->SetPath(nullptr, nullptr, nullptr);
  EXPECT_EQ(rig.editor->GetPath(), nullptr);
  rig.SetPoints({Point(10, 20), Point(30, 60)});
  rig.editor->SetPath(path, rig.pLayer->GetStrokeBoxEditor(), rig.pLayer->GetStartStateBoxEditor());
  ASSERT_TRUE(rig.pLayer->GetStrokeBoxEditor()->HasBox());
  EXPECT_EQ(rig.pLayer->GetStrokeBoxEditor()->mHandles[3], Coord2d<float>(30, 60));
  EXPECT_EQ(rig.editor->GetMod(), EditorMods::IDLE);
  EXPECT_EQ(rig.editor->mCursorKind, 2);
}

TEST(EditorEditMode, AClickTogglesAnInnerPointOnce)
{
  EditorRig rig;
  rig.SetPoints({Point(50, 50, true), Point(100, 50), Point(150, 50), Point(200, 50, true)});
  rig.editor->SetMod(EditorMods::EDIT);
  rig.Hover(101, 52);
  EXPECT_EQ(rig.editor->MouseMoveEdit(), 1);
  rig.Press();
  rig.Release();
  rig.editor->ToggleSnapPoint();
  EXPECT_TRUE(rig.Path()->mPoints[1].is_snap);
  ASSERT_EQ(rig.actions.GetCount(), 1);
  Action* step = rig.actions.GetAction(0);
  EXPECT_EQ(step->GetType(), ActionType::ACTION_CHANGE_POINT_TYPE);
  EXPECT_EQ(step->WorksOnLayerWithId(), rig.pLayer->GetId());

  // Undo and redo flip it again, without a re-render.
  rig.actions.Undo();
  EXPECT_FALSE(rig.Path()->mPoints[1].is_snap);
  rig.actions.Redo();
  EXPECT_TRUE(rig.Path()->mPoints[1].is_snap);
  EXPECT_TRUE(rig.painter.mRepaints.empty());

  // The ends always anchor: a click there changes nothing.
  for (float x : {50.0f, 200.0f}) {
    rig.Hover(x, 50);
    rig.editor->ToggleSnapPoint();
  }
  EXPECT_TRUE(rig.Path()->mPoints[0].is_snap);
  EXPECT_TRUE(rig.Path()->mPoints[3].is_snap);
  EXPECT_EQ(rig.actions.GetCount(), 1);
}

TEST(EditorEditMode, DraggingAPointMakesItAKeyAndMovesItsNeighbours)
{
  // Point 2 between key points 60 px left and 90 px right: its neighbours
  // 30 px away move by 0.5 and by 0.5 + 0.5 cos(pi / 3) of the delta.
  EditorRig rig;
  rig.SetPoints({Point(50, 50, true), Point(80, 50), Point(110, 50), Point(140, 50), Point(200, 50, true)});
  rig.editor->SetMod(EditorMods::EDIT);
  rig.Hover(110, 50);
  EXPECT_EQ(rig.editor->MouseMoveEdit(), 2);
  rig.Press();
  EXPECT_TRUE(rig.editor->AnythingLocked());
  rig.MoveTo(110, 40);
  EXPECT_EQ(rig.editor->MouseMoveEdit(), 2);
  EXPECT_TRUE(rig.Path()->mPoints[2].is_snap);
  ASSERT_EQ(rig.actions.GetCount(), 1) << "the key toggle is a step of its own";
  EXPECT_EQ(rig.actions.GetAction(0)->GetType(), ActionType::ACTION_CHANGE_POINT_TYPE);
  ExpectYs(*rig.Path(), {50, 45, 40, 42.5f, 50}, "first step");
  EXPECT_TRUE(rig.editor->mChanged);

  // Further steps use the same anchors.
  rig.MoveTo(110, 30);
  rig.editor->MouseMoveEdit();
  ExpectYs(*rig.Path(), {50, 40, 30, 35, 50}, "second step");
  EXPECT_EQ(rig.actions.GetCount(), 1);

  // Hovering again rebuilds the list and clears the change mark.
  rig.Hover(300, 300);
  EXPECT_EQ(rig.editor->MouseMoveEdit(), -1);
  EXPECT_FALSE(rig.editor->mChanged);
}

TEST(EditorEditMode, TheStartStateFollowsPointZeroOnlyWhenItIsDragged)
{
  EditorRig rig;
  rig.SetPoints({Point(50, 50, true), Point(100, 50), Point(150, 50, true)});
  rig.Path()->mFirstFrameStrings->mX[0] = 10.0f;
  rig.Path()->mFirstFrameMouse->pos = Coord2d<float>(10, 10);
  rig.editor->SetMod(EditorMods::EDIT);

  rig.Hover(50, 50);
  EXPECT_EQ(rig.editor->MouseMoveEdit(), 0);
  rig.Press();
  rig.MoveTo(53, 54);
  EXPECT_EQ(rig.editor->MouseMoveEdit(), 0);
  EXPECT_EQ(rig.Path()->mPoints[0].x, 53.0f);
  EXPECT_EQ(rig.Path()->mFirstFrameStrings->mX[0], 13.0f);
  EXPECT_EQ(rig.Path()->mFirstFrameMouse->pos, Coord2d<float>(13, 14));
  rig.Release();

  // Point 1's left anchor is point 0, which does not move.
  rig.Hover(100, 50);
  rig.editor->MouseMoveEdit();
  rig.Press();
  rig.MoveTo(100, 60);
  EXPECT_EQ(rig.editor->MouseMoveEdit(), 1);
  EXPECT_EQ(rig.Path()->mFirstFrameStrings->mX[0], 13.0f);
  EXPECT_EQ(rig.Path()->mFirstFrameMouse->pos, Coord2d<float>(13, 14));
}

TEST(EditorEditMode, AHoverLeftOverFromALongerStrokeMovesNothing)
{
  EditorRig rig;
  rig.SetPoints({Point(50, 50, true), Point(100, 50), Point(150, 50), Point(200, 50, true)});
  rig.editor->SetMod(EditorMods::EDIT);
  rig.Hover(200, 50);
  EXPECT_EQ(rig.editor->MouseMoveEdit(), 3);
  // The stroke is emptied (cleared, or its first stroke undone) meanwhile.
  rig.Path()->ClearPoints();
  rig.Press();
  rig.MoveTo(210, 60);
  rig.editor->MouseMoveEdit();
  EXPECT_TRUE(rig.Path()->mPoints.empty());
  EXPECT_EQ(rig.actions.GetCount(), 0);
}

TEST(EditorSoftSelection, PointsNearThePressMoveWholeAndGiveTheirFlagsBack)
{
  // Points 2, 3 and 4 lie within 25 px of (100,100); each is moved by the
  // whole delta, and points 1 and 5 (50 px from them, 90 px from the outer
  // key points) by 0.5 + 0.5 cos(5 pi / 9) of it.
  EditorRig rig;
  rig.SetPoints({Point(0, 100, true), Point(40, 100), Point(90, 100), Point(100, 100), Point(110, 100), Point(160, 100),
                 Point(200, 100, true)});
  rig.editor->SetMod(EditorMods::SOFT_SELECTION);
  rig.Hover(100, 100);
  EXPECT_TRUE(rig.editor->MouseMoveSoftSelection()) << "nothing selected while hovering";
  rig.Press();
  rig.editor->BeginSoftSelection();
  EXPECT_EQ(rig.editor->mSelection, (std::vector<int>{2, 3, 4}));
  EXPECT_TRUE(rig.editor->mChanged);
  EXPECT_TRUE(rig.editor->AnythingLocked());

  rig.MoveTo(100, 90);
  EXPECT_FALSE(rig.editor->MouseMoveSoftSelection());
  const float f = 0.5f + 0.5f * std::cos(5.0f * 3.1415927f / 9.0f);
  ExpectYs(*rig.Path(), {100, 100 - 10 * f, 90, 90, 90, 100 - 10 * f, 100}, "drag");

  rig.Release();
  rig.editor->EndSoftSelection();
  for (int i : {1, 2, 3, 4, 5})
    EXPECT_FALSE(rig.Path()->mPoints[i].is_snap) << i;
  EXPECT_TRUE(rig.editor->mSelection.empty());
  EXPECT_FALSE(rig.editor->mSoftDragStarted);
  EXPECT_EQ(rig.actions.GetCount(), 0);
}

TEST(EditorSoftSelection, APointAddedWhileDraggingKeepsItsOwnFlag)
{
  // Point 2 joined the selection during the drag; only point 1 lent its
  // flag, so only point 1 gets one back. (The flag list is made to have
  // set bits past its end, where a read by selection position would land.)
  EditorRig rig;
  rig.SetPoints({Point(0, 100, true), Point(100, 100), Point(200, 100), Point(300, 100, true)});
  rig.editor->mSelection = {1, 2};
  rig.editor->mSoftCandidates = {1};
  rig.editor->mSavedSnapFlags = {true, true, true, true};
  rig.editor->mSavedSnapFlags.resize(1);
  rig.editor->EndSoftSelection();
  EXPECT_TRUE(rig.Path()->mPoints[1].is_snap);
  EXPECT_FALSE(rig.Path()->mPoints[2].is_snap);
}

TEST(EditorAddRemove, APressRemovesThePointUnderIt)
{
  EditorRig rig;
  EditorPoint const middle = Point(100, 80, false, 0.25f);
  rig.SetPoints({Point(50, 50, true), middle, Point(150, 50, true)});
  rig.editor->SetMod(EditorMods::ADD_REMOVE_POINT);
  rig.Hover(101, 79);
  rig.Press();
  rig.editor->AddRemovePoint();
  ASSERT_EQ(rig.Path()->mPoints.size(), 2u);
  EXPECT_EQ(rig.Path()->mCurve.size(), 11u);
  EXPECT_TRUE(rig.editor->mChanged);
  ASSERT_EQ(rig.actions.GetCount(), 1);
  EXPECT_EQ(rig.actions.GetAction(0)->GetType(), ActionType::ACTION_REMOVE_POINT);

  // Undo puts back the very same 32 bytes, refits the boxes and re-renders
  // without recording anything.
  rig.actions.Undo();
  ASSERT_EQ(rig.Path()->mPoints.size(), 3u);
  EXPECT_TRUE(SameBytes(rig.Path()->mPoints[1], middle));
  EXPECT_EQ(rig.Path()->mCurve.size(), 21u);
  EXPECT_EQ(rig.pLayer->GetStrokeBoxEditor()->mHandles[3], Coord2d<float>(150, 80));
  ASSERT_EQ(rig.painter.mRepaints.size(), 1u);
  EXPECT_FALSE(rig.painter.mRepaints[0].highQuality);
  EXPECT_EQ(rig.painter.mRepaints[0].pPath, rig.Path());
  EXPECT_EQ(rig.painter.mRepaints[0].layerId, rig.pLayer->GetId());
  EXPECT_FALSE(rig.painter.mRepaints[0].createAction);
  EXPECT_TRUE(rig.painter.mCreateAction);
  EXPECT_EQ(rig.painter.mLockCount, 0);
  EXPECT_EQ(rig.editor->GetMod(), EditorMods::ADD_REMOVE_POINT);
  rig.actions.Redo();
  EXPECT_EQ(rig.Path()->mPoints.size(), 2u);

  // Removing an end makes its new neighbour the end key point.
  rig.actions.Undo();
  rig.Path()->mPoints[1].is_snap = false;
  rig.Hover(50, 50);
  rig.editor->AddRemovePoint();
  ASSERT_EQ(rig.Path()->mPoints.size(), 2u);
  EXPECT_TRUE(rig.Path()->mPoints[0].is_snap);
}

TEST(EditorAddRemove, TwoPointsGainAPointOnlyOnTheCurve)
{
  EditorRig rig;
  rig.SetPoints({Point(50, 50, true, 0.2f), Point(150, 50, true, 0.6f)});
  rig.editor->SetMod(EditorMods::ADD_REMOVE_POINT);

  // On a point: a stroke keeps two points; sample 0 is no place to insert.
  rig.Hover(50, 50);
  rig.editor->AddRemovePoint();
  EXPECT_EQ(rig.Path()->mPoints.size(), 2u);
  // Beside the curve (20 px below sample 5): nothing either.
  rig.Hover(100, 70);
  rig.editor->AddRemovePoint();
  EXPECT_EQ(rig.Path()->mPoints.size(), 2u);
  EXPECT_EQ(rig.actions.GetCount(), 0);

  // On sample 5, halfway: a key point at index 1 with the mean pressure.
  rig.Hover(100, 50);
  rig.editor->AddRemovePoint();
  ASSERT_EQ(rig.Path()->mPoints.size(), 3u);
  EditorPoint const& added = rig.Path()->mPoints[1];
  EXPECT_EQ(added.x, 100.0f);
  EXPECT_EQ(added.y, 50.0f);
  EXPECT_FLOAT_EQ(added.pressure, 0.4f);
  EXPECT_TRUE(added.is_snap);
  EXPECT_FALSE(added.is_helper);
  EXPECT_EQ(added.mbut, 1);
  EXPECT_EQ(added.type, 1);
  EXPECT_EQ(rig.editor->mHoveredPoint, 999);
  ASSERT_EQ(rig.actions.GetCount(), 1);
  EXPECT_EQ(rig.actions.GetAction(0)->GetType(), ActionType::ACTION_ADD_POINT);

  rig.actions.Undo();
  EXPECT_EQ(rig.Path()->mPoints.size(), 2u);
  rig.actions.Redo();
  ASSERT_EQ(rig.Path()->mPoints.size(), 3u);
  EXPECT_EQ(rig.Path()->mPoints[1].x, 100.0f);

  // Sample 15 (x = 128.125) lies on the segment from point 1: index 2.
  rig.Hover(128, 50);
  rig.editor->AddRemovePoint();
  ASSERT_EQ(rig.Path()->mPoints.size(), 4u);
  EXPECT_EQ(rig.Path()->mPoints[2].x, 128.0f);
  EXPECT_FLOAT_EQ(rig.Path()->mPoints[2].pressure, 0.5f) << "between 0.4 and 0.6";
}

TEST(EditorAddRemove, UndoAfterTheStrokeWasDiscardedKeepsWhatIsLeft)
{
  EditorRig rig;
  rig.SetPoints({Point(50, 50, true), Point(100, 80), Point(150, 50, true)});
  rig.editor->SetMod(EditorMods::ADD_REMOVE_POINT);
  rig.Hover(100, 80);
  rig.editor->AddRemovePoint();
  rig.Path()->ClearPoints();  // discarded without a step of its own
  rig.actions.Undo();
  EXPECT_TRUE(rig.Path()->mPoints.empty());
}

TEST(EditorPress, APressAwayFromTheStrokeHidesTheOverlay)
{
  EditorRig rig;
  rig.SetPoints({Point(50, 50, true), Point(150, 50, true)});
  rig.editor->SetMod(EditorMods::EDIT);
  rig.Hover(100, 58);  // within 10 px of the curve
  rig.editor->MarkPressOffStroke();
  EXPECT_FALSE(rig.editor->mPressOffStroke);
  EXPECT_TRUE(rig.editor->AnythingLocked());
  rig.Hover(300, 250);
  rig.editor->GetCursorType();  // the frame's cursor update hovers the points
  EXPECT_FALSE(rig.editor->AnythingLocked());
  rig.editor->MarkPressOffStroke();
  EXPECT_TRUE(rig.editor->mPressOffStroke);
}

TEST(EditorCursor, KindsByModeAndWhatIsUnderThePointer)
{
  EditorRig rig;
  rig.SetPoints({Point(50, 50, true), Point(100, 50), Point(150, 50, true)});
  rig.editor->SetPath(rig.Path(), rig.pLayer->GetStrokeBoxEditor(), rig.pLayer->GetStartStateBoxEditor());
  struct Case
  {
    int mode;
    float x, y;
    int kind;
  } const cases[] = {
    {EditorMods::IDLE, 50, 50, 1},
    {EditorMods::EDIT, 50, 50, 10},            // key point
    {EditorMods::EDIT, 100, 51, 9},            // other point
    {EditorMods::EDIT, 300, 250, 4},
    {EditorMods::SOFT_SELECTION, 300, 250, 5},
    {EditorMods::ADD_REMOVE_POINT, 100, 50, 18},
    {EditorMods::ADD_REMOVE_POINT, 75, 50, 17},  // on the curve, between points
    {EditorMods::ADD_REMOVE_POINT, 300, 250, 6},
    {EditorMods::SCALE_ROTATE, 300, 250, 7},     // the box idle
    {EditorMods::SCALE_ROTATE, 100, 50, 11},     // its centre handle
    {EditorMods::DRAW_START, 300, 250, 8},
  };
  for (Case const& c : cases) {
    rig.editor->SetMod(c.mode);
    rig.Hover(c.x, c.y);
    rig.pLayer->GetStrokeBoxEditor()->MouseMove(4);
    rig.pLayer->GetStartStateBoxEditor()->MouseMove(4);
    EXPECT_EQ(rig.editor->GetCursorType(), c.kind) << "mode " << c.mode << " at " << c.x << ", " << c.y;
    EXPECT_EQ(rig.editor->mCursorKind, c.kind);
  }

  // Paint mode: the brush cursor, hidden for the eraser.
  BrushManager brushes;
  BrushEraser eraser(&rig.mouse, &rig.viewport);
  brushes.AddBrush(BrushId::ERASER, &eraser);
  rig.painter.mpBrushManager = &brushes;
  rig.editor->SetMod(EditorMods::PAINT);
  EXPECT_EQ(rig.editor->GetCursorType(), 1);
  brushes.SelectBrush(BrushId::ERASER);
  EXPECT_EQ(rig.editor->GetCursorType(), 0);
}

TEST(EditorToolsPanelLink, TheEditorKeepsThePanelAndTheActivePoint)
{
  struct Panel : EditorToolsPanel
  {
    bool IsToolBlockedOnLayer() override { return blocked; }
    void SetEditorMod(EditorMods::Enum mode) override { lastMode = mode; }
    void SetEditorButtonsByMod(EditorMods::Enum mode) override { lastButtons = mode; }
    bool blocked = true;
    int lastMode = -1;
    int lastButtons = -1;
  } panel;
  EditorRig rig;
  EXPECT_EQ(rig.editor->GetToolsPanel(), nullptr);
  rig.editor->SetToolsPanel(&panel);
  EXPECT_TRUE(rig.editor->GetToolsPanel()->IsToolBlockedOnLayer());
  rig.editor->GetToolsPanel()->SetEditorButtonsByMod(EditorMods::ADD_REMOVE_POINT);
  EXPECT_EQ(panel.lastButtons, EditorMods::ADD_REMOVE_POINT);

  rig.SetPoints({Point(50, 50, true), Point(150, 50, true)});
  rig.Hover(150, 50);
  rig.editor->SetMod(EditorMods::EDIT);
  rig.editor->GetCursorType();
  EXPECT_EQ(rig.editor->GetActivePointIndex(), 1);
  rig.editor->SetActivePointIndex(-1);
  EXPECT_EQ(rig.editor->GetActivePointIndex(), -1);
}

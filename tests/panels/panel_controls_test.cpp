// The tools panel bound to a painting core: the stroke editor follows the
// current layer through it, and it answers for the tool buttons and the
// editor-mode buttons.
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

#include "brush_manager.h"
#include "editor.h"
#include "headless_core.h"
#include "layer_editable.h"
#include "layer_manager.h"
#include "panel_controls.h"
#include "settings_sandbox.h"
#include "tools_panel_fixture.h"
#include "user_report_recorder.h"

namespace
{
TEST_F(ToolsPanel, EditorHoldsTheStrokeExactlyWhileAnEditableLayerIsCurrent)
{
  // With no editable layer the editor has no path, the bitmap-only Eraser button is enabled and
  // the vector-edit button is disabled.
  EXPECT_EQ(&mPanel, TheEditor()->GetToolsPanel());
  EXPECT_EQ(nullptr, TheEditor()->GetPath());
  EXPECT_TRUE(mPanel.buttonEraser->isEnabled());
  EXPECT_FALSE(mPanel.buttonEditVector->isEnabled());

  // The checks below expect the new editable layer to become current: the editor takes that
  // layer's own path and boxes, the four bitmap-only buttons turn off and the vector-edit button
  // turns on.
  LayerEditable* pLayer = Layers()->AddNewEditableLayer();
  EXPECT_EQ(pLayer->GetEditorPath(), TheEditor()->GetPath());
  EXPECT_EQ(pLayer->GetStrokeBoxEditor(), TheEditor()->GetPathBox());
  EXPECT_EQ(pLayer->GetStartStateBoxEditor(), TheEditor()->GetChainBox());
  for (QPushButton* pButton : {mPanel.buttonEraser, mPanel.buttonBrushSimple, mPanel.buttonFillLayer,
                               mPanel.buttonTransform})
    EXPECT_FALSE(pButton->isEnabled()) << pButton->objectName().toStdString();
  EXPECT_TRUE(mPanel.buttonEditVector->isEnabled());

  // Picking position 1 when the editable layer sits at 0, else position 0, always lands on another
  // layer; leaving the editable layer must clear both the path and the path box.
  const int editable = Layers()->GetLayerPosition(pLayer->GetId());
  Layers()->SetCurrentLayer(editable == 0 ? 1 : 0);
  EXPECT_EQ(nullptr, TheEditor()->GetPath());
  EXPECT_EQ(nullptr, TheEditor()->GetPathBox());
  EXPECT_TRUE(mPanel.buttonEraser->isEnabled());
  // Returning to the editable layer gives the editor the very same path object back, not a copy.
  Layers()->SetCurrentLayer(Layers()->GetLayerPosition(pLayer->GetId()));
  EXPECT_EQ(pLayer->GetEditorPath(), TheEditor()->GetPath());
}

// Bound at a moment when an editable layer is already current.
TEST(ToolsPanelBinding, TakesTheCurrentLayerAtOnce)
{
  // These two are declared before the core, so they are destroyed after it and outlive everything
  // the core does.
  SettingsSandbox settings;
  UserReportRecorder reports;
  HeadlessCore core;
  // The core is dereferenced on every line below, so a failed build stops the test here.
  ASSERT_TRUE(core.BuildSettled());
  LayerEditable* pLayer = core->GetLayerManager()->AddNewEditableLayer();
  // The editable layer became current before any panel existed, so the panel must pick it up
  // during PainterInitializationFinished, with no later layer change to trigger it; mPainter has
  // to be set before that call.
  PanelControls panel;
  panel.mPainter = core.mpCore.get();
  panel.PainterInitializationFinished();
  EXPECT_EQ(pLayer->GetEditorPath(), core->GetEditor()->GetPath());
  // The panel is declared after the core and is destroyed first, so the editor is unbound from it
  // before the scope ends.
  core->GetEditor()->SetToolsPanel(nullptr);
}

// Without the panel's listener no stroke on an editable layer is recorded.
TEST_F(ToolsPanel, FlameDragOnAnEditableLayerRecordsItsStroke)
{
  PainterCore& core = *mCore;
  LayerEditable* pLayer = Layers()->AddNewEditableLayer();
  // Each input is queued into mEvents and runs on the next Tick, one event per tick; this first
  // move puts the cursor where the press will land.
  core.mEvents.mouseMove.Set([&core] { core.OnMouseMove(400, 300); });
  mCore.Tick();
  const QMouseEvent press(QEvent::MouseButtonPress, QPointF(400, 300), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
  core.mEvents.mousePress.Set([&core, press] { core.OnMousePress(press); });
  mCore.Tick();
  // Five moves, each 10 px right and 4 px down: (410,304) through (450,320).
  for (int i = 1; i <= 5; ++i) {
    core.mEvents.mouseMove.Set([&core, i] { core.OnMouseMove(400 + 10 * i, 300 + 4 * i); });
    mCore.Tick();
  }
  core.mEvents.mouseRelease.Set([&core] { core.OnMouseRelease(); });
  mCore.Tick();
  // One point per move gives at least five; GE leaves room for a point added by the press.
  EXPECT_GE(pLayer->GetEditorPath()->mPoints.size(), 5u);
}

TEST_F(ToolsPanel, ToolIsBlockedWhereItCannotWork)
{
  LayerEditable* pEditable = Layers()->AddNewEditableLayer();
  const int editable = Layers()->GetLayerPosition(pEditable->GetId());
  // The other of positions 0 and 1, so one layer of each kind is at hand.
  const int bitmap = editable == 0 ? 1 : 0;
  struct Case
  {
    bool onEditable;
    int tool;
    QPushButton* button;
    bool blocked;
  };
  // On the editable layer the four bitmap tools are blocked and brush and vector edit are not; on
  // the other layer only vector edit is blocked.
  for (Case const c : {Case{true, PanelControls::TOOL_ERASER, mPanel.buttonEraser, true},
                       Case{true, PanelControls::TOOL_BRUSH_SIMPLE, mPanel.buttonBrushSimple, true},
                       Case{true, PanelControls::TOOL_FILL, mPanel.buttonFillLayer, true},
                       Case{true, PanelControls::TOOL_TRANSFORM, mPanel.buttonTransform, true},
                       Case{true, PanelControls::TOOL_BRUSH, mPanel.buttonBrush, false},
                       Case{true, PanelControls::TOOL_EDIT_VECTOR, mPanel.buttonEditVector, false},
                       Case{false, PanelControls::TOOL_EDIT_VECTOR, mPanel.buttonEditVector, true},
                       Case{false, PanelControls::TOOL_ERASER, mPanel.buttonEraser, false},
                       Case{false, PanelControls::TOOL_BRUSH, mPanel.buttonBrush, false}}) {
    // The tool first, then the layer: the buttons keep their check.
    Layers()->SetCurrentLayer(c.tool == PanelControls::TOOL_EDIT_VECTOR ? editable : bitmap);
    // The tool is picked on the layer where its button is enabled, which is the editable one for
    // vector edit and the other one for the rest; only then does the layer switch to the case's
    // own.
    mPanel.SelectTool(c.tool);
    Layers()->SetCurrentLayer(c.onEditable ? editable : bitmap);
    EXPECT_TRUE(c.button->isChecked());
    // The check state must survive the layer switch even when the switch disables that button.
    EXPECT_EQ(c.blocked, mPanel.IsToolBlockedOnLayer())
      << c.button->objectName().toStdString() << (c.onEditable ? " on editable" : " on bitmap");
    // A placement left by the transform tool ends in the tick.
    mPanel.SelectTool(PanelControls::TOOL_BRUSH);
    // Switching back to the brush and ticking lets every case start from the same tool with
    // nothing queued.
    mCore.Tick();
  }
}

TEST_F(ToolsPanel, EditorButtonsFollowTheModeWithoutTouchingTheEditor)
{
  struct Case
  {
    int mode;
    QPushButton* checked;
  };
  // Modes 0 and 2 to 6 each check their own button; modes 1 and 7 must keep Draw Start, which the
  // case before them checked, so the order of the cases matters.
  for (Case const c : {Case{0, mPanel.buttonEditorPaint}, Case{2, mPanel.buttonEditorEdit},
                       Case{3, mPanel.buttonEditorSoftSelection}, Case{4, mPanel.buttonEditorAddRemovePoint},
                       Case{5, mPanel.buttonEditorScaleRotate}, Case{6, mPanel.buttonEditorDrawStart},
                       // Idle and unknown modes leave the last check.
                       Case{1, mPanel.buttonEditorDrawStart}, Case{7, mPanel.buttonEditorDrawStart}}) {
    mPanel.SetEditorButtonsByMod(static_cast<EditorMods::Enum>(c.mode));
    EXPECT_TRUE(c.checked->isChecked()) << c.mode;
    int checkedCount = 0;
    for (QPushButton* pButton : {mPanel.buttonEditorPaint, mPanel.buttonEditorEdit, mPanel.buttonEditorSoftSelection,
                                 mPanel.buttonEditorAddRemovePoint, mPanel.buttonEditorScaleRotate,
                                 mPanel.buttonEditorDrawStart})
      checkedCount += pButton->isChecked() ? 1 : 0;
    // Exactly one button is checked after every call, so the six act as an exclusive group.
    EXPECT_EQ(1, checkedCount) << c.mode;
  }
  // Only the buttons moved: the editor's own mode is still idle.
  EXPECT_EQ(EditorMods::IDLE, TheEditor()->GetMod());
}

TEST_F(ToolsPanel, EditorModeChangesOnlyWithAStroke)
{
  PainterCore& core = *mCore;
  // No stroke: nothing changes, nothing is posted.
  mPanel.SetEditorMod(EditorMods::EDIT);
  // Without an editable layer there is no stroke, so the request neither changes the editor nor
  // queues anything.
  EXPECT_EQ(EditorMods::IDLE, TheEditor()->GetMod());
  EXPECT_TRUE(core.mMainLoopEvents.Empty());

  Layers()->AddNewEditableLayer();
  struct Case
  {
    int mode;
    int activePointAfter;
  };
  // The modes alternate, so every call is a real change: EDIT keeps active point 7, while
  // SCALE_ROTATE and DRAW_START reset it to -1.
  for (Case const c : {Case{EditorMods::EDIT, 7}, Case{EditorMods::SCALE_ROTATE, -1}, Case{EditorMods::EDIT, 7},
                       Case{EditorMods::DRAW_START, -1}}) {
    // The active point is set to 7 before each call, so each case sees whether its mode keeps it
    // or resets it.
    TheEditor()->SetActivePointIndex(7);
    mPanel.SetEditorMod(static_cast<EditorMods::Enum>(c.mode));
    EXPECT_EQ(c.mode, TheEditor()->GetMod());
    EXPECT_EQ(c.activePointAfter, TheEditor()->GetActivePointIndex()) << c.mode;
    // The stroke's parameters go to the brush in the tick.
    EXPECT_FALSE(core.mMainLoopEvents.Empty());
    // The tick runs the queued copy and leaves the loop empty for the next case.
    mCore.Tick();
    EXPECT_TRUE(core.mMainLoopEvents.Empty());
  }

  // The same mode again copies nothing.
  mPanel.SetEditorMod(EditorMods::DRAW_START);
  EXPECT_TRUE(core.mMainLoopEvents.Empty());

  // Idle shows no checked button.
  mPanel.SetEditorButtonsByMod(EditorMods::DRAW_START);
  mPanel.SetEditorMod(EditorMods::IDLE);
  EXPECT_EQ(EditorMods::IDLE, TheEditor()->GetMod());
  for (QPushButton* pButton : {mPanel.buttonEditorPaint, mPanel.buttonEditorEdit, mPanel.buttonEditorSoftSelection,
                               mPanel.buttonEditorAddRemovePoint, mPanel.buttonEditorScaleRotate,
                               mPanel.buttonEditorDrawStart})
    EXPECT_FALSE(pButton->isChecked()) << pButton->objectName().toStdString();
  // Runs anything left queued before the fixture is torn down.
  mCore.Tick();
}
} // namespace

#include <vector>

#include <gtest/gtest.h>

#include "action_move_points.h"
#include "actions.h"
#include "editable_stroke_rig.h"
#include "editor_mods.h"
#include "same_pixels.h"

// Edits, undoes and changes paint parameters of a stroke while its passes
// run, as a user who keeps working during re-renders does. Built on its own
// with the thread sanitizer (scripts/build.sh tsan), where any unguarded
// access between the GUI thread and the repaint thread is reported; in the
// ordinary test build it checks that the end state is consistent.
namespace
{
using P = ColorAucPremul;

TEST(StrokeRepaintStress, EditsUndoesAndParameterChangesDuringPasses)
{
  EditableStrokeRig rig;
  ASSERT_TRUE(rig.Build());
  PainterCore& core = *rig.mCore;
  rig.UseOneThreadPerTeam();
  rig.PaintStroke(EditableStrokeRig::Zigzag(30));
  LayerEditable* pLayer = rig.mpLayer;
  EditorPath* pStroke = pLayer->GetEditorPath();
  Editor* pEditor = core.GetEditor();
  Actions& history = *core.GetActions();
  ParameterFloat* pOpacity = core.GetBrushFlame()->mParameters.GetFloat(BrushFlameParameterIds::OPACITY);

  for (int round = 0; round < 24; ++round) {
    switch (round % 4) {
      case 0: {
        // A point drag: the editor marks the stroke changed, the frame asks
        // for a preview.
        auto* pMove = new ActionMovePoints(pStroke, pEditor, pLayer->GetId());
        pMove->SetStateBefore();
        pStroke->mPoints[static_cast<std::size_t>(2 + round % 20)].y += 3.0f;
        pStroke->RebuildCurve();
        pMove->SetStateAfter();
        history.AddAction(pMove);
        pEditor->mChanged = true;
        break;
      }
      case 1:
        pEditor->SetMod(EditorMods::PAINT);
        pOpacity->mValue = 0.2f + 0.05f * static_cast<float>(round % 5);
        pOpacity->ProcessOnChange();
        core.OnParametersChanged();
        break;
      case 2:
        core.Undo();
        break;
      default:
        core.Redo();
        break;
    }
    rig.mCore.Tick();
    QCoreApplication::processEvents();
  }
  ASSERT_TRUE(rig.WaitIdle());
  ASSERT_TRUE(rig.WaitIdle());

  // Whatever the edits left, two re-renders of it agree.
  rig.Request(pLayer);
  ASSERT_TRUE(rig.WaitIdle());
  const std::vector<P> first = Pixels(*pLayer->GetImage());
  rig.Request(pLayer);
  ASSERT_TRUE(rig.WaitIdle());
  EXPECT_TRUE(SamePixels(*pLayer->GetImage(), first));
  EXPECT_FALSE(rig.Thread().IsRunning());
}
} // namespace

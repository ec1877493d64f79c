#pragma once

#include <memory>
#include <vector>

#include "action.h"
#include "editor_path.h"
#include "stroke_differences.h"

class Editor;

// Control points dragged with the point editor (one point, a falloff or a
// soft selection): the points that moved and the stroke's first chain frame,
// which moves with point 0.
class ActionMovePoints : public ActionVector
{
public:
  ActionMovePoints(EditorPath* pStroke, Editor* pEditor, int layerId);

  // At the press that starts the drag.
  void SetStateBefore();
  // At its release.
  void SetStateAfter();

  void Undo() override { Apply(true); }
  void Redo() override { Apply(false); }
  void PrintName() override {}
  int GetType() const override { return ActionType::ACTION_MOVE_POINTS; }
  int WorksOnLayerWithId() const override { return mLayerId; }

  EditorPath* mpStroke;  // not owned
  Editor* mpEditor;
  int mLayerId;
  std::vector<EditorPoint> mPointsBefore;
  std::vector<TDifference> mDifferences;
  std::unique_ptr<StringVec> mChainBefore;
  std::unique_ptr<StringVec> mChainAfter;

private:
  void Apply(bool undo);
};

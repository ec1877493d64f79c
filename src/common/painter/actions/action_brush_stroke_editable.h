#pragma once

#include <memory>

#include "action.h"
#include "bounding_box_editor.h"
#include "editor_path.h"

class Editor;
class LayerManager;

// A stroke painted on an editable layer, or the layer cleared: the whole
// stroke and both box editors before and after. The layer's pixels are not
// kept; undo and redo paint the stroke again.
class ActionBrushStrokeEditable : public ActionVector
{
public:
  ActionBrushStrokeEditable(Editor* pEditor, int layerId, LayerManager* pLayers);
  ~ActionBrushStrokeEditable() override;

  void SetStateBefore(EditorPath* pStroke);
  void SetStateAfter(EditorPath* pStroke);

  void Undo() override;
  void Redo() override;
  void PrintName() override {}
  int GetType() const override { return ActionType::ACTION_BRUSH_STROKE_EDITABLE; }
  int WorksOnLayerWithId() const override { return mLayerId; }
  // A newer step folds into this one only on the same layer, when it changed
  // nothing and leaves the points where this one left them (clearing a
  // cleared layer again).
  bool IsMergableWith(Action* pOther) override;
  // The newer step is dropped; this one already holds its state.
  void MergeWith(Action*) override {}

  std::unique_ptr<EditorPath> mpBefore;
  std::unique_ptr<EditorPath> mpAfter;
  Editor* mpEditor;
  int mLayerId;
  LayerManager* mpLayers;
  BoundingBoxEditor mStrokeBoxBefore;
  BoundingBoxEditor mStrokeBoxAfter;
  BoundingBoxEditor mStartBoxBefore;
  BoundingBoxEditor mStartBoxAfter;

private:
  void CaptureBoxes(BoundingBoxEditor& strokeBox, BoundingBoxEditor& startBox) const;
  void Apply(EditorPath const& stroke, BoundingBoxEditor const& strokeBox, BoundingBoxEditor const& startBox);
};

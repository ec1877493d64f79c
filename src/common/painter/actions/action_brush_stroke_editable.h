#pragma once

#include <memory>

#include "action.h"
#include "bounding_box_editor.h"

class Editor;
class EditorPath;
class LayerEditable;
class LayerManager;

// The undo step of a change of an editable layer's whole stroke: a stroke
// painted on it, or the layer cleared. It keeps copies of the stroke and of
// the layer's two box editors before and after the change, never pixels:
// undo and redo put a stroke back and have it painted again.
class ActionBrushStrokeEditable : public ActionVector
{
public:
  // Both strokes start empty; the box editors share the point editor's
  // pointer state and view.
  ActionBrushStrokeEditable(Editor* pEditor, int layerId, LayerManager* pLayers);
  ~ActionBrushStrokeEditable() override;

  // Copy the stroke, and the box editors of the layer (looked up by id),
  // as the state before, respectively after, the change.
  void SetStateBefore(EditorPath* pStroke);
  void SetStateAfter(EditorPath* pStroke);

  void Undo() override { Apply(false); }
  void Redo() override { Apply(true); }
  void PrintName() override {}
  int GetType() const override { return ActionType::ACTION_BRUSH_STROKE_EDITABLE; }
  int WorksOnLayerWithId() const override { return mLayerId; }
  // A newer step on the same layer that ends with the same control points
  // adds nothing (clearing a layer twice); it is dropped.
  bool IsMergableWith(Action* pOther) override;
  void MergeWith(Action* /*pOther*/) override {}

  std::unique_ptr<EditorPath> mpBefore;
  std::unique_ptr<EditorPath> mpAfter;
  Editor* mpEditor;  // not owned
  int mLayerId;
  LayerManager* mpLayers;  // not owned
  BoundingBoxEditor mStrokeBoxBefore;
  BoundingBoxEditor mStrokeBoxAfter;
  BoundingBoxEditor mStartBoxBefore;
  BoundingBoxEditor mStartBoxAfter;

private:
  LayerEditable* FindLayer() const;
  void StoreState(EditorPath* pStroke, EditorPath& stroke, BoundingBoxEditor& strokeBox,
                  BoundingBoxEditor& startBox);
  void Apply(bool redo);
};

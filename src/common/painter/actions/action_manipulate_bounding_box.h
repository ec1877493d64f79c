#pragma once

#include <memory>
#include <vector>

#include "action.h"
#include "coord2d.h"
#include "editor_path.h"
#include "stroke_differences.h"

class BoundingBoxEditor;
class Editor;
class LayerEditable;
class Viewport;

// A stroke moved, scaled, rotated or mirrored with its box editor, or (in
// start-state mode) the stroke's first chain frame with the start-state box
// editor: the points and handles that moved, the box's mirror sign, angle and
// scales, and the first chain frame.
class ActionManipulateBoundingBox : public ActionVector
{
public:
  ActionManipulateBoundingBox(Editor* pEditor, Viewport* pViewport, LayerEditable* pLayer, int layerId);

  // At the press on a handle; a non-zero mode takes the start-state box.
  void SetStateBefore(int startStateMode);
  // At the release; the argument is not read.
  void SetStateAfter(int);

  void Undo() override { Apply(true); }
  void Redo() override { Apply(false); }
  void PrintName() override {}
  int GetType() const override { return ActionType::ACTION_MANIPULATE_BOUNDING_BOX; }
  int WorksOnLayerWithId() const override { return mLayerId; }

  Editor* mpEditor;
  Viewport* mpViewport;  // not read
  LayerEditable* mpLayer;
  EditorPath* mpStroke;
  BoundingBoxEditor* mpBoxEditor = nullptr;
  int mLayerId;
  std::vector<Coord2d<float>> mHandlesBefore;
  std::vector<TDifference> mHandleDifferences;
  std::vector<EditorPoint> mPointsBefore;
  std::vector<TDifference> mPointDifferences;
  int mMirrorSignBefore = 1;
  int mMirrorSignProduct = 1;
  float mAngleBefore = 0.0f;
  float mAngleDifference = 0.0f;
  float mAngleAfter = 0.0f;
  float mScalesBefore[3] = {1.0f, 1.0f, 1.0f};
  float mScalesAfter[3] = {1.0f, 1.0f, 1.0f};
  std::unique_ptr<StringVec> mChainBefore;
  std::unique_ptr<StringVec> mChainAfter;
  int mStartStateMode = 0;

private:
  void Apply(bool undo);
};

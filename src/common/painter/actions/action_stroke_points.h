#pragma once

#include "action.h"
#include "editor_path.h"

class Editor;

// A control point inserted into a stroke by the point editor.
class ActionAddPoint : public ActionVector
{
public:
  ActionAddPoint(Editor* pEditor, EditorPath* pStroke, int layerId, int index, EditorPoint point);

  void Undo() override;
  void Redo() override;
  void PrintName() override {}
  int GetType() const override { return ActionType::ACTION_ADD_POINT; }
  int WorksOnLayerWithId() const override { return mLayerId; }

  Editor* mpEditor;
  EditorPath* mpStroke;  // not owned
  int mLayerId;
  EditorPoint mPoint;
  int mIndex;
};

// A control point erased from a stroke by the point editor.
class ActionRemovePoint : public ActionVector
{
public:
  ActionRemovePoint(Editor* pEditor, EditorPath* pStroke, int index, int layerId, EditorPoint point);

  void Undo() override;
  void Redo() override;
  void PrintName() override {}
  int GetType() const override { return ActionType::ACTION_REMOVE_POINT; }
  int WorksOnLayerWithId() const override { return mLayerId; }

  Editor* mpEditor;
  EditorPath* mpStroke;  // not owned
  EditorPoint mPoint;
  int mIndex;
  int mLayerId;
};

// A point's key flag flipped; undo and redo flip it again, without a re-render.
class ActionChangePointType : public ActionVector
{
public:
  ActionChangePointType(EditorPath* pStroke, int index, int layerId);

  void Undo() override { Flip(); }
  void Redo() override { Flip(); }
  void PrintName() override {}
  int GetType() const override { return ActionType::ACTION_CHANGE_POINT_TYPE; }
  int WorksOnLayerWithId() const override { return mLayerId; }

  EditorPath* mpStroke;  // not owned
  int mIndex;
  int mLayerId;

private:
  void Flip();
};

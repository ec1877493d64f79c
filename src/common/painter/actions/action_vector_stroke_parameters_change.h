#pragma once

#include "action.h"
#include "editor_path_paint_params.h"

class EditorPath;
class PainterQtInterface;

// The paint parameters of an editable stroke changed (in a panel, while the
// stroke was selected): the parameters before and after. Undo and redo write
// them into the stroke and the flame brush and paint the stroke again.
class ActionVectorStrokeParametersChange : public ActionVector
{
public:
  // The new parameters are the stroke's present ones.
  ActionVectorStrokeParametersChange(PainterQtInterface* pCore, EditorPath* pStroke,
                                     EditorPathPaintParams const& oldParameters, int layerId);

  void Undo() override { Apply(mOldParameters); }
  void Redo() override { Apply(mNewParameters); }
  void PrintName() override {}
  int GetType() const override { return ActionType::ACTION_VECTOR_STROKE_PARAMETERS_CHANGE; }
  int WorksOnLayerWithId() const override { return mLayerId; }

  PainterQtInterface* mpCore;
  EditorPath* mpStroke;  // not owned
  EditorPathPaintParams mOldParameters;
  EditorPathPaintParams mNewParameters;
  int mLayerId;

private:
  void Apply(EditorPathPaintParams const& parameters);
};

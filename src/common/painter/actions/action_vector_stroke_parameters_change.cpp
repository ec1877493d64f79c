/*
 * Undoes and redoes a change to a stroke's paint parameters. The constructor takes the old set
 * from its caller and the new set from the stroke as it stands. Apply writes the chosen set into
 * the stroke and the painter, then re-renders the stroke.
 */
#include "action_vector_stroke_parameters_change.h"

#include "brush.h"
#include "brush_manager.h"
#include "editor.h"
#include "editor_mods.h"
#include "editor_path.h"
#include "painter_interface.h"
#include "stroke_step_refresh.h"

ActionVectorStrokeParametersChange::ActionVectorStrokeParametersChange(PainterQtInterface* pCore, EditorPath* pStroke,
                                                                       EditorPathPaintParams const& oldParameters,
                                                                       int layerId)
  : ActionVector(ActionType::ACTION_VECTOR_STROKE_PARAMETERS_CHANGE),
    mpCore(pCore),
    mpStroke(pStroke),
    mOldParameters(oldParameters),
    mNewParameters(pStroke->mPaintParams),
    mLayerId(layerId)
{
}

void ActionVectorStrokeParametersChange::Apply(EditorPathPaintParams const& parameters)
{
  Editor* pEditor = mpCore->GetEditor();
  // The stroke belongs to a layer of the stack; a layer taken out keeps its
  // stroke, but there is nothing to paint it into.
  if (!FindEditableLayer(pEditor, mLayerId))
    return;
  // The flame brush is selected only when the manager exists and holds one.
  if (BrushManager* pBrushes = mpCore->GetBrushManager()) {
    if (pBrushes->GetBrush(BrushId::FLAME))
      pBrushes->SelectBrush(BrushId::FLAME);
  }
  // The re-render is framed by false and true, as in RefreshStrokeAfterStep, so that undoing or
  // redoing does not record a new step.
  mpCore->CreateActionAfterRepaint(false);
  if (pEditor && pEditor->GetMod() == EditorMods::IDLE)
    pEditor->SetMod(EditorMods::PAINT);
  // The stroke gets the parameters before the painter does, so both hold the same set when the
  // stroke is painted.
  mpStroke->mPaintParams = parameters;
  parameters.ApplyToPainter(*mpCore);
  mpCore->RepaintEditorFlameStroke(false, mpStroke, mLayerId);
  mpCore->CreateActionAfterRepaint(true);
}

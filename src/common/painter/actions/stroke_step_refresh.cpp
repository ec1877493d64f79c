/*
 * Provides the shared ending of stroke undo and redo. FindEditableLayer walks from the editor to
 * the painter, the layer manager and the layer with the id, returning null at any missing link or
 * for a layer that is not editable. RefreshStrokeAfterStep rebuilds the curve, can reset the
 * layer's box editors, and applies the layer path's paint settings to the painter. It then
 * re-renders the stroke without recording a step.
 */
#include "stroke_step_refresh.h"

#include "brush.h"
#include "brush_manager.h"
#include "bounding_box_editor.h"
#include "editor.h"
#include "layer_editable.h"
#include "layer_manager.h"
#include "painter_interface.h"

LayerEditable* FindEditableLayer(Editor* pEditor, int layerId)
{
  PainterQtInterface* pPainter = pEditor ? pEditor->GetPainter() : nullptr;
  LayerManager* pLayers = pPainter ? pPainter->GetLayerManager() : nullptr;
  Layer* pLayer = pLayers ? pLayers->GetLayerById(layerId) : nullptr;
  // The type is checked before the dynamic_cast, so a layer of another type yields null even if
  // the cast could succeed.
  if (!pLayer || pLayer->GetType() != LayerType::EDITABLE)
    return nullptr;
  return dynamic_cast<LayerEditable*>(pLayer);
}

void RefreshStrokeAfterStep(Editor* pEditor, EditorPath* pStroke, int layerId, bool resetBoxEditors)
{
  // The curve is rebuilt even when the layer is not found, so the stroke data stays consistent.
  pStroke->RebuildCurve();
  LayerEditable* pLayer = FindEditableLayer(pEditor, layerId);
  if (resetBoxEditors && pLayer) {
    pLayer->GetStrokeBoxEditor()->Reset();
    pLayer->GetStartStateBoxEditor()->Reset();
  }
  if (pEditor->GetMod() == EditorMods::IDLE)
    pEditor->SetMod(EditorMods::PAINT);

  PainterQtInterface* pPainter = pEditor->GetPainter();
  if (!pPainter)
    return;
  BrushManager* pBrushes = pPainter->GetBrushManager();
  if (pBrushes && pBrushes->GetBrush(BrushId::FLAME))
    pBrushes->SelectBrush(BrushId::FLAME);
  // Muted, so the canvas widget does not take the stroke's own settings for
  // an edit of them.
  pPainter->ChangeLockCount(false);
  // The settings come from the layer's own editor path, and only when it has points.
  if (pLayer && !pLayer->GetEditorPath()->mPoints.empty())
    pLayer->GetEditorPath()->mPaintParams.ApplyToPainter(*pPainter);
  pPainter->ChangeLockCount(true);

  // The false and true calls frame the repaint, so the re-render is not recorded as a new step.
  pPainter->CreateActionAfterRepaint(false);
  pPainter->RepaintEditorFlameStroke(false, pStroke, layerId);
  pPainter->CreateActionAfterRepaint(true);
}

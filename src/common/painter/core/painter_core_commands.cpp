// The canvas commands: clearing the current layer, the flame brush's chain
// overlay and the whole-layer recomposition switches.
#include "painter_core.h"

#include <exception>

#include "action_brush_stroke_editable.h"
#include "actions.h"
#include "brush_flame.h"
#include "canvas.h"
#include "editor.h"
#include "editor_tools_panel.h"
#include "layer_bitmap.h"
#include "layer_editable.h"
#include "layer_manager.h"

void PainterCore::SwitchRepaintingWholeCanvas()
{
  AddMainLoopEvent([this] { mRepaintWholeCanvas = !mRepaintWholeCanvas; }, true);
}

void PainterCore::SwitchDrawStrings()
{
  AddMainLoopEvent(
    [this] {
      if (!mpBrushFlame)
        return;
      // The brush takes the value at its next update.
      ParameterBool* pDraw = mpBrushFlame->mParameters.GetBool(BrushFlameParameterIds::DRAW_STRINGS);
      pDraw->mValue = !pDraw->mValue;
      pDraw->ProcessOnChange();
    },
    true);
}

void PainterCore::ClearCurrentLayer()
{
  AddPreLoopEvent([this] { ClearCurrentLayer_Process(); }, true);
}

void PainterCore::ClearCurrentLayer_Process()
{
  if (!mPainterCoreInitialized)
    return;
  // Like the layer commands: while the thread re-renders a stroke it alone
  // uses the layers, and the request is dropped.
  RunWhileRepaintThreadIdle([this] {
    if (IsCurrentBrushDrawing())
      return;
    if (mIsDrawingBrushIcon) {
      Image* pImage = mpCanvasBrushIcon->GetImage();
      pImage->Fill(pImage->mFillColor);
      pImage->Update(pImage->GetWholeBox());
      return;
    }
    Layer* pLayer = mpLayerManager->GetCurrentLayer();
    if (auto* pEditable = dynamic_cast<LayerEditable*>(pLayer))
      ClearEditableLayer(pEditable);
    else if (auto* pBitmap = dynamic_cast<LayerBitmap*>(pLayer))
      ClearBitmapLayer(pBitmap);
    mpLayerManager->RenderCurrentLayer();
  });
}

void PainterCore::ClearEditableLayer(LayerEditable* pLayer)
{
  // The step holds the whole stroke before and the empty one after; when it
  // cannot be stored the layer is cleared all the same, and the history
  // cannot lead back past the clear.
  BeginEditableStrokeStep(pLayer);
  pLayer->Clear();
  if (mPendingActionEditable)
    RecordPendingEditableStep();
  // The point modes have nothing left to edit.
  if (mpEditor->GetMod() > EditorMods::IDLE) {
    mpEditor->SetMod(EditorMods::PAINT);
    if (EditorToolsPanel* pPanel = mpEditor->GetToolsPanel())
      pPanel->SetEditorButtonsByMod(EditorMods::PAINT);
  }
}

void PainterCore::ClearBitmapLayer(LayerBitmap* pLayer)
{
  // The step is the difference against the snapshot, which still holds the
  // layer as it was.
  pLayer->Clear();
  try {
    mPendingActionBitmap.reset(new ActionBrushStrokeBitmap(pLayer->GetId(), mpLayerManager.get(), mOldSnapPix.get(),
                                                           ActionBrushStrokeBitmap::Kind::CLEAR));
    mPendingActionBitmap->ExtendBoundingBox(pLayer->GetImage()->GetWholeBox());
    mPendingActionBitmap->Finish();
    mpActions->AddAction(mPendingActionBitmap.release());
  } catch (std::exception const& e) {
    // The layer stays cleared; the history cannot lead back past a change
    // it did not record.
    mPendingActionBitmap.reset();
    mpActions->ClearAfterFailure(e);
  }
  UpdateOldSnapPix();
}

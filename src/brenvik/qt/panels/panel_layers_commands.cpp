/*
 * Runs the layers panel's commands. Commands that restructure the stack go through PostCommand,
 * which queues the matching _Process method on the painter's main loop. Each _Process wraps its
 * work in RunUnlessRepainting, which holds the stroke repaint thread's mutex and drops the work if
 * that thread is running. The bodies refresh and read the list's selected rows, call the layers
 * model, and then reselect the current layer. Visibility toggling and clearing act directly, with
 * neither the queue nor the guard.
 */
#include "panel_layers.h"

#include <vector>

#include <QMutexLocker>

#include "bounding_box.h"
#include "color_mix_mode.h"
#include "image.h"
#include "image_mix.h"
#include "layer_bitmap.h"
#include "layer_conversion.h"
#include "layer_manager.h"
#include "layers_model.h"
#include "layers_view.h"
#include "painter_interface.h"
#include "parameter.h"
#include "scoped_guard.h"
#include "stroke_repaint_thread.h"

// The queued lambda captures this and the member pointer, and calls the member through that
// pointer when the loop runs it.
void PanelLayers::PostCommand(void (PanelLayers::*body)())
{
  if (!mPainter)
    return;
  // The body looks at the selection when it runs, not now.
  mPainter->AddMainLoopEvent([this, body] { (this->*body)(); }, true);
}

void PanelLayers::RunUnlessRepainting(std::function<void()> const& body)
{
  if (!mPainter)
    return;
  // Held for the whole body: the thread cannot start re-rendering a layer
  // that is being removed or moved.
  StrokeRepaintThread* pThread = mPainter->GetStrokeRepaintThread();
  // With no thread, the locker gets nullptr and locks nothing, and the body runs with no check.
  QMutexLocker lock(pThread ? &pThread->mMutex : nullptr);
  if (pThread && pThread->IsRunning())
    return;
  body();
}

void PanelLayers::CreateNewBitmapLayer() { PostCommand(&PanelLayers::CreateNewBitmapLayer_Process); }

void PanelLayers::CreateNewEditableLayer() { PostCommand(&PanelLayers::CreateNewEditableLayer_Process); }

void PanelLayers::DuplicateLayer() { PostCommand(&PanelLayers::DuplicateSelectedLayer_Process); }

void PanelLayers::CollapseLayer() { PostCommand(&PanelLayers::CollapseSelectedLayers_Process); }

void PanelLayers::DeleteLayer() { PostCommand(&PanelLayers::DeleteSelectedLayers_Process); }

void PanelLayers::CreateNewBitmapLayer_Process()
{
  RunUnlessRepainting([this] {
    // The new layer is created at the current layer's position.
    mPainter->GetLayersModel()->CreateLayer(LayerType::BITMAP, mPainter->GetLayerManager()->GetCurrentLayerPosition());
    SelectCurrentLayer();
  });
}

void PanelLayers::CreateNewEditableLayer_Process()
{
  RunUnlessRepainting([this] {
    mPainter->GetLayersModel()->CreateLayer(LayerType::EDITABLE,
                                            mPainter->GetLayerManager()->GetCurrentLayerPosition());
    SelectCurrentLayer();
  });
}

void PanelLayers::DuplicateSelectedLayer_Process()
{
  RunUnlessRepainting([this] {
    // UpdateSelectedRows must come before GetSelectedRows in each body that reads the selection.
    mLayersView->UpdateSelectedRows();
    mPainter->GetLayersModel()->DuplicateLayers(mLayersView->GetSelectedRows());
    SelectCurrentLayer();
  });
}

void PanelLayers::CollapseSelectedLayers_Process()
{
  RunUnlessRepainting([this] {
    mLayersView->UpdateSelectedRows();
    std::vector<int> rows = mLayersView->GetSelectedRows();
    LayersModel* pModel = mPainter->GetLayersModel();
    // A single layer merges with the one below it.
    if (rows.size() == 1 && rows.front() < pModel->rowCount() - 1)
      rows.push_back(rows.front() + 1);
    // With 5 layers, a lone selection {2} becomes {2, 3}. A lone selection of the bottom row 4
    // stays single and returns here, as an empty selection does.
    if (rows.size() < 2)
      return;
    pModel->CollapseLayers(rows);
    SelectCurrentLayer();
  });
}

void PanelLayers::DeleteSelectedLayers_Process()
{
  RunUnlessRepainting([this] {
    mLayersView->UpdateSelectedRows();
    const std::vector<int> deleted = mPainter->GetLayersModel()->DeleteLayers(mLayersView->GetSelectedRows());
    // If nothing was deleted, the current layer and the selection stay as they were.
    if (deleted.empty())
      return;
    // The layer that moved up into the topmost deleted row, or the new bottom
    // layer, becomes current.
    LayerManager* pManager = mPainter->GetLayerManager();
    const int first = deleted.front();
    // For example, if deleted.front() is 3 and 3 layers are left, row 2 becomes current; if it is
    // 1, row 1 becomes current.
    pManager->SetCurrentLayer(first < pManager->GetLayersCount() ? first : first - 1);
    SelectCurrentLayer();
  });
}

void PanelLayers::ConvertLayerToBitmap() { PostCommand(&PanelLayers::ConvertLayerToBitmap_Process); }

void PanelLayers::ConvertLayerToBitmap_Process()
{
  RunUnlessRepainting([this] {
    ConvertSelectedLayersToBitmap(mPainter->GetLayersModel(), mLayersView);
    SelectCurrentLayer();
  });
}

void PanelLayers::ChangeCurrentLayerVisibility()
{
  LayerManager* pManager = mPainter ? mPainter->GetLayerManager() : nullptr;
  if (!pManager)
    return;
  mLayersView->UpdateSelectedRows();
  const std::vector<int> rows = mLayersView->GetSelectedRows();
  // Each layer is inverted on its own, so a mixed selection stays mixed. Rows outside the stack
  // and layers that are not LayerBitmap are skipped.
  for (int row : rows) {
    auto* pLayer =
      row >= 0 && row < pManager->GetLayersCount() ? dynamic_cast<LayerBitmap*>(pManager->GetLayerAt(row)) : nullptr;
    if (!pLayer)
      continue;
    ParameterBool* pVisible = pLayer->GetParameters().GetBool(LayerParameterIds::VISIBLE);
    pVisible->mValue = !pVisible->mValue;
    pVisible->ProcessOnChange();
  }
}

void PanelLayers::on_buttonNew_clicked() { CreateNewBitmapLayer(); }

void PanelLayers::on_buttonNewEditable_clicked() { CreateNewEditableLayer(); }

void PanelLayers::on_buttonDuplicate_clicked() { DuplicateLayer(); }

void PanelLayers::on_buttonCollapse_clicked() { CollapseLayer(); }

void PanelLayers::on_buttonDelete_clicked() { DeleteLayer(); }

void PanelLayers::on_buttonClean_clicked()
{
  if (mPainter)
    mPainter->ClearCurrentLayer();
}

void PanelLayers::on_buttonBlendToLayerBelow_clicked() { PostCommand(&PanelLayers::BlendToLayerBelow_Process); }

void PanelLayers::BlendToLayerBelow_Process()
{
  RunUnlessRepainting([this] {
    LayerManager* pManager = mPainter->GetLayerManager();
    if (!pManager || !pManager->GetCurrentLayer())
      return;
    const int position = pManager->GetCurrentLayerPosition();
    // The layer below is at position + 1, so the bottom layer has nothing to blend onto: with 3
    // layers and position 2, 3 >= 3 returns.
    if (position < 0 || position + 1 >= pManager->GetLayersCount())
      return;
    auto* pUpper = dynamic_cast<LayerBitmap*>(pManager->GetLayerAt(position));
    auto* pLower = dynamic_cast<LayerBitmap*>(pManager->GetLayerAt(position + 1));
    if (!pUpper || !pLower)
      return;
    // The mix reads the layer's own fields and its image's opacity.
    pUpper->UpdateParameters();
    const int mode = pUpper->GetParameters().GetEnum(LayerParameterIds::BLENDING_MODE)->mValue;
    // Modes outside 0..LUMINOSITY are refused before the selection hold and the bitmap action
    // begin, so neither is left open.
    if (mode < 0 || mode > ColorMixMode::LUMINOSITY)
      return;
    // Bitmap undo steps are measured against the core's snapshot, which
    // follows the current layer: the lower layer is current while it changes.
    // The list keeps the selection that holds the layer the user works on.
    mLayersView->HoldSelection(true);
    // The guard releases the hold on every exit from the lambda after this point.
    ScopedGuard release([this] { mLayersView->HoldSelection(false); });
    mPainter->ActionBitmapBegin();
    pManager->SetCurrentLayer(position + 1);
    Image* pImage = pLower->GetImage();
    const BoundingBox<int> box = pImage->GetWholeBox();
    // The mode picks the instantiation of Mix_Impl_BBox, which mixes the upper image into the
    // lower one over the lower image's whole box.
    ColorMixMode::EnumToFunctionTemplateArg<Mix_Impl_BBox, Image*, Image const*, BoundingBox<int> const&>(
      static_cast<ColorMixMode::Enum>(mode), pImage, pUpper->GetImage(), box);
    // The lower image is updated over the mixed box before the bitmap action is ended.
    pImage->Update(box);
    mPainter->ActionBitmapEnd();
    // The upper layer becomes current again, so the user keeps working on the same layer.
    pManager->SetCurrentLayer(position);
  });
}

#include "panel_layers.h"

#include <vector>

#include <QMutexLocker>

#include "layer_bitmap.h"
#include "layer_conversion.h"
#include "layer_manager.h"
#include "layers_model.h"
#include "layers_view.h"
#include "painter_interface.h"
#include "parameter.h"
#include "stroke_repaint_thread.h"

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
    if (deleted.empty())
      return;
    // The layer that moved up into the topmost deleted row, or the new bottom
    // layer, becomes current.
    LayerManager* pManager = mPainter->GetLayerManager();
    const int first = deleted.front();
    pManager->SetCurrentLayer(first < pManager->GetLayersCount() ? first : first - 1);
    SelectCurrentLayer();
  });
}

void PanelLayers::ConvertLayerToBitmap()
{
  if (!mPainter)
    return;
  ConvertSelectedLayersToBitmap(mPainter->GetLayersModel(), mLayersView);
  SelectCurrentLayer();
}

void PanelLayers::ChangeCurrentLayerVisibility()
{
  LayerManager* pManager = mPainter ? mPainter->GetLayerManager() : nullptr;
  if (!pManager)
    return;
  mLayersView->UpdateSelectedRows();
  const std::vector<int> rows = mLayersView->GetSelectedRows();
  for (int row : rows) {
    auto* pLayer = row < pManager->GetLayersCount() ? dynamic_cast<LayerBitmap*>(pManager->GetLayerAt(row)) : nullptr;
    if (!pLayer)
      continue;
    ParameterBool* pVisible = pLayer->GetParameters().GetBool(LayerParameterIds::VISIBLE);
    pVisible->mValue = !pVisible->mValue;
    pVisible->ProcessOnChange();
  }
}

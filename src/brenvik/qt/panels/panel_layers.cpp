#include "panel_layers.h"

#include <QAbstractItemView>
#include <QVBoxLayout>

#include "layer_manager.h"
#include "layers_model.h"
#include "layers_view.h"
#include "painter_interface.h"

PanelLayers::PanelLayers(QWidget* pParent) : QWidget(pParent)
{
  setObjectName(QStringLiteral("PanelLayers"));
  auto* pLayout = new QVBoxLayout(this);
  pLayout->setSpacing(5);
  pLayout->setContentsMargins(2, 5, 2, 5);
  mLayersView = new LayersView(this);
  mLayersView->setObjectName(QStringLiteral("tableView"));
  mLayersView->setSelectionBehavior(QAbstractItemView::SelectRows);
  pLayout->addWidget(mLayersView);
  setMinimumHeight(150);
}

PanelLayers::~PanelLayers() = default;

void PanelLayers::SetPainter(PainterQtInterface* pPainter)
{
  mPainter = pPainter;
  mLayersView->setModel(pPainter ? pPainter->GetLayersModel() : nullptr);
}

void PanelLayers::PainterInitializationFinished()
{
  // The commands work on the selected rows: the selection follows the
  // current layer.
  if (LayerManager* pManager = mPainter ? mPainter->GetLayerManager() : nullptr)
    pManager->AddOnCurrentLayerChanged([this](int) { SelectCurrentLayer(); }, true);
}

void PanelLayers::PainterArtworkInitialized()
{
  if (mPainter && mPainter->GetLayersModel())
    mPainter->GetLayersModel()->SetupAllLayerParameters();
}

void PanelLayers::LayerChanged(int layerId) { RepaintThumbnail(layerId); }

void PanelLayers::SelectCurrentLayer()
{
  LayerManager* pManager = mPainter ? mPainter->GetLayerManager() : nullptr;
  if (!pManager || !pManager->GetCurrentLayer() || !mLayersView->model())
    return;
  mLayersView->selectRow(pManager->GetCurrentLayerPosition());
  mLayersView->UpdateSelectedRows();
}

void PanelLayers::CreateProgressBar(int i, int iMax, int id, bool quality)
{
  if (!mPainter || !mPainter->GetLayersModel())
    return;
  mPainter->GetLayersModel()->CreateProgressBar(i, iMax, id, quality);
  RepaintThumbnail(id);
}

void PanelLayers::RepaintThumbnail(int layerId)
{
  LayerManager* pManager = mPainter ? mPainter->GetLayerManager() : nullptr;
  QAbstractItemModel* pModel = mLayersView->model();
  if (!pManager || !pModel)
    return;
  const int row = pManager->FindLayerPosition(layerId);
  if (row < 0)
    return;
  mLayersView->viewport()->update(mLayersView->visualRect(pModel->index(row, LayersModel::COLUMN_THUMBNAIL)));
}

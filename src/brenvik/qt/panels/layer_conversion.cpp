#include "layer_conversion.h"

#include <vector>

#include "action_layer_stack.h"
#include "layer_editable.h"
#include "layer_manager.h"
#include "layers_model.h"
#include "layers_view.h"

void ConvertSelectedLayersToBitmap(LayersModel* pModel, LayersView* pView)
{
  LayerManager* manager = pModel ? pModel->GetLayerManager() : nullptr;
  if (!manager || !pView)
    return;
  pView->UpdateSelectedRows();
  std::vector<int> rows;
  for (int row : pView->GetSelectedRows()) {
    if (row < manager->GetLayersCount() && dynamic_cast<LayerEditable*>(manager->GetLayerAt(row)))
      rows.push_back(row);
  }
  // Nothing to convert is nothing to undo.
  if (rows.empty())
    return;
  // The step keeps the editable layers before they leave the stack.
  pModel->RecordAction(new ActionConvertLayerToBitmap(rows, manager, pModel, pView));
  LayersModel::RenderBatch batch(pModel);
  for (int row : rows)
    pModel->ConvertLayersToBitmapLayers(row);
}

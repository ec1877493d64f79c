/*
 * Carries out the row commands of the layers model by pairing each change in the layer manager
 * with the matching begin and end row notifications, so the views never see a stack they were not
 * told of. RecordingLock scopes keep the manager's own steps and ActivateLayer from recording,
 * leaving each command to record its single step. RenderBatch counts nested scopes and defers
 * every composition asked for inside them to one at the outermost end. Commands over many rows
 * first reduce the list with DistinctRows, then shift the later indices as each insertion or
 * removal moves them.
 */
#include "layers_model.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>

#include <QtGlobal>

#include "action_layer_stack.h"
#include "actions.h"
#include "layer_bitmap.h"
#include "layer_editable.h"
#include "layer_manager.h"
#include "user_report.h"

namespace {

// The fill of every layer created here; its alpha of 0 leaves the layer fully transparent.
const ColorAuc kTransparent(0, 0, 0, 0);

// Each creation path (create, duplicate, merge, convert) shows this message and returns null after
// it.
void ReportCreationFailure(std::exception const& e)
{
  UserReport::Exception(e, LayersModel::tr("Unable to create a new layer."));
}

// Rows of the stack, ascending, each once: the steps put layers back in
// ascending order and take them out in descending order, which holds only
// for such a list.
std::vector<int> DistinctRows(std::vector<int> rows, int count)
{
  // With count 5, the rows {3, -1, 1, 3, 7} become {3, 1, 3} here, {1, 3, 3} once sorted and {1,
  // 3} once unique.
  rows.erase(std::remove_if(rows.begin(), rows.end(), [count](int row) { return row < 0 || row >= count; }),
             rows.end());
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

}  // namespace

LayersModel::RenderBatch::RenderBatch(LayersModel* pModel) : mpModel(pModel)
{
  ++mpModel->mRenderBatches;
}

LayersModel::RenderBatch::~RenderBatch()
{
  // Nested batches return here; only the outermost end, with the counter back at zero and a
  // composition asked for, composes.
  if (--mpModel->mRenderBatches > 0 || !mpModel->mRenderPending)
    return;
  // Cleared before composing, so a composition that throws is not tried again at the next batch's
  // end.
  mpModel->mRenderPending = false;
  // Caught here because a destructor that lets an exception out ends the program.
  try {
    mpModel->mpLayerManager->RenderCurrentLayer();
  } catch (std::exception const& e) {
    // The next composition of the whole canvas shows the rows as they are.
    qWarning("The canvas could not be composed after a change of layers: %s", e.what());
  }
}

void LayersModel::RenderAfterRowChange()
{
  // Inside a batch the request is only noted; the batch's destructor composes once.
  if (mRenderBatches > 0)
    mRenderPending = true;
  else
    mpLayerManager->RenderCurrentLayer();
}

void LayersModel::RecordAction(Action* pAction)
{
  // With no history, the step is deleted here, since nothing else holds it.
  if (!mpActions) {
    delete pAction;
    return;
  }
  try {
    mpActions->AddAction(pAction);
  } catch (std::exception const& e) {
    mpActions->ClearAfterFailure(e);
  }
}

LayerBitmap* LayersModel::BitmapAtRow(int row) const
{
  // Also null when the layer at the row is not a LayerBitmap.
  if (!mpLayerManager || row < 0 || row >= rowCount())
    return nullptr;
  return dynamic_cast<LayerBitmap*>(mpLayerManager->GetLayerAt(row));
}

void LayersModel::InsertNewLayerRow(std::unique_ptr<Layer> layer, int row, std::function<void()> const& beforeEnd)
{
  // Taken before release, so the layer stays reachable after the manager receives it.
  Layer* added = layer.get();
  beginInsertRows(QModelIndex(), row, row);
  {
    // The lock ends before beforeEnd, so a step that beforeEnd records (the new layer in
    // CreateLayer) is not held back.
    RecordingLock lock(mpActions);
    mpLayerManager->AddLayerIfNotNull(layer.release(), row, false);
  }
  // Run after the layer is in the stack but before the views learn of the row, so the name they
  // first read is the final one.
  beforeEnd();
  endInsertRows();
  // Made current only once the row is in: a view that follows the current
  // layer would otherwise take an index that the insertion then moves.
  RecordingLock lock(mpActions);
  ActivateLayer(added);
}

void LayersModel::InsertLayerRow(Layer* pLayer, int row)
{
  if (!pLayer)
    return;
  // With 3 layers a row of 9 becomes 3, the position below the bottom layer.
  row = std::clamp(row, 0, rowCount());
  beginInsertRows(QModelIndex(), row, row);
  {
    RecordingLock lock(mpActions);
    mpLayerManager->AddLayerIfNotNull(pLayer, row, false);
  }
  endInsertRows();
  mpLayerManager->SetCurrentLayer(row);
  RenderAfterRowChange();
}

void LayersModel::RemoveLayerRow(int row)
{
  // At least one layer always remains in the stack.
  if (rowCount() < 2 || row < 0 || row >= rowCount())
    return;
  beginRemoveRows(QModelIndex(), row, row);
  // Kept to the end, so a layer no step holds goes after the views let go
  // of its row.
  const LayerManager::LayerHandle removed = mpLayerManager->DeleteLayerAt(row);
  // Composed, or deferred to the batch, while the handle still holds the layer.
  RenderAfterRowChange();
  endRemoveRows();
}

void LayersModel::MoveRow(int from, int to, bool record)
{
  const int count = rowCount();
  // to may equal count: from 0 to 3 in a stack of 3 moves the top layer to the bottom.
  if (from < 0 || from >= count || to < 0 || to > count)
    return;
  // The toolkit refuses a move onto itself (to is from or from + 1).
  if (!beginMoveRows(QModelIndex(), from, from, QModelIndex(), to))
    return;
  mpLayerManager->MoveLayer(from, to);
  RenderAfterRowChange();
  endMoveRows();
  // Recorded only after the move succeeded, with the same from and to.
  if (record)
    RecordAction(new ActionChangeLayerOrder(from, to, mpLayerManager, this));
}

Layer* LayersModel::CreateLayer(LayerType::Enum type, int row)
{
  if (!mpLayerManager)
    return nullptr;
  row = std::clamp(row, 0, rowCount());
  std::unique_ptr<Layer> layer;
  try {
    switch (type) {
    case LayerType::BITMAP:
      layer.reset(mpLayerManager->CreateBitmapLayer(kTransparent));
      break;
    case LayerType::EDITABLE:
      layer.reset(mpLayerManager->CreateEditableLayer());
      break;
    // Other kinds go through the same catch, so they are reported like a failed creation.
    default:
      throw std::runtime_error("Invalid layer type");
    }
  } catch (std::exception const& e) {
    ReportCreationFailure(e);
    return nullptr;
  }
  // A creator that returns null without throwing gives null with no message.
  if (!layer)
    return nullptr;

  Layer* added = layer.get();
  InsertNewLayerRow(std::move(layer), row,
                    [&] { RecordAction(new ActionNewLayer(added->GetId(), mpLayerManager, this)); });
  return added;
}

Layer* LayersModel::DuplicateLayer(int row)
{
  LayerBitmap* source = BitmapAtRow(row);
  if (!source)
    return nullptr;
  std::unique_ptr<Layer> copy;
  try {
    // The copy has the source's type; an editable source copies all its content, any other copies
    // only its parameters.
    copy.reset(mpLayerManager->CreateNewLayer(source->GetType(), kTransparent));
    if (auto* editable = dynamic_cast<LayerEditable*>(source)) {
      if (auto* editableCopy = dynamic_cast<LayerEditable*>(copy.get()))
        editableCopy->CopyFrom(editable);
    } else if (auto* bitmapCopy = dynamic_cast<LayerBitmap*>(copy.get())) {
      bitmapCopy->CopyParametersFrom(source);
    }
  } catch (std::exception const& e) {
    ReportCreationFailure(e);
    return nullptr;
  }
  // A copy that is not a LayerBitmap is not inserted and is freed with the unique_ptr.
  auto* added = dynamic_cast<LayerBitmap*>(copy.get());
  if (!added)
    return nullptr;

  // The copy goes directly above its source, which moves one row down.
  InsertNewLayerRow(std::move(copy), row,
                    [&] { added->mName = MakeUniqueName(QString::fromStdString(source->mName)).toStdString(); });
  return added;
}

void LayersModel::DuplicateLayers(std::vector<int> rows)
{
  if (rows.empty() || !mpLayerManager)
    return;
  // All copies are composed once, when this batch ends.
  RenderBatch batch(this);
  std::vector<int> copies;
  for (std::size_t j = 0; j < rows.size(); ++j) {
    Layer* copy = DuplicateLayer(rows[j]);
    if (!copy)
      continue;
    // The copy takes the source's row and the source moves one down.
    const int position = mpLayerManager->GetLayerPosition(copy->GetId());
    copies.push_back(position);
    // Rows {1, 3}: the copy of 1 lands at 1, so the old row 3 is now 4 and the second copy reads
    // row 4.
    for (std::size_t k = j + 1; k < rows.size(); ++k) {
      if (rows[k] >= position)
        ++rows[k];
    }
  }
  // One step for the whole list, from each copy's row as found right after its insertion.
  RecordAction(new ActionDuplicateLayer(copies, mpLayerManager, this));
}

Layer* LayersModel::CollapseLayers(std::vector<int> rows)
{
  if (!mpLayerManager)
    return nullptr;
  rows = DistinctRows(std::move(rows), rowCount());
  if (rows.size() < 2)
    return nullptr;

  QString name = QStringLiteral("Merged ");
  // Rows ascend, so the names run from the top down; a layer that is not a LayerBitmap adds an
  // empty name between separators.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i > 0)
      name += QStringLiteral(", ");
    if (auto const* layer = dynamic_cast<LayerBitmap const*>(mpLayerManager->GetLayerAt(rows[i])))
      name += QString::fromStdString(layer->mName);
  }

  std::unique_ptr<LayerBitmap> merged;
  try {
    merged.reset(mpLayerManager->CreateBitmapLayer(kTransparent));
    mpLayerManager->CompositeLayersInto(rows, merged->GetImage());
  } catch (std::exception const& e) {
    ReportCreationFailure(e);
    return nullptr;
  }

  // The merged layer goes above all its sources, which move one row down.
  RenderBatch batch(this);
  // The smallest row, the topmost source.
  const int mergedRow = rows.front();
  LayerBitmap* added = merged.get();
  InsertNewLayerRow(std::move(merged), mergedRow, [&] { added->mName = name.toStdString(); });
  // Rows {1, 3} merged at 1 leave the sources at 2 and 4.
  for (int& row : rows)
    ++row;

  RecordAction(new ActionCollapseLayer(rows, mergedRow, mpLayerManager, this));

  {
    RecordingLock lock(mpActions);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // Rows {2, 4}: after row 2 goes, the old row 4 is row 3, so 3 is removed next. The merged
      // layer stays, so the guard against removing the last layer never refuses.
      RemoveLayerRow(rows[i]);
      for (std::size_t k = i + 1; k < rows.size(); ++k) {
        if (rows[k] > rows[i])
          --rows[k];
      }
    }
  }
  // Looked up by id once all sources have gone.
  mpLayerManager->SetCurrentLayer(mpLayerManager->GetLayerPosition(added->GetId()));
  return added;
}

Layer* LayersModel::ConvertLayersToBitmapLayers(int row)
{
  LayerBitmap* source = BitmapAtRow(row);
  if (!source)
    return nullptr;
  // Copied by value because the source leaves the stack in this call.
  const std::string name = source->mName;

  std::unique_ptr<LayerBitmap> converted;
  try {
    converted.reset(mpLayerManager->CreateBitmapLayer(kTransparent));
    Image* from = source->GetImage();
    Image* to = converted->GetImage();
    // The pixels are copied raw, so both images must hold the same count.
    if (from->GetPixelsCount() != to->GetPixelsCount())
      throw std::runtime_error("The layer does not have the size of the canvas.");
    // memcpy is skipped for an empty image.
    if (from->GetPixelsCount() > 0)
      std::memcpy(static_cast<void*>(to->GetPixels()), from->GetPixels(),
                  static_cast<std::size_t>(from->GetPixelsCount()) * sizeof(ColorAucPremul));
    // The whole image is marked changed after the raw write.
    to->Update(to->GetWholeBox());
  } catch (std::exception const& e) {
    ReportCreationFailure(e);
    return nullptr;
  }

  // Straight into the source's row, above it; the source then goes. Same
  // stack as going through the top row, composed once.
  RenderBatch batch(this);
  LayerBitmap* added = converted.get();
  InsertNewLayerRow(std::move(converted), row, [&] { added->mName = name; });
  {
    RecordingLock lock(mpActions);
    // At row 2, the new layer takes row 2, pushing the source to row 3, which goes here.
    RemoveLayerRow(row + 1);
  }
  mpLayerManager->SetCurrentLayer(mpLayerManager->GetLayerPosition(added->GetId()));
  return added;
}

std::vector<int> LayersModel::DeleteLayers(std::vector<int> rows)
{
  if (!mpLayerManager)
    return {};
  rows = DistinctRows(std::move(rows), rowCount());
  // One layer always stays.
  if (!rows.empty() && static_cast<int>(rows.size()) == rowCount())
    rows.pop_back();
  if (rows.empty())
    return rows;

  // Recorded with the rows as taken, before any removal changes them.
  RecordAction(new ActionDeleteLayer(rows, mpLayerManager, this));
  RenderBatch batch(this);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    RemoveLayerRow(rows[i]);
    for (std::size_t k = i + 1; k < rows.size(); ++k) {
      if (rows[k] > rows[i])
        --rows[k];
    }
  }
  // Rows {1, 3} come back as {1, 2}: the second is counted after the first removal.
  return rows;
}

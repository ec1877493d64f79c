/*
 * Undo steps for adding, deleting, duplicating, merging, reordering and converting layers. Each
 * step keeps handles on the layer objects it may have to put back, and replays its change only
 * through the layers model's row inserts, removes and moves. The order of those row operations
 * matters, since every insert or remove shifts the rows below it. Inserts go top-down in ascending
 * order and removes go bottom-up, so each stored position stays right for the stack it is applied
 * to.
 */
#include "action_layer_stack.h"

#include "actions.h"
#include "layer_bitmap.h"
#include "layers_model.h"
#include "layers_view_interface.h"

ActionLayerStack::ActionLayerStack(int type, LayerManager* pLayerManager, LayersModel* pLayersModel)
  : Action(type), mpLayerManager(pLayerManager), mpLayersModel(pLayersModel)
{
}

LayerManager::LayerHandle ActionLayerStack::HandleAt(int position) const
{
  // A null manager or a position outside 0 to count minus 1 gives null.
  if (!mpLayerManager || position < 0 || position >= mpLayerManager->GetLayersCount())
    return nullptr;
  LayerManager::LayerHandle layer = mpLayerManager->GetLayerHandle(mpLayerManager->GetLayerIdAt(position));
  // A layer that is not a LayerBitmap gives null, the same as an empty position.
  if (!dynamic_cast<LayerBitmap*>(layer.get()))
    return nullptr;
  return layer;
}

// Positions keep their order; for example {0, 2, 5}, with no layer found at 5, becomes {0, 2} with
// two handles.
void ActionLayerStack::HandlesAt(std::vector<int>& positions, std::vector<LayerManager::LayerHandle>& layers) const
{
  std::vector<int> kept;
  for (int position : positions) {
    if (LayerManager::LayerHandle layer = HandleAt(position)) {
      kept.push_back(position);
      layers.push_back(std::move(layer));
    }
  }
  positions.swap(kept);
}

// ---------------------------------------------------------------------------

ActionNewLayer::ActionNewLayer(int layerId, LayerManager* pLayerManager, LayersModel* pLayersModel)
  : ActionLayerStack(ActionType::ACTION_NEW_LAYER, pLayerManager, pLayersModel)
  , mPosition(pLayerManager ? pLayerManager->FindLayerPosition(layerId) : -1)
  , mLayer(HandleAt(mPosition))
{
}

void ActionNewLayer::Undo()
{
  // When no layer was found at construction, mPosition is -1, the handle is null, and undo removes
  // nothing.
  if (mLayer)
    mpLayersModel->RemoveLayerRow(mPosition);
}

void ActionNewLayer::Redo()
{
  mpLayersModel->InsertLayerRow(mLayer.get(), mPosition);
}

// ---------------------------------------------------------------------------

ActionDeleteLayer::ActionDeleteLayer(std::vector<int> const& positions, LayerManager* pLayerManager,
                                     LayersModel* pLayersModel)
  : ActionLayerStack(ActionType::ACTION_DELETE_LAYER, pLayerManager, pLayersModel), mPositions(positions)
{
  HandlesAt(mPositions, mLayers);
}

void ActionDeleteLayer::Undo()
{
  LayersModel::RenderBatch batch(mpLayersModel);
  // Inserting in ascending order rebuilds the stack top-down: for deleted rows {1, 3}, row 1 goes
  // back first, so row 3 is counted in the stack that already holds it.
  for (std::size_t i = 0; i < mLayers.size(); ++i)
    mpLayersModel->InsertLayerRow(mLayers[i].get(), mPositions[i]);
}

void ActionDeleteLayer::Redo()
{
  LayersModel::RenderBatch batch(mpLayersModel);
  // Removing from the bottom up leaves the upper positions valid: for {1, 3}, row 3 goes first,
  // then row 1.
  for (std::size_t i = mPositions.size(); i-- > 0;)
    mpLayersModel->RemoveLayerRow(mPositions[i]);
}

// ---------------------------------------------------------------------------

ActionDuplicateLayer::ActionDuplicateLayer(std::vector<int> const& positions, LayerManager* pLayerManager,
                                           LayersModel* pLayersModel)
  : ActionLayerStack(ActionType::ACTION_DUPLICATE_LAYER, pLayerManager, pLayersModel)
{
  // Each position is where its copy was placed; a later copy put in at or
  // above it has pushed it down a row since. The copies are taken from where
  // they stand now, or redo would put back layers that never left.
  for (std::size_t i = 0; i < positions.size(); ++i) {
    // For copies made at {2, 2}, the second copy pushed the first to row 3, so at i = 0 now is 3
    // and at i = 1 now is 2.
    int now = positions[i];
    for (std::size_t j = i + 1; j < positions.size(); ++j)
      if (positions[j] <= now)
        ++now;
    if (LayerManager::LayerHandle copy = HandleAt(now)) {
      // The position at the time of copying is what gets stored, so redo inserting in order of
      // making rebuilds the same sequence.
      mPositions.push_back(positions[i]);
      mCopies.push_back(std::move(copy));
    }
  }
}

void ActionDuplicateLayer::Undo()
{
  LayersModel::RenderBatch batch(mpLayersModel);
  // Removal runs newest first: for {2, 2}, the second copy leaves row 2, and the first copy is
  // then back at row 2.
  for (std::size_t i = mPositions.size(); i-- > 0;)
    mpLayersModel->RemoveLayerRow(mPositions[i]);
}

void ActionDuplicateLayer::Redo()
{
  LayersModel::RenderBatch batch(mpLayersModel);
  for (std::size_t i = 0; i < mCopies.size(); ++i)
    mpLayersModel->InsertLayerRow(mCopies[i].get(), mPositions[i]);
}

// ---------------------------------------------------------------------------

ActionCollapseLayer::ActionCollapseLayer(std::vector<int> const& positions, int mergedPosition,
                                         LayerManager* pLayerManager, LayersModel* pLayersModel)
  : ActionLayerStack(ActionType::ACTION_COLLAPSE_LAYER, pLayerManager, pLayersModel)
  , mPositions(positions)
  , mMerged(HandleAt(mergedPosition))
  , mMergedPosition(mergedPosition)
{
  // These positions are counted with the merged layer in the stack.
  HandlesAt(mPositions, mSources);
}

void ActionCollapseLayer::Undo()
{
  LayersModel::RenderBatch batch(mpLayersModel);
  for (std::size_t i = 0; i < mSources.size(); ++i)
    mpLayersModel->InsertLayerRow(mSources[i].get(), mPositions[i]);
  // The merged row sits above every source, so the sources go in at their counted positions before
  // it is removed; for merged row 0 and sources {1, 2}, removing row 0 leaves the sources at 0 and
  // 1.
  mpLayersModel->RemoveLayerRow(mMergedPosition);
  if (!mSources.empty())
    mpLayerManager->SetCurrentLayer(mpLayerManager->GetLayerPosition(mSources.front()->GetId()));
}

void ActionCollapseLayer::Redo()
{
  LayersModel::RenderBatch batch(mpLayersModel);
  // The merged layer goes in first, so the source positions, which were counted with it present,
  // are right; the sources are then removed bottom-up.
  mpLayersModel->InsertLayerRow(mMerged.get(), mMergedPosition);
  for (std::size_t i = mPositions.size(); i-- > 0;)
    mpLayersModel->RemoveLayerRow(mPositions[i]);
}

// ---------------------------------------------------------------------------

ActionChangeLayerOrder::ActionChangeLayerOrder(int from, int to, LayerManager* pLayerManager,
                                               LayersModel* pLayersModel)
  : ActionLayerStack(ActionType::ACTION_CHANGE_LAYER_ORDER, pLayerManager, pLayersModel), mFrom(from), mTo(to)
{
}

// A move from 3 to 1 leaves the row at 1, and MoveRow(1, 4) puts it back at 3. A move from 1 to 4
// leaves it at 3, and MoveRow(3, 1) puts it back at 1.
void ActionChangeLayerOrder::Undo()
{
  // The moved row sits at to (moved up) or to - 1 (moved down).
  if (mTo < mFrom)
    mpLayersModel->MoveRow(mTo, mFrom + 1, false);
  else
    mpLayersModel->MoveRow(mTo - 1, mFrom, false);
}

void ActionChangeLayerOrder::Redo()
{
  mpLayersModel->MoveRow(mFrom, mTo, false);
}

// ---------------------------------------------------------------------------

ActionConvertLayerToBitmap::ActionConvertLayerToBitmap(std::vector<int> const& positions, LayerManager* pLayerManager,
                                                       LayersModel* pLayersModel, LayersViewInterface* pView)
  : ActionLayerStack(ActionType::ACTION_CONVERT_LAYER_TO_BITMAP, pLayerManager, pLayersModel)
  , mPositions(positions)
  , mpView(pView)
{
  HandlesAt(mPositions, mReplaced);
  // Every entry stays null until the first undo fills it.
  mConverted.resize(mReplaced.size());
}

LayerManager::LayerHandle ActionConvertLayerToBitmap::Swap(int position, Layer* incoming)
{
  LayerManager::LayerHandle leaving = HandleAt(position);
  // Inserting pushes the leaving layer to position + 1, and its handle, taken beforehand, keeps it
  // for redo.
  mpLayersModel->InsertLayerRow(incoming, position);
  mpLayersModel->RemoveLayerRow(position + 1);
  return leaving;
}

void ActionConvertLayerToBitmap::Undo()
{
  LayersModel::RenderBatch batch(mpLayersModel);
  {
    // The lock is held across the row changes of this step and released before the view is
    // updated.
    RecordingLock lock(mpLayersModel->GetActions());
    for (std::size_t i = 0; i < mReplaced.size(); ++i) {
      // A layer whose conversion failed is still in its place; redo then
      // leaves it there too.
      LayerManager::LayerHandle present = HandleAt(mPositions[i]);
      // At the first undo, present is the bitmap layer the conversion made; it is swapped out and
      // kept for redo.
      mConverted[i] = present == mReplaced[i] ? present : Swap(mPositions[i], mReplaced[i].get());
      // Each position becomes current in turn, so the last one in the list ends as the current
      // layer.
      mpLayerManager->SetCurrentLayer(mPositions[i]);
    }
  }
  if (mpView)
    mpView->UpdateSelectedRows();
}

void ActionConvertLayerToBitmap::Redo()
{
  LayersModel::RenderBatch batch(mpLayersModel);
  {
    RecordingLock lock(mpLayersModel->GetActions());
    for (std::size_t i = 0; i < mReplaced.size(); ++i) {
      // A null entry means undo took no layer there, so the model converts the layer anew. An
      // entry equal to the replaced layer means the conversion failed, and nothing is done.
      if (!mConverted[i])
        mpLayersModel->ConvertLayersToBitmapLayers(mPositions[i]);
      else if (mConverted[i] != mReplaced[i])
        Swap(mPositions[i], mConverted[i].get());
      mpLayerManager->SetCurrentLayer(mPositions[i]);
    }
  }
  // The selection is re-read after the lock's scope, once every row is in place.
  if (mpView)
    mpView->UpdateSelectedRows();
}

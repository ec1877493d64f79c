#pragma once

#include <vector>

#include "action.h"
#include "layer_manager.h"

class LayersModel;
class LayersViewInterface;

// Undo steps of changes of the layer stack. They work only through the row
// commands of the layers model, so the views follow every undo and redo, and
// never copy pixels: they keep the layer objects that leave the stack and
// put the same objects back. A step holds a handle on each layer it can put
// back, so such a layer lives while it is in the stack or some step in the
// history can still bring it back, and goes with the last of them.
//
// Positions are rows of the model (row 0 the top). A step assumes the stack
// has the shape it had right after its change (redo) or right before it
// (undo), which the history's strict order guarantees.
class ActionLayerStack : public Action
{
public:
  ActionLayerStack(int type, LayerManager* pLayerManager, LayersModel* pLayersModel);

  void PrintName() override {}
  int WorksOnLayerWithId() const override { return -1; }

  LayerManager* mpLayerManager;  // not owned
  LayersModel* mpLayersModel;    // not owned

protected:
  // The handle of the bitmap or editable layer at the position; null when
  // there is none.
  LayerManager::LayerHandle HandleAt(int position) const;
  // Handles of the layers at the positions; a position without a layer is
  // dropped from both lists, so they stay aligned.
  void HandlesAt(std::vector<int>& positions, std::vector<LayerManager::LayerHandle>& layers) const;
};

// A new layer: undo takes it out, redo puts it back.
class ActionNewLayer : public ActionLayerStack
{
public:
  // After the new layer's row was inserted.
  ActionNewLayer(int layerId, LayerManager* pLayerManager, LayersModel* pLayersModel);

  void Undo() override;
  void Redo() override;
  int GetType() const override { return ActionType::ACTION_NEW_LAYER; }

  int mPosition;
  LayerManager::LayerHandle mLayer;
};

// Deleted layers.
class ActionDeleteLayer : public ActionLayerStack
{
public:
  // Before the rows are removed; positions ascending.
  ActionDeleteLayer(std::vector<int> const& positions, LayerManager* pLayerManager, LayersModel* pLayersModel);

  void Undo() override;
  void Redo() override;
  int GetType() const override { return ActionType::ACTION_DELETE_LAYER; }

  std::vector<int> mPositions;
  std::vector<LayerManager::LayerHandle> mLayers;
};

// Copies of layers.
class ActionDuplicateLayer : public ActionLayerStack
{
public:
  // After the copies were inserted, with their positions in the order they
  // were made.
  ActionDuplicateLayer(std::vector<int> const& positions, LayerManager* pLayerManager, LayersModel* pLayersModel);

  void Undo() override;
  void Redo() override;
  int GetType() const override { return ActionType::ACTION_DUPLICATE_LAYER; }
  // A duplication that made no copy would be a step that does nothing.
  bool IsValid() override { return !mCopies.empty(); }

  std::vector<int> mPositions;
  std::vector<LayerManager::LayerHandle> mCopies;
};

// Layers merged into one.
class ActionCollapseLayer : public ActionLayerStack
{
public:
  // After the merged layer was inserted at mergedPosition, above all its
  // sources, and before the sources are removed; positions ascending,
  // counted in the stack that holds the sources and the merged layer.
  ActionCollapseLayer(std::vector<int> const& positions, int mergedPosition, LayerManager* pLayerManager,
                      LayersModel* pLayersModel);

  void Undo() override;
  void Redo() override;
  int GetType() const override { return ActionType::ACTION_COLLAPSE_LAYER; }

  std::vector<int> mPositions;
  std::vector<LayerManager::LayerHandle> mSources;
  LayerManager::LayerHandle mMerged;
  int mMergedPosition;
};

// A moved row.
class ActionChangeLayerOrder : public ActionLayerStack
{
public:
  // to: the row before which the moved row was placed, counted before the
  // move.
  ActionChangeLayerOrder(int from, int to, LayerManager* pLayerManager, LayersModel* pLayersModel);

  void Undo() override;
  void Redo() override;
  int GetType() const override { return ActionType::ACTION_CHANGE_LAYER_ORDER; }

  int mFrom;
  int mTo;
};

// Editable layers replaced by bitmap layers with their pixels. Undo puts the
// editable layers back with their strokes; redo puts back the very bitmap
// layers the conversion made (same objects, same ids), so later steps that
// name a layer by id still find it.
class ActionConvertLayerToBitmap : public ActionLayerStack
{
public:
  // Before the conversion; positions ascending. The view, not owned, is
  // asked to re-read its selection after every undo and redo.
  ActionConvertLayerToBitmap(std::vector<int> const& positions, LayerManager* pLayerManager, LayersModel* pLayersModel,
                             LayersViewInterface* pView);

  void Undo() override;
  void Redo() override;
  int GetType() const override { return ActionType::ACTION_CONVERT_LAYER_TO_BITMAP; }
  bool IsValid() override { return !mPositions.empty(); }

  std::vector<int> mPositions;
  std::vector<LayerManager::LayerHandle> mReplaced;
  // The layers the conversion put in their places, taken at the first undo.
  std::vector<LayerManager::LayerHandle> mConverted;
  LayersViewInterface* mpView;

private:
  // Puts incoming in place of the layer at the position; the layer that
  // leaves is returned. Inserting first keeps a stack of one layer working.
  LayerManager::LayerHandle Swap(int position, Layer* incoming);
};

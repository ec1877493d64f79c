#pragma once

#include <functional>
#include <map>
#include <vector>

#include "bounding_box.h"
#include "callbacks.h"
#include "color_a.h"
#include "layer.h"
#include "layer_bitmap.h"

class Canvas;
class Parameter;
class Viewport;
struct Mouse;

// The document's ordered layer stack: layers by id, their order (the index is
// the position), the current layer that the brushes paint on, the dirty box of
// the last composition, the background colour and the listener lists.
//
// Invariants: the layers map and the order hold the same ids once each;
// positions[order[i]] == i; while the stack is not empty a current layer
// exists and is in the stack.
class LayerManager
{
public:
  LayerManager(Canvas* pCanvas, Mouse* pMouse, Viewport* pViewport);
  ~LayerManager();

  LayerManager(LayerManager const&) = delete;
  LayerManager& operator=(LayerManager const&) = delete;

  // Deletes every layer and empties the stack; ids start again at 0.
  void Clear();

  // A new bitmap layer of the canvas size filled with the colour (premultiplied),
  // not yet in the stack. Throws std::bad_alloc when it cannot be allocated.
  LayerBitmap* CreateBitmapLayer(ColorAuc const& color);
  // Puts the layer into the stack at the position (negative or the count:
  // appended) and makes it current. The stack takes ownership.
  void AddLayer(Layer* pLayer, int position);
  LayerBitmap* AddNewBitmapLayer(ColorAuc const& color);
  // Always true.
  bool MoveLayer(int from, int to);
  void SetCurrentLayer(int position);

  Layer* GetCurrentLayer() const { return mpCurrentLayer; }
  // Requires a current layer.
  int GetCurrentLayerPosition() const;
  bool IsCurrentLayerVisible() const;
  int GetLayersCount() const { return static_cast<int>(mOrder.size()); }
  int GetLayerIdAt(int position) const { return mOrder.at(static_cast<std::size_t>(position)); }
  Layer* GetLayerAt(int position) const { return GetLayerById(GetLayerIdAt(position)); }
  Layer* GetLayerById(int id) const;
  int GetLayerPosition(int id) const { return mPositions.at(id); }
  Canvas* GetCanvas() const { return mpCanvas; }

  void ResetDirtyBox() { mDirtyBox = BoundingBox<int>(); }
  // Stores the box clamped to the canvas.
  void SetDirtyBox(BoundingBox<int> const& box);
  BoundingBox<int> const& GetDirtyBox() const { return mDirtyBox; }

  void SetBackgroundColor(ColorAuc const& color);
  ColorAuc const& GetBackgroundColor() const { return mBackgroundColor; }

  // With callNow the new listener also hears about the present state.
  void AddOnLayerParameterChanged(std::function<void(Parameter*)> f, bool callNow);
  void AddOnCurrentLayerChanged(std::function<void(int)> f, bool callNow);
  void AddOnCurrentLayerChanging(std::function<void(int)> f, bool callNow);
  void AddOnBackgroundColorChanged(std::function<void(ColorAuc)> f, bool callNow);

private:
  void RebuildPositionMap();
  void NotifyCurrentLayerChanged(int position);
  void RelayLayerParameterChange(int id, Parameter* pParameter);

  Canvas* mpCanvas;
  // Kept for the editable layers the manager will create; not read yet.
  [[maybe_unused]] Mouse* mpMouse;
  [[maybe_unused]] Viewport* mpViewport;
  std::map<int, Layer*> mLayers;
  std::vector<int> mOrder;
  std::map<int, int> mPositions;
  int mLastId = -1;
  Layer* mpCurrentLayer = nullptr;
  BoundingBox<int> mDirtyBox;

public:
  // Set by the canvas widget: position 0 is then the top of the stack.
  bool mTopFirst = false;

private:
  Callbacks<Parameter*> mLayerParameterChangedCallbacks;
  Callbacks<int> mCurrentLayerChangedCallbacks;
  Callbacks<int> mCurrentLayerChangingCallbacks;
  Callbacks<ColorAuc> mBackgroundColorChangedCallbacks;
  ColorAuc mBackgroundColor = ColorAuc(0, 0, 0, 0);
};

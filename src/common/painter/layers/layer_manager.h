#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "bounding_box.h"
#include "callbacks.h"
#include "color_a.h"
#include "image_one_frame_iterator.h"
#include "layer.h"
#include "layer_bitmap.h"

class Canvas;
class Image;
class LayerEditable;
class Parameter;
class Viewport;
struct Mouse;

// The document's ordered layer stack and its compositor: layers by id, their
// order (the index is the position), the current layer that the brushes paint
// on, the dirty box of the last composition, the background colour and the
// listener lists.
//
// Invariants: the layers map and the order hold the same ids once each;
// positions[order[i]] == i; while the stack is not empty a current layer
// exists and is in the stack.
//
// Ownership: the stack holds each of its layers through a shared handle
// (LayerHandle). Taking a layer out hands the stack's handle to the caller;
// an undo step that can put a layer back keeps a handle (GetLayerHandle), so
// a layer lives exactly as long as the stack or some step still needs it.
class LayerManager
{
public:
  using LayerHandle = std::shared_ptr<Layer>;

  LayerManager(Canvas* pCanvas, Mouse* pMouse, Viewport* pViewport);
  ~LayerManager();

  LayerManager(LayerManager const&) = delete;
  LayerManager& operator=(LayerManager const&) = delete;

  // Empties the stack (its layers go unless a step still holds them); ids
  // start again at 0. No listener is called.
  void Clear();

  // A new layer of the canvas size filled with the straight colour
  // (premultiplied), not yet in the stack: the caller owns it until AddLayer.
  // Every type takes an id; a type other than bitmap and editable gives null.
  // Throws std::bad_alloc when it cannot be allocated.
  Layer* CreateNewLayer(LayerType::Enum type, ColorAuc const& color);
  LayerBitmap* CreateBitmapLayer(ColorAuc const& color);
  // Transparent.
  LayerEditable* CreateEditableLayer();

  // Puts the layer into the stack at the position (negative or the count:
  // appended; a larger one is taken as the count) and makes it current
  // unless told not to (the layer table makes it current once its views have
  // the row). The stack takes ownership, or shares it with the handles that
  // already exist.
  void AddLayer(Layer* pLayer, int position, bool makeCurrent = true);
  void AddLayerIfNotNull(Layer* pLayer, int position, bool makeCurrent = true);
  // Create and append; the new layer becomes current.
  LayerBitmap* AddNewBitmapLayer(ColorAuc const& color);
  LayerEditable* AddNewEditableLayer();

  // Takes the layer out of the stack and returns the stack's handle of it:
  // the layer lives on while the caller (or anyone else) keeps a handle.
  // When it was current, the layer below it becomes current (above it for the
  // bottom layer; none when it was the last). Nothing happens, and a null
  // handle comes back, while there is no current layer.
  [[nodiscard]] LayerHandle DeleteLayer(int id, int position);
  [[nodiscard]] LayerHandle DeleteLayerAt(int position);
  // The stack's handle of the layer with the id, or null.
  LayerHandle GetLayerHandle(int id) const;

  // Moves the layer at from so that it lands before the layer at to (the
  // row-move convention). Always true.
  bool MoveLayer(int from, int to);
  void SetCurrentLayer(int position);

  Layer* GetCurrentLayer() const { return mpCurrentLayer; }
  // Requires a current layer.
  int GetCurrentLayerPosition() const;
  bool IsCurrentLayerVisible() const;
  int GetLayersCount() const { return static_cast<int>(mOrder.size()); }
  int GetLayerIdAt(int position) const { return mOrder.at(static_cast<std::size_t>(position)); }
  Layer* GetLayerAt(int position) const { return GetLayerById(GetLayerIdAt(position)); }
  // Null when the id is not in the stack.
  Layer* GetLayerById(int id) const;
  // Requires the id to be in the stack.
  int GetLayerPosition(int id) const { return mPositions.at(id); }
  // -1 when the id is not in the stack.
  int FindLayerPosition(int id) const;
  Canvas* GetCanvas() const { return mpCanvas; }

  // Composes the visible layers over the background colour into the canvas
  // image, for the box (clamped to the canvas) or, with a pixel list, only
  // for the listed pixels; then the canvas image reports the box. A layer
  // counts when its opacity is above 0, it is visible and its do-render flag
  // is set.
  void Render(BoundingBox<int> const& box, ImageOneFrame_PixelsIndicesIterator const* pPixels);
  // Sets the dirty box to the box, composes it and rebuilds the layer's
  // thumbnail.
  void RenderLayer(Layer* pLayer, BoundingBox<int> const& box, ImageOneFrame_PixelsIndicesIterator const* pPixels);
  void RenderCurrentLayerInBox(BoundingBox<int> const& box, ImageOneFrame_PixelsIndicesIterator const* pPixels);
  // The whole canvas as RenderLayer; nothing without a current layer.
  void RenderLayerWhole(Layer* pLayer);
  void RenderCurrentLayer();
  void RenderLayerAt(int position);
  // The whole canvas, without touching the dirty box or a thumbnail; nothing
  // without a current layer.
  void RenderWhole();
  // Lets every layer take its changed parameters and composes the whole
  // canvas when any did.
  void RenderIfParametersChanged();

  // Blends the visible layers at the positions, bottom first, onto the whole
  // target (no background; the target keeps what it held), then reports the
  // target changed. Used to merge layers.
  void CompositeLayersInto(std::vector<int> positions, Image* pTarget);

  void ResetDirtyBox() { mDirtyBox = BoundingBox<int>(); }
  // Stores the box clamped to the canvas.
  void SetDirtyBox(BoundingBox<int> const& box);
  BoundingBox<int> const& GetDirtyBox() const { return mDirtyBox; }

  void SetBackgroundColor(ColorAuc const& color);
  ColorAuc const& GetBackgroundColor() const { return mBackgroundColor; }

  // Threads of a composition; 0 (the default) sizes its team to the work
  // within the process's thread budget.
  void SetCompositionThreads(int threads) { mCompositionThreads = threads; }

  // With callNow the new listener also hears about the present state.
  void AddOnLayerParameterChanged(std::function<void(Parameter*)> f, bool callNow);
  void AddOnCurrentLayerChanged(std::function<void(int)> f, bool callNow);
  void AddOnCurrentLayerChanging(std::function<void(int)> f, bool callNow);
  void AddOnBackgroundColorChanged(std::function<void(ColorAuc)> f, bool callNow);

private:
  void RebuildPositionMap();
  void NotifyCurrentLayerChanged(int position);
  void RelayLayerParameterChange(int id, Parameter* pParameter);
  // The positions in the order they are composed: bottom first.
  std::vector<int> CompositionOrder() const;
  int CompositionThreads() const;

  Canvas* mpCanvas;
  Mouse* mpMouse;
  Viewport* mpViewport;
  std::map<int, LayerHandle> mLayers;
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
  int mCompositionThreads = 0;
  // Layers may outlive the stack in undo steps; their relays check this.
  std::shared_ptr<LayerManager*> mSelf;
};

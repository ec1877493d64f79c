/*
 * Holds the layer stack in three structures kept in step: an id-to-handle map, an order vector
 * whose index is the position, and a position map rebuilt after each change. Creating a layer
 * assigns the next id and hooks its parameters to a relay that forwards changes for the current
 * layer only. AddLayer adopts or shares ownership, and inserts by appending and then moving.
 * Selecting and moving run the changing listeners before the change and the changed ones after it.
 * Rendering collects the bitmap layers that count, in composition order, into a blend list for the
 * box or pixel-list compositor.
 */
#include "layer_manager.h"

#include <algorithm>
#include <memory>

#include "canvas.h"
#include "debug_assert.h"
#include "layer_composition.h"
#include "layer_editable.h"

LayerManager::LayerManager(Canvas* pCanvas, Mouse* pMouse, Viewport* pViewport)
  : mpCanvas(pCanvas), mpMouse(pMouse), mpViewport(pViewport), mSelf(std::make_shared<LayerManager*>(this))
{
  // Clear sets the starting id and empties the stack, so a new manager starts the same way as a
  // cleared one.
  Clear();
}

LayerManager::~LayerManager() = default;

void LayerManager::Clear()
{
  // The next layer created gets id 0.
  mLastId = -1;
  mpCurrentLayer = nullptr;
  mDirtyBox = BoundingBox<int>();
  // Detached first, so a layer's destructor never meets a half-cleared stack.
  std::map<int, LayerHandle> layers;
  layers.swap(mLayers);
  mOrder.clear();
  mPositions.clear();
}

Layer* LayerManager::CreateNewLayer(LayerType::Enum type, ColorAuc const& color)
{
  // The id is taken before the type is checked.
  mLastId = mLastId + 1;
  const int id = mLastId;
  // Held by a unique_ptr so that a throw while filling frees the layer.
  std::unique_ptr<LayerBitmap> layer;
  switch (type) {
  case LayerType::BITMAP:
    layer = std::make_unique<LayerBitmap>(mpCanvas->GetWidth(), mpCanvas->GetHeight(), id);
    break;
  case LayerType::EDITABLE:
    layer = std::make_unique<LayerEditable>(mpCanvas->GetWidth(), mpCanvas->GetHeight(), id, mpMouse, mpViewport);
    break;
  default:
    return nullptr;
  }
  layer->GetImage()->Fill(ColorAucPremul(color));
  layer->GetImage()->Update(layer->GetImage()->GetWholeBox());
  // Listeners hear about parameter changes of the current layer only.
  std::weak_ptr<LayerManager*> self = mSelf;
  for (auto& entry : layer->GetParameters()) {
    Parameter* p = entry.second;
    // The relay holds only a weak pointer to the manager's self cell. A layer that outlives the
    // manager, for example in an undo step, then calls nothing, because lock fails.
    auto relay = [self, id](Parameter* changed) {
      if (auto manager = self.lock())
        (*manager)->RelayLayerParameterChange(id, changed);
    };
    p->mOnChangeCallbacks.Add(relay);
    relay(p);
  }
  // Ownership passes to the caller until AddLayer takes it.
  return layer.release();
}

LayerBitmap* LayerManager::CreateBitmapLayer(ColorAuc const& color)
{
  return static_cast<LayerBitmap*>(CreateNewLayer(LayerType::BITMAP, color));
}

LayerEditable* LayerManager::CreateEditableLayer()
{
  return static_cast<LayerEditable*>(CreateNewLayer(LayerType::EDITABLE, ColorAuc(0, 0, 0, 0)));
}

LayerBitmap* LayerManager::AddNewBitmapLayer(ColorAuc const& color)
{
  LayerBitmap* layer = CreateBitmapLayer(color);
  AddLayerIfNotNull(layer, -1);
  return layer;
}

LayerEditable* LayerManager::AddNewEditableLayer()
{
  LayerEditable* layer = CreateEditableLayer();
  AddLayerIfNotNull(layer, -1);
  return layer;
}

void LayerManager::RelayLayerParameterChange(int id, Parameter* pParameter)
{
  if (mpCurrentLayer && mpCurrentLayer->GetId() == id)
    mLayerParameterChangedCallbacks.Process(pParameter);
}

void LayerManager::AddLayer(Layer* pLayer, int position, bool makeCurrent)
{
  BRENVIK_ASSERT(pLayer);
  // A layer that a step keeps comes back under the handles it already has.
  LayerHandle handle = pLayer->weak_from_this().lock();
  // A layer with no shared owner yet is adopted, and the stack's handle becomes its first owner.
  if (!handle)
    handle.reset(pLayer);
  const int count = GetLayersCount();
  const int id = pLayer->GetId();
  // Each id may appear only once in the stack.
  BRENVIK_ASSERT(mLayers.count(id) == 0);
  mLayers[id] = std::move(handle);
  mOrder.push_back(id);
  mPositions[id] = count;
  // The layer is appended at index count and then moved. With 3 layers and position 1,
  // MoveLayer(3, 1) inserts it at 1. A position at or beyond the count leaves it appended. The
  // move also runs the changing listeners.
  if (position >= 0 && position < count)
    MoveLayer(count, position);
  // The first layer added always becomes current, which keeps the rule that a non-empty stack has
  // a current layer. Its position is read after the move.
  if (makeCurrent || !mpCurrentLayer)
    SetCurrentLayer(mPositions[id]);
}

void LayerManager::AddLayerIfNotNull(Layer* pLayer, int position, bool makeCurrent)
{
  if (pLayer)
    AddLayer(pLayer, position, makeCurrent);
}

LayerManager::LayerHandle LayerManager::DeleteLayer(int id, int position)
{
  // An empty stack has no current layer, so this test also covers deleting from an empty stack.
  if (!mpCurrentLayer)
    return nullptr;
  BRENVIK_ASSERT(position >= 0 && position < GetLayersCount() && GetLayerIdAt(position) == id);
  // The new current layer is chosen while the positions are still valid. It is held by pointer, so
  // the erase below does not disturb it.
  if (mpCurrentLayer->GetId() == id) {
    if (position + 1 < GetLayersCount())
      SetCurrentLayer(position + 1);
    else if (position > 0)
      SetCurrentLayer(position - 1);
    else
      mpCurrentLayer = nullptr;  // the last layer goes: nothing left to be current
  }
  // The handle is moved out before its map entry is erased, so the layer survives in the returned
  // handle.
  LayerHandle handle = std::move(mLayers[id]);
  mLayers.erase(id);
  mOrder.erase(mOrder.begin() + position);
  // The erase shifted every later position down by one.
  RebuildPositionMap();
  return handle;
}

LayerManager::LayerHandle LayerManager::DeleteLayerAt(int position)
{
  return DeleteLayer(GetLayerIdAt(position), position);
}

LayerManager::LayerHandle LayerManager::GetLayerHandle(int id) const
{
  auto it = mLayers.find(id);
  return it == mLayers.end() ? nullptr : it->second;
}

bool LayerManager::MoveLayer(int from, int to)
{
  if (from == to)
    return true;
  // The changing listeners get the target position before anything moves.
  mCurrentLayerChangingCallbacks.Process(to);
  const int id = mOrder[static_cast<std::size_t>(from)];
  mOrder.erase(mOrder.begin() + from);
  // The layer lands before the one that was at `to`, as a row move does.
  const int insertAt = to < from ? to : to - 1;
  // Example with 4 layers: moving from 0 to 3 erases the id and gives insertAt 2, so the layer
  // sits at index 2, just before the layer that was at 3. Moving from 3 to 1 gives insertAt 1.
  mOrder.insert(mOrder.begin() + insertAt, id);
  RebuildPositionMap();
  // The changed listeners hear of the move only when the current layer's new position equals to.
  if (mpCurrentLayer && GetCurrentLayerPosition() == to)
    NotifyCurrentLayerChanged(to);
  return true;
}

void LayerManager::SetCurrentLayer(int position)
{
  Layer* layer = GetLayerAt(position);
  // Choosing the same layer again calls no listener.
  if (layer == mpCurrentLayer)
    return;
  // The changing listeners run while the old layer is still current.
  mCurrentLayerChangingCallbacks.Process(position);
  mpCurrentLayer = layer;
  NotifyCurrentLayerChanged(position);
}

void LayerManager::NotifyCurrentLayerChanged(int position)
{
  mCurrentLayerChangedCallbacks.Process(position);
  // Each parameter of the new current layer is replayed to the parameter listeners so they show
  // its values.
  if (auto* bitmap = dynamic_cast<LayerBitmap*>(mpCurrentLayer)) {
    for (auto& entry : bitmap->GetParameters())
      mLayerParameterChangedCallbacks.Process(entry.second);
  }
}

void LayerManager::RebuildPositionMap()
{
  // Rebuilt from scratch in one pass, which restores positions[order[i]] == i.
  mPositions.clear();
  for (std::size_t i = 0; i < mOrder.size(); ++i)
    mPositions[mOrder[i]] = static_cast<int>(i);
}

int LayerManager::GetCurrentLayerPosition() const
{
  BRENVIK_ASSERT(mpCurrentLayer);
  return mPositions.at(mpCurrentLayer->GetId());
}

bool LayerManager::IsCurrentLayerVisible() const
{
  auto* bitmap = dynamic_cast<LayerBitmap*>(mpCurrentLayer);
  if (!bitmap)
    return false;
  return bitmap->GetParameters().GetBool(LayerParameterIds::VISIBLE)->mValue;
}

Layer* LayerManager::GetLayerById(int id) const
{
  auto it = mLayers.find(id);
  return it == mLayers.end() ? nullptr : it->second.get();
}

int LayerManager::FindLayerPosition(int id) const
{
  auto it = mPositions.find(id);
  return it == mPositions.end() ? -1 : it->second;
}

std::vector<int> LayerManager::CompositionOrder() const
{
  std::vector<int> positions(mOrder.size());
  for (std::size_t i = 0; i < positions.size(); ++i)
    positions[i] = static_cast<int>(mTopFirst ? positions.size() - 1 - i : i);
  return positions;
}

int LayerManager::CompositionThreads() const
{
  // A negative setting counts as 0, which means a team sized to the work.
  return std::max(0, mCompositionThreads);
}

void LayerManager::Render(BoundingBox<int> const& box, ImageOneFrame_PixelsIndicesIterator const* pPixels)
{
  Image* canvas = mpCanvas->GetImage();
  // Clamped to the canvas: on a 100 x 80 canvas, a box from (-5, 10) to (120, 90) becomes (0, 10)
  // to (99, 79).
  const BoundingBox<int> clamped(std::max(0, box.minX), std::max(0, box.minY), std::min(canvas->GetWidth() - 1, box.maxX),
                                 std::min(canvas->GetHeight() - 1, box.maxY));
  std::vector<LayerBlend> blends;
  for (int position : CompositionOrder()) {
    auto* layer = dynamic_cast<LayerBitmap*>(GetLayerAt(position));
    // Layers that cannot change the result are left out of the blend list, and non-bitmap layers
    // fail the cast.
    if (layer && layer->mOpacity > 0.0f && layer->mVisible && layer->GetDoRender())
      blends.push_back(LayerBlend{layer->GetImage(), layer->mBlendingMode});
  }
  if (pPixels) {
    // On the pixel-list path only the listed pixels are composed again, yet the whole clamped box
    // is reported below.
    ComposeLayersAtPixels(canvas, *pPixels, blends, ColorAucPremul(mBackgroundColor), CompositionThreads());
  } else {
    const ColorAucPremul background(mBackgroundColor);
    ComposeLayersInBox(canvas, clamped, blends, &background, CompositionThreads());
  }
  canvas->Update(clamped);
}

void LayerManager::RenderLayer(Layer* pLayer, BoundingBox<int> const& box, ImageOneFrame_PixelsIndicesIterator const* pPixels)
{
  // Renders the stored, clamped box rather than the raw one. For a non-bitmap layer, only the
  // dirty box is set.
  SetDirtyBox(box);
  if (auto* layer = dynamic_cast<LayerBitmap*>(pLayer)) {
    Render(mDirtyBox, pPixels);
    layer->UpdateThumbnail();
  }
}

void LayerManager::RenderCurrentLayerInBox(BoundingBox<int> const& box, ImageOneFrame_PixelsIndicesIterator const* pPixels)
{
  RenderLayer(mpCurrentLayer, box, pPixels);
}

void LayerManager::RenderLayerWhole(Layer* pLayer)
{
  auto* current = dynamic_cast<LayerBitmap*>(mpCurrentLayer);
  if (!current)
    return;
  // The current layer's image supplies the whole-canvas box, since layers are made at canvas size.
  RenderLayer(pLayer, current->GetImage()->GetWholeBox(), nullptr);
}

void LayerManager::RenderCurrentLayer()
{
  RenderLayerWhole(mpCurrentLayer);
}

void LayerManager::RenderLayerAt(int position)
{
  RenderLayerWhole(GetLayerAt(position));
}

void LayerManager::RenderWhole()
{
  auto* current = dynamic_cast<LayerBitmap*>(mpCurrentLayer);
  if (!current)
    return;
  Render(current->GetImage()->GetWholeBox(), nullptr);
}

void LayerManager::RenderIfParametersChanged()
{
  bool changed = false;
  for (auto& entry : mLayers) {
    if (auto* layer = dynamic_cast<LayerBitmap*>(entry.second.get()))
      changed = layer->UpdateParameters() || changed;
  }
  if (changed)
    RenderWhole();
}

void LayerManager::CompositeLayersInto(std::vector<int> positions, Image* pTarget)
{
  // Sorting, and reversing when top-first, makes the blend run bottom first whatever order the
  // caller passed. With top-first, positions {0, 2, 1} become 2, 1, 0.
  std::sort(positions.begin(), positions.end());
  if (mTopFirst)
    std::reverse(positions.begin(), positions.end());
  std::vector<LayerBlend> blends;
  for (int position : positions) {
    auto* layer = dynamic_cast<LayerBitmap*>(GetLayerAt(position));
    // Only the visible flag filters here; opacity and the do-render flag are not checked, unlike
    // in Render.
    if (layer && layer->mVisible)
      blends.push_back(LayerBlend{layer->GetImage(), layer->mBlendingMode});
  }
  // A null background leaves the target's present pixels as the base the layers blend onto.
  ComposeLayersInBox(pTarget, pTarget->GetWholeBox(), blends, nullptr, CompositionThreads());
  pTarget->Update(pTarget->GetWholeBox());
}

void LayerManager::SetDirtyBox(BoundingBox<int> const& box)
{
  mDirtyBox = BoundingBox<int>(std::max(0, box.minX), std::max(0, box.minY), std::min(mpCanvas->GetWidth() - 1, box.maxX),
                               std::min(mpCanvas->GetHeight() - 1, box.maxY));
}

void LayerManager::SetBackgroundColor(ColorAuc const& color)
{
  // An unchanged colour calls no listener.
  if (color == mBackgroundColor)
    return;
  mBackgroundColor = color;
  mBackgroundColorChangedCallbacks.Process(color);
}

void LayerManager::AddOnLayerParameterChanged(std::function<void(Parameter*)> f, bool callNow)
{
  mLayerParameterChangedCallbacks.Add(f);
  if (!callNow)
    return;
  // The replay happens only for a bitmap current layer; without one, callNow calls nothing.
  if (auto* bitmap = dynamic_cast<LayerBitmap*>(mpCurrentLayer)) {
    for (auto& entry : bitmap->GetParameters())
      f(entry.second);
  }
}

void LayerManager::AddOnCurrentLayerChanged(std::function<void(int)> f, bool callNow)
{
  mCurrentLayerChangedCallbacks.Add(f);
  if (callNow && mpCurrentLayer)
    f(GetCurrentLayerPosition());
}

void LayerManager::AddOnCurrentLayerChanging(std::function<void(int)> f, bool callNow)
{
  mCurrentLayerChangingCallbacks.Add(f);
  if (callNow && mpCurrentLayer)
    f(GetCurrentLayerPosition());
}

void LayerManager::AddOnBackgroundColorChanged(std::function<void(ColorAuc)> f, bool callNow)
{
  mBackgroundColorChangedCallbacks.Add(f);
  // The present colour is replayed only while a current layer exists.
  if (callNow && mpCurrentLayer)
    f(mBackgroundColor);
}

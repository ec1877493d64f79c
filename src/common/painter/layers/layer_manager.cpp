#include "layer_manager.h"

#include <algorithm>
#include <memory>

#include "canvas.h"
#include "debug_assert.h"

LayerManager::LayerManager(Canvas* pCanvas, Mouse* pMouse, Viewport* pViewport)
  : mpCanvas(pCanvas), mpMouse(pMouse), mpViewport(pViewport)
{
  Clear();
}

LayerManager::~LayerManager()
{
  for (auto& entry : mLayers)
    delete entry.second;
}

void LayerManager::Clear()
{
  mLastId = -1;
  mpCurrentLayer = nullptr;
  mDirtyBox = BoundingBox<int>();
  for (auto& entry : mLayers)
    delete entry.second;
  mLayers.clear();
  mOrder.clear();
  mPositions.clear();
}

LayerBitmap* LayerManager::CreateBitmapLayer(ColorAuc const& color)
{
  mLastId = mLastId + 1;
  const int id = mLastId;
  auto layer = std::make_unique<LayerBitmap>(mpCanvas->GetWidth(), mpCanvas->GetHeight(), id);
  layer->GetImage()->Fill(ColorAucPremul(color));
  layer->GetImage()->Update(layer->GetImage()->GetWholeBox());
  // Listeners hear about parameter changes of the current layer only.
  for (auto& entry : layer->GetParameters()) {
    Parameter* p = entry.second;
    auto relay = [this, id](Parameter* changed) { RelayLayerParameterChange(id, changed); };
    p->mOnChangeCallbacks.Add(relay);
    relay(p);
  }
  return layer.release();
}

LayerBitmap* LayerManager::AddNewBitmapLayer(ColorAuc const& color)
{
  LayerBitmap* layer = CreateBitmapLayer(color);
  AddLayer(layer, -1);
  return layer;
}

void LayerManager::RelayLayerParameterChange(int id, Parameter* pParameter)
{
  if (mpCurrentLayer && mpCurrentLayer->GetId() == id)
    mLayerParameterChangedCallbacks.Process(pParameter);
}

void LayerManager::AddLayer(Layer* pLayer, int position)
{
  BRENVIK_ASSERT(pLayer);
  const int count = GetLayersCount();
  const int id = pLayer->GetId();
  mLayers[id] = pLayer;
  mOrder.push_back(id);
  mPositions[id] = count;
  if (position != count && position >= 0)
    MoveLayer(count, position);
  SetCurrentLayer(mPositions[id]);
}

bool LayerManager::MoveLayer(int from, int to)
{
  if (from == to)
    return true;
  mCurrentLayerChangingCallbacks.Process(to);
  const int id = mOrder[static_cast<std::size_t>(from)];
  mOrder.erase(mOrder.begin() + from);
  // The layer lands before the one that was at `to`, as a row move does.
  const int insertAt = to < from ? to : to - 1;
  mOrder.insert(mOrder.begin() + insertAt, id);
  RebuildPositionMap();
  if (mpCurrentLayer && GetCurrentLayerPosition() == to)
    NotifyCurrentLayerChanged(to);
  return true;
}

void LayerManager::SetCurrentLayer(int position)
{
  Layer* layer = GetLayerAt(position);
  if (layer == mpCurrentLayer)
    return;
  mCurrentLayerChangingCallbacks.Process(position);
  mpCurrentLayer = layer;
  NotifyCurrentLayerChanged(position);
}

void LayerManager::NotifyCurrentLayerChanged(int position)
{
  mCurrentLayerChangedCallbacks.Process(position);
  if (auto* bitmap = dynamic_cast<LayerBitmap*>(mpCurrentLayer)) {
    for (auto& entry : bitmap->GetParameters())
      mLayerParameterChangedCallbacks.Process(entry.second);
  }
}

void LayerManager::RebuildPositionMap()
{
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
  return it == mLayers.end() ? nullptr : it->second;
}

void LayerManager::SetDirtyBox(BoundingBox<int> const& box)
{
  mDirtyBox = BoundingBox<int>(std::max(0, box.minX), std::max(0, box.minY), std::min(mpCanvas->GetWidth() - 1, box.maxX),
                               std::min(mpCanvas->GetHeight() - 1, box.maxY));
}

void LayerManager::SetBackgroundColor(ColorAuc const& color)
{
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
  if (callNow && mpCurrentLayer)
    f(mBackgroundColor);
}

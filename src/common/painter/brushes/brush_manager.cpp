/*
 * Keeps registered brushes in an id-ordered map plus one selected brush. Stroke calls reach the
 * selected brush only while one is selected and mEnabled is set, while the image setters reach
 * every registered brush. SelectBrush sets the pointer and the id together, then notifies
 * listeners.
 */
#include "brush_manager.h"

#include "debug_assert.h"

void BrushManager::AddBrush(BrushId::Enum id, Brush* pBrush)
{
  BRENVIK_ASSERT(pBrush);
  mBrushContainer[id] = pBrush;
}

void BrushManager::SelectBrush(BrushId::Enum id)
{
  // Reselecting the current id returns early, so listeners are not told again.
  if (id == mCurrentBrushId)
    return;
  if (id != BrushId::NONE) {
    BRENVIK_ASSERT(mBrushContainer.find(id) != mBrushContainer.end());
    mpCurrentBrush = mBrushContainer[id];
  } else {
    mpCurrentBrush = nullptr;
  }
  mCurrentBrushId = id;
  // Runs after the pointer and id are set, so a listener calling GetCurrentBrush sees the new
  // brush.
  mBrushChangedCallbacks.Process(id);
}

void BrushManager::AddBrushChangedCallback(std::function<void(BrushId::Enum)> f, bool callNow)
{
  mBrushChangedCallbacks.Add(f);
  if (callNow)
    f(mCurrentBrushId);
}

bool BrushManager::StartDrawing()
{
  if (!mpCurrentBrush)
    return false;
  if (mEnabled)
    mpCurrentBrush->StartDrawing();
  // If a brush is selected but the manager is disabled, this returns false without starting the
  // brush.
  return mEnabled;
}

void BrushManager::FinishDrawing()
{
  if (mpCurrentBrush && mEnabled)
    mpCurrentBrush->FinishDrawing();
}

void BrushManager::FinishDrawingImmediately()
{
  if (mpCurrentBrush && mEnabled)
    mpCurrentBrush->FinishDrawingImmediately();
}

void BrushManager::Update()
{
  if (mpCurrentBrush && mEnabled)
    mpCurrentBrush->Update();
}

RenderPoints* BrushManager::GenerateCursor()
{
  if (mpCurrentBrush && mShowCursor && mEnabled)
    return mpCurrentBrush->GenerateCursor();
  return nullptr;
}

void BrushManager::IncreaseBrushSize()
{
  if (mpCurrentBrush)
    mpCurrentBrush->IncreaseBrushSize();
}

void BrushManager::DecreaseBrushSize()
{
  if (mpCurrentBrush)
    mpCurrentBrush->DecreaseBrushSize();
}

void BrushManager::SetImageOneFrame(ImageOneFrame* pImageOneFrame)
{
  for (auto& entry : mBrushContainer)
    entry.second->SetImageOneFrame(pImageOneFrame);
}

void BrushManager::SetImage(Image* pImage)
{
  for (auto& entry : mBrushContainer)
    entry.second->SetImage(pImage);
}

Brush* BrushManager::GetBrush(BrushId::Enum id) const
{
  auto it = mBrushContainer.find(id);
  // Unlike operator[], find adds no entry for an unknown id.
  return it == mBrushContainer.end() ? nullptr : it->second;
}

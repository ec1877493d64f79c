#pragma once

#include <functional>
#include <map>

#include "brush.h"
#include "callbacks.h"

// The brushes by id and the selected one. Forwards the input rhythm to the
// selected brush and tells listeners when the selection changes. The brushes
// are not owned (the canvas widget creates and deletes them).
class BrushManager
{
public:
  BrushManager() = default;

  BrushManager(BrushManager const&) = delete;
  BrushManager& operator=(BrushManager const&) = delete;

  // A second brush under the same id replaces the first.
  void AddBrush(BrushId::Enum id, Brush* pBrush);
  // Selecting the selected id does nothing; any other id must be registered
  // or be NONE. Does not finish a stroke of the previous brush.
  void SelectBrush(BrushId::Enum id);
  void AddBrushChangedCallback(std::function<void(BrushId::Enum)> f, bool callNow);

  // False when no brush is selected or the manager is disabled.
  bool StartDrawing();
  void FinishDrawing();
  void FinishDrawingImmediately();
  void Update();
  RenderPoints* GenerateCursor();
  // These reach the selected brush even while the manager is disabled.
  void IncreaseBrushSize();
  void DecreaseBrushSize();

  // Applied to every registered brush, in ascending id order.
  void SetImageOneFrame(ImageOneFrame* pImageOneFrame);
  void SetImage(Image* pImage);

  Brush* GetCurrentBrush() const { return mpCurrentBrush; }
  BrushId::Enum GetCurrentBrushId() const { return mCurrentBrushId; }
  Brush* GetBrush(BrushId::Enum id) const;

  std::map<BrushId::Enum, Brush*> mBrushContainer;
  Brush* mpCurrentBrush = nullptr;
  BrushId::Enum mCurrentBrushId = BrushId::NONE;
  Callbacks<BrushId::Enum> mBrushChangedCallbacks;
  // Follows the current layer's visibility (set by the canvas widget).
  bool mEnabled = true;
  // Cleared by the canvas widget while the view is panned.
  bool mShowCursor = true;
};

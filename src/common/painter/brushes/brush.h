#pragma once

#include <functional>
#include <vector>

#include "bounding_box.h"
#include "callbacks.h"
#include "catmull_rom.h"
#include "coord2d.h"
#include "image.h"
#include "image_one_frame.h"
#include "mouse.h"

class Viewport;

// Brush ids as stored and compared; 4 is not used.
struct BrushId
{
  enum Enum
  {
    NONE = 0,
    ERASER = 1,
    FLAME = 2,
    FILL = 3,
    SIMPLE = 5
  };
};

// A brush cursor: coloured points in view (widget) coordinates.
struct RenderPoints
{
  std::vector<float> mPoints;          // x, y of each point, interleaved
  std::vector<unsigned char> mColors;  // R, G, B, A of each point, interleaved
  int mCount = 0;
};

// Base of every painting tool. It is driven in a fixed rhythm: StartDrawing on
// press, Update once per painting tick, FinishDrawing on release, IsDrawing
// polled until the stroke is over. It paints into the current layer's image
// and follows the view's scale and offset, unless a fixed scale is set for
// re-rendering a stored stroke.
//
// A view point (x, y) is the canvas point (x * mScaleInv - mOffset.x,
// y * mScaleInv - mOffset.y).
class Brush
{
public:
  using MixFunction = std::function<BoundingBox<int>(ImageOneFrame*, ImageOneFrameMixMode::Enum, bool)>;

  Brush(Mouse const* pMouse, Viewport* pViewport);
  virtual ~Brush();

  Brush(Brush const&) = delete;
  Brush& operator=(Brush const&) = delete;

  virtual void StartDrawing();
  virtual void FinishDrawing();
  virtual void FinishDrawingImmediately();
  virtual bool IsDrawing();
  // Every brush's own Update starts with Brush::Update.
  virtual void Update();
  virtual void Draw();
  virtual RenderPoints* GenerateCursor();
  virtual void IncreaseBrushSize();
  virtual void DecreaseBrushSize();

  void SetImage(Image* pImage);
  void SetImageOneFrame(ImageOneFrame* pImageOneFrame);
  void SetFixedScale(float scale);
  void ResetFixedScale();
  // A brush that never follows a view (the re-render's own) keeps this
  // offset instead of reading the viewport's.
  void SetFixedOffset(Coord2d<float> offset);
  void AddStartDrawingCallback(std::function<void()> f, bool callNow);
  void RefreshImageSize();
  void RefreshViewScale();

  Image* GetImage() const { return mpImage; }
  ImageOneFrame* GetImageOneFrame() const { return mpImageOneFrame; }
  BoundingBox<int> const& GetPaintedBox() const { return mPaintedBox; }
  float GetScale() const { return mScale; }
  float GetScaleInv() const { return mScaleInv; }
  Coord2d<float> GetOffset() const { return mOffset; }
  int GetTick() const { return mTick; }
  float GetFixedScale() const { return mFixedScale; }
  int GetWidth() const { return mWidth; }
  int GetHeight() const { return mHeight; }

protected:
  ImageOneFrame* mpImageOneFrame = nullptr;
  Mouse const* mpMouse;
  Viewport* mpViewport;
  Image* mpImage = nullptr;
  BoundingBox<int> mPaintedBox;
  RenderPoints mCursorPoints;
  float mScale = 1.0f;
  float mScaleInv = 1.0f;
  int mTick = 0;
  float mFixedScale = -1.0f;
  bool mHasFixedOffset = false;
  Coord2d<float> mFixedOffset;
  bool mDrawing = false;
  int mWidth = 0;
  int mHeight = 0;
  Coord2d<float> mOffset;

public:
  // Mixes the hit buffer onto the current layer and returns the changed box.
  // The canvas widget sets it on the flame brush only.
  MixFunction mMixImageOneFrame;

protected:
  Callbacks<> mStartDrawingCallbacks;
};

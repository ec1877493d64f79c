/*
 * Implements the base brush's stroke state and the size and view values that drawing reads. The
 * constructor, SetImage and SetImageOneFrame seed the width and height. StartDrawing opens a
 * stroke and runs its callbacks. Each Update advances the tick and then rereads the image size,
 * the scale and the offset. RefreshImageSize needs an image to be set, and RefreshViewScale needs
 * a viewport unless both a fixed scale and a fixed offset are set.
 */
#include "brush.h"

#include <utility>

#include "debug_assert.h"
#include "viewport.h"

Brush::Brush(Mouse const* pMouse, Viewport* pViewport) : mpMouse(pMouse), mpViewport(pViewport)
{
  // The re-render's own brush has no view: it fixes scale and offset and
  // takes its size from the image it paints into.
  if (!pViewport)
    return;
  const Coord2d<int> size = pViewport->GetCanvasSize();
  mWidth = size.x;
  mHeight = size.y;
}

Brush::~Brush() = default;

void Brush::StartDrawing()
{
  // Drops the previous stroke's painted box before the new stroke collects its own.
  mPaintedBox = BoundingBox<int>();
  mDrawing = true;
  mTick = 0;
  // Callbacks run after mDrawing is set, so they see an open stroke.
  mStartDrawingCallbacks.Process();
}

void Brush::FinishDrawing()
{
  mDrawing = false;
}

void Brush::FinishDrawingImmediately()
{
  mDrawing = false;
}

bool Brush::IsDrawing()
{
  return mDrawing;
}

void Brush::Update()
{
  ++mTick;
  RefreshImageSize();
  RefreshViewScale();
}

void Brush::Draw() {}

RenderPoints* Brush::GenerateCursor()
{
  return nullptr;
}

void Brush::IncreaseBrushSize() {}

void Brush::DecreaseBrushSize() {}

void Brush::SetImage(Image* pImage)
{
  mpImage = pImage;
  if (pImage) {
    mWidth = pImage->GetWidth();
    mHeight = pImage->GetHeight();
  }
}

void Brush::SetImageOneFrame(ImageOneFrame* pImageOneFrame)
{
  mpImageOneFrame = pImageOneFrame;
  if (pImageOneFrame) {
    mWidth = pImageOneFrame->GetWidth();
    mHeight = pImageOneFrame->GetHeight();
  }
}

void Brush::SetFixedScale(float scale)
{
  mFixedScale = scale;
}

void Brush::ResetFixedScale()
{
  mFixedScale = -1.0f;
}

void Brush::AddStartDrawingCallback(std::function<void()> f, bool callNow)
{
  mStartDrawingCallbacks.Add(f);
  // Unless callNow is set during a stroke, the callback first runs at the next StartDrawing.
  if (callNow && mDrawing)
    f();
}

void Brush::RefreshImageSize()
{
  BRENVIK_ASSERT(mpImage);
  mWidth = mpImage->GetWidth();
  mHeight = mpImage->GetHeight();
}

void Brush::RefreshViewScale()
{
  // Only a positive fixed scale overrides the view. The -1 from ResetFixedScale, zero, negative
  // values and not-a-number all fall back to the viewport.
  if (mFixedScale > 0.0f) {
    mScale = mFixedScale;
    mScaleInv = 1.0f / mFixedScale;
  } else {
    BRENVIK_ASSERT(mpViewport);
    mScale = mpViewport->GetScale();
    mScaleInv = mpViewport->GetScaleInv();
  }
  BRENVIK_ASSERT(mHasFixedOffset || mpViewport);
  mOffset = mHasFixedOffset ? mFixedOffset : mpViewport->GetOffset();
}

void Brush::SetFixedOffset(Coord2d<float> offset)
{
  mHasFixedOffset = true;
  mFixedOffset = offset;
}

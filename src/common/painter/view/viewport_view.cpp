// The view image: what Update re-renders of the canvas, and how the draw step
// takes the changed part of it.

#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "canvas.h"
#include "renderer.h"
#include "view_resample.h"
#include "viewport.h"

void Viewport::Update()
{
  QMutexLocker lock(&mMutex);
  // A viewport built without canvas or renderer never renders.
  if (!mpRenderer || !mpCanvas || !mpViewImage)
    return;

  const int rendererWidth = mpRenderer->GetWidth();
  const int rendererHeight = mpRenderer->GetHeight();
  if (rendererWidth != mWidth || rendererHeight != mHeight) {
    // The stored size is clamped to the view image: a larger widget differs
    // from it on every tick, yet the part drawn stays the same and needs no
    // fresh render.
    const bool drawnSizeChanged = std::min(rendererWidth, mViewWidth) != mWidth ||
                                  std::min(rendererHeight, mViewHeight) != mHeight;
    // The unclamped size is kept through the posted requests, so centring and fitting see the
    // whole drawing area; it is capped to the view image after them.
    mWidth = rendererWidth;
    mHeight = rendererHeight;
    if (drawnSizeChanged) {
      mViewChanged = true;
      mViewDirtyBox = BoundingBox<int>(0, 0, mWidth - 1, mHeight - 1);
    }
    // In brush-icon mode the canvas stays centred on each resize; the offset is in widget pixels
    // here, as CopyBrushIconRegion uses it unscaled: an 800-wide widget and a 200-wide canvas give
    // 300.
    if (mDrawingBrushIcon) {
      const Coord2d<int> c = GetCanvasSize();
      mOffsetX = static_cast<float>(mWidth - c.x) * 0.5f;
      mOffsetY = static_cast<float>(mHeight - c.y) * 0.5f;
    }
  }

  // The posted requests run after the new size is read, in this fixed order.
  mEvents.SetScale.Process();
  mEvents.SetScaleVectorPos.Process();
  mEvents.ZoomIn.Process();
  mEvents.ZoomOut.Process();
  mEvents.Center.Process();
  mEvents.FitToWindow.Process();

  mWidth = std::min(mWidth, mViewWidth);
  mHeight = std::min(mHeight, mViewHeight);

  // Scale and offset are read after the requests, so this update already renders the new view.
  const float s = mScale;
  const float offsetX = mOffsetX;
  const float offsetY = mOffsetY;
  Image* canvasImage = mpCanvas->GetImage();
  const int cw = canvasImage->GetWidth();
  const int ch = canvasImage->GetHeight();

  // While panning the whole canvas is redrawn on every update; the flag set when a pan ends is
  // honoured, and cleared, only once movement has stopped.
  mCanvasDirtyBox = mMoving ? BoundingBox<int>(0, 0, cw, ch) : canvasImage->mChangedRegion;
  if (mRedrawWholeCanvas && !mMoving) {
    mRedrawWholeCanvas = false;
    mCanvasDirtyBox = canvasImage->GetWholeBox();
  }
  if (!mCanvasDirtyBox.IsEmpty()) {
    // To scaled pixels: the first pixel truncated, the extent rounded up.
    BoundingBox<int>& b = mCanvasDirtyBox;
    // Scale 0.5 turns canvas columns 10..19 into x0 5 and extent ceil(10 * 0.5 - 1) = 4, so scaled
    // columns 5..9.
    const int x0 = static_cast<int>(static_cast<float>(b.minX) * s);
    const int y0 = static_cast<int>(static_cast<float>(b.minY) * s);
    const float ex = std::ceil(static_cast<float>(b.maxX - b.minX + 1) * s - 1.0f);
    const float ey = std::ceil(static_cast<float>(b.maxY - b.minY + 1) * s - 1.0f);
    b = BoundingBox<int>(x0, y0, static_cast<int>(static_cast<double>(x0) + static_cast<double>(ex)),
                         static_cast<int>(static_cast<double>(y0) + static_cast<double>(ey)));
  }
  // Runs after the conversion because ClearView replaces mCanvasDirtyBox with the whole canvas
  // already in scaled pixels; before it, that box would be scaled a second time.
  if (mViewChanged) {
    mViewChanged = false;
    ClearView(mViewDirtyBox);
    mViewDirtyBox = BoundingBox<int>();
  }
  if (!mCanvasDirtyBox.IsEmpty()) {
    if (mDrawingBrushIcon)
      CopyBrushIconRegion(offsetX, offsetY);
    else
      RenderCanvasDirtyBox(s, offsetX, offsetY);
  }

  // The canvas's changed region is consumed here, so the next update renders only what changes
  // after it.
  mCanvasDirtyBox = BoundingBox<int>();
  canvasImage->mChanged = false;
  canvasImage->mChangedRegion = BoundingBox<int>();
}

void Viewport::RenderCanvasDirtyBox(float s, float offsetX, float offsetY)
{
  Image const& canvas = *mpCanvas->GetImage();
  // Adding ox and oy moves the box from scaled to widget pixels: ox -500 and scaled columns
  // 600..700 give 98..202 with the margin.
  const int ox = static_cast<int>(offsetX * s);
  const int oy = static_cast<int>(offsetY * s);
  // To widget pixels, with a margin of 2 for the filter's reach. In 64 bits:
  // far pans put the offset a long way off.
  const BoundingBox<int>& b = mCanvasDirtyBox;
  const long long margin = 2;
  const BoundingBox<int> box(static_cast<int>(std::max<long long>(0, static_cast<long long>(ox) + b.minX - margin)),
                             static_cast<int>(std::max<long long>(0, static_cast<long long>(oy) + b.minY - margin)),
                             static_cast<int>(std::min<long long>(mWidth - 1, static_cast<long long>(ox) + b.maxX + margin)),
                             static_cast<int>(std::min<long long>(mHeight - 1, static_cast<long long>(oy) + b.maxY + margin)));
  // From here the box is in widget pixels.
  mCanvasDirtyBox = box;

  const BoundingBox<int> window = ResampleWindow(box, ox, oy, canvas.GetWidth(), canvas.GetHeight(), s);
  if (window.IsEmpty())
    return;
  // At scale 1 pixels are copied; panning or magnifying samples the nearest pixel, and only a
  // reduced view at rest is filtered.
  if (s == 1.0f)
    CopyVisibleRegion(*mpViewImage, canvas, window, ox, oy);
  else if (mMoving || s > 1.0f)
    ScaleVisibleRegionNearest(*mpViewImage, canvas, window, ox, oy, mScaleInv);
  else
    ScaleVisibleRegionFiltered(*mpViewImage, canvas, window, ox, oy, mScaleInv);
  mpViewImage->Update(window);
}

void Viewport::CopyBrushIconRegion(float offsetX, float offsetY)
{
  Image const* canvas = mpCanvas->GetImage();
  // Brush-icon mode draws the canvas at 1:1: a 60-wide widget, a 100-wide canvas and ox -20 give
  // widget columns 0..59 taken from canvas column 20 on.
  const int ox = static_cast<int>(offsetX);
  const int oy = static_cast<int>(offsetY);
  const BoundingBox<int> box(
    std::max(0, ox), std::max(0, oy),
    std::min(mWidth - 1, static_cast<int>(static_cast<float>(canvas->GetWidth()) + offsetX - 1.0f)),
    std::min(mHeight - 1, static_cast<int>(static_cast<float>(canvas->GetHeight()) + offsetY - 1.0f)));
  if (box.IsEmpty())
    return;
  mpViewImage->CopyFrom(canvas, Coord2d<int>(std::max(0, -ox), std::max(0, -oy)), box);
  mpViewImage->Update(box);
}

void Viewport::ClearView(BoundingBox<int> box)
{
  if (box.IsEmpty()) {
    // An empty box stands for the drawn area, capped at the view image.
    box = BoundingBox<int>(0, 0, std::min(mWidth, mViewWidth) - 1, std::min(mHeight, mViewHeight) - 1);
  } else {
    box.minX = std::max(box.minX, 0);
    box.minY = std::max(box.minY, 0);
    box.maxX = std::min(box.maxX, mViewWidth - 1);
    box.maxY = std::min(box.maxY, mViewHeight - 1);
  }
  // The whole view image is reset from the background image, which must hold as many pixels; the
  // canvas is drawn back over it later in the same update.
  std::memcpy(static_cast<void*>(mpViewImage->mpPixels.get()), mpBackgroundImage->mpPixels.get(),
              static_cast<size_t>(mpViewImage->GetPixelsCount()) * sizeof(ColorAucPremul));
  mpViewImage->Update(box);
  // The whole canvas, in scaled pixels, is rendered again in this update.
  const Coord2d<int> c = GetCanvasSize();
  mCanvasDirtyBox = BoundingBox<int>(0, 0, static_cast<int>(static_cast<float>(c.x) * mScale),
                                     static_cast<int>(static_cast<float>(c.y) * mScale));
}

void Viewport::InvalidateView(BoundingBox<int> box)
{
  QMutexLocker lock(&mMutex);
  mViewChanged = true;
  // mViewChanged is set even before the size is known; the dirty box then stays empty, which
  // ClearView reads as the whole drawn area.
  if (mWidth == 0 || mHeight == 0)
    return;
  if (box.IsEmpty())
    box = BoundingBox<int>(0, 0, mWidth - 1, mHeight - 1);
  // Boxes from several calls before one update are united.
  mViewDirtyBox.Unite(box);
}

bool Viewport::TakeViewChanges(std::function<void(Image const& view, BoundingBox<int> const& region)> const& upload)
{
  QMutexLocker lock(&mMutex);
  if (!mpViewImage || !mpViewImage->mChanged)
    return false;
  upload(*mpViewImage, mpViewImage->mChangedRegion);
  mpViewImage->mChanged = false;
  mpViewImage->mChangedRegion = BoundingBox<int>();
  return true;
}

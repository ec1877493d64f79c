/*
 * Keeps the view's scale and its offset in canvas units, so that a canvas point appears at (point
 * + offset) * scale in widget pixels. The scale is normally one step of a fixed descending table.
 * UI requests (SetScale, zoom, Center, FitToWindow) are posted under the mutex as events whose
 * _Process bodies run later, and a step change re-derives the offset from the previous step before
 * clamping it. Move and SetScaleAndOffset change the state at once. Brush icon mode pins the view
 * to the 100 % step, centred, and puts back the offset and scale saved before it when it ends.
 */
#include "viewport.h"

#include <QMutexLocker>

#include <algorithm>
#include <iterator>

#include "canvas.h"
#include "debug_assert.h"
#include "renderer.h"

namespace
{
// The table is descending, so a lower index zooms in further, and ZoomIn moves toward index 0.
const float kScaleSteps[Viewport::kScaleStepsCount] = {8.0f,  4.0f,  2.0f,  1.5f,  1.0f, 0.7f,
                                                       0.5f,  0.35f, 0.25f, 0.15f, 0.1f, 0.05f};
const ColorAucPremul kBackgroundColor(110, 110, 110, 255);
} // namespace

Viewport::Viewport() : mScaleVector(std::begin(kScaleSteps), std::end(kScaleSteps)) {}

Viewport::Viewport(Canvas* canvas, Renderer* renderer)
  : mpCanvas(canvas), mpRenderer(renderer), mScaleVector(std::begin(kScaleSteps), std::end(kScaleSteps))
{
  BRENVIK_ASSERT(canvas && renderer);
  // Everything starts at zero; the first scale is then applied as any other.
  mScale = 0.0f;
  mScaleInv = 0.0f;
  mScaleVectorPos = 0;
  mScaleVectorPosPrev = 0;

  mWidth = renderer->GetWidth();
  mHeight = renderer->GetHeight();
  mMaxTextureSize = renderer->GetMaxTextureSize();
  mViewWidth = ViewSizeFor(renderer->GetScreenWidth(), mMaxTextureSize);
  mViewHeight = ViewSizeFor(renderer->GetScreenHeight(), mMaxTextureSize);
  // The widget area is capped by the view image size.
  mWidth = std::min(mWidth, mViewWidth);
  mHeight = std::min(mHeight, mViewHeight);
  mViewDirtyBox = BoundingBox<int>(0, 0, mWidth - 1, mHeight - 1);
  mpViewImage = std::make_unique<Image>(mViewWidth, mViewHeight);
  mBackgroundColor = kBackgroundColor;
  mpBackgroundImage = std::make_unique<Image>(mViewWidth, mViewHeight);
  mpBackgroundImage->Fill(mBackgroundColor);
  mpBackgroundImage->Update(mpBackgroundImage->GetWholeBox());

  mViewChanged = true;
  SetScale_Process(1.0f);
  // Making Prev equal means the first centre-keeping zoom starts from this step.
  mScaleVectorPosPrev = mScaleVectorPos;
  LoadSafeBoundarySettings();
}

Viewport::~Viewport() = default;

int Viewport::ViewSizeFor(int screenSize, int maxTextureSize)
{
  // The size is rounded above to the next multiple of 256, with a floor of 1024. A 1920 screen
  // gives 2048 and a 512 screen gives 1024.
  int size = (screenSize / 256 + 1) * 256;
  size = std::max(size, 1024);
  // Without a GL context the driver reports nothing; then there is no limit.
  if (maxTextureSize > 0)
    size = std::min(size, maxTextureSize);
  return size;
}

Coord2d<int> Viewport::GetCanvasSize() const
{
  // Without a canvas, the size comes from SetCanvasSize.
  if (mpCanvas)
    return Coord2d<int>(mpCanvas->GetWidth(), mpCanvas->GetHeight());
  return Coord2d<int>(mCanvasWidth, mCanvasHeight);
}

int Viewport::GetSafeBoundary() const
{
  return mpCanvas ? mpCanvas->mSafeBoundary : 0;
}

int Viewport::FindScaleVectorPos(float x) const
{
  const int n = static_cast<int>(mScaleVector.size());
  // The method returns the step whose two neighbours strictly bracket x. For x = 3 that is index 1
  // (4.0), and for x = 1.0 it is index 4.
  if (x > mScaleVector[1])
    return 0;
  if (x < mScaleVector[n - 2])
    return n - 1;
  for (int i = 1; i <= n - 2; ++i)
    if (mScaleVector[i - 1] > x && x > mScaleVector[i + 1])
      return i;
  return 0;
}

// Posted operations. Posts take the mutex: the stroke-repaint thread may be
// running the events inside Update.

void Viewport::SetScale(float scale)
{
  QMutexLocker lock(&mMutex);
  mEvents.SetScale.Set([this, scale] { SetScale_Process(scale); });
}

void Viewport::SetScaleVectorPos(int index)
{
  QMutexLocker lock(&mMutex);
  mEvents.SetScaleVectorPos.Set([this, index] { SetScaleVectorPos_Process(index); });
}

void Viewport::ZoomIn()
{
  QMutexLocker lock(&mMutex);
  mEvents.ZoomIn.Set([this] { ZoomIn_Process(); });
}

void Viewport::ZoomOut()
{
  QMutexLocker lock(&mMutex);
  mEvents.ZoomOut.Set([this] { ZoomOut_Process(); });
}

void Viewport::Center()
{
  QMutexLocker lock(&mMutex);
  mEvents.Center.Set([this] { UpdateOffset(true); });
}

void Viewport::FitToWindow()
{
  QMutexLocker lock(&mMutex);
  mEvents.FitToWindow.Set([this] { FitToWindow_Process(); });
}

void Viewport::ZoomBySteps(int steps)
{
  QMutexLocker lock(&mMutex);
  // Steps from several calls before the events run add up, and SetScaleVectorPos_Process folds
  // them in.
  mPendingSteps += steps;
  SetScaleVectorPos(mScaleVectorPos);
}

void Viewport::Resize(int /*width*/, int /*height*/)
{
  // The size arguments are ignored and mWidth and mHeight stay as they are.
  Center();
}

void Viewport::Zoom100()
{
  SetScale(1.0f);
}

// Bodies of the posted operations; they run inside Update.

void Viewport::SetScale_Process(float x)
{
  SetScaleVectorPos_Process(FindScaleVectorPos(mDrawingBrushIcon ? 1.0f : x));
}

void Viewport::SetScaleVectorPos_Process(int index)
{
  // From step 4 with -2 pending, the index becomes 2 (scale 2.0) and is then clamped to the table.
  if (mPendingSteps != 0) {
    index += mPendingSteps;
    mPendingSteps = 0;
  }
  index = std::clamp(index, 0, static_cast<int>(mScaleVector.size()) - 1);
  if (mDrawingBrushIcon && index != kScaleIndexOf100)
    return;
  if (index == mScaleVectorPos)
    return;
  InvalidateView(BoundingBox<int>());
  // UpdateOffset reads the previous step to keep the widget centre fixed.
  mScaleVectorPosPrev = mScaleVectorPos;
  mScaleVectorPos = index;
  ApplyScale();
}

void Viewport::ApplyScale()
{
  mScale = mScaleVector[mScaleVectorPos];
  mScaleInv = 1.0f / mScale;
  mViewChanged = true;
  UpdateOffset(false);
  mScaleChangedCallbacks.Process(mScale);
}

void Viewport::ZoomIn_Process()
{
  if (mDrawingBrushIcon)
    return;
  if (mScaleVectorPos > 0) {
    // Zooming in goes through pending steps, so it adds to any ZoomBySteps still waiting.
    mPendingSteps -= 1;
    SetScaleVectorPos_Process(mScaleVectorPos);
  }
}

void Viewport::ZoomOut_Process()
{
  if (mDrawingBrushIcon)
    return;
  if (mScaleVectorPos < static_cast<int>(mScaleVector.size()) - 1) {
    mPendingSteps += 1;
    SetScaleVectorPos_Process(mScaleVectorPos);
  }
}

void Viewport::CenterAxes()
{
  const Coord2d<int> c = GetCanvasSize();
  const float s = mScale;
  const float w = static_cast<float>(mWidth);
  const float h = static_cast<float>(mHeight);
  // An axis is centred only where the canvas is smaller than the widget. With width 1000, scale
  // 0.5 and a 1000-pixel canvas, the offset is 500, so the canvas spans widget x 250 to 750.
  if (w > s * static_cast<float>(c.x))
    mOffsetX = (w / s - static_cast<float>(c.x)) * 0.5f;
  if (h > s * static_cast<float>(c.y))
    mOffsetY = (h / s - static_cast<float>(c.y)) * 0.5f;
}

void Viewport::UpdateOffset(bool center)
{
  // p must be read before Prev is overwritten below.
  const float p = mScaleVector[mScaleVectorPosPrev];
  const Coord2d<int> c = GetCanvasSize();
  const float s = mScale;
  if (mDrawingBrushIcon) {
    mOffsetX = (static_cast<float>(mWidth) / s - static_cast<float>(c.x)) * 0.5f;
    mOffsetY = (static_cast<float>(mHeight) / s - static_cast<float>(c.y)) * 0.5f;
    return;
  }
  mScaleVectorPosPrev = mScaleVectorPos;
  if (center) {
    CenterAxes();
  } else if (static_cast<double>(mWidth) / 2.5 >= static_cast<double>(s) * c.x &&
             static_cast<double>(mHeight) / 2.5 >= static_cast<double>(s) * c.y) {
    CenterAxes();
  } else {
    // Keep the canvas point under the widget centre where it is.
    const float cx = static_cast<float>(mWidth / 2);
    const float cy = static_cast<float>(mHeight / 2);
    mOffsetX = cx / s - (cx / p - mOffsetX);
    mOffsetY = cy / s - (cy / p - mOffsetY);
  }
  ClampOffset();
}

namespace
{
// The canvas's near edge never right of 75 % of the widget, its far edge never
// left of 25 %, border included.
float ClampAxis(float offset, float scale, int canvasSize, int widgetSize)
{
  // a is the far edge of the canvas in widget pixels.
  const float a = scale * static_cast<float>(canvasSize) + offset * scale;
  const double w = static_cast<double>(widgetSize);
  // With a widget 1000 wide at scale 1, an offset of 800 is pulled back to 750.
  if (static_cast<double>(offset * scale) > 0.75 * w)
    offset = 0.75f * static_cast<float>(widgetSize) / scale;
  // A 400-wide canvas at scale 1 gets offset -150, which puts its far edge at 250.
  if (0.25 * w > static_cast<double>(a))
    offset = (0.25f * static_cast<float>(widgetSize) - scale * static_cast<float>(canvasSize)) / scale;
  return offset;
}
} // namespace

void Viewport::ClampOffset()
{
  const Coord2d<int> c = GetCanvasSize();
  mOffsetX = ClampAxis(mOffsetX, mScale, c.x, mWidth);
  mOffsetY = ClampAxis(mOffsetY, mScale, c.y, mHeight);
}

void Viewport::FitToWindow_Process()
{
  const Coord2d<int> c = GetCanvasSize();
  const int b = GetSafeBoundary();
  const float w = static_cast<float>(mWidth);
  const float h = static_cast<float>(mHeight);
  const int last = static_cast<int>(mScaleVector.size()) - 1;
  // The search only goes from 100 % downward, so fitting never enlarges past 100 %. A 1800x1200
  // canvas in a 1000x800 widget with no boundary first fits at 0.5.
  for (int i = kScaleIndexOf100; i <= last; ++i) {
    const float s = mScaleVector[i];
    mScale = s;
    mScaleInv = 1.0f / s;
    const bool fits = w > static_cast<float>(c.x - 2 * b) * s && h > static_cast<float>(c.y - 2 * b) * s;
    // A canvas too large for every step takes the smallest one, centred, so
    // that scale and step always agree.
    if (fits || i == last) {
      if (i != mScaleVectorPos) {
        mScaleVectorPos = i;
        mScaleVectorPosPrev = i;
        mViewChanged = true;
      }
      // The picture is centred without ClampOffset. In the example above, the offset is 100, a
      // 50-pixel margin on screen.
      mOffsetX = (w - static_cast<float>(c.x) * s) * 0.5f / s;
      mOffsetY = (h - static_cast<float>(c.y) * s) * 0.5f / s;
      break;
    }
  }
  mViewChanged = true;
  mScaleChangedCallbacks.Process(mScale);
}

// Immediate operations.

void Viewport::Move(int x, int y, int prevX, int prevY)
{
  QMutexLocker lock(&mMutex);
  const Coord2d<int> c = GetCanvasSize();
  // The drag is in widget pixels, so dividing by the scale turns 10 pixels at scale 2 into 5
  // canvas units.
  mOffsetX += static_cast<float>(x - prevX) / mScale;
  mOffsetX = ClampAxis(mOffsetX, mScale, c.x, mWidth);
  mOffsetY += static_cast<float>(y - prevY) / mScale;
  mOffsetY = ClampAxis(mOffsetY, mScale, c.y, mHeight);
  mViewChanged = true;
}

void Viewport::StartMoving()
{
  {
    QMutexLocker lock(&mMutex);
    // The inner scope releases the mutex before the callbacks run.
    mMoving = true;
  }
  mMovingChangedCallbacks.Process();
}

void Viewport::EndMoving()
{
  {
    QMutexLocker lock(&mMutex);
    mMoving = false;
    // The next update redraws the whole visible canvas with the filter. The
    // canvas image's changed region is not ours to write here: a re-render
    // pass may be uniting into it.
    mRedrawWholeCanvas = true;
  }
  mMovingChangedCallbacks.Process();
}

void Viewport::SetIsDrawingBrushIcon(bool on)
{
  QMutexLocker lock(&mMutex);
  if (on == mDrawingBrushIcon)
    return;
  mDrawingBrushIcon = on;
  mViewChanged = true;
  if (on) {
    // The saved offset is truncated to int.
    mBeforeBrushIcon.offsetX = static_cast<int>(mOffsetX);
    mBeforeBrushIcon.offsetY = static_cast<int>(mOffsetY);
    mBeforeBrushIcon.scale = mScale;
    mBeforeBrushIcon.filled = true;
    mOffsetX = static_cast<float>(mWidth / 2 - 128);
    mOffsetY = static_cast<float>(mHeight / 2 - 128);
    SetScale(1.0f);
  } else if (mBeforeBrushIcon.filled) {
    mOffsetX = static_cast<float>(mBeforeBrushIcon.offsetX);
    mOffsetY = static_cast<float>(mBeforeBrushIcon.offsetY);
    SetScale(mBeforeBrushIcon.scale);
  }
}

void Viewport::SetCanvas(Canvas* canvas)
{
  QMutexLocker lock(&mMutex);
  mpCanvas = canvas;
}

// The new callback is called outside the lock, with the current value.
void Viewport::AddScaleChangedCallback(std::function<void(float)> callback, bool callNow)
{
  {
    QMutexLocker lock(&mMutex);
    mScaleChangedCallbacks.Add(callback);
  }
  if (callNow)
    callback(mScale);
}

void Viewport::AddSafeBoundaryVisibleCallback(std::function<void(bool)> callback, bool callNow)
{
  {
    QMutexLocker lock(&mMutex);
    mSafeBoundaryVisibleCallbacks.Add(callback);
  }
  if (callNow)
    callback(mSafeBoundaryVisible);
}

void Viewport::AddMovingChangedCallback(std::function<void()> callback, bool callNow)
{
  {
    QMutexLocker lock(&mMutex);
    mMovingChangedCallbacks.Add(callback);
  }
  if (callNow)
    callback();
}

// The table step is bypassed: mScaleVectorPos, mViewChanged and the callbacks are left as they
// are.
void Viewport::SetScaleAndOffset(float scale, Coord2d<float> offset)
{
  BRENVIK_ASSERT(scale > 0.0f);
  QMutexLocker lock(&mMutex);
  mScale = scale;
  mScaleInv = 1.0f / scale;
  mOffsetX = offset.x;
  mOffsetY = offset.y;
}

void Viewport::SetCanvasSize(int width, int height)
{
  BRENVIK_ASSERT(width >= 0 && height >= 0);
  // These values are read only while no canvas is set, and no lock is taken.
  mCanvasWidth = width;
  mCanvasHeight = height;
}

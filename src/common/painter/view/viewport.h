#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QColor>

#include "bounding_box.h"
#include "callbacks.h"
#include "color_a.h"
#include "coord2d.h"
#include "delayed_events.h"
#include "image.h"
#include "qmutex_log.h"

class Canvas;
class QPainter;
class Renderer;

// The view of the canvas in the canvas widget: one uniform scale (widget pixels
// per canvas pixel), always one of twelve zoom steps, and an offset in canvas
// pixels, so that
//   widget = (canvas + offset) * scale,   canvas = widget * inverse scale - offset.
// The brushes copy scale, inverse scale and offset every tick.
//
// Zoom, fit and centre requests are posted and applied at the next Update,
// together with the re-render of the view image: the visible canvas in widget
// pixels over an opaque grey background, which the draw step uploads to the
// canvas texture. Update runs on the painting tick and on the stroke-repaint
// thread; "ViewportMutex" serialises it with the posts, the immediate
// operations of the GUI thread and the taking of the view's changed region.
class Viewport
{
public:
  // The posted operations, one single slot each; a newer post replaces a
  // pending one.
  struct Events
  {
    DelayedEvent SetScaleVectorPos{std::string()};
    DelayedEvent SetScale{std::string()};
    DelayedEvent ZoomIn{std::string()};
    DelayedEvent ZoomOut{std::string()};
    DelayedEvent Center{std::string()};
    DelayedEvent FitToWindow{std::string()};
  };

  static constexpr int kScaleStepsCount = 12;
  static constexpr int kScaleIndexOf100 = 4;
  // The smallest and the largest zoom step.
  static constexpr float kScaleMin = 0.05f;
  static constexpr float kScaleMax = 8.0f;

  // Views the canvas in the renderer's drawing area. The view image is sized
  // once from the screen; throws std::bad_alloc when it cannot be allocated.
  // Neither pointer is owned.
  Viewport(Canvas* canvas, Renderer* renderer);
  // A viewport without canvas or renderer: it shows nothing, and the brushes'
  // tests and the off-screen tools set its scale, offset and canvas size with
  // SetScaleAndOffset and SetCanvasSize.
  Viewport();
  virtual ~Viewport();

  Viewport(Viewport const&) = delete;
  Viewport& operator=(Viewport const&) = delete;

  // Posted; they act at the next Update.
  void SetScale(float scale);
  void SetScaleVectorPos(int index);
  void ZoomIn();
  void ZoomOut();
  void Center();
  void FitToWindow();
  // Positive steps zoom out; several calls before an update add up.
  void ZoomBySteps(int steps);
  // Re-centres at the next update, which reads the new size from the renderer.
  void Resize(int width, int height);
  void Zoom100();

  // Immediate, GUI thread. Move pans by a pointer movement in widget pixels.
  void Move(int x, int y, int prevX, int prevY);
  void StartMoving();
  void EndMoving();
  void SetIsDrawingBrushIcon(bool on);
  void SetCanvas(Canvas* canvas);

  void AddScaleChangedCallback(std::function<void(float)> callback, bool callNow);
  void AddSafeBoundaryVisibleCallback(std::function<void(bool)> callback, bool callNow);
  void AddMovingChangedCallback(std::function<void()> callback, bool callNow);

  // Runs the posted requests, then re-renders the changed part of the view
  // image. Holds "ViewportMutex" throughout.
  void Update();
  // Marks the box of the view (widget pixels) for clearing at the next update;
  // the empty box stands for the whole widget.
  void InvalidateView(BoundingBox<int> box);

  // Under "ViewportMutex": when the view image has changed, hands it with its
  // changed region to upload, then clears the region; returns whether it did.
  // A throw from upload leaves the region for the next frame.
  bool TakeViewChanges(std::function<void(Image const& view, BoundingBox<int> const& region)> const& upload);

  void SetSafeBoundaryVisible(bool visible);
  bool IsSafeBoundaryVisible() const { return mSafeBoundaryVisible; }
  // Colour, opacity and visibility of the overlay from the settings group
  // "safe_boundary".
  void LoadSafeBoundarySettings();
  void LoadSettings() { LoadSafeBoundarySettings(); }
  // The border outside the safe box covered by bands, and the safe box
  // outlined; a hidden overlay paints the bands in the background grey.
  void DrawSafeBoundary(QPainter* painter);
  QColor GetSafeBoundaryColor() const { return mSafeBoundaryColor; }
  ColorAucPremul GetBackgroundColor() const { return mBackgroundColor; }

  float GetScale() const { return mScale; }
  float GetScaleInv() const { return mScaleInv; }
  Coord2d<float> GetOffset() const { return Coord2d<float>(mOffsetX, mOffsetY); }
  std::vector<float> const& GetScaleVector() const { return mScaleVector; }
  int GetScaleVectorPos() const { return mScaleVectorPos; }
  bool IsMoving() const { return mMoving; }
  bool IsDrawingBrushIcon() const { return mDrawingBrushIcon; }
  Canvas* GetCanvas() const { return mpCanvas; }
  // Width and height of the canvas shown (border included).
  Coord2d<int> GetCanvasSize() const;
  int GetSafeBoundary() const;
  // The visible region at view scale; null without a renderer.
  Image* GetViewImage() const { return mpViewImage.get(); }
  int GetViewWidth() const { return mViewWidth; }
  int GetViewHeight() const { return mViewHeight; }
  // The drawing area as last read from the renderer, never beyond the view
  // image.
  int GetWidgetWidth() const { return mWidth; }
  int GetWidgetHeight() const { return mHeight; }
  QMutexLog& GetMutex() const { return mMutex; }

  // The index of the zoom step a scale selects: an exact step selects itself,
  // a value between two steps the larger one, except that values above 4
  // select 8 and values below 0.1 select 0.05.
  int FindScaleVectorPos(float x) const;

  // The view image's side for a screen side: the next multiple of 256 above
  // it, at least 1024, at most the largest texture (when that is known).
  static int ViewSizeFor(int screenSize, int maxTextureSize);

  // For a viewport without canvas or renderer (see the default constructor).
  void SetScaleAndOffset(float scale, Coord2d<float> offset);
  void SetCanvasSize(int width, int height);

protected:
  void SetScale_Process(float x);
  void SetScaleVectorPos_Process(int index);
  void ZoomIn_Process();
  void ZoomOut_Process();
  void FitToWindow_Process();
  void ApplyScale();
  void UpdateOffset(bool center);
  void CenterAxes();
  void ClampOffset();

  void ClearView(BoundingBox<int> box);
  void RenderCanvasDirtyBox(float scale, float offsetX, float offsetY);
  void CopyBrushIconRegion(float offsetX, float offsetY);

  std::unique_ptr<Image> mpViewImage;
  std::unique_ptr<Image> mpBackgroundImage;
  Canvas* mpCanvas = nullptr;
  Renderer* mpRenderer = nullptr;
  int mViewWidth = 0;
  int mViewHeight = 0;
  int mMaxTextureSize = 0;
  // W and H of the drawing area.
  int mWidth = 0;
  int mHeight = 0;
  float mOffsetX = 0.0f;
  float mOffsetY = 0.0f;
  // Within one update: what to re-render, in canvas, then scaled, then widget
  // pixels.
  BoundingBox<int> mCanvasDirtyBox;
  bool mMoving = false;
  // A pan ended: the next update redraws the whole canvas; guarded by mMutex.
  bool mRedrawWholeCanvas = false;
  bool mViewChanged = false;
  // Widget pixels to clear to the background at the next update.
  BoundingBox<int> mViewDirtyBox;
  bool mDrawingBrushIcon = false;
  float mScale = 1.0f;
  float mScaleInv = 1.0f;
  std::vector<float> mScaleVector;
  int mScaleVectorPos = kScaleIndexOf100;
  int mScaleVectorPosPrev = kScaleIndexOf100;
  // Zoom steps asked for but not applied yet.
  int mPendingSteps = 0;
  Callbacks<float> mScaleChangedCallbacks;
  Callbacks<> mMovingChangedCallbacks;
  Callbacks<bool> mSafeBoundaryVisibleCallbacks;
  bool mSafeBoundaryVisible = false;
  QColor mSafeBoundaryColor;
  ColorAucPremul mBackgroundColor;
  mutable QMutexLog mMutex{QStringLiteral("ViewportMutex"), QMutex::Recursive};
  Events mEvents;

  // The view before brush-icon mode, put back when the mode ends.
  struct SavedView
  {
    int offsetX = 0;
    int offsetY = 0;
    float scale = 1.0f;
    bool filled = false;
  } mBeforeBrushIcon;

  // Canvas size of a viewport without canvas.
  int mCanvasWidth = 0;
  int mCanvasHeight = 0;
};

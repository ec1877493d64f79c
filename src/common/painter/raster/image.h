#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <memory>

#include "bounding_box.h"
#include "callbacks.h"
#include "color_a.h"
#include "coord2d.h"
#include "debug_assert.h"
#include "image_one_frame_iterator.h"

// Frees an image's pixel block. The block comes from the ordinary operator
// new[] (a failure is the usual std::bad_alloc that memory relief answers),
// a little larger than the pixels so that they can start on a cache line; the
// deleter keeps where it starts.
struct ImagePixelsDeleter
{
  void* mpBlock = nullptr;
  void operator()(ColorAucPremul*) const { ::operator delete[](mpBlock); }
};

// The raster everything is painted on: premultiplied RGBA, one byte per
// channel, row after row from the top. It tracks the region changed since its
// consumer last looked and tells listeners about each reported change.
//
// Painting operations never report damage themselves: the caller unites what
// it touched and calls Update once with that box. The damage fields are read
// and cleared directly by whoever consumes them.
class Image
{
public:
  using UpdateCallbacks = Callbacks<BoundingBox<int> const&>;

  Image() = default;
  Image(int width, int height);
  ~Image();

  Image(Image const&) = delete;
  Image& operator=(Image const&) = delete;

  // Resizes to width x height zeroed pixels and reports the whole image as
  // changed. Throws std::bad_alloc for a negative or oversized pixel count or
  // when the allocation fails; the image then keeps its old pixels and sizes.
  void Init(int width, int height);
  void Release();
  // Exchanges pixels and sizes with the other image; listeners, opacity and
  // the changed flag stay with each, and both forget their changed region,
  // which may not fit the new size. Report the change with Update.
  void SwapPixels(Image& other) noexcept;

  int GetWidth() const { return mWidth; }
  int GetHeight() const { return mHeight; }
  int GetPixelsCount() const { return mPixelsCount; }

  ColorAucPremul* GetPixels()
  {
    BRENVIK_ASSERT(mpPixels);
    return mpPixels.get();
  }
  ColorAucPremul const* GetPixels() const
  {
    BRENVIK_ASSERT(mpPixels);
    return mpPixels.get();
  }

  int Coords2ArrayIndex(int x, int y) const
  {
    BRENVIK_ASSERT(x >= 0 && y >= 0 && x < GetWidth() && y < GetHeight());
    return x + y * mWidth;
  }
  ColorAucPremul& GetPixel(int x, int y) { return mpPixels[Coords2ArrayIndex(x, y)]; }
  ColorAucPremul const& GetPixel(int x, int y) const { return mpPixels[Coords2ArrayIndex(x, y)]; }
  ColorAucPremul& GetPixelByIndex(int idx)
  {
    BRENVIK_ASSERT(idx >= 0 && idx < GetPixelsCount());
    return mpPixels[idx];
  }
  ColorAucPremul const& GetPixelByIndex(int idx) const
  {
    BRENVIK_ASSERT(idx >= 0 && idx < GetPixelsCount());
    return mpPixels[idx];
  }

  BoundingBox<int> GetWholeBox() const { return BoundingBox<int>(0, 0, mWidth - 1, mHeight - 1); }

  void Update(BoundingBox<int> const& bbox);
  void AddUpdateCallback(UpdateCallbacks::Function callback, bool callNow);
  void CopyUpdateCallbacksTo(Image& other) const;

  void Fill(ColorAucPremul const& color);
  void FillChessboard(int cellSize, ColorAucPremul const& colorA, ColorAucPremul const& colorB);
  void DrawLine(int x0, int y0, int x1, int y1, ColorAucPremul const& color);
  void DrawRect(int x, int y, int width, int height, ColorAucPremul const& color);
  void FillRect(int x, int y, int width, int height, ColorAucPremul const& color);

  // The pixels the touched-pixel list names, at the same indices.
  void CopyFrom(Image const* pImg, ImageOneFrame_PixelsIndicesIterator itIdx);
  void CopyFrom(Image const* pImg, BoundingBox<int> bbox);
  void CopyFrom(Image const* pImg, Coord2d<int> posFrom, BoundingBox<int> bboxTo);

  bool IsEmpty() const;
  void PremultiplyAlpha();
  void UnpremultiplyAlpha();

  // Pixel arrays start on a cache line, so the blend kernels' vector loads
  // and stores never straddle two lines.
  static constexpr std::size_t PIXELS_ALIGNMENT = 64;
  using PixelsDeleter = ImagePixelsDeleter;

  // Fields read and written directly by the layers, the viewport and the draw
  // step (they consume and clear the damage).
  std::unique_ptr<ColorAucPremul[], PixelsDeleter> mpPixels;
  int mPixelsCount = 0;
  int mWidth = 0;
  int mHeight = 0;
  bool mChanged = false;
  BoundingBox<int> mChangedRegion;
  float mOpacity = 1.0f;
  ColorAucPremul mFillColor;
  UpdateCallbacks mUpdateCallbacks;
};

std::ostream& operator<<(std::ostream& os, Image const& img);

/*
 * Owns and edits the premultiplied pixel array behind Image: allocation on a 64-byte boundary,
 * fills, simple drawing, copies between images, alpha conversion and a text dump. Init replaces
 * the pixels and reports the whole image through Update. Update unites a box into the changed
 * region, sets the changed flag and runs the listeners. The drawing and copy methods only write
 * pixels, so callers report what they touched through Update afterwards.
 */
#include "image.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <memory>
#include <new>
#include <ostream>
#include <type_traits>
#include <utility>

#include "allocation_check.h"
#include "huge_pages.h"

Image::Image(int width, int height)
{
  Init(width, height);
}

Image::~Image()
{
  // Listeners go first: none of them may run against freed pixels.
  mUpdateCallbacks.Clear();
  mpPixels.reset();
}

void Image::Init(int width, int height)
{
  // The count in 64 bits: width x height of two ints may not fit in one.
  const int64_t count = static_cast<int64_t>(width) * static_cast<int64_t>(height);
  // For example, 50000 x 50000 is 2.5 billion pixels, over INT_MAX, and is refused before anything
  // is allocated.
  if (width < 0 || height < 0 || count > INT_MAX)
    throw std::bad_alloc();

  std::unique_ptr<ColorAucPremul[], PixelsDeleter> pixels;
  // A zero count leaves the pointer null, so an empty image holds no block.
  if (count > 0) {
    const std::size_t bytes = static_cast<size_t>(count) * sizeof(ColorAucPremul);
    CheckAllocation(bytes);
    // The PIXELS_ALIGNMENT - 1 spare bytes guarantee a 64-byte boundary inside the block with the
    // full pixel run after it; std::align moves start forward to that boundary.
    void* block = ::operator new[](bytes + PIXELS_ALIGNMENT - 1);
    void* start = block;
    std::size_t space = bytes + PIXELS_ALIGNMENT - 1;
    std::align(PIXELS_ALIGNMENT, bytes, start, space);
    // The colour is a plain four-byte record whose default is all zero bytes:
    // one memset rather than a constructor call per pixel in unoptimised
    // builds.
    static_assert(std::is_trivially_copyable<ColorAucPremul>::value && sizeof(ColorAucPremul) == 4,
                  "pixels are zeroed as bytes");
    static_assert(ColorAucPremul() == ColorAucPremul(0, 0, 0, 0), "the default pixel is zero");
    AdviseHugePages(start, bytes);
    std::memset(start, 0, bytes);
    ColorAucPremul* first = static_cast<ColorAucPremul*>(start);
    // The deleter keeps block, not start, because only the address operator new[] returned may be
    // freed.
    pixels = std::unique_ptr<ColorAucPremul[], PixelsDeleter>(first, PixelsDeleter{block});
  }

  // Members change only from here on, after every step that can throw.
  mpPixels = std::move(pixels);
  mWidth = width;
  mHeight = height;
  mPixelsCount = static_cast<int>(count);
  mFillColor = ColorAucPremul();
  Update(GetWholeBox());
}

void Image::Release()
{
  // Listeners, the fill colour and the changed region are left as they are.
  mpPixels.reset();
  mPixelsCount = 0;
  mWidth = 0;
  mHeight = 0;
  mChanged = false;
  mOpacity = 1.0f;
}

void Image::SwapPixels(Image& other) noexcept
{
  std::swap(mpPixels, other.mpPixels);
  std::swap(mPixelsCount, other.mPixelsCount);
  std::swap(mWidth, other.mWidth);
  std::swap(mHeight, other.mHeight);
  std::swap(mFillColor, other.mFillColor);
  mChangedRegion = BoundingBox<int>();
  other.mChangedRegion = BoundingBox<int>();
}

void Image::Update(BoundingBox<int> const& bbox)
{
  BRENVIK_ASSERT(bbox.GetMinX() >= 0 && bbox.GetMinY() >= 0 && bbox.GetMaxX() < GetWidth() &&
                 bbox.GetMaxY() < GetHeight());
  if (bbox.IsEmpty())
    return;
  mChangedRegion.Unite(bbox);
  mChanged = true;
  // Listeners receive only this box, not the accumulated region.
  mUpdateCallbacks.Process(bbox);
}

void Image::AddUpdateCallback(UpdateCallbacks::Function callback, bool callNow)
{
  mUpdateCallbacks.Add(callback);
  // The immediate call gets the whole box but does not touch the changed region or flag.
  if (callNow)
    callback(GetWholeBox());
}

void Image::CopyUpdateCallbacksTo(Image& other) const
{
  other.mUpdateCallbacks = mUpdateCallbacks;
}

void Image::Fill(ColorAucPremul const& color)
{
  mFillColor = color;
  if (mPixelsCount == 0)
    return;
  // memset writes one byte value everywhere, so it fits only when all four channels are equal, as
  // in (0, 0, 0, 0) or (255, 255, 255, 255).
  if (color.R == color.G && color.G == color.B && color.B == color.A) {
    std::memset(static_cast<void*>(mpPixels.get()), color.R, static_cast<size_t>(mPixelsCount) * sizeof(ColorAucPremul));
  } else {
    ColorAucPremul* p = mpPixels.get();
    for (int i = 0; i < mPixelsCount; ++i)
      p[i] = color;
  }
}

void Image::FillChessboard(int cellSize, ColorAucPremul const& colorA, ColorAucPremul const& colorB)
{
  BRENVIK_ASSERT(cellSize >= 1);
  mFillColor = ColorAucPremul();
  ColorAucPremul* p = mpPixels.get();
  for (int y = 0; y < mHeight; ++y) {
    // A cell takes colorB when its column and row numbers add up to an even number; with cellSize
    // 8, pixel (0, 0) gets colorB and (8, 0) gets colorA.
    const int cy = y / cellSize;
    for (int x = 0; x < mWidth; ++x)
      *p++ = ((cy + x / cellSize) % 2 == 0) ? colorB : colorA;
  }
}

void Image::DrawLine(int x0, int y0, int x1, int y1, ColorAucPremul const& color)
{
  // Bresenham in 64 bits so lines between far-apart ends cannot overflow.
  int64_t x = x0, y = y0;
  // Trace for (0, 0) to (3, 1): dx is 3, dy is 1 and err starts at 2, so the loop plots (0, 0),
  // (1, 0), (2, 1), (3, 1). Taking both steps in one pass makes a diagonal move.
  const int64_t dx = std::llabs(static_cast<int64_t>(x1) - x0);
  const int64_t dy = std::llabs(static_cast<int64_t>(y1) - y0);
  const int sx = x0 < x1 ? 1 : -1;
  const int sy = y0 < y1 ? 1 : -1;
  int64_t err = dx - dy;
  for (;;) {
    // Points outside the image are skipped one by one, so a line whose ends lie off the image
    // still draws the part that crosses it.
    if (x >= 0 && y >= 0 && x < mWidth && y < mHeight)
      mpPixels[static_cast<size_t>(x + y * mWidth)] = color;
    if (x == x1 && y == y1)
      break;
    const int64_t e2 = 2 * err;
    if (e2 >= -dy) {
      err -= dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

void Image::DrawRect(int x, int y, int width, int height, ColorAucPremul const& color)
{
  DrawLine(x, y, x + width - 1, y, color);
  DrawLine(x + width - 1, y, x + width - 1, y + height - 1, color);
  DrawLine(x + width - 1, y + height - 1, x, y + height - 1, color);
  DrawLine(x, y + height - 1, x, y, color);
}

void Image::FillRect(int x, int y, int width, int height, ColorAucPremul const& color)
{
  // It goes through GetPixel, so its assertion checks every pixel. A width or height of 0 or less
  // writes nothing.
  for (int i = x; i < x + width; ++i)
    for (int j = y; j < y + height; ++j)
      GetPixel(i, j) = color;
}

void Image::CopyFrom(Image const* pImg, ImageOneFrame_PixelsIndicesIterator itIdx)
{
  BRENVIK_ASSERT(pImg->GetWidth() == itIdx.GetImgWidth() && pImg->GetHeight() == itIdx.GetImgHeight());
  BRENVIK_ASSERT(GetWidth() == itIdx.GetImgWidth() && GetHeight() == itIdx.GetImgHeight());
  // Both images match the iterator's size, so an index names the same pixel in each.
  itIdx.ForEachIndex([&](int32_t k) {
    BRENVIK_ASSERT(k >=0 && k < GetPixelsCount());
    mpPixels[k] = pImg->mpPixels[k];
  });
}

void Image::CopyFrom(Image const* pImg, BoundingBox<int> bbox)
{
  if (bbox.IsEmpty())
    return;
  BRENVIK_ASSERT(pImg->GetWidth() > bbox.GetMaxX() && pImg->GetHeight() > bbox.GetMaxY());
  BRENVIK_ASSERT(GetWidth() > bbox.GetMaxX() && GetHeight() > bbox.GetMaxY());
  BRENVIK_ASSERT(bbox.GetMinX() >= 0 && bbox.GetMinY() >= 0);
  // Rows are contiguous in both images, so copy a row span at a time; the
  // result is the same as the column-by-column walk.
  const size_t span = static_cast<size_t>(bbox.GetWidth()) * sizeof(ColorAucPremul);
  for (int y = bbox.minY; y <= bbox.maxY; ++y)
    std::memcpy(static_cast<void*>(&mpPixels[bbox.minX + y * mWidth]),
                &pImg->mpPixels[bbox.minX + y * pImg->mWidth], span);
}

void Image::CopyFrom(Image const* pImg, Coord2d<int> posFrom, BoundingBox<int> bboxTo)
{
  if (bboxTo.IsEmpty())
    return;
  const int w = bboxTo.GetWidth();
  const int h = bboxTo.GetHeight();
  BRENVIK_ASSERT(pImg->GetWidth() > posFrom.x + bboxTo.GetWidth() - 1 &&
                 pImg->GetHeight() > posFrom.y + bboxTo.GetHeight() - 1 &&
                 GetWidth() > bboxTo.GetMaxX() && GetHeight() > bboxTo.GetMaxY());
  // Source and destination are indexed with their own widths, so the two images may differ in
  // width.
  for (int i = 0; i < w; ++i) {
    for (int j = 0; j < h; ++j) {
      const int kTo = (bboxTo.minX + i) + (bboxTo.minY + j) * mWidth;
      const int kFrom = (posFrom.x + i) + (posFrom.y + j) * pImg->mWidth;
      BRENVIK_ASSERT(kTo >= 0 && kTo < GetPixelsCount());
      BRENVIK_ASSERT(kFrom >= 0 && kFrom < pImg->GetPixelsCount());
      mpPixels[kTo] = pImg->mpPixels[kFrom];
    }
  }
}

bool Image::IsEmpty() const
{
  // Only alpha decides, so a pixel with colour bytes but zero alpha counts as empty. An image with
  // no pixels is empty.
  for (int i = 0; i < mPixelsCount; ++i)
    if (mpPixels[i].A != 0)
      return false;
  return true;
}

namespace
{
// trunc(v), or 255 when v is not below 255.
inline unsigned char TruncClamp255(float v)
{
  return v >= 255.0f ? 255 : static_cast<unsigned char>(v);
}
} // namespace

void Image::PremultiplyAlpha()
{
  // The stored bytes are treated as straight colour and clamped at 255, not at alpha: R 200 with A
  // 128 gives f of about 0.502 and R 100.
  for (int i = 0; i < mPixelsCount; ++i) {
    ColorAucPremul& p = mpPixels[i];
    const float f = static_cast<float>(p.A) / 255.0f;
    p.R = TruncClamp255(static_cast<float>(p.R) * f);
    p.G = TruncClamp255(static_cast<float>(p.G) * f);
    p.B = TruncClamp255(static_cast<float>(p.B) * f);
  }
}

void Image::UnpremultiplyAlpha()
{
  for (int i = 0; i < mPixelsCount; ++i) {
    ColorAucPremul& p = mpPixels[i];
    if (p.A == 0)
      continue;
    // 1 / (A / 255) in this order and in single precision: a channel equal to
    // its alpha comes back as 254 for some alphas, which stored files rely on.
    const float k = 1.0f / (static_cast<float>(p.A) / 255.0f);
    p.R = TruncClamp255(static_cast<float>(p.R) * k);
    p.G = TruncClamp255(static_cast<float>(p.G) * k);
    p.B = TruncClamp255(static_cast<float>(p.B) * k);
  }
}

std::ostream& operator<<(std::ostream& os, Image const& img)
{
  // Prints one line per row, each pixel as four channels padded to three digits.
  os << "Image[" << img.GetWidth() << ", " << img.GetHeight() << "]" << std::endl;
  for (int y = 0; y < img.GetHeight(); ++y) {
    os << "  [" << y << "]:";
    for (int x = 0; x < img.GetWidth(); ++x) {
      ColorAucPremul const& p = img.GetPixel(x, y);
      os << " (" << std::setw(3) << int(p.R) << "'," << std::setw(3) << int(p.G) << "',"
         << std::setw(3) << int(p.B) << "'," << std::setw(3) << int(p.A) << ")";
    }
    os << std::endl;
  }
  return os;
}

/*
 * Reads a drawn quad's coverage back from the scratch canvas as weighted hits, then zeroes the box
 * the rasteriser touched so the canvas is blank for the next quad.
 */
#pragma once

// Inline part of the quad rasteriser: reading the coverage back.

#include "image_one_frame.h"

template <typename OnHit>
void TakePolygonHits(PolygonCanvas& holder, PolygonCanvasWindow const& window, ImageOneFrame const& frame,
                     OnHit&& onHit)
{
  if (!window.mDrawn)
    return;
  uint8_t* pCanvas = holder.mpPixels.get();
  const bool tiling = frame.mTiling != 0;
  const int width = frame.mWidth;
  const int height = frame.mHeight;
  const float area = window.mArea;
  for (int j = window.mMinRow; j <= window.mMaxRow; ++j) {
    uint8_t const* pRow = pCanvas + static_cast<std::ptrdiff_t>(j) * PolygonCanvas::STRIDE;
    for (int k = window.mMinCol; k <= window.mMaxCol; ++k) {
      const int coverage = pRow[k * 3];
      // Only the red byte is read; zero means the quad does not cover the pixel.
      if (coverage == 0)
        continue;
      int x = k + window.mShiftX;
      int y = j + window.mShiftY;
      // With tiling, MapPosition decides whether the pixel lands and where; without it, x must lie
      // in [0, width - 2] and y in [0, height - 2].
      if (tiling) {
        if (!frame.MapPosition(x, y))
          continue;
      } else if (x < 0 || y < 0 || x >= width - 1 || y >= height - 1) {
        continue;
      }
      // Example: full coverage 255 on a quad of area 4 gives 255 * 256 / 4 = 16320; an area of
      // 0.25, already raised to 0.5 by its square root, gives 130560.
      const float weight = static_cast<float>(coverage * 256) / area;
      // Not finite (a zero area) or beyond int: no hit.
      if (!(weight < 2147483648.0f))
        continue;
      const int32_t w = static_cast<int32_t>(weight);
      if (w <= 0)
        continue;
      onHit(x + y * width, x, y, w);
    }
  }

  // The rasteriser's own box is cleared, not the read window, so that every byte it wrote returns
  // to zero; an empty row range just skips the loop.
  if (window.mDirtyMinX <= window.mDirtyMaxX) {
    const std::size_t bytes = static_cast<std::size_t>(window.mDirtyMaxX - window.mDirtyMinX + 1) * 3;
    for (int j = window.mDirtyMinY; j <= window.mDirtyMaxY; ++j)
      std::memset(pCanvas + static_cast<std::ptrdiff_t>(j) * PolygonCanvas::STRIDE + window.mDirtyMinX * 3, 0, bytes);
  }
}

#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "coord2d.h"

class ImageOneFrame;

// Scratch canvas of the quad rasteriser: 600 x 600 RGB pixels (rows of 1800
// bytes) into which one quad at a time is drawn with anti-aliasing, plus the
// rasteriser objects that draw it. Each painting thread owns one; it is never
// shared. Between quads the canvas is all zero: every quad clears what it
// drew as it reads the coverage back.
class PolygonCanvas
{
public:
  static constexpr int SIZE = 600;
  static constexpr int STRIDE = SIZE * 3;
  static constexpr int BYTES = SIZE * STRIDE;

  PolygonCanvas();
  ~PolygonCanvas();

  PolygonCanvas(PolygonCanvas const&) = delete;
  PolygonCanvas& operator=(PolygonCanvas const&) = delete;
  PolygonCanvas(PolygonCanvas&&) noexcept;
  PolygonCanvas& operator=(PolygonCanvas&&) noexcept;

  bool IsAllocated() const { return mpPixels != nullptr; }
  uint8_t const* GetPixels() const { return mpPixels.get(); }

  struct Rasterizer;

  // Owned; null until ResetPolygonCanvas.
  std::unique_ptr<uint8_t[]> mpPixels;
  std::unique_ptr<Rasterizer> mpRasterizer;
};

// Gives the holder a new zeroed scratch canvas (and drawing objects). A canvas
// the holder had before is released.
void ResetPolygonCanvas(PolygonCanvas& holder);

// Where one drawn quad lies on the scratch canvas.
struct PolygonCanvasWindow
{
  // False when the quad was dropped (corners not finite, or too far out to
  // place on the canvas); nothing was drawn then.
  bool mDrawn = false;
  // The pixels to read back, inclusive (may be empty).
  int mMinCol = 0, mMaxCol = -1, mMinRow = 0, mMaxRow = -1;
  // Canvas pixel (k, j) is hit-buffer pixel (k + mShiftX, j + mShiftY).
  int mShiftX = 0, mShiftY = 0;
  // The divisor of the weights: the absolute area, its square root below 1.
  float mArea = 0.0f;
  // What the rasteriser may have written, inclusive (may be empty).
  int mDirtyMinX = 0, mDirtyMaxX = -1, mDirtyMinY = 0, mDirtyMaxY = -1;
};

// Draws the quad p1 p2 p3 p4 (canvas pixels, polygon order) onto the scratch
// canvas with anti-aliasing, p1 placed near the centre with its sub-pixel
// position; what lies farther than about 300 pixels from p1 is cut off. The
// red byte of a drawn pixel is its coverage. The holder must have a canvas.
PolygonCanvasWindow DrawPolygonOnCanvas(PolygonCanvas& holder, Coord2d<float> const& p1, Coord2d<float> const& p2,
                                        Coord2d<float> const& p3, Coord2d<float> const& p4);

// Reads back the quad drawn last: onHit(q, x, y, w) for every covered pixel
// that the hit buffer takes (wrapped when tiling is on; without tiling the
// buffer's last column and row take nothing), w = trunc(coverage * 256 /
// area) when that is a positive int. Then clears what was drawn, so the
// canvas is all zero for the next quad.
template <typename OnHit>
void TakePolygonHits(PolygonCanvas& holder, PolygonCanvasWindow const& window, ImageOneFrame const& frame,
                     OnHit&& onHit);

// Rasterises the quad and adds its covered pixels to the hit buffer: every
// quad of area 1 or more deposits about 255 x 256 = 65280 in all. Mode 2 adds
// counters (safe from many threads), any other mode colour records of rgb
// (three bytes).
void RenderPolygon(PolygonCanvas& holder, ImageOneFrame* pImageOneFrame, int mode, uint8_t const* rgb,
                   Coord2d<float> const& p1, Coord2d<float> const& p2, Coord2d<float> const& p3,
                   Coord2d<float> const& p4);

#include "polygon_rasterizer_impl.h"

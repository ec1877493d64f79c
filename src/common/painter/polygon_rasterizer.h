#pragma once

#include <cstdint>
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

// Rasterises the quad p1 p2 p3 p4 (canvas pixels, polygon order) and adds its
// covered pixels to the hit buffer. Each pixel's weight is
// trunc(coverage * 256 / A), A the quad's absolute area (its square root when
// below 1), so every quad deposits about 65280 in all. The quad is placed on
// the scratch canvas with p1 near the centre; what lies farther than about 300
// pixels from p1 is cut off. Mode 2 adds counters, any other mode colour
// records of rgb (three bytes). Without tiling the buffer's last column and row
// receive nothing. A quad whose corners are not finite or lie too far out to
// place on the canvas is dropped.
// The holder must have a canvas (ResetPolygonCanvas).
void RenderPolygon(PolygonCanvas& holder, ImageOneFrame* pImageOneFrame, int mode, uint8_t const* rgb,
                   Coord2d<float> const& p1, Coord2d<float> const& p2, Coord2d<float> const& p3,
                   Coord2d<float> const& p4);

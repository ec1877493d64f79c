#include "polygon_rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <agg_pixfmt_rgb.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_u.h>

#include "debug_assert.h"
#include "image_one_frame.h"
#include "plane_geometry.h"

namespace {

// Farthest a placed corner may lie from the canvas origin: the rasteriser
// works in 1/256 pixel ints, and this keeps every coordinate well inside them.
constexpr float kMaxPlacedCoord = 4194304.0f;  // 2^22
// Farthest the first corner may lie from the hit buffer's origin, so that the
// hit positions computed from it stay ints.
constexpr float kMaxAnchor = 1073741824.0f;  // 2^30

using PixelFormat = agg::pixfmt_alpha_blend_rgb<agg::blender_rgb<agg::rgba8T<agg::linear>, agg::order_rgb>,
                                                agg::rendering_buffer, 3>;
using RendererBase = agg::renderer_base<PixelFormat>;
using RendererSolid = agg::renderer_scanline_aa_solid<RendererBase>;

}  // namespace

// Kept with the canvas so that no quad allocates: the rasteriser's cell
// storage and the scanline grow once and are reused.
struct PolygonCanvas::Rasterizer
{
  agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip_int> mRasterizer;
  agg::scanline_u8 mScanline;
};

PolygonCanvas::PolygonCanvas() = default;
PolygonCanvas::~PolygonCanvas() = default;
PolygonCanvas::PolygonCanvas(PolygonCanvas&&) noexcept = default;
PolygonCanvas& PolygonCanvas::operator=(PolygonCanvas&&) noexcept = default;

void ResetPolygonCanvas(PolygonCanvas& holder)
{
  holder.mpPixels.reset();
  holder.mpRasterizer.reset();
  // One memset: a value-initialised byte array is a loop per byte in
  // unoptimised builds.
  holder.mpPixels.reset(new uint8_t[PolygonCanvas::BYTES]);
  std::memset(holder.mpPixels.get(), 0, PolygonCanvas::BYTES);
  holder.mpRasterizer = std::make_unique<PolygonCanvas::Rasterizer>();
}

PolygonCanvasWindow DrawPolygonOnCanvas(PolygonCanvas& holder, Coord2d<float> const& p1, Coord2d<float> const& p2,
                                        Coord2d<float> const& p3, Coord2d<float> const& p4)
{
  BRENVIK_ASSERT(holder.IsAllocated());
  PolygonCanvasWindow window;
  Coord2d<float> corners[4] = {p1, p2, p3, p4};

  // Weights divide by the area; tiny quads by its square root, so that they
  // do not flare up.
  float area = std::fabs(PolygonArea(corners, 4));
  if (area < 1.0f)
    area = std::sqrt(area);

  // Place p1 at 300 plus its fraction, so that it keeps its sub-pixel
  // position: offset = ((p1 - trunc(p1)) + 300) - p1.
  if (!(std::fabs(p1.x) < kMaxAnchor) || !(std::fabs(p1.y) < kMaxAnchor))
    return window;
  const float anchorX = std::trunc(p1.x);
  const float anchorY = std::trunc(p1.y);
  const float ox = ((p1.x - anchorX) + 300.0f) - p1.x;
  const float oy = ((p1.y - anchorY) + 300.0f) - p1.y;
  float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
  for (int c = 0; c < 4; ++c) {
    corners[c].x = corners[c].x + ox;
    corners[c].y = corners[c].y + oy;
    if (!(std::fabs(corners[c].x) < kMaxPlacedCoord) || !(std::fabs(corners[c].y) < kMaxPlacedCoord))
      return window;
    if (c == 0 || corners[c].x < minX)
      minX = corners[c].x;
    if (c == 0 || corners[c].y < minY)
      minY = corners[c].y;
    if (c == 0 || corners[c].x > maxX)
      maxX = corners[c].x;
    if (c == 0 || corners[c].y > maxY)
      maxY = corners[c].y;
  }

  PolygonCanvas::Rasterizer& r = *holder.mpRasterizer;
  agg::rendering_buffer buffer(holder.mpPixels.get(), PolygonCanvas::SIZE, PolygonCanvas::SIZE,
                               PolygonCanvas::STRIDE);
  PixelFormat pixels(buffer);
  RendererBase base(pixels);
  RendererSolid solid(base);
  r.mRasterizer.reset();
  r.mRasterizer.move_to_d(corners[0].x, corners[0].y);
  r.mRasterizer.line_to_d(corners[1].x, corners[1].y);
  r.mRasterizer.line_to_d(corners[2].x, corners[2].y);
  r.mRasterizer.line_to_d(corners[3].x, corners[3].y);
  // The red byte of a drawn pixel is its coverage.
  solid.color(agg::rgba8(255, 255, 255, 255));
  agg::render_scanlines(r.mRasterizer, r.mScanline, solid);

  window.mDrawn = true;
  window.mArea = area;
  window.mShiftX = static_cast<int>(anchorX) - 300;
  window.mShiftY = static_cast<int>(anchorY) - 300;
  // The placed quad's box grown by 4, inside the canvas; rows and columns
  // run from the truncated minimum while they do not exceed the maximum.
  const int last = PolygonCanvas::SIZE - 1;
  const float winMinX = std::max(0.0f, minX - 4.0f);
  const float winMinY = std::max(0.0f, minY - 4.0f);
  const float winMaxX = std::min(static_cast<float>(last), maxX + 4.0f);
  const float winMaxY = std::min(static_cast<float>(last), maxY + 4.0f);
  window.mMinCol = static_cast<int>(winMinX);
  window.mMinRow = static_cast<int>(winMinY);
  window.mMaxCol = winMaxX >= 0.0f ? static_cast<int>(std::floor(winMaxX)) : -1;
  window.mMaxRow = winMaxY >= 0.0f ? static_cast<int>(std::floor(winMaxY)) : -1;

  // What the rasteriser may have written: its cells' box within the canvas.
  window.mDirtyMinX = std::max(0, r.mRasterizer.min_x());
  window.mDirtyMinY = std::max(0, r.mRasterizer.min_y());
  window.mDirtyMaxX = std::min(last, r.mRasterizer.max_x());
  window.mDirtyMaxY = std::min(last, r.mRasterizer.max_y());
  return window;
}

void RenderPolygon(PolygonCanvas& holder, ImageOneFrame* pImageOneFrame, int mode, uint8_t const* rgb,
                   Coord2d<float> const& p1, Coord2d<float> const& p2, Coord2d<float> const& p3,
                   Coord2d<float> const& p4)
{
  const PolygonCanvasWindow window = DrawPolygonOnCanvas(holder, p1, p2, p3, p4);
  ImageOneFrame& frame = *pImageOneFrame;
  if (mode == 2) {
    TakePolygonHits(holder, window, frame, [&frame](int32_t q, int, int, int32_t w) { frame.AddHitAtIndex(q, w); });
  } else {
    TakePolygonHits(holder, window, frame, [&frame, rgb](int32_t q, int, int, int32_t w) {
      frame.AddColorHitAtIndex(q, w, rgb[0], rgb[1], rgb[2]);
    });
  }
}

#include "view_resample.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "debug_assert.h"
#include "image.h"
#include "shared_work.h"

namespace
{
// Rows are independent; below this many pixels threads cost more than they
// give, and a team from the process's budget gets a member per this many.
constexpr long kParallelMinPixels = 1 << 15;

long PixelCount(BoundingBox<int> const& w)
{
  return static_cast<long>(w.GetWidth()) * w.GetHeight();
}

// body(y) for every row of the window, in bands over a team sized to it.
template <typename Body>
void ForEachRow(BoundingBox<int> const& w, Body&& body)
{
  SharedWork team(0, static_cast<int>(std::min(1024L, PixelCount(w) / kParallelMinPixels)));
  team.ForBands(w.GetHeight(), [&](long begin, long end) {
    for (long i = begin; i < end; ++i)
      body(w.minY + static_cast<int>(i));
  });
}

void CheckWindow(Image const& view, BoundingBox<int> const& w)
{
  BRENVIK_ASSERT(w.minX >= 0 && w.minY >= 0 && w.maxX < view.GetWidth() && w.maxY < view.GetHeight());
}

// Source positions along one axis, accumulated in float exactly as a walk
// over the window would, so every row and every thread reads the same ones.
// The index is kept inside the canvas.
void SourcePositions(int first, int count, int origin, float scaleInv, int canvasSize, std::vector<int>& index,
                     std::vector<float>& position)
{
  index.resize(static_cast<size_t>(count));
  position.resize(static_cast<size_t>(count));
  float f = static_cast<float>(first - origin) * scaleInv;
  for (int i = 0; i < count; ++i) {
    position[static_cast<size_t>(i)] = f;
    index[static_cast<size_t>(i)] = std::min(static_cast<int>(f), canvasSize - 1);
    f += scaleInv;
  }
}
} // namespace

BoundingBox<int> ResampleWindow(BoundingBox<int> const& box, int ox, int oy, int canvasWidth, int canvasHeight,
                                float scale)
{
  const int x1 = static_cast<int>(static_cast<float>(ox) + static_cast<float>(canvasWidth - 1) * scale);
  const int y1 = static_cast<int>(static_cast<float>(oy) + static_cast<float>(canvasHeight - 1) * scale);
  return BoundingBox<int>(std::max(box.minX, ox), std::max(box.minY, oy), std::min(box.maxX, x1),
                          std::min(box.maxY, y1));
}

void CopyVisibleRegion(Image& view, Image const& canvas, BoundingBox<int> const& window, int ox, int oy)
{
  if (window.IsEmpty())
    return;
  CheckWindow(view, window);
  BRENVIK_ASSERT(window.minX - ox >= 0 && window.minY - oy >= 0 && window.maxX - ox < canvas.GetWidth() &&
                 window.maxY - oy < canvas.GetHeight());
  ColorAucPremul* dst = view.mpPixels.get();
  ColorAucPremul const* src = canvas.mpPixels.get();
  const int vw = view.GetWidth();
  const int cw = canvas.GetWidth();
  const size_t bytes = static_cast<size_t>(window.GetWidth()) * sizeof(ColorAucPremul);
  ForEachRow(window, [&](int y) {
    std::memcpy(static_cast<void*>(dst + static_cast<long>(y) * vw + window.minX),
                src + static_cast<long>(y - oy) * cw + (window.minX - ox), bytes);
  });
}

void ScaleVisibleRegionNearest(Image& view, Image const& canvas, BoundingBox<int> const& window, int ox, int oy,
                               float scaleInv)
{
  if (window.IsEmpty())
    return;
  CheckWindow(view, window);
  std::vector<int> sx, sy;
  std::vector<float> fx, fy;
  SourcePositions(window.minX, window.GetWidth(), ox, scaleInv, canvas.GetWidth(), sx, fx);
  SourcePositions(window.minY, window.GetHeight(), oy, scaleInv, canvas.GetHeight(), sy, fy);
  ColorAucPremul* dst = view.mpPixels.get();
  ColorAucPremul const* src = canvas.mpPixels.get();
  const int vw = view.GetWidth();
  const int cw = canvas.GetWidth();
  const int count = window.GetWidth();
  const int* columns = sx.data();
  ForEachRow(window, [&](int y) {
    ColorAucPremul* out = dst + static_cast<long>(y) * vw + window.minX;
    ColorAucPremul const* row = src + static_cast<long>(sy[static_cast<size_t>(y - window.minY)]) * cw;
    for (int i = 0; i < count; ++i)
      out[i] = row[columns[i]];
  });
}

void ScaleVisibleRegionFiltered(Image& view, Image const& canvas, BoundingBox<int> const& window, int ox, int oy,
                                float scaleInv)
{
  if (window.IsEmpty())
    return;
  CheckWindow(view, window);
  const int cw = canvas.GetWidth();
  const int ch = canvas.GetHeight();
  std::vector<int> sx, sy;
  std::vector<float> fx, fy;
  SourcePositions(window.minX, window.GetWidth(), ox, scaleInv, cw, sx, fx);
  SourcePositions(window.minY, window.GetHeight(), oy, scaleInv, ch, sy, fy);
  const int d = scaleInv > 3.95f ? 2 : (scaleInv > 1.05f ? 1 : 0);

  // Per column: the source column or -1 when the pixel is kept, and the left
  // sample's column (the source column itself when it would leave the canvas).
  const int count = window.GetWidth();
  std::vector<int> col(static_cast<size_t>(count));
  std::vector<int> left(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const float f = fx[static_cast<size_t>(i)];
    const int s = sx[static_cast<size_t>(i)];
    col[static_cast<size_t>(i)] = (f >= 0.0f && f < static_cast<float>(cw)) ? s : -1;
    left[static_cast<size_t>(i)] = (d > 0 && s > d) ? s - d : s;
  }

  ColorAucPremul* dst = view.mpPixels.get();
  ColorAucPremul const* src = canvas.mpPixels.get();
  const int vw = view.GetWidth();
  ForEachRow(window, [&](int y) {
    const size_t j = static_cast<size_t>(y - window.minY);
    const float f = fy[j];
    if (!(f >= 0.0f && f < static_cast<float>(ch)))
      return;
    const int s = sy[j];
    const int up = (d > 0 && s > d) ? s - d : s;
    ColorAucPremul* out = dst + static_cast<long>(y) * vw + window.minX;
    ColorAucPremul const* rowC = src + static_cast<long>(s) * cw;
    ColorAucPremul const* rowU = src + static_cast<long>(up) * cw;
    for (int i = 0; i < count; ++i) {
      const int c = col[static_cast<size_t>(i)];
      if (c < 0)
        continue;
      if (d == 0) {
        out[i] = rowC[c];
        continue;
      }
      const int l = left[static_cast<size_t>(i)];
      // The upper-left sample only when both the left and the upper one are
      // inside; otherwise the centre stands in for it.
      const bool both = l != c && up != s;
      ColorAucPremul const& p0 = rowC[c];
      ColorAucPremul const& p1 = rowC[l];
      ColorAucPremul const& p2 = rowU[c];
      ColorAucPremul const& p3 = both ? rowU[l] : p0;
      out[i] = ColorAucPremul(static_cast<unsigned char>((p0.R + p1.R + p2.R + p3.R) >> 2),
                              static_cast<unsigned char>((p0.G + p1.G + p2.G + p3.G) >> 2),
                              static_cast<unsigned char>((p0.B + p1.B + p2.B + p3.B) >> 2),
                              static_cast<unsigned char>((p0.A + p1.A + p2.A + p3.A) >> 2));
    }
  });
}

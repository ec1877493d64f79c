#pragma once

#include <algorithm>

#include "image.h"

// A whole view rendered the plain way, pixel by pixel, as the view is meant
// to look after a full re-render: the background everywhere, then the canvas
// resampled into the window it covers (view width W, height H, scale s,
// offset in canvas pixels).
inline void ReferenceView(Image& out, Image const& canvas, int W, int H, float s, float offX, float offY,
                          bool moving, ColorAucPremul background)
{
  out.Fill(background);
  const int cw = canvas.GetWidth();
  const int ch = canvas.GetHeight();
  const float inv = 1.0f / s;
  const int ox = static_cast<int>(offX * s);
  const int oy = static_cast<int>(offY * s);
  // The whole canvas in scaled pixels, then widget pixels with the margin.
  const int bx1 = static_cast<int>(static_cast<float>(cw) * s);
  const int by1 = static_cast<int>(static_cast<float>(ch) * s);
  const int wx0 = std::max(0, ox - 2);
  const int wy0 = std::max(0, oy - 2);
  const int wx1 = std::min(W - 1, ox + bx1 + 2);
  const int wy1 = std::min(H - 1, oy + by1 + 2);
  const int x0 = std::max(wx0, ox);
  const int y0 = std::max(wy0, oy);
  const int x1 = std::min(wx1, static_cast<int>(static_cast<float>(ox) + static_cast<float>(cw - 1) * s));
  const int y1 = std::min(wy1, static_cast<int>(static_cast<float>(oy) + static_cast<float>(ch - 1) * s));
  if (x1 < x0 || y1 < y0)
    return;

  if (s == 1.0f) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        out.GetPixel(x, y) = canvas.GetPixel(x - ox, y - oy);
    return;
  }
  float fy = static_cast<float>(y0 - oy) * inv;
  for (int y = y0; y <= y1; ++y) {
    float fx = static_cast<float>(x0 - ox) * inv;
    for (int x = x0; x <= x1; ++x) {
      if (moving || s > 1.0f) {
        out.GetPixel(x, y) = canvas.GetPixel(static_cast<int>(fx), static_cast<int>(fy));
      } else if (fx >= 0.0f && fx < static_cast<float>(cw) && fy >= 0.0f && fy < static_cast<float>(ch)) {
        const int sx = static_cast<int>(fx);
        const int sy = static_cast<int>(fy);
        const int d = inv > 3.95f ? 2 : (inv > 1.05f ? 1 : 0);
        if (d == 0) {
          out.GetPixel(x, y) = canvas.GetPixel(sx, sy);
        } else {
          const bool useLeft = sx > d;
          const bool useUp = sy > d;
          ColorAucPremul const c = canvas.GetPixel(sx, sy);
          ColorAucPremul const l = useLeft ? canvas.GetPixel(sx - d, sy) : c;
          ColorAucPremul const u = useUp ? canvas.GetPixel(sx, sy - d) : c;
          ColorAucPremul const ul = useLeft && useUp ? canvas.GetPixel(sx - d, sy - d) : c;
          out.GetPixel(x, y) = ColorAucPremul(static_cast<unsigned char>((c.R + l.R + u.R + ul.R) / 4),
                                              static_cast<unsigned char>((c.G + l.G + u.G + ul.G) / 4),
                                              static_cast<unsigned char>((c.B + l.B + u.B + ul.B) / 4),
                                              static_cast<unsigned char>((c.A + l.A + u.A + ul.A) / 4));
        }
      }
      fx += inv;
    }
    fy += inv;
  }
}

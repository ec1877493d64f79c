#pragma once

#include <climits>
#include <cstdint>

// The largest canvas the program takes on: at most kCanvasMaxPixels pixels,
// so that a canvas-sized toolkit image (four bytes a pixel, at most 2 GiB)
// and a canvas-sized Image can both always be described. Readers check a
// file's size against it before they allocate anything.
constexpr int64_t kCanvasMaxPixels = INT_MAX / 4;

inline bool IsCanvasSizeAllowed(int64_t width, int64_t height)
{
  return width >= 1 && height >= 1 && width <= kCanvasMaxPixels && height <= kCanvasMaxPixels &&
         width * height <= kCanvasMaxPixels;
}

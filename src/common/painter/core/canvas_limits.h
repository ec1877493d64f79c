#pragma once

#include <cstdint>

// The largest canvas the program makes, in pixels: every save and export
// image of a canvas is a 32-bit toolkit image, and one of those holds at most
// 2 GiB (4 bytes a pixel, the byte count in an int).
constexpr int64_t kMaxCanvasPixels = INT32_MAX / 4;

// Whether a canvas of width x height can exist: both sides at least 1 and
// the area, taken in 64 bits so no product of two ints wraps, within the
// limit above.
constexpr bool IsCanvasSizeAllowed(int64_t width, int64_t height)
{
  return width >= 1 && height >= 1 && width <= kMaxCanvasPixels && height <= kMaxCanvasPixels &&
         width * height <= kMaxCanvasPixels;
}

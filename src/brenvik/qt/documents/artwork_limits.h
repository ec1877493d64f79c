#pragma once

#include <algorithm>
#include <cstdint>

#include "canvas_limits.h"

// What the document reader accepts. A document is outside input: these caps
// bound the memory and time any archive can make the reader spend, and a
// document beyond one of them is refused as unreadable. The writer stays far
// within them for every artwork the program can hold.
namespace ArtworkLimits
{
// Entries in the archive's directory.
constexpr int kMaxEntries = 4096;
// Layer elements in "artwork.xml".
constexpr int kMaxLayers = 2000;
// Bytes of "artwork.xml" once inflated.
constexpr int64_t kMaxXmlBytes = int64_t(16) << 20;
// Bytes of any other entry read whole (the composite for a thumbnail).
constexpr int64_t kMaxEntryBytes = int64_t(1) << 30;
// How much of an entry is read to learn an image's size from its header.
constexpr int64_t kImageHeaderBytes = int64_t(64) << 10;

// A layer image is cut at the layer's edges when it is larger than the
// canvas; one of more than 4 times the canvas's pixels (1 Mi pixels on small
// canvases) is refused before it is decoded.
constexpr int64_t MaxLayerImagePixels(int64_t canvasWidth, int64_t canvasHeight)
{
  return std::min(kMaxCanvasPixels, std::max(int64_t(1) << 20, 4 * canvasWidth * canvasHeight));
}

// Bytes of a layer image entry once inflated: a PNG of that many pixels at
// 4 bytes each, with room for row filters, stored blocks and chunks.
constexpr int64_t MaxLayerImageBytes(int64_t canvasWidth, int64_t canvasHeight)
{
  return std::min(int64_t(INT32_MAX) - (int64_t(1) << 20),
                  MaxLayerImagePixels(canvasWidth, canvasHeight) * 5 + (int64_t(16) << 20));
}
}  // namespace ArtworkLimits

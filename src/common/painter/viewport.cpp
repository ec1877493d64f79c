/*
 * Stores the scale with its inverse, the offset and the canvas size exactly as given, for a
 * viewport with no canvas or renderer.
 */
#include "viewport.h"

#include "debug_assert.h"

void Viewport::SetScaleAndOffset(float scale, Coord2d<float> offset)
{
  BRENVIK_ASSERT(scale > 0.0f);
  mScale = scale;
  mScaleInv = 1.0f / scale;
  mOffsetX = offset.x;
  mOffsetY = offset.y;
}

void Viewport::SetCanvasSize(int width, int height)
{
  BRENVIK_ASSERT(width >= 0 && height >= 0);
  mCanvasWidth = width;
  mCanvasHeight = height;
}

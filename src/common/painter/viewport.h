#pragma once

#include <memory>

#include "coord2d.h"
#include "image.h"

// The view of the canvas in the canvas widget: one uniform scale (widget pixels
// per canvas pixel) and an offset in canvas pixels, so that
//   widget = (canvas + offset) * scale,   canvas = widget * inverse scale - offset.
// The brushes copy scale, inverse scale and offset every tick.
//
// This holds the view state that the brushes, the chain and the editors read.
// Zooming, panning, fitting and the view image's rendering build on it.
class Viewport
{
public:
  Viewport() = default;
  virtual ~Viewport() = default;

  Viewport(Viewport const&) = delete;
  Viewport& operator=(Viewport const&) = delete;

  float GetScale() const { return mScale; }
  float GetScaleInv() const { return mScaleInv; }
  Coord2d<float> GetOffset() const { return Coord2d<float>(mOffsetX, mOffsetY); }

  // Width and height of the canvas the viewport shows.
  Coord2d<int> GetCanvasSize() const { return Coord2d<int>(mCanvasWidth, mCanvasHeight); }

  // The visible region at view scale; null until a view image is made.
  Image* GetViewImage() const { return mpViewImage.get(); }

  // Sets the scale and, with it, its inverse; the scale must be positive.
  void SetScaleAndOffset(float scale, Coord2d<float> offset);
  void SetCanvasSize(int width, int height);

protected:
  std::unique_ptr<Image> mpViewImage;
  int mCanvasWidth = 0;
  int mCanvasHeight = 0;
  float mOffsetX = 0.0f;
  float mOffsetY = 0.0f;
  float mScale = 1.0f;
  float mScaleInv = 1.0f;
};

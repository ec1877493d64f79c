#pragma once

#include "bounding_box.h"

class Image;

// Resampling of the canvas into the view image. (ox, oy) is the offset in
// widget pixels, int(offset * scale): view pixel (x, y) shows the canvas at
// ((x - ox) * inverse scale, (y - oy) * inverse scale). Each function writes
// only inside the window and reports nothing.

// The part of box (widget pixels) that the canvas covers at the scale; empty
// when nothing is to be written.
BoundingBox<int> ResampleWindow(BoundingBox<int> const& box, int ox, int oy, int canvasWidth, int canvasHeight,
                                float scale);

// Scale 1: rows copied unchanged.
void CopyVisibleRegion(Image& view, Image const& canvas, BoundingBox<int> const& window, int ox, int oy);

// Nearest canvas pixel; source positions advance by adding the inverse scale.
void ScaleVisibleRegionNearest(Image& view, Image const& canvas, BoundingBox<int> const& window, int ox, int oy,
                               float scaleInv);

// Below scale 1: the floor of the mean of the source pixel and its neighbours
// d to the left, above and above-left (d = 1, or 2 beyond a reduction of about
// 4), each neighbour off the canvas edge replaced by the source pixel.
void ScaleVisibleRegionFiltered(Image& view, Image const& canvas, BoundingBox<int> const& window, int ox, int oy,
                                float scaleInv);

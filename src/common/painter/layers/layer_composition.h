#pragma once

#include <vector>

#include "bounding_box.h"
#include "color_a.h"
#include "color_mix_mode.h"
#include "image_one_frame_iterator.h"

class Image;

// One layer's part in a composition: its pixels (whose opacity the blend
// applies) and its blend mode.
struct LayerBlend
{
  Image const* image;
  ColorMixMode::Enum mode;
};

// Blends the layers, first to last, onto the target over the box, after
// writing the background (premultiplied) into it when one is given. The box
// lies inside the target and every layer image. The work goes in bands of
// rows small enough to stay in cache while every layer passes over them, and
// the bands go to a team when the work is large enough: `threads` threads, or
// for 0 a team sized to the work from the process's thread budget; the
// bytes are those of blending each layer over the whole box in turn, since
// every pixel is blended by itself. Reports nothing.
void ComposeLayersInBox(Image* pTarget, BoundingBox<int> const& box, std::vector<LayerBlend> const& layers,
                        ColorAucPremul const* pBackground, int threads);

// Blends the layers, first to last, onto the listed pixels of the target, in
// list order on the calling thread. Reports nothing.
void ComposeLayersAtPixels(Image* pTarget, ImageOneFrame_PixelsIndicesIterator const& pixels,
                           std::vector<LayerBlend> const& layers);

// The same after writing the background (premultiplied) into the listed
// pixels, in runs of the list that stay in cache while every layer passes
// over them, on a team as above when the list is long enough. The
// bytes are those of the calling-thread form; the list must name each pixel
// once (the hit buffer marks its duplicates when it draws them).
void ComposeLayersAtPixels(Image* pTarget, ImageOneFrame_PixelsIndicesIterator const& pixels,
                           std::vector<LayerBlend> const& layers, ColorAucPremul const& background, int threads);

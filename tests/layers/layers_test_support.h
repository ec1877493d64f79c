#pragma once

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "canvas.h"
#include "image.h"
#include "layer_bitmap.h"
#include "layer_manager.h"
#include "mouse.h"
#include "same_pixels.h"
#include "viewport.h"

namespace layers_test {

using Box = BoundingBox<int>;
using P = ColorAucPremul;

// A premultiplied pixel with every channel at most its alpha; about one in
// six pixels is fully transparent, so the blends' skip paths run too.
inline P RandomPixel(std::mt19937& rng)
{
  if (rng() % 6 == 0)
    return P(0, 0, 0, 0);
  const unsigned a = rng() % 256;
  return P(static_cast<unsigned char>(rng() % (a + 1)), static_cast<unsigned char>(rng() % (a + 1)),
           static_cast<unsigned char>(rng() % (a + 1)), static_cast<unsigned char>(a));
}

inline void FillRandom(Image& img, Box const& box, std::mt19937& rng)
{
  for (int y = box.minY; y <= box.maxY; ++y)
    for (int x = box.minX; x <= box.maxX; ++x)
      img.GetPixel(x, y) = RandomPixel(rng);
}

using ::Pixels;
using ::SamePixels;

// A canvas with its layer stack, top layer first as in the program.
struct StackRig
{
  StackRig(int width = 64, int height = 48) : canvas(width, height), manager(&canvas, &mouse, &viewport)
  {
    manager.mTopFirst = true;
  }

  std::vector<int> Ids() const
  {
    std::vector<int> ids;
    for (int i = 0; i < manager.GetLayersCount(); ++i)
      ids.push_back(manager.GetLayerIdAt(i));
    return ids;
  }

  LayerBitmap* BitmapAt(int position) const { return dynamic_cast<LayerBitmap*>(manager.GetLayerAt(position)); }

  Canvas canvas;
  Mouse mouse;
  Viewport viewport;
  LayerManager manager;
};

}  // namespace layers_test

#pragma once

#include <random>

#include "image.h"

// Reproducible premultiplied pixels (no channel above alpha), all different
// enough that a pixel read from the wrong place shows.
inline void FillPremultipliedNoise(Image& image, unsigned seed)
{
  std::mt19937 rng(seed);
  for (int i = 0; i < image.GetPixelsCount(); ++i) {
    const auto a = static_cast<unsigned char>(rng() % 256);
    image.mpPixels[i] = ColorAucPremul(static_cast<unsigned char>(rng() % (a + 1u)),
                                       static_cast<unsigned char>(rng() % (a + 1u)),
                                       static_cast<unsigned char>(rng() % (a + 1u)), a);
  }
}

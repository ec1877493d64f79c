#pragma once

#include <vector>

#include "bounding_box.h"

// The difference between two images over a box, as an undoable bitmap stroke
// stores it: per channel the absolute difference D and a sign bit S.
//
// Both images have the width `width` (their row length) and pixels of four
// bytes R, G, B, A; the box lies inside both. Pixels are visited rows outer
// (minY to maxY) and columns inner (minX to maxX) and numbered p = 0, 1, ...
// in that order; n is their number.
//
// D: 4 x n bytes, byte 4p + k = |old_k - new_k|.
// S: n / 2 + 8 bytes, zero but for the bits: bit (p, k) is 1 when
//    old_k >= new_k; pixel p uses byte p / 2, bits 7 to 4 for channels 0 to 3
//    when p is even, bits 3 to 0 when p is odd.

// Computes D and S; both arrays are resized and overwritten.
void ImageDiffEncode(unsigned char const* pOld, unsigned char const* pNew, int width, BoundingBox<int> const& box,
                     std::vector<unsigned char>& diff, std::vector<unsigned char>& signs);

// Computes only S.
void ImageDiffSigns(unsigned char const* pOld, unsigned char const* pNew, int width, BoundingBox<int> const& box,
                    std::vector<unsigned char>& signs);

// The size of S for n pixels.
inline size_t ImageDiffSignsSize(size_t pixels)
{
  return pixels / 2 + 8;
}

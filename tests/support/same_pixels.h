/*
 * Gives tests two ways to check an Image against expected pixels: Pixels copies them out in memory
 * order, and SamePixels compares them with an expected list and reports the first mismatch by
 * column, row and both colours; Str prints a single pixel in the same form.
 */
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "image.h"

// The image's pixels, row after row.
inline std::vector<ColorAucPremul> Pixels(Image const& img)
{
  return std::vector<ColorAucPremul>(img.GetPixels(), img.GetPixels() + img.GetPixelsCount());
}

// A pixel as "(r, g, b, a)".
inline std::string Str(ColorAucPremul const& p)
{
  std::ostringstream os;
  os << "(" << int(p.R) << ", " << int(p.G) << ", " << int(p.B) << ", " << int(p.A) << ")";
  return os.str();
}

// Names the first pixel that differs, so a failure says where to look.
inline ::testing::AssertionResult SamePixels(Image const& actual, std::vector<ColorAucPremul> const& expected)
{
  // Unequal counts fail at once, so the loop never indexes past the end of the shorter side.
  if (static_cast<size_t>(actual.GetPixelsCount()) != expected.size())
    return ::testing::AssertionFailure() << "pixel counts differ: " << actual.GetPixelsCount() << " against "
                                         << expected.size();
  for (int i = 0; i < actual.GetPixelsCount(); ++i) {
    ColorAucPremul const a = actual.GetPixels()[i];
    ColorAucPremul const e = expected[static_cast<size_t>(i)];
    if (a != e) {
      std::ostringstream os;
      // Index to position: with a width of 5, index 12 is column 2, row 2.
      os << "first difference at (" << i % actual.GetWidth() << ", " << i / actual.GetWidth() << "): ("
         << int(a.R) << ", " << int(a.G) << ", " << int(a.B) << ", " << int(a.A) << ") against (" << int(e.R) << ", "
         << int(e.G) << ", " << int(e.B) << ", " << int(e.A) << ")";
      return ::testing::AssertionFailure() << os.str();
    }
  }
  return ::testing::AssertionSuccess();
}

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "bounding_box.h"

// Run-length coding of four-byte pixels, the stored form of most undo
// differences. Format (byte for byte):
//
//   bytes 0-3   the repeat pixel P
//   records until the end, each:
//     byte 0    kind: 0 a run of P, 1 literal pixels (readers take any value
//               but 0 as literal)
//     bytes 1-4 pixel count, unsigned 32-bit, most significant byte first, >= 1
//     then      literal records only: count pixels of four bytes
//
// A greedy pass: a pixel equal to P starts a run of every following P; any
// other starts a literal of every following pixel up to the next P. Runs and
// literals therefore alternate; a run of one is a run. Zero pixels code as P
// alone.
//
// The readers check what they read: data that is truncated, holds a record
// of zero pixels, runs past its end or codes more pixels than allowed makes
// them throw std::runtime_error without writing any output.

using RlePixel = std::array<unsigned char, 4>;

constexpr unsigned char kRleRun = 0;
constexpr unsigned char kRleLiteral = 1;

// The most pixels a reader decodes unless told otherwise (2 GiB of output).
constexpr size_t kRleMaxPixels = size_t(1) << 29;

// Code a byte vector of whole pixels (asserted: pixels.size() % 4 == 0); the
// output is cleared first. The two walk the input by index and by pointer and
// write the same bytes.
void ForwardIdx(RlePixel const& repeat, std::vector<unsigned char> const& pixels, std::vector<unsigned char>& rleData);
void ForwardPtr(RlePixel const& repeat, std::vector<unsigned char> const& pixels, std::vector<unsigned char>& rleData);

// Code the absolute differences of two images over a box (see image_diff.h
// for the layout and the pixel order) straight from the images, without
// building the differences first. totalBytes is 4 x the box's pixel count.
void ForwardImageDiff(RlePixel const& repeat, size_t totalBytes, std::vector<unsigned char>& rleData,
                      unsigned char const* pOld, unsigned char const* pNew, int width, BoundingBox<int> const& box);

// Decode into pixels (cleared first) and hand back the repeat pixel. On bad
// data they throw and leave both untouched.
void ReverseIdx(std::vector<unsigned char> const& rleData, RlePixel& repeat, std::vector<unsigned char>& pixels,
                size_t maxPixels = kRleMaxPixels);
void ReversePtr(std::vector<unsigned char> const& rleData, RlePixel& repeat, std::vector<unsigned char>& pixels,
                size_t maxPixels = kRleMaxPixels);

// Checks the whole structure and returns the number of pixels coded; throws
// on bad data or when more than maxPixels are coded.
size_t RleCountPixels(std::vector<unsigned char> const& rleData, size_t maxPixels = kRleMaxPixels);

// Hands out the coded pixels one at a time.
class RleReader
{
public:
  // Throws when the data has no repeat pixel.
  explicit RleReader(std::vector<unsigned char> const& rleData);

  // The next pixel; throws when the data holds no more or is broken.
  RlePixel Next();

  // The next whole record (or what is left of the current one): true with a
  // run of `count` repeat pixels (literal null) or `count` literal pixels at
  // `literal`; false at the end of the data. Throws on broken data.
  struct Span
  {
    uint32_t count;
    unsigned char const* literal;
  };
  bool NextSpan(Span& span);

  RlePixel GetRepeatPixel() const { return mRepeat; }

private:
  void StartRecord();

  std::vector<unsigned char> const& mData;
  RlePixel mRepeat{{0, 0, 0, 0}};
  size_t mPos = 4;        // read position
  uint32_t mIndex = 0;    // pixels of the current record handed out
  uint32_t mCount = 0;    // pixels of the current record
  size_t mLiteralEnd = 0; // end of the current literal's pixels
  int mKind = -1;         // kind of the current record, -1 none
};

#include "image_diff.h"

#include <cstdint>
#include <cstring>

namespace
{
// The four sign bits of one pixel, channel 0 in the highest.
inline unsigned SignNibble(unsigned char const* o, unsigned char const* n)
{
  return unsigned(o[0] >= n[0]) << 3 | unsigned(o[1] >= n[1]) << 2 | unsigned(o[2] >= n[2]) << 1 |
         unsigned(o[3] >= n[3]);
}

// The sign byte of two pixels at once: eight bytes of each image compared in
// one 64-bit word. Per byte, o >= n when the high bits decide it (o's set and
// n's clear) or they are equal and the low seven bits compare so; the low
// bits are compared by a subtraction that cannot borrow across bytes. The
// eight 0/1 flags are then gathered by one multiplication, byte 0's flag
// landing in the highest bit.
inline unsigned char SignByte(unsigned char const* o, unsigned char const* n)
{
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  uint64_t a, b;
  std::memcpy(&a, o, 8);
  std::memcpy(&b, n, 8);
  const uint64_t lowGe = (a | kHigh) - (b & ~kHigh);
  const uint64_t ge = ((a & ~b) | (~(a ^ b) & lowGe)) & kHigh;
  return static_cast<unsigned char>(((ge >> 7) * 0x8040201008040201ull) >> 56);
}

template <bool kWithDiff>
void Encode(unsigned char const* pOld, unsigned char const* pNew, int width, BoundingBox<int> const& box,
            std::vector<unsigned char>* diff, std::vector<unsigned char>& signs)
{
  const size_t w = static_cast<size_t>(box.GetWidth());
  const size_t n = w * static_cast<size_t>(box.GetHeight());
  signs.assign(ImageDiffSignsSize(n), 0);
  if (kWithDiff)
    diff->assign(4 * n, 0);
  size_t p = 0;
  for (int y = box.GetMinY(); y <= box.GetMaxY() && n > 0; ++y) {
    const size_t row = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(box.GetMinX())) * 4;
    unsigned char const* o = pOld + row;
    unsigned char const* nw = pNew + row;
    if (kWithDiff) {
      unsigned char* d = diff->data() + 4 * p;
      for (size_t i = 0; i < 4 * w; ++i)
        d[i] = static_cast<unsigned char>(o[i] > nw[i] ? o[i] - nw[i] : nw[i] - o[i]);
    }
    size_t x = 0;
    // A row that starts on an odd pixel finishes the byte the last row began.
    if (p & 1) {
      signs[p / 2] |= static_cast<unsigned char>(SignNibble(o, nw));
      ++x;
      ++p;
    }
    for (; x + 2 <= w; x += 2, p += 2)
      signs[p / 2] = SignByte(o + 4 * x, nw + 4 * x);
    if (x < w) {
      signs[p / 2] |= static_cast<unsigned char>(SignNibble(o + 4 * x, nw + 4 * x) << 4);
      ++p;
    }
  }
}
} // namespace

void ImageDiffEncode(unsigned char const* pOld, unsigned char const* pNew, int width, BoundingBox<int> const& box,
                     std::vector<unsigned char>& diff, std::vector<unsigned char>& signs)
{
  Encode<true>(pOld, pNew, width, box, &diff, signs);
}

void ImageDiffSigns(unsigned char const* pOld, unsigned char const* pNew, int width, BoundingBox<int> const& box,
                    std::vector<unsigned char>& signs)
{
  Encode<false>(pOld, pNew, width, box, nullptr, signs);
}

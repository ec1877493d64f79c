#include "image_diff.h"

#include <cstdlib>

namespace
{
// The four sign bits of one pixel, channel 0 in the highest.
inline unsigned SignNibble(unsigned char const* o, unsigned char const* n)
{
  return unsigned(o[0] >= n[0]) << 3 | unsigned(o[1] >= n[1]) << 2 | unsigned(o[2] >= n[2]) << 1 |
         unsigned(o[3] >= n[3]);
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
    for (size_t x = 0; x < w; ++x, ++p, o += 4, nw += 4) {
      if (kWithDiff) {
        unsigned char* d = diff->data() + 4 * p;
        for (int k = 0; k < 4; ++k)
          d[k] = static_cast<unsigned char>(std::abs(int(o[k]) - int(nw[k])));
      }
      signs[p / 2] |= static_cast<unsigned char>(SignNibble(o, nw) << ((p & 1) ? 0 : 4));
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

#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "image.h"

// The filters as plain loops over the bytes, straight from their description
// and with nothing kept between calls: what the optimised filters are
// compared with.
namespace reference {

using Bytes = std::vector<uint8_t>;

inline Bytes BytesOf(Image const& image)
{
  Bytes b(static_cast<size_t>(image.GetPixelsCount()) * 4);
  if (!b.empty())
    std::memcpy(b.data(), image.GetPixels(), b.size());
  return b;
}

inline void SetBytes(Image& image, Bytes const& b)
{
  if (!b.empty())
    std::memcpy(static_cast<void*>(image.GetPixels()), b.data(), b.size());
}

// Every byte becomes the truncated mean of the 2r + 1 bytes around it, edge
// pixels repeated: first along the rows, then along the columns.
inline Bytes Blur(Bytes const& in, int w, int h, int radius)
{
  if (radius <= 0)
    return in;
  const int r = std::min(radius, 50);
  const int n = 2 * r + 1;
  auto at = [w](int x, int y, int c) { return (static_cast<size_t>(y) * w + x) * 4 + c; };
  Bytes rows(in.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 4; ++c) {
        int sum = 0;
        for (int i = -r; i <= r; ++i)
          sum += in[at(std::clamp(x + i, 0, w - 1), y, c)];
        rows[at(x, y, c)] = static_cast<uint8_t>(sum / n);
      }
  Bytes out(in.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 4; ++c) {
        int sum = 0;
        for (int i = -r; i <= r; ++i)
          sum += rows[at(x, std::clamp(y + i, 0, h - 1), c)];
        out[at(x, y, c)] = static_cast<uint8_t>(sum / n);
      }
  return out;
}

// The image plus its twice-blurred copy scaled by the strength, each scaled
// byte truncated and 255 at most, every sum limited to 255.
inline Bytes Glow(Bytes const& in, int w, int h, float strength, int radius)
{
  const Bytes blurred = Blur(Blur(in, w, h, radius), w, h, radius);
  Bytes out(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    const float v = static_cast<float>(blurred[i]) * std::max(strength, 0.0f);
    const int add = v < 255.0f ? static_cast<int>(v) : 255;
    out[i] = static_cast<uint8_t>(std::min(255, in[i] + add));
  }
  return out;
}

}  // namespace reference

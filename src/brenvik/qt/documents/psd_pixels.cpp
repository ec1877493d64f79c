#include "psd_pixels.h"

#include <algorithm>
#include <array>
#include <vector>

#include "image_qimage.h"

namespace
{
// The straight channel at the library's depth for every premultiplied
// channel c and alpha A: the smallest straight value that premultiplies
// back into exactly c on reading, so a file opened and saved again keeps
// its translucent colours; white where A is 0. Indexed [A][c]; one table
// for every export.
std::vector<MagickCore::Quantum> const& StraightTable()
{
  static const std::vector<MagickCore::Quantum> table = [] {
    std::vector<MagickCore::Quantum> t(256 * 256);
    for (int a = 0; a < 256; ++a)
      for (int c = 0; c < 256; ++c)
        t[static_cast<std::size_t>(a * 256 + c)] = ScaleCharToQuantum(
          a == 0 ? 255
                 : ReversibleStraightChannel(static_cast<unsigned char>(c), static_cast<unsigned char>(a)));
    return t;
  }();
  return table;
}
}  // namespace

uint32_t LibraryLayerOpacity(float opacity)
{
  const float v = 65535.0f * opacity;
  if (!(v > 0.0f))
    return 0;
  return v >= 65535.0f ? 65535u : static_cast<uint32_t>(v);
}

namespace
{
// What the writer stores for a handed alpha h: 65535 x (h / v) in double
// precision, its low 16 bits (it does not limit the quotient), scaled to
// 8 bits.
unsigned WriterStoredAlpha(uint64_t h, uint32_t v)
{
  const auto quotient = static_cast<uint64_t>(65535.0 * (static_cast<double>(h) / static_cast<double>(v)));
  return ScaleQuantumToChar(static_cast<MagickCore::Quantum>(quotient & 0xffffu));
}
}  // namespace

MagickCore::Quantum AlphaForLibraryOpacity(unsigned char a, uint32_t v)
{
  if (v == 0 || v >= 65535)
    return ScaleCharToQuantum(a);
  const uint64_t h = uint64_t(a) * 257u * v / 65535u;
  // Below an opacity of about 0.008 the floor can land one step short; the
  // next value up then gives a back (down to an opacity of 1 / 255).
  if (WriterStoredAlpha(h, v) != a && h < 65535 && WriterStoredAlpha(h + 1, v) == a)
    return static_cast<MagickCore::Quantum>(h + 1);
  return static_cast<MagickCore::Quantum>(h);
}

void PremultipliedToLibraryRow(ColorAucPremul const* source, int count, uint32_t v,
                               MagickCore::PixelPacket* target)
{
  MagickCore::Quantum const* straight = StraightTable().data();
  std::array<MagickCore::Quantum, 256> opacity;
  for (int a = 0; a < 256; ++a)
    opacity[static_cast<std::size_t>(a)] =
      static_cast<MagickCore::Quantum>(kQuantumRange - AlphaForLibraryOpacity(static_cast<unsigned char>(a), v));
  for (int i = 0; i < count; ++i) {
    ColorAucPremul const p = source[i];
    MagickCore::Quantum const* row = straight + p.A * 256;
    target[i].red = row[p.R];
    target[i].green = row[p.G];
    target[i].blue = row[p.B];
    target[i].opacity = opacity[p.A];
  }
}

void LibraryRowToPremultiplied(MagickCore::PixelPacket const* source, int count, uint32_t v, bool hasAlpha,
                               ColorAucPremul* target)
{
  const uint64_t divisor = uint64_t(v) * 257u;
  for (int i = 0; i < count; ++i) {
    MagickCore::PixelPacket const& p = source[i];
    unsigned char a = 255;
    if (hasAlpha) {
      const uint64_t alpha = kQuantumRange - p.opacity;
      if (v >= 65535)
        a = ScaleQuantumToChar(static_cast<MagickCore::Quantum>(alpha));
      else if (v == 0)
        a = 0;
      else
        a = static_cast<unsigned char>(std::min<uint64_t>(255, (alpha * 65535u + divisor / 2) / divisor));
    }
    target[i] = ColorAuc(ScaleQuantumToChar(p.red), ScaleQuantumToChar(p.green), ScaleQuantumToChar(p.blue), a);
  }
}

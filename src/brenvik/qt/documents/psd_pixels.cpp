#include "psd_pixels.h"

#include <array>

namespace
{
// 255 / A in single precision for every alpha (infinity for 0).
std::array<float, 256> const& UnpremultiplyScales()
{
  static const std::array<float, 256> scales = [] {
    std::array<float, 256> s{};
    for (int a = 0; a < 256; ++a)
      s[static_cast<std::size_t>(a)] = 255.0f / static_cast<float>(a);
    return s;
  }();
  return scales;
}

// trunc(c x k), or 255 where that is not below 255 (or not a number, as
// 0 x infinity is).
inline MagickCore::Quantum Straight(unsigned char c, float k)
{
  const float v = static_cast<float>(c) * k;
  return ScaleCharToQuantum(v < 255.0f ? static_cast<unsigned char>(v) : 255);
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
  auto const& scales = UnpremultiplyScales();
  std::array<MagickCore::Quantum, 256> opacity;
  for (int a = 0; a < 256; ++a)
    opacity[static_cast<std::size_t>(a)] =
      static_cast<MagickCore::Quantum>(kQuantumRange - AlphaForLibraryOpacity(static_cast<unsigned char>(a), v));
  for (int i = 0; i < count; ++i) {
    ColorAucPremul const p = source[i];
    const float k = scales[p.A];
    target[i].red = Straight(p.R, k);
    target[i].green = Straight(p.G, k);
    target[i].blue = Straight(p.B, k);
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

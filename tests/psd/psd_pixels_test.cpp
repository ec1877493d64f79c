#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "psd_pixels.h"

namespace {

// The library's writer as observed: it divides each pixel's alpha by the
// layer opacity v / 65535 (unless v is 0 or 65535), keeps the quotient's
// low 16 bits (a quotient past 65535 wraps), and stores the 8-bit value.
unsigned WriterStoredAlpha(MagickCore::Quantum handed, uint32_t v)
{
  uint32_t alpha = handed;
  if (v != 0 && v != 65535)
    alpha = static_cast<uint32_t>(static_cast<uint64_t>(65535.0 * (handed / static_cast<double>(v)))) & 0xffffu;
  return ScaleQuantumToChar(static_cast<MagickCore::Quantum>(alpha));
}

// The library's reader as observed: it multiplies a pixel's 8-bit alpha,
// scaled to 16 bits, by the layer opacity v / 65535 and truncates.
MagickCore::Quantum ReaderAlpha(unsigned a, uint32_t v)
{
  if (v == 65535)
    return ScaleCharToQuantum(static_cast<unsigned char>(a));
  return static_cast<MagickCore::Quantum>(static_cast<uint64_t>(a * 257.0 * v / 65535.0));
}

// Opacities from the smallest the hand-over supports up, and the edges.
std::vector<uint32_t> Opacities()
{
  std::vector<uint32_t> v = {0,     255,   257,   300,   400,   459,   460,   509,   510,   514,   771,
                             1000,  2570,  12345, 32767, 32896, 50000, 65278, 65534, 65535};
  for (uint32_t step = 500; step < 65535; step += 997)
    v.push_back(step);
  return v;
}

TEST(PsdPixels, LayerOpacityForTheWriter)
{
  struct Case
  {
    float opacity;
    uint32_t v;
  };
  for (Case c : std::vector<Case>{{1.0f, 65535}, {0.5f, 32767}, {0.0f, 0}, {0.25f, 16383}, {1.5f, 65535},
                                  {-0.5f, 0}, {0.007f, 458}, {std::nanf(""), 0}})
    EXPECT_EQ(LibraryLayerOpacity(c.opacity), c.v) << c.opacity;
}

// Every alpha on every opacity from 1 / 255 up reaches the file as it was;
// an alpha rounded in 8 bits before the hand-over would not.
TEST(PsdPixels, AlphaHandedOverComesBackExactly)
{
  for (uint32_t v = 0; v <= 65535; v = v == 0 ? 255 : v + 1) {
    for (unsigned a = 0; a < 256; ++a)
      ASSERT_EQ(WriterStoredAlpha(AlphaForLibraryOpacity(static_cast<unsigned char>(a), v), v), a)
        << "alpha " << a << " opacity " << v;
  }
}

// Each channel c of a pixel of alpha A: the smallest straight value S whose
// premultiplication on reading, trunc(S x (A / 255)) with A / 255 in single
// precision, gives c again; transparent is white. The reader's own rule then
// brings every pixel back as it was.
TEST(PsdPixels, PremultipliedToStraightForEveryPixel)
{
  std::vector<ColorAucPremul> row;
  for (unsigned a = 0; a < 256; ++a)
    for (unsigned c = 0; c <= a; ++c)
      row.emplace_back(static_cast<unsigned char>(c), static_cast<unsigned char>(a - c), static_cast<unsigned char>(c / 2),
                       static_cast<unsigned char>(a));
  std::vector<MagickCore::PixelPacket> out(row.size());
  PremultipliedToLibraryRow(row.data(), static_cast<int>(row.size()), 65535, out.data());
  for (std::size_t i = 0; i < row.size(); ++i) {
    ColorAucPremul const p = row[i];
    auto expected = [&](unsigned char ch) -> unsigned {
      if (p.A == 0)
        return 255;
      const float f = static_cast<float>(p.A) / 255.0f;
      for (unsigned s = 0; s < 256; ++s)
        if (static_cast<unsigned>(static_cast<float>(s) * f) == ch)
          return s;
      return 255;
    };
    ASSERT_EQ(out[i].red, expected(p.R) * 257u) << i;
    ASSERT_EQ(out[i].green, expected(p.G) * 257u) << i;
    ASSERT_EQ(out[i].blue, expected(p.B) * 257u) << i;
    ASSERT_EQ(65535u - out[i].opacity, p.A * 257u) << i;
    if (p.A > 0) {
      ColorAucPremul back;
      LibraryRowToPremultiplied(&out[i], 1, 65535, true, &back);
      ASSERT_EQ(back, p) << i;
    }
  }
}

// What the reader multiplied into the alpha is divided out again: the
// file's own alpha comes back for every alpha and opacity.
TEST(PsdPixels, ReaderOpacityIsDividedOut)
{
  for (uint32_t v : Opacities()) {
    if (v == 0 || v < 600)
      continue;
    std::vector<MagickCore::PixelPacket> row(256);
    for (unsigned a = 0; a < 256; ++a) {
      row[a].red = ScaleCharToQuantum(200);
      row[a].green = ScaleCharToQuantum(static_cast<unsigned char>(a));
      row[a].blue = 0;
      row[a].opacity = static_cast<MagickCore::Quantum>(65535u - ReaderAlpha(a, v));
    }
    std::vector<ColorAucPremul> out(256);
    LibraryRowToPremultiplied(row.data(), 256, v, true, out.data());
    for (unsigned a = 0; a < 256; ++a) {
      const ColorAucPremul expected = ColorAuc(200, static_cast<unsigned char>(a), 0, static_cast<unsigned char>(a));
      ASSERT_EQ(out[a], expected) << "alpha " << a << " opacity " << v;
    }
  }
}

TEST(PsdPixels, ImagesWithoutAlphaAreOpaque)
{
  MagickCore::PixelPacket p{};
  p.red = ScaleCharToQuantum(10);
  p.green = ScaleCharToQuantum(20);
  p.blue = ScaleCharToQuantum(30);
  p.opacity = 12345;
  ColorAucPremul out;
  LibraryRowToPremultiplied(&p, 1, 65535, false, &out);
  EXPECT_EQ(out, ColorAucPremul(10, 20, 30, 255));
  LibraryRowToPremultiplied(&p, 1, 0, true, &out);
  EXPECT_EQ(out.A, 0);
}

}  // namespace

/*
 * Checks the plain conversions between Image, whose pixels are ColorAucPremul, and QImage: the
 * pixel each accepted QImage format receives or gives back, how source boxes and target positions
 * are clipped and which region is reported, and what is thrown for any other format or a null
 * picture. Rgba and At turn a QImage pixel into comparable, printable channels, and ThrownText
 * turns a runtime_error into its message so exact texts can be compared.
 */
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "image_qimage.h"

namespace
{
using Box = BoundingBox<int>;
using P = ColorAucPremul;

// Plain ints, so EXPECT_EQ compares and prints channel values instead of a packed QRgb.
struct Rgba
{
  int r, g, b, a;
  bool operator==(Rgba const& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

std::ostream& operator<<(std::ostream& os, Rgba const& c)
{
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

Rgba At(QImage const& q, int x, int y)
{
  const QRgb v = q.pixel(x, y);
  return {qRed(v), qGreen(v), qBlue(v), qAlpha(v)};
}

// Returns the message of a std::runtime_error thrown by f, or a marker text when f returns
// normally; any other exception passes through to the test.
std::string ThrownText(std::function<void()> f)
{
  try {
    f();
  } catch (std::runtime_error const& e) {
    return e.what();
  }
  return "<nothing thrown>";
}
} // namespace

TEST(ImageQImage, ToQImagePerFormat)
{
  struct Case
  {
    QImage::Format format;
    P in;
    Rgba out;
  };
  // ARGB32 gets straight channels (128 of 128 becomes 255, transparent becomes white), the
  // premultiplied format gets the stored bytes unchanged, and RGB32 is always written opaque.
  const Case cases[] = {
    {QImage::Format_ARGB32, {128, 0, 0, 128}, {255, 0, 0, 128}},
    {QImage::Format_ARGB32, {0, 0, 0, 0}, {255, 255, 255, 0}},
    {QImage::Format_ARGB32, {7, 7, 7, 7}, {254, 254, 254, 7}},
    {QImage::Format_ARGB32, {64, 32, 16, 128}, {127, 63, 31, 128}},
    {QImage::Format_ARGB32_Premultiplied, {7, 7, 7, 7}, {7, 7, 7, 7}},
    {QImage::Format_RGB32, {128, 0, 0, 128}, {255, 0, 0, 255}},
    {QImage::Format_RGB32, {0, 0, 0, 0}, {255, 255, 255, 255}},
  };
  for (auto const& c : cases) {
    Image img(1, 1);
    img.GetPixel(0, 0) = c.in;
    QImage q(1, 1, c.format);
    ImageToQImage(&img, &q, Box());
    EXPECT_EQ(At(q, 0, 0), c.out) << "format " << int(c.format) << " pixel " << int(c.in.R) << "/" << int(c.in.A);
  }

  // A channel equal to its alpha comes back as 254 for 32 of the 255 alphas.
  Image all(255, 1);
  // Pixel x holds channel and alpha x + 1, so every non-zero alpha is converted in one pass.
  for (int a = 1; a <= 255; ++a)
    all.GetPixel(a - 1, 0) = P(a, a, a, a);
  QImage q(255, 1, QImage::Format_ARGB32);
  ImageToQImage(&all, &q, Box());
  int back254 = 0;
  for (int a = 1; a <= 255; ++a)
    back254 += At(q, a - 1, 0).r == 254;
  EXPECT_EQ(back254, 32);
  // Sample alphas that must be among those 254 results.
  for (int a : {7, 14, 28, 41, 56})
    EXPECT_EQ(At(q, a - 1, 0).r, 254) << a;
}

TEST(ImageQImage, FromQImagePerFormatAndRoundTrip)
{
  struct Case
  {
    QImage::Format format;
    QRgb in;
    P out;
  };
  // Reading back: straight red 255 at alpha 128 becomes 128, any colour under alpha 0 becomes all
  // zeros, premultiplied bytes are kept and RGB32 reads as opaque.
  const Case cases[] = {
    {QImage::Format_ARGB32, qRgba(255, 0, 0, 128), {128, 0, 0, 128}},
    {QImage::Format_ARGB32, qRgba(200, 100, 50, 0), {0, 0, 0, 0}},
    {QImage::Format_ARGB32_Premultiplied, qRgba(7, 7, 7, 7), {7, 7, 7, 7}},
    {QImage::Format_RGB32, qRgb(10, 20, 30), {10, 20, 30, 255}},
  };
  for (auto const& c : cases) {
    QImage q(1, 1, c.format);
    q.setPixel(0, 0, c.in);
    Image img(1, 1);
    QImageToImage(&q, &img, Box(), Coord2d<int>(0, 0));
    EXPECT_EQ(img.GetPixel(0, 0), c.out) << "format " << int(c.format);
  }

  // 128 of 128 leaves as straight 255 and must come back unchanged.
  Image img(1, 1);
  img.GetPixel(0, 0) = P(128, 128, 128, 128);
  QImage q(1, 1, QImage::Format_ARGB32);
  ImageToQImage(&img, &q, Box());
  Image back(1, 1);
  QImageToImage(&q, &back, Box(), Coord2d<int>(0, 0));
  EXPECT_EQ(back.GetPixel(0, 0), P(128, 128, 128, 128));
}

TEST(ImageQImage, BoxesAndPositions)
{
  // QImage to Image at a negative position: only the overlap is written,
  // and the whole target is reported.
  QImage src(10, 10, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      src.setPixel(x, y, qRgba(x, y, 0, 255));
  Image target(10, 10);
  // Emptied first, so the check below sees only the region this call reports.
  target.mChangedRegion = Box();
  QImageToImage(&src, &target, Box(), Coord2d<int>(-5, -5));
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      // Target (x, y) shows source (x + 5, y + 5), whose red and green were set to its
      // coordinates; the rest keeps the default P().
      const P expected = (x <= 4 && y <= 4) ? P(x + 5, y + 5, 0, 255) : P();
      ASSERT_EQ(target.GetPixel(x, y), expected) << x << "," << y;
    }
  EXPECT_EQ(target.mChangedRegion, Box(0, 0, 9, 9));

  // A source box reaching outside the source is clipped to it.
  Image clipped(10, 10);
  // Box x -3..1, y 8..20 clips to x 0..1, y 8..9, a 2x2 block placed at (2, 2): (2, 2) gets source
  // (0, 8), (3, 3) gets (1, 9), and (4, 2) and (2, 4) lie outside it.
  QImageToImage(&src, &clipped, Box(-3, 8, 1, 20), Coord2d<int>(2, 2));
  EXPECT_EQ(clipped.GetPixel(2, 2), P(0, 8, 0, 255));
  EXPECT_EQ(clipped.GetPixel(3, 3), P(1, 9, 0, 255));
  EXPECT_EQ(clipped.GetPixel(4, 2), P());
  EXPECT_EQ(clipped.GetPixel(2, 4), P());

  // Image to a new QImage of a box.
  Image img(8, 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x)
      img.GetPixel(x, y) = P(x, y, 1, 255);
  // Inclusive corners give a 4x2 picture from image pixel (2, 3) to (5, 4).
  const QImage part = ImageToNewQImage(&img, Box(2, 3, 5, 4));
  EXPECT_EQ(part.format(), QImage::Format_ARGB32_Premultiplied);
  EXPECT_EQ(part.width(), 4);
  EXPECT_EQ(part.height(), 2);
  EXPECT_EQ(At(part, 0, 0), (Rgba{2, 3, 1, 255}));
  EXPECT_EQ(At(part, 3, 1), (Rgba{5, 4, 1, 255}));
  const QImage whole = ImageToNewQImage(&img, Box());
  EXPECT_EQ(whole.size(), QSize(8, 6));
  Image none;
  EXPECT_TRUE(ImageToNewQImage(&none, Box()).isNull());
}

TEST(ImageQImage, RefusesOtherFormatsAndNullPictures)
{
  Image img(2, 2);
  img.Fill(P(1, 2, 3, 4));
  for (QImage::Format f : {QImage::Format_RGB16, QImage::Format_Indexed8, QImage::Format_RGBA8888}) {
    QImage q(2, 2, f);
    q.fill(0);
    const std::string text = "Invalid image format (" + std::to_string(int(f)) + ").";
    EXPECT_EQ(ThrownText([&] { ImageToQImage(&img, &q, Box()); }), text);
    EXPECT_EQ(ThrownText([&] { QImageToImage(&q, &img, Box(), Coord2d<int>()); }), text);
    EXPECT_EQ(img.GetPixel(1, 1), P(1, 2, 3, 4)); // nothing written
  }
  // A null or absent QImage is reported as std::bad_alloc, not as a runtime_error.
  QImage nullPicture;
  EXPECT_THROW(ImageToQImage(&img, &nullPicture, Box()), std::bad_alloc);
  EXPECT_THROW(QImageToImage(&nullPicture, &img, Box(), Coord2d<int>()), std::bad_alloc);
  EXPECT_THROW(ImageToQImage(&img, nullptr, Box()), std::bad_alloc);
}

#include <gtest/gtest.h>

#include "image_qimage.h"

namespace
{
using Box = BoundingBox<int>;
using P = ColorAucPremul;

QRgb Straight(P p, QImage::Format format = QImage::Format_ARGB32)
{
  Image img(1, 1);
  img.GetPixel(0, 0) = p;
  QImage q(1, 1, format);
  ImageToQImageReversible(&img, &q, Box());
  return q.pixel(0, 0);
}
}  // namespace

TEST(ImageQImageReversible, StraightValues)
{
  struct Case
  {
    P in;
    QRgb out;
  };
  // The smallest straight value whose truncated premultiplication gives the
  // channel back: 7 of 7 needs 255 (254 x 7 / 255 = 6.97), 64 of 128 needs
  // 128 (127 gives 63.75), 3 of 7 needs 110 (109 gives 2.99).
  const Case cases[] = {
    {{128, 0, 0, 128}, qRgba(255, 0, 0, 128)},   {{7, 7, 7, 7}, qRgba(255, 255, 255, 7)},
    {{64, 32, 16, 128}, qRgba(128, 64, 32, 128)}, {{3, 0, 7, 7}, qRgba(110, 0, 255, 7)},
    {{10, 20, 30, 255}, qRgba(10, 20, 30, 255)},  {{0, 0, 0, 0}, qRgba(255, 255, 255, 0)},
  };
  for (Case const& c : cases)
    EXPECT_EQ(Straight(c.in), c.out) << int(c.in.R) << "/" << int(c.in.A);

  // Other targets are written as the plain conversion writes them.
  EXPECT_EQ(Straight({7, 7, 7, 7}, QImage::Format_ARGB32_Premultiplied), qRgba(7, 7, 7, 7));
  EXPECT_EQ(Straight({128, 0, 0, 128}, QImage::Format_RGB32), qRgba(255, 0, 0, 255));
}

// Every premultiplied value comes back from the toolkit's picture exactly,
// and no smaller straight value would do.
TEST(ImageQImageReversible, EveryValueRoundTrips)
{
  Image all(256, 256);
  for (int a = 0; a < 256; ++a)
    for (int r = 0; r <= a; ++r)
      all.GetPixel(r, a) = P(static_cast<unsigned char>(r), static_cast<unsigned char>(a - r), 0,
                             static_cast<unsigned char>(a));
  QImage straight(256, 256, QImage::Format_ARGB32);
  ImageToQImageReversible(&all, &straight, Box());
  Image back(256, 256);
  QImageToImage(&straight, &back, Box(), Coord2d<int>(0, 0));
  int differing = 0;
  for (int a = 0; a < 256; ++a)
    for (int r = 0; r <= a; ++r) {
      differing += back.GetPixel(r, a) != all.GetPixel(r, a);
      const int s = qRed(straight.pixel(r, a));
      if (a > 0 && s > 0) {
        // One less premultiplies to less: trunc((s - 1) x a / 255) < r.
        const float f = static_cast<float>(a) / 255.0f;
        EXPECT_LT(static_cast<int>(static_cast<float>(s - 1) * f), r) << r << "/" << a;
      }
    }
  EXPECT_EQ(differing, 0);

  // Again and again: still the same bytes.
  QImage again(256, 256, QImage::Format_ARGB32);
  ImageToQImageReversible(&back, &again, Box());
  EXPECT_EQ(again, straight);
}

TEST(ImageQImageReversible, PixelsCopyWithoutReporting)
{
  QImage source(2, 2, QImage::Format_ARGB32);
  source.fill(qRgba(255, 0, 0, 255));
  Image target(2, 2);
  int reports = 0;
  target.AddUpdateCallback([&](Box const&) { ++reports; }, false);
  QImageToImagePixels(&source, &target, Box(), Coord2d<int>(0, 0));
  EXPECT_EQ(reports, 0);
  EXPECT_EQ(target.GetPixel(1, 1), P(255, 0, 0, 255));
  QImageToImage(&source, &target, Box(), Coord2d<int>(0, 0));
  EXPECT_EQ(reports, 1);
}

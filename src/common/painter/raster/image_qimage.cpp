#include "image_qimage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <stdexcept>

#include <QObject>

namespace
{
[[noreturn]] void ThrowInvalidFormat(QImage::Format format)
{
  throw std::runtime_error(QObject::tr("Invalid image format (%1).").arg(static_cast<int>(format)).toUtf8().toStdString());
}

// 255 / A in single precision for every alpha (infinity for 0): the same
// value the division gives, computed once.
std::array<float, 256> const& UnpremultiplyScales()
{
  static const std::array<float, 256> scales = [] {
    std::array<float, 256> s{};
    for (int a = 0; a < 256; ++a)
      s[static_cast<size_t>(a)] = 255.0f / static_cast<float>(a);
    return s;
  }();
  return scales;
}

// trunc(ch x k), or 255 when that is not below 255 (or not a number, which an
// alpha of 0 gives for a channel of 0).
inline uint32_t Unpremultiplied(unsigned char ch, float k)
{
  const float v = static_cast<float>(ch) * k;
  return v < 255.0f ? static_cast<uint32_t>(v) : 255u;
}

// For each alpha A and premultiplied channel R, the smallest straight value S
// whose premultiplication below (trunc(S x f), f = A / 255 in single
// precision) gives R again; 255 for R above A, which no premultiplied pixel
// holds. Built from the premultiplication itself, so the two agree bit for bit.
std::array<std::array<unsigned char, 256>, 256> const& ReversibleStraightValues()
{
  static const auto table = [] {
    std::array<std::array<unsigned char, 256>, 256> t{};
    for (int a = 0; a < 256; ++a) {
      t[static_cast<size_t>(a)].fill(255);
      const float f = static_cast<float>(a) / 255.0f;
      for (int s = 255; s >= 0; --s) {
        const int r = static_cast<unsigned char>(static_cast<float>(s) * f);
        t[static_cast<size_t>(a)][static_cast<size_t>(r)] = static_cast<unsigned char>(s);
      }
    }
    return t;
  }();
  return table;
}

template <QImage::Format Format, bool Reversible>
void image_to_qimage_impl(Image const* image, QImage* target, BoundingBox<int> const& box)
{
  auto const& scales = UnpremultiplyScales();
  auto const& straight = ReversibleStraightValues();
  const int w = box.GetWidth();
  const int h = box.GetHeight();
  for (int j = 0; j < h; ++j) {
    QRgb* line = reinterpret_cast<QRgb*>(target->scanLine(j));
    ColorAucPremul const* src = &image->GetPixel(box.GetMinX(), box.GetMinY() + j);
    for (int i = 0; i < w; ++i) {
      ColorAucPremul const& p = src[i];
      const uint32_t a = p.A;
      if (Format == QImage::Format_ARGB32_Premultiplied) {
        line[i] = a << 24 | uint32_t(p.R) << 16 | uint32_t(p.G) << 8 | uint32_t(p.B);
      } else if (Reversible) {
        // Alpha 0 is transparent white, as the division below makes it.
        auto const& v = straight[a];
        line[i] = a == 0 ? 0x00FFFFFFu : a << 24 | uint32_t(v[p.R]) << 16 | uint32_t(v[p.G]) << 8 | uint32_t(v[p.B]);
      } else {
        const float k = scales[a];
        const uint32_t rgb = Unpremultiplied(p.R, k) << 16 | Unpremultiplied(p.G, k) << 8 | Unpremultiplied(p.B, k);
        // The toolkit keeps no alpha in RGB32: its pixel write sets it opaque.
        line[i] = (Format == QImage::Format_RGB32 ? 0xFFu : a) << 24 | rgb;
      }
    }
  }
}

// trunc(ch x f) with f = A / 255; never above A.
inline unsigned char Premultiplied(uint32_t ch, float f)
{
  return static_cast<unsigned char>(static_cast<float>(ch) * f);
}

template <QImage::Format Format>
void qimage_to_image_impl(QImage const* source, Image* target, BoundingBox<int> const& box, Coord2d<int> pos)
{
  const int64_t dx = int64_t(pos.x) - box.GetMinX();
  const int64_t dy = int64_t(pos.y) - box.GetMinY();
  // Only the source pixels that land inside the target are visited.
  const int64_t minY = std::max<int64_t>(box.GetMinY(), -dy);
  const int64_t maxY = std::min<int64_t>(box.GetMaxY(), target->GetHeight() - 1 - dy);
  const int64_t minX = std::max<int64_t>(box.GetMinX(), -dx);
  const int64_t maxX = std::min<int64_t>(box.GetMaxX(), target->GetWidth() - 1 - dx);
  for (int64_t y = minY; y <= maxY; ++y) {
    const int64_t ty = y + dy;
    QRgb const* line = reinterpret_cast<QRgb const*>(source->constScanLine(static_cast<int>(y)));
    for (int64_t x = minX; x <= maxX; ++x) {
      const int64_t tx = x + dx;
      // The toolkit reports RGB32 pixels as opaque.
      const QRgb v = Format == QImage::Format_RGB32 ? (line[x] | 0xFF000000u) : line[x];
      const uint32_t a = qAlpha(v);
      ColorAucPremul& out = target->GetPixel(static_cast<int>(tx), static_cast<int>(ty));
      if (Format == QImage::Format_ARGB32_Premultiplied) {
        out = ColorAucPremul(static_cast<unsigned char>(qRed(v)), static_cast<unsigned char>(qGreen(v)),
                             static_cast<unsigned char>(qBlue(v)), static_cast<unsigned char>(a));
      } else {
        const float f = static_cast<float>(a) / 255.0f;
        out = ColorAucPremul(Premultiplied(uint32_t(qRed(v)), f), Premultiplied(uint32_t(qGreen(v)), f),
                             Premultiplied(uint32_t(qBlue(v)), f), static_cast<unsigned char>(a));
      }
    }
  }
}

template <bool Reversible>
void ToQImage(Image const* image, QImage* target, BoundingBox<int> box)
{
  CheckQImageFormat(target);
  if (box.IsEmpty())
    box = BoundingBox<int>(0, 0, target->width() - 1, target->height() - 1);
  // The box is the caller's promise; a broken one must not read or write
  // outside either picture.
  BRENVIK_ASSERT(box.GetMinX() >= 0 && box.GetMinY() >= 0 && box.GetMaxX() < image->GetWidth() &&
                 box.GetMaxY() < image->GetHeight());
  BRENVIK_ASSERT(box.GetWidth() <= target->width() && box.GetHeight() <= target->height());
  switch (target->format()) {
  case QImage::Format_RGB32: image_to_qimage_impl<QImage::Format_RGB32, false>(image, target, box); break;
  case QImage::Format_ARGB32: image_to_qimage_impl<QImage::Format_ARGB32, Reversible>(image, target, box); break;
  default: image_to_qimage_impl<QImage::Format_ARGB32_Premultiplied, false>(image, target, box); break;
  }
}
} // namespace

void CheckQImageFormat(QImage const* picture)
{
  if (picture == nullptr || picture->isNull())
    throw std::bad_alloc();
  const QImage::Format format = picture->format();
  if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
      format != QImage::Format_ARGB32_Premultiplied)
    ThrowInvalidFormat(format);
}

void ImageToQImage(Image const* image, QImage* target, BoundingBox<int> box)
{
  ToQImage<false>(image, target, box);
}

void ImageToQImageReversible(Image const* image, QImage* target, BoundingBox<int> box)
{
  ToQImage<true>(image, target, box);
}

unsigned char ReversibleStraightChannel(unsigned char c, unsigned char a)
{
  return ReversibleStraightValues()[a][c];
}

QImage ImageToNewQImage(Image const* image, BoundingBox<int> box)
{
  if (box.IsEmpty())
    box = image->GetWholeBox();
  QImage picture(box.GetWidth(), box.GetHeight(), QImage::Format_ARGB32_Premultiplied);
  if (picture.isNull())
    return picture;
  ImageToQImage(image, &picture, box);
  return picture;
}

void QImageToImage(QImage const* source, Image* target, BoundingBox<int> box, Coord2d<int> pos)
{
  QImageToImagePixels(source, target, box, pos);
  target->Update(target->GetWholeBox());
}

void QImageToImagePixels(QImage const* source, Image* target, BoundingBox<int> box, Coord2d<int> pos)
{
  CheckQImageFormat(source);
  if (box.IsEmpty()) {
    box = BoundingBox<int>(0, 0, source->width() - 1, source->height() - 1);
  } else {
    box.minX = std::max(box.minX, 0);
    box.minY = std::max(box.minY, 0);
    box.maxX = std::min(box.maxX, source->width() - 1);
    box.maxY = std::min(box.maxY, source->height() - 1);
  }
  switch (source->format()) {
  case QImage::Format_RGB32: qimage_to_image_impl<QImage::Format_RGB32>(source, target, box, pos); break;
  case QImage::Format_ARGB32: qimage_to_image_impl<QImage::Format_ARGB32>(source, target, box, pos); break;
  default: qimage_to_image_impl<QImage::Format_ARGB32_Premultiplied>(source, target, box, pos); break;
  }
}

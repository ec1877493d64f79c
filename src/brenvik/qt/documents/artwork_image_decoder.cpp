#include "artwork_image_decoder.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include "image.h"
#include "image_qimage.h"

QSize ReadImageHeaderSize(QByteArray const& bytes)
{
  QBuffer buffer;
  buffer.setData(bytes);
  if (!buffer.open(QIODevice::ReadOnly))
    return QSize();
  QImageReader reader(&buffer);
  reader.setDecideFormatFromContent(true);
  return reader.size();
}

ArtworkReadError::Enum DecodeImageInto(QByteArray const& bytes, int64_t maxPixels, QImage& picture, Image& target,
                                       int& dotsPerMeter)
{
  QBuffer buffer;
  buffer.setData(bytes);
  if (!buffer.open(QIODevice::ReadOnly))
    return ArtworkReadError::IMAGE;
  QImageReader reader(&buffer);
  reader.setDecideFormatFromContent(true);
  const QSize size = reader.size();
  if (!size.isValid())
    return ArtworkReadError::IMAGE;
  if (int64_t(size.width()) * int64_t(size.height()) > maxPixels)
    return ArtworkReadError::IMAGE_TOO_LARGE;

  // An image without a resolution of its own gets what a new picture has,
  // not the last image's.
  if (!picture.isNull()) {
    static const int defaultDotsPerMeter = QImage(1, 1, QImage::Format_ARGB32).dotsPerMeterX();
    picture.setDotsPerMeterX(defaultDotsPerMeter);
  }
  if (!reader.read(&picture) || picture.isNull())
    return ArtworkReadError::IMAGE;
  // The decoder may hand out another size than its header said.
  if (int64_t(picture.width()) * int64_t(picture.height()) > maxPixels)
    return ArtworkReadError::IMAGE_TOO_LARGE;
  if (picture.format() != QImage::Format_ARGB32) {
    picture = picture.convertToFormat(QImage::Format_ARGB32);
    if (picture.isNull())
      return ArtworkReadError::MEMORY;
  }
  dotsPerMeter = picture.dotsPerMeterX();
  QImageToImagePixels(&picture, &target, BoundingBox<int>(), Coord2d<int>(0, 0));
  return ArtworkReadError::NONE;
}

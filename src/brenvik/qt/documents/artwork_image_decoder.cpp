#include "artwork_image_decoder.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include "artwork_png.h"
#include "image.h"
#include "image_qimage.h"
#include "picture_reading.h"

QSize ReadImageHeaderSize(QByteArray const& bytes)
{
  QBuffer buffer;
  buffer.setData(bytes);
  if (!buffer.open(QIODevice::ReadOnly))
    return QSize();
  QImageReader reader;
  SetReaderFormat(reader, &buffer, PictureFormat::PNG);
  return reader.size();
}

ImageDecodeScratch::ImageDecodeScratch() = default;
ImageDecodeScratch::~ImageDecodeScratch() = default;

ArtworkReadError::Enum DecodeImageInto(QByteArray const& bytes, int64_t maxPixels, ImageDecodeScratch& scratch,
                                       Image& target, int& dotsPerMeter)
{
  // What a new picture has: an image without a resolution of its own gets
  // it, not the last image's.
  static const int defaultDotsPerMeter = QImage(1, 1, QImage::Format_ARGB32).dotsPerMeterX();
  // The document stores PNG alone: a picture of any other kind is given to
  // no decoder.
  if (PictureFormatBySignature(bytes.left(kPictureSignatureBytes)) != PictureFormat::PNG)
    return ArtworkReadError::IMAGE_NOT_PNG;
  if (!scratch.png)
    scratch.png = std::make_unique<ArtworkPngDecoder>();
  switch (scratch.png->Decode(bytes, maxPixels, defaultDotsPerMeter, target, dotsPerMeter)) {
  case ArtworkPngDecoder::Result::DECODED: return ArtworkReadError::NONE;
  case ArtworkPngDecoder::Result::TOO_LARGE: return ArtworkReadError::IMAGE_TOO_LARGE;
  case ArtworkPngDecoder::Result::NOT_MINE: break;
  }

  QImage& picture = scratch.picture;
  QBuffer buffer;
  buffer.setData(bytes);
  if (!buffer.open(QIODevice::ReadOnly))
    return ArtworkReadError::IMAGE;
  // What the document's own coder leaves (other bit depths, palettes) goes
  // to the toolkit's PNG decoder alone.
  QImageReader reader;
  SetReaderFormat(reader, &buffer, PictureFormat::PNG);
  const QSize size = reader.size();
  if (!size.isValid())
    return ArtworkReadError::IMAGE;
  if (int64_t(size.width()) * int64_t(size.height()) > maxPixels)
    return ArtworkReadError::IMAGE_TOO_LARGE;

  if (!picture.isNull())
    picture.setDotsPerMeterX(defaultDotsPerMeter);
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

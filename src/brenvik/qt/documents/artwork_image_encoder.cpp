#include "artwork_image_encoder.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <zlib.h>

#include "image.h"
#include "image_qimage.h"

namespace
{
// The archive library's default memory level for deflate.
constexpr int kArchiveMemLevel = 8;
}

QByteArray DeflateLikeArchive(QByteArray const& bytes)
{
  z_stream stream{};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, kArchiveMemLevel, Z_DEFAULT_STRATEGY) !=
      Z_OK)
    throw std::bad_alloc();
  struct End
  {
    z_stream* s;
    ~End() { deflateEnd(s); }
  } end{&stream};

  QByteArray out;
  out.resize(static_cast<int>(std::min<uLong>(deflateBound(&stream, static_cast<uLong>(bytes.size())), INT32_MAX)));
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  // The bound holds the whole stream, so one call finishes it.
  if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
    throw std::bad_alloc();
  out.resize(static_cast<int>(stream.total_out));
  return out;
}

void EncodeImageEntry(Image const& image, QImage& scratch, int dotsPerMeter, char const* failText,
                      EncodedImageEntry& out)
{
  ImageToQImageReversible(&image, &scratch, BoundingBox<int>());
  // The toolkit ignores 0 and would keep the scratch's last value.
  scratch.setDotsPerMeterX(std::max(1, dotsPerMeter));
  scratch.setDotsPerMeterY(std::max(1, dotsPerMeter));

  QByteArray png;
  {
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly))
      throw std::runtime_error(failText);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(scratch))
      throw std::runtime_error(failText);
  }
  out.size = png.size();
  out.crc = static_cast<uint32_t>(
    crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<Bytef const*>(png.constData()), static_cast<uInt>(png.size())));
  out.deflated = DeflateLikeArchive(png);
}

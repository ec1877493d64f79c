/*
 * Turns a layer image into an archive entry that is ready to write. The thread's PNG encoder
 * produces the PNG, its length and CRC-32 are recorded, and the PNG is deflated as a raw stream
 * with the archive library's default parameters. DeflateLikeArchive sizes its output with
 * deflateBound, so one Z_FINISH call completes the stream.
 */
#include "artwork_image_encoder.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include <zlib.h>

#include "artwork_png.h"
#include "huge_pages.h"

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
  // deflateEnd runs on every exit, including both throws, so the zlib state never outlives the
  // call.
  struct End
  {
    z_stream* s;
    ~End() { deflateEnd(s); }
  } end{&stream};

  // The worst-case compressed size for these settings, clamped because QByteArray sizes are int.
  const int bound = static_cast<int>(std::min<uLong>(deflateBound(&stream, static_cast<uLong>(bytes.size())), INT32_MAX));
  QByteArray out(bound, Qt::Uninitialized);
  AdviseHugePages(out.data(), static_cast<size_t>(bound));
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

void EncodeImageEntry(Image const& image, ArtworkPngEncoder& encoder, int dotsPerMeter, EncodedImageEntry& out)
{
  const QByteArray png = encoder.Encode(image, dotsPerMeter);
  out.size = png.size();
  // The CRC covers the PNG bytes, not the deflated ones.
  out.crc = Crc32(0, png.constData(), static_cast<size_t>(png.size()));
  out.deflated = DeflateLikeArchive(png);
}

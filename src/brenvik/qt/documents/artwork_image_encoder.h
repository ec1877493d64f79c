#pragma once

#include <cstdint>

#include <QByteArray>

class ArtworkPngEncoder;
class Image;

// One image entry of the document, ready for the archive: the PNG's bytes
// deflated exactly as the archive library deflates an entry at its default
// level, with the PNG's CRC-32 and length, so entries encoded on several
// threads are written one after the other without compressing again.
struct EncodedImageEntry
{
  QByteArray deflated;
  uint32_t crc = 0;
  int64_t size = 0;
};

// The image as PNG (straight alpha, both resolutions dotsPerMeter) through
// the thread's encoder, then deflated for the archive. Throws std::bad_alloc
// when memory runs out.
void EncodeImageEntry(Image const& image, ArtworkPngEncoder& encoder, int dotsPerMeter, EncodedImageEntry& out);

// A raw deflate stream of the bytes with the parameters the archive library
// uses for a new entry (default level, 15-bit window, memory level 8,
// default strategy). Throws std::bad_alloc when memory runs out.
QByteArray DeflateLikeArchive(QByteArray const& bytes);

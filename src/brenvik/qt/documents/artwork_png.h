#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include <QByteArray>

#include "artwork_read_error.h"

class Image;
struct libdeflate_compressor;
struct libdeflate_decompressor;

// A picture-sized working buffer, kept from one picture to the next (fresh
// memory is slow to touch) and not cleared: its user writes every byte it
// reads.
class CodingBuffer
{
public:
  // At least the bytes; the contents are lost when it grows.
  uint8_t* Get(size_t bytes);

private:
  std::unique_ptr<uint8_t[]> mBytes;
  size_t mSize = 0;
};

// The document's layer pictures as PNG, coded here instead of by the
// toolkit's general writer, which spends most of a save deflating at its
// slowest level. Written: 8-bit RGBA with straight alpha (the reversible
// straight values, so reading gives back the very pixels), not interlaced,
// both resolutions in a pHYs chunk, every row filtered "Up" and the rows
// deflated as one zlib stream at a fast level.
class ArtworkPngEncoder
{
public:
  // Throws std::bad_alloc when the coder cannot be made.
  ArtworkPngEncoder();
  ~ArtworkPngEncoder();
  ArtworkPngEncoder(ArtworkPngEncoder const&) = delete;
  ArtworkPngEncoder& operator=(ArtworkPngEncoder const&) = delete;

  // The whole image as a PNG file. dotsPerMeter below 1 is written as 1.
  // Throws std::bad_alloc when memory runs out.
  QByteArray Encode(Image const& image, int dotsPerMeter);

private:
  libdeflate_compressor* mCompressor = nullptr;
  // Kept from one picture to the next: fresh memory is slow to touch.
  CodingBuffer mFiltered;
  CodingBuffer mDeflated;
};

// Reads the pictures of the form above, and every other PNG of 8-bit RGBA
// without interlacing, faster than the toolkit's reader does; anything else,
// and anything not strictly sound (a checksum, a chunk, the zlib stream), is
// left to the toolkit's reader, which decides what such a picture gives.
class ArtworkPngDecoder
{
public:
  enum class Result
  {
    DECODED,
    TOO_LARGE,  // the header claims more than maxPixels; nothing decoded
    NOT_MINE,   // the toolkit's reader must decide
  };

  ArtworkPngDecoder();
  ~ArtworkPngDecoder();
  ArtworkPngDecoder(ArtworkPngDecoder const&) = delete;
  ArtworkPngDecoder& operator=(ArtworkPngDecoder const&) = delete;

  // Into the target from its top-left corner, premultiplied as
  // QImageToImagePixels premultiplies, cut at the target's edges; pixels
  // outside the picture are left as they are. dotsPerMeter gets the pHYs
  // value, or defaultDotsPerMeter without one in metres. Throws
  // std::bad_alloc when memory runs out.
  Result Decode(QByteArray const& png, int64_t maxPixels, int defaultDotsPerMeter, Image& target,
                int& dotsPerMeter);

private:
  libdeflate_decompressor* mDecompressor = nullptr;
  CodingBuffer mStream;
  CodingBuffer mRows;
};

// Inflates a raw deflate stream that must give exactly size bytes whose
// CRC-32 is crc (a zip entry as its directory describes it). False when it
// does not.
bool InflateEntryExactly(char const* deflated, int64_t deflatedSize, uint32_t crc, int64_t size,
                         QByteArray& out);

// The CRC-32 of zip and PNG.
uint32_t Crc32(uint32_t crc, void const* bytes, size_t size);

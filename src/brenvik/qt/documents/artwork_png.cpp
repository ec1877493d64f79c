/*
 * Codes layer images as PNG and reads 8-bit RGBA PNGs back, with libdeflate doing the zlib, raw
 * deflate and CRC-32 work. Encode turns each premultiplied row into straight RGBA through a table
 * and filters it Up against the previous row. It deflates all rows as one zlib stream into a
 * reused CodingBuffer, then lays out the signature, IHDR, pHYs, IDAT chunks of at most 1 MiB, and
 * IEND. Decode checks every chunk, gathers the IDAT payloads, inflates exactly the expected row
 * bytes, unfilters every row, then premultiplies into the target through a second table. Any input
 * it cannot take returns NOT_MINE.
 */
#include "artwork_png.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include <libdeflate.h>

#include "huge_pages.h"
#include "image.h"
#include "image_qimage.h"

namespace
{
// Fast, and on painting-like pictures within a few per cent of the toolkit's
// default level in size.
constexpr int kCompressionLevel = 1;
// IDAT chunks of at most this many bytes.
constexpr size_t kIdatBytes = size_t(1) << 20;
// The eight-byte signature every PNG file begins with.
constexpr uint8_t kSignature[8] = {137, 'P', 'N', 'G', '\r', '\n', 26, '\n'};
// PNG filter type 2: each byte minus the byte directly above it.
constexpr uint8_t kFilterUp = 2;

using ChannelTable = std::array<std::array<uint8_t, 256>, 256>;  // [alpha][channel]

// The straight channel the reversible conversion gives, by alpha.
ChannelTable const& StraightValues()
{
  // Built once, on first use. Row 0 stays zero and is never read, because StraightRow handles
  // alpha 0 itself.
  static const ChannelTable table = [] {
    ChannelTable t{};
    for (int a = 1; a < 256; ++a)
      for (int c = 0; c < 256; ++c)
        t[size_t(a)][size_t(c)] = ReversibleStraightChannel(static_cast<unsigned char>(c), static_cast<unsigned char>(a));
    return t;
  }();
  return table;
}

// A straight channel premultiplied as the toolkit-picture conversion does:
// trunc(ch x f), f = A / 255 in single precision.
ChannelTable const& PremultipliedValues()
{
  // Example: c = 200 and a = 128 give f ≈ 0.50196, and 200 × f ≈ 100.39 truncates to 100. Row 0
  // maps every channel to 0.
  static const ChannelTable table = [] {
    ChannelTable t{};
    for (int a = 0; a < 256; ++a) {
      const float f = static_cast<float>(a) / 255.0f;
      for (int c = 0; c < 256; ++c)
        t[size_t(a)][size_t(c)] = static_cast<uint8_t>(static_cast<float>(c) * f);
    }
    return t;
  }();
  return table;
}

// Big-endian, as PNG stores every integer.
void PutU32(uint8_t* p, uint32_t v)
{
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}

uint32_t GetU32(uint8_t const* p)
{
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// Appends a chunk at out (room for 12 + size bytes), returns the end.
uint8_t* PutChunk(uint8_t* out, char const type[4], uint8_t const* data, size_t size)
{
  // The chunk CRC covers the type and data but not the length, as PNG requires.
  PutU32(out, static_cast<uint32_t>(size));
  std::memcpy(out + 4, type, 4);
  // Guards the empty IEND chunk, whose data pointer is null; memcpy needs a valid pointer even for
  // zero bytes.
  if (size > 0)
    std::memcpy(out + 8, data, size);
  PutU32(out + 8 + size, Crc32(0, out + 4, size + 4));
  return out + 12 + size;
}

// One row of premultiplied pixels as straight RGBA; alpha 0 is transparent
// white, as the reversible conversion writes it.
void StraightRow(ColorAucPremul const* src, int width, uint8_t* out)
{
  // Opaque pixels are copied unchanged and fully transparent ones become fixed white, so only
  // partial alpha needs the table.
  ChannelTable const& straight = StraightValues();
  for (int x = 0; x < width; ++x) {
    ColorAucPremul const p = src[x];
    uint8_t* o = out + 4 * x;
    if (p.A == 255) {
      o[0] = p.R;
      o[1] = p.G;
      o[2] = p.B;
      o[3] = 255;
    } else if (p.A == 0) {
      o[0] = o[1] = o[2] = 255;
      o[3] = 0;
    } else {
      auto const& v = straight[p.A];
      o[0] = v[p.R];
      o[1] = v[p.G];
      o[2] = v[p.B];
      o[3] = p.A;
    }
  }
}

// The PNG Paeth predictor picks the neighbour closest to a + b − c, with ties going to a, then b.
// Example: a = 10, b = 20, c = 15 give p = 15 and distances 5, 5, 0, so the result is c = 15.
uint8_t Paeth(int a, int b, int c)
{
  const int p = a + b - c;
  const int pa = std::abs(p - a);
  const int pb = std::abs(p - b);
  const int pc = std::abs(p - c);
  if (pa <= pb && pa <= pc)
    return static_cast<uint8_t>(a);
  return static_cast<uint8_t>(pb <= pc ? b : c);
}

// Undoes a row's filter in place; prior is the previous row's unfiltered
// bytes (zeros above the first row). False for an unknown filter type.
bool Unfilter(uint8_t type, uint8_t* row, uint8_t const* prior, size_t bytes)
{
  // Only 8-bit RGBA reaches here, so a pixel is 4 bytes. Left neighbours of the first pixel count
  // as zero, which is why Sub starts at bpp.
  constexpr size_t bpp = 4;
  switch (type) {
  case 0: return true;
  case 1:
    for (size_t i = bpp; i < bytes; ++i)
      row[i] = uint8_t(row[i] + row[i - bpp]);
    return true;
  case 2:
    for (size_t i = 0; i < bytes; ++i)
      row[i] = uint8_t(row[i] + prior[i]);
    return true;
  // On the first pixel the left byte is zero, so Average adds half the byte above. The sum is
  // taken unsigned so that 255 + 255 is not cut before halving.
  case 3:
    for (size_t i = 0; i < bpp; ++i)
      row[i] = uint8_t(row[i] + (prior[i] >> 1));
    for (size_t i = bpp; i < bytes; ++i)
      row[i] = uint8_t(row[i] + ((unsigned(row[i - bpp]) + prior[i]) >> 1));
    return true;
  // With left and upper-left both zero, Paeth(0, b, 0) is b, so the first pixel just adds the byte
  // above.
  case 4:
    for (size_t i = 0; i < bpp; ++i)
      row[i] = uint8_t(row[i] + prior[i]);
    for (size_t i = bpp; i < bytes; ++i)
      row[i] = uint8_t(row[i] + Paeth(row[i - bpp], prior[i], prior[i - bpp]));
    return true;
  default: return false;
  }
}

// data points into the PNG being read; length is trusted only after the bounds check in Decode.
struct Chunk
{
  uint32_t length;
  char type[4];
  uint8_t const* data;
};
}  // namespace

// The buffer only grows. The old memory is released before the new allocation, and mSize is zeroed
// first, so a throwing new leaves an empty, consistent buffer. Asking for at least 1 byte keeps a
// zero-byte request from leaving the pointer null and reallocating on every call.
uint8_t* CodingBuffer::Get(size_t bytes)
{
  if (bytes > mSize || !mBytes) {
    mBytes.reset();
    mSize = 0;
    mBytes.reset(new uint8_t[std::max<size_t>(bytes, 1)]);
    mSize = bytes;
    AdviseHugePages(mBytes.get(), bytes);
  }
  return mBytes.get();
}

// Pass 0 to start a CRC, or an earlier result to continue it over more bytes.
uint32_t Crc32(uint32_t crc, void const* bytes, size_t size)
{
  return libdeflate_crc32(crc, bytes, size);
}

ArtworkPngEncoder::ArtworkPngEncoder() : mCompressor(libdeflate_alloc_compressor(kCompressionLevel))
{
  if (mCompressor == nullptr)
    throw std::bad_alloc();
}

ArtworkPngEncoder::~ArtworkPngEncoder()
{
  libdeflate_free_compressor(mCompressor);
}

QByteArray ArtworkPngEncoder::Encode(Image const& image, int dotsPerMeter)
{
  const int width = image.GetWidth();
  const int height = image.GetHeight();
  const size_t rowBytes = size_t(width) * 4;
  // Each row is prefixed by its filter-type byte. Example: a 100 × 50 image has 400-byte rows, so
  // 401 × 50 = 20050 filtered bytes.
  const size_t filteredBytes = (rowBytes + 1) * size_t(height);
  uint8_t* const filtered = mFiltered.Get(filteredBytes);
  // previous starts as zeros, so the first row's Up difference equals the row itself.
  std::vector<uint8_t> rows(2 * rowBytes, 0);
  uint8_t* previous = rows.data();
  uint8_t* current = rows.data() + rowBytes;
  for (int y = 0; y < height; ++y) {
    StraightRow(&image.GetPixel(0, y), width, current);
    uint8_t* out = filtered + size_t(y) * (rowBytes + 1);
    out[0] = kFilterUp;
    for (size_t i = 0; i < rowBytes; ++i)
      out[1 + i] = uint8_t(current[i] - previous[i]);
    // The row just converted becomes the prior of the next row.
    std::swap(previous, current);
  }

  const size_t bound = libdeflate_zlib_compress_bound(mCompressor, filteredBytes);
  uint8_t* const stream = mDeflated.Get(bound);
  const size_t deflated = libdeflate_zlib_compress(mCompressor, filtered, filteredBytes, stream, bound);
  // libdeflate returns 0 when the output does not fit the buffer; the bound is meant to prevent
  // that.
  if (deflated == 0)
    throw std::bad_alloc();

  // Ceiling division. Example: a 2.5 MiB stream needs 3 IDAT chunks.
  const size_t idatChunks = std::max<size_t>(1, (deflated + kIdatBytes - 1) / kIdatBytes);
  // The signature takes 8 bytes, IHDR 12 + 13, pHYs 12 + 9, and each IDAT 12 around its share of
  // the stream; the empty IEND takes 12. The sum is exact, so the final resize changes nothing.
  const size_t total = sizeof(kSignature) + (12 + 13) + (12 + 9) + 12 * idatChunks + deflated + 12;
  if (total > size_t(std::numeric_limits<int>::max()))
    throw std::bad_alloc();
  QByteArray png(static_cast<int>(total), Qt::Uninitialized);
  AdviseHugePages(png.data(), total);
  uint8_t* out = reinterpret_cast<uint8_t*>(png.data());
  std::memcpy(out, kSignature, sizeof(kSignature));
  out += sizeof(kSignature);

  uint8_t header[13];
  PutU32(header, static_cast<uint32_t>(width));
  PutU32(header + 4, static_cast<uint32_t>(height));
  header[8] = 8;   // bits per channel
  header[9] = 6;   // RGBA
  header[10] = 0;  // deflate
  header[11] = 0;  // adaptive filtering
  header[12] = 0;  // not interlaced
  out = PutChunk(out, "IHDR", header, sizeof(header));

  uint8_t physical[9];
  // Decode below refuses a zero pHYs value, so writing 0 would send the document's own picture to
  // the toolkit reader.
  const uint32_t dots = static_cast<uint32_t>(std::max(1, dotsPerMeter));
  PutU32(physical, dots);
  PutU32(physical + 4, dots);
  physical[8] = 1;  // metres
  out = PutChunk(out, "pHYs", physical, sizeof(physical));

  for (size_t at = 0; at < deflated;) {
    const size_t bytes = std::min(kIdatBytes, deflated - at);
    out = PutChunk(out, "IDAT", stream + at, bytes);
    at += bytes;
  }
  out = PutChunk(out, "IEND", nullptr, 0);
  png.resize(static_cast<int>(out - reinterpret_cast<uint8_t*>(png.data())));
  return png;
}

ArtworkPngDecoder::ArtworkPngDecoder() : mDecompressor(libdeflate_alloc_decompressor())
{
  if (mDecompressor == nullptr)
    throw std::bad_alloc();
}

ArtworkPngDecoder::~ArtworkPngDecoder()
{
  libdeflate_free_decompressor(mDecompressor);
}

// Nothing in the target is written until the chunks, the zlib stream and every row filter have
// passed, so any NOT_MINE leaves the target untouched for the fallback decoder.
ArtworkPngDecoder::Result ArtworkPngDecoder::Decode(QByteArray const& png, int64_t maxPixels, int defaultDotsPerMeter,
                                                    Image& target, int& dotsPerMeter)
{
  uint8_t const* p = reinterpret_cast<uint8_t const*>(png.constData());
  uint8_t const* const end = p + png.size();
  if (end - p < 8 || std::memcmp(p, kSignature, sizeof(kSignature)) != 0)
    return Result::NOT_MINE;
  p += 8;

  // Every chunk up to IEND, each with a sound checksum; the IDATs in one run.
  uint32_t width = 0;
  uint32_t height = 0;
  bool haveHeader = false;
  bool haveEnd = false;
  bool idatEnded = false;
  bool havePhysical = false;
  int dots = defaultDotsPerMeter;
  // The data chunks' bytes, counted before they are gathered.
  size_t streamBytes = 0;
  // Sized to the whole file: IDAT payloads together cannot exceed it, so the copies below stay in
  // bounds.
  uint8_t* stream = mStream.Get(size_t(png.size()));
  while (!haveEnd) {
    // 12 bytes is an empty chunk's length, type and CRC. A file that ends before IEND is refused.
    if (end - p < 12)
      return Result::NOT_MINE;
    Chunk chunk{GetU32(p), {}, p + 8};
    std::memcpy(chunk.type, p + 4, 4);
    // PNG caps chunk lengths at 2^31 − 1. The chunk with its CRC must also fit in what remains of
    // the file.
    if (chunk.length > uint32_t(std::numeric_limits<int32_t>::max()) || uint64_t(end - p) < uint64_t(chunk.length) + 12)
      return Result::NOT_MINE;
    for (char c : chunk.type)
      if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
        return Result::NOT_MINE;
    // The CRC over type and data must match the stored one.
    if (Crc32(0, p + 4, size_t(chunk.length) + 4) != GetU32(p + 8 + chunk.length))
      return Result::NOT_MINE;
    const bool first = !haveHeader;
    if (std::memcmp(chunk.type, "IHDR", 4) == 0) {
      if (!first || chunk.length != 13)
        return Result::NOT_MINE;
      width = GetU32(chunk.data);
      height = GetU32(chunk.data + 4);
      // 8-bit RGBA, deflate, adaptive filtering, not interlaced.
      if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu || chunk.data[8] != 8 ||
          chunk.data[9] != 6 || chunk.data[10] != 0 || chunk.data[11] != 0 || chunk.data[12] != 0)
        return Result::NOT_MINE;
      // Checked before any data is gathered or inflated. Example: with maxPixels at 1 Mi, 2000 ×
      // 1000 = 2,000,000 pixels gives TOO_LARGE.
      if (int64_t(width) * int64_t(height) > maxPixels)
        return Result::TOO_LARGE;
      haveHeader = true;
    } else if (first) {
      return Result::NOT_MINE;
    } else if (std::memcmp(chunk.type, "IDAT", 4) == 0) {
      // IDATs must be consecutive: any other chunk after data closes the run, and a later IDAT is
      // refused.
      if (idatEnded)
        return Result::NOT_MINE;
      std::memcpy(stream + streamBytes, chunk.data, chunk.length);
      streamBytes += chunk.length;
    } else {
      if (streamBytes > 0)
        idatEnded = true;
      if (std::memcmp(chunk.type, "IEND", 4) == 0) {
        haveEnd = true;
      } else if (std::memcmp(chunk.type, "pHYs", 4) == 0) {
        // Once, before the data, as the format wants it.
        if (chunk.length != 9 || havePhysical || streamBytes > 0)
          return Result::NOT_MINE;
        havePhysical = true;
        // Only the plain form: metres, both values set and within int.
        const uint32_t x = GetU32(chunk.data);
        const uint32_t y = GetU32(chunk.data + 4);
        if (chunk.data[8] != 1 || x == 0 || y == 0 || x > uint32_t(std::numeric_limits<int>::max()) ||
            y > uint32_t(std::numeric_limits<int>::max()))
          return Result::NOT_MINE;
        dots = static_cast<int>(x);
      } else if ((chunk.type[0] & 0x20) == 0) {
        // A critical chunk of another kind (a palette, or one unknown).
        return Result::NOT_MINE;
      }
    }
    // Steps past the length, type, data and CRC.
    p += size_t(chunk.length) + 12;
  }
  if (streamBytes == 0)
    return Result::NOT_MINE;

  const size_t rowBytes = size_t(width) * 4;
  const size_t rowsBytes = (rowBytes + 1) * size_t(height);
  uint8_t* const rowsData = mRows.Get(rowsBytes);
  size_t in = 0;
  size_t out = 0;
  // The stream must be consumed entirely and yield exactly height rows with their filter bytes.
  // Short, long and trailing data are all refused.
  if (libdeflate_zlib_decompress_ex(mDecompressor, stream, streamBytes, rowsData, rowsBytes, &in, &out) !=
        LIBDEFLATE_SUCCESS ||
      in != streamBytes || out != rowsBytes)
    return Result::NOT_MINE;

  // Unfilter every row first: a bad filter type hands the picture on before
  // the target is touched.
  const std::vector<uint8_t> zeros(rowBytes, 0);
  // Stands in for the row above the first.
  uint8_t const* prior = zeros.data();
  for (size_t y = 0; y < height; ++y) {
    uint8_t* row = rowsData + y * (rowBytes + 1);
    if (!Unfilter(row[0], row + 1, prior, rowBytes))
      return Result::NOT_MINE;
    // The next row's prior is this row's unfiltered bytes, just past its filter byte.
    prior = row + 1;
  }

  ChannelTable const& premultiplied = PremultipliedValues();
  // Only the copy is clipped to the target. Rows beyond it were still unfiltered, because each row
  // depends on the one before.
  const int rows = static_cast<int>(std::min<int64_t>(height, target.GetHeight()));
  const int columns = static_cast<int>(std::min<int64_t>(width, target.GetWidth()));
  for (int y = 0; y < rows; ++y) {
    uint8_t const* row = rowsData + size_t(y) * (rowBytes + 1) + 1;
    ColorAucPremul* dst = &target.GetPixel(0, y);
    for (int x = 0; x < columns; ++x) {
      uint8_t const* s = row + 4 * x;
      const uint8_t a = s[3];
      // Opaque pixels need no premultiplying. Alpha 0 maps to zero channels through row 0 of the
      // table.
      if (a == 255) {
        dst[x] = ColorAucPremul(s[0], s[1], s[2], 255);
      } else {
        auto const& v = premultiplied[a];
        dst[x] = ColorAucPremul(v[s[0]], v[s[1]], v[s[2]], a);
      }
    }
  }
  // Written only on success.
  dotsPerMeter = dots;
  return Result::DECODED;
}

bool InflateEntryExactly(char const* deflated, int64_t deflatedSize, uint32_t crc, int64_t size, QByteArray& out)
{
  // The size must fit QByteArray's int.
  if (size < 0 || size > int64_t(std::numeric_limits<int>::max()) || deflatedSize < 0)
    return false;
  // out is replaced even when false is returned.
  out = QByteArray(static_cast<int>(size), Qt::Uninitialized);
  AdviseHugePages(out.data(), size_t(size));
  // The decompressor is freed on every exit, including the throw.
  struct Decompressor
  {
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    ~Decompressor() { libdeflate_free_decompressor(d); }
  } decompressor;
  if (decompressor.d == nullptr)
    throw std::bad_alloc();
  // Without an actual size the stream must fill the buffer exactly.
  if (libdeflate_deflate_decompress(decompressor.d, deflated, size_t(deflatedSize), out.data(), size_t(size),
                                    nullptr) != LIBDEFLATE_SUCCESS)
    return false;
  // The CRC covers all size bytes.
  return Crc32(0, out.constData(), size_t(size)) == crc;
}

/*
 * Codes and decodes the run-length format declared in the header. The forward coders sort each
 * pixel into repeat or not and feed RecordWriter, which merges neighbouring pixels of one kind
 * into a single record. Decoders validate every header through ReadCheckedHeader: Reverse runs
 * RleCountPixels over all the data before writing anything, RleReader checks each record as it
 * reaches it, and ForEachRecord then walks checked data without checking again.
 */
#include "rle_codec.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "debug_assert.h"

namespace
{
[[noreturn]] void Corrupt(char const* what)
{
  throw std::runtime_error(std::string("Run-length data is corrupt: ") + what);
}

// Writes count most significant byte first, so 258 becomes bytes 00 00 01 02; GetCount reads them
// back.
void PutCount(unsigned char* p, uint32_t count)
{
  p[0] = static_cast<unsigned char>(count >> 24);
  p[1] = static_cast<unsigned char>(count >> 16);
  p[2] = static_cast<unsigned char>(count >> 8);
  p[3] = static_cast<unsigned char>(count);
}

uint32_t GetCount(unsigned char const* p)
{
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// Appends records while the pixels stream in. A literal's count is written
// when the literal ends.
class RecordWriter
{
public:
  RecordWriter(RlePixel const& repeat, std::vector<unsigned char>& out) : mOut(out)
  {
    mOut.clear();
    mOut.insert(mOut.end(), repeat.begin(), repeat.end());
  }

  // Adds n pixels to the open run, closing a literal first; consecutive calls merge, so P P P
  // becomes one run of 3.
  void Runs(uint32_t n)
  {
    if (mKind != kRleRun) {
      Close();
      mKind = kRleRun;
      mCount = 0;
    }
    mCount += n;
  }

  void Literal(unsigned char const* px)
  {
    if (mKind != kRleLiteral) {
      Close();
      mKind = kRleLiteral;
      mCount = 0;
      // Reserves the kind byte and four count bytes for Close to patch; right after the repeat
      // pixel this reserves bytes 4 to 8, and mCountPos is 5.
      mCountPos = mOut.size() + 1;
      mOut.insert(mOut.end(), 5, 0);
      mOut[mCountPos - 1] = kRleLiteral;
    }
    mOut.insert(mOut.end(), px, px + 4);
    ++mCount;
  }

  // A run's header is written only here, while a literal's count is patched in place; resetting
  // the kind makes a second call write nothing. With repeat P, pixels P P X Y P code as P, a run
  // of 2, a literal holding X and Y, and a run of 1: 27 bytes.
  void Close()
  {
    if (mKind == kRleRun) {
      unsigned char rec[5] = {kRleRun, 0, 0, 0, 0};
      PutCount(rec + 1, mCount);
      mOut.insert(mOut.end(), rec, rec + 5);
    } else if (mKind == kRleLiteral) {
      PutCount(mOut.data() + mCountPos, mCount);
    }
    mKind = -1;
  }

private:
  std::vector<unsigned char>& mOut;
  int mKind = -1;
  uint32_t mCount = 0;
  size_t mCountPos = 0;
};

// Reads the header of the record at pos, the position of its kind byte, and
// leaves pos behind the header. Throws when the header is cut short, the
// record holds no pixels or a literal's pixels run past the end.
struct RecordHeader
{
  unsigned char kind;
  uint32_t count;
};

RecordHeader ReadCheckedHeader(std::vector<unsigned char> const& data, size_t& pos)
{
  const size_t size = data.size();
  const unsigned char kind = data[pos++];
  if (size - pos < 4)
    Corrupt("a record ends before its pixel count.");
  const uint32_t count = GetCount(&data[pos]);
  pos += 4;
  if (count == 0)
    Corrupt("a record holds no pixels.");
  // Dividing the remaining bytes, rather than multiplying count by 4, keeps this check from
  // overflowing on a huge count.
  if (kind != kRleRun && (size - pos) / 4 < count)
    Corrupt("a literal record runs past the end of the data.");
  return {kind, count};
}

inline bool SamePixel(unsigned char const* a, RlePixel const& b)
{
  return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3];
}

// Walks the records of checked data. f(count, literal) with literal null for
// a run.
template <typename F>
void ForEachRecord(std::vector<unsigned char> const& data, F&& f)
{
  size_t pos = 4;
  while (pos < data.size()) {
    const unsigned char kind = data[pos];
    const uint32_t count = GetCount(&data[pos + 1]);
    pos += 5;
    if (kind == kRleRun) {
      f(count, nullptr);
    } else {
      f(count, &data[pos]);
      pos += 4 * size_t(count);
    }
  }
}
} // namespace

size_t RleCountPixels(std::vector<unsigned char> const& rleData, size_t maxPixels)
{
  const size_t size = rleData.size();
  if (size < 4)
    Corrupt("it ends before the repeat pixel.");
  size_t pos = 4;
  size_t total = 0;
  while (pos < size) {
    const auto [kind, count] = ReadCheckedHeader(rleData, pos);
    if (kind != kRleRun)
      pos += 4 * size_t(count);
    // total never exceeds maxPixels, so the subtraction cannot wrap; checking before adding keeps
    // it that way.
    if (count > maxPixels - total)
      Corrupt("it codes more pixels than expected.");
    total += count;
  }
  return total;
}

void ForwardIdx(RlePixel const& repeat, std::vector<unsigned char> const& pixels, std::vector<unsigned char>& rleData)
{
  BRENVIK_ASSERT(pixels.size() % 4 == 0);
  RecordWriter w(repeat, rleData);
  const size_t n = pixels.size() / 4;
  for (size_t i = 0; i < n; ++i) {
    if (SamePixel(&pixels[4 * i], repeat))
      w.Runs(1);
    else
      w.Literal(&pixels[4 * i]);
  }
  w.Close();
}

void ForwardPtr(RlePixel const& repeat, std::vector<unsigned char> const& pixels, std::vector<unsigned char>& rleData)
{
  BRENVIK_ASSERT(pixels.size() % 4 == 0);
  RecordWriter w(repeat, rleData);
  unsigned char const* p = pixels.data();
  unsigned char const* const end = p + pixels.size();
  for (; p != end; p += 4) {
    if (SamePixel(p, repeat))
      w.Runs(1);
    else
      w.Literal(p);
  }
  w.Close();
}

void ForwardImageDiff(RlePixel const& repeat, size_t totalBytes, std::vector<unsigned char>& rleData,
                      unsigned char const* pOld, unsigned char const* pNew, int width, BoundingBox<int> const& box)
{
  const size_t w = static_cast<size_t>(box.GetWidth());
  const size_t n = w * static_cast<size_t>(box.GetHeight());
  BRENVIK_ASSERT(totalBytes == 4 * n);
  // Counts are 32-bit: a box never holds more pixels than that.
  BRENVIK_ASSERT(n <= UINT32_MAX);
  RecordWriter out(repeat, rleData);
  // With a zero repeat pixel, identical old and new pixels code as repeat, which allows the
  // word-wise comparison below.
  const bool zeroRepeat = repeat == RlePixel{{0, 0, 0, 0}};
  for (int y = box.GetMinY(); y <= box.GetMaxY() && n > 0; ++y) {
    // Byte offset of the box's left column in row y of an image width pixels wide: width 100, minX
    // 10 and y 2 give (2 * 100 + 10) * 4 = 840.
    const size_t row = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(box.GetMinX())) * 4;
    unsigned char const* o = pOld + row;
    unsigned char const* nw = pNew + row;
    size_t x = 0;
    while (x < w) {
      if (zeroRepeat) {
        // A zero difference is an unchanged pixel: count them a word at a time.
        size_t same = 0;
        while (x + same < w && std::memcmp(o + 4 * (x + same), nw + 4 * (x + same), 4) == 0)
          ++same;
        if (same > 0) {
          out.Runs(static_cast<uint32_t>(same));
          x += same;
          continue;
        }
      }
      unsigned char d[4];
      // Per-channel absolute difference, so an old 10 and a new 250 give 240; the direction of the
      // change is not kept.
      for (int k = 0; k < 4; ++k)
        d[k] = static_cast<unsigned char>(std::abs(int(o[4 * x + k]) - int(nw[4 * x + k])));
      if (SamePixel(d, repeat))
        out.Runs(1);
      else
        out.Literal(d);
      ++x;
    }
  }
  out.Close();
}

namespace
{
template <bool kByPointer>
void Reverse(std::vector<unsigned char> const& rleData, RlePixel& repeat, std::vector<unsigned char>& pixels,
             size_t maxPixels)
{
  // Counting first checks the whole data and sizes the output, so a throw leaves the caller's
  // vectors alone; the result is built in a local vector and swapped in at the end.
  const size_t n = RleCountPixels(rleData, maxPixels);
  RlePixel p;
  std::memcpy(p.data(), rleData.data(), 4);
  std::vector<unsigned char> out(4 * n);
  if (kByPointer) {
    unsigned char* dst = out.data();
    ForEachRecord(rleData, [&](uint32_t count, unsigned char const* literal) {
      if (literal) {
        std::memcpy(dst, literal, 4 * size_t(count));
        dst += 4 * size_t(count);
      } else {
        for (uint32_t i = 0; i < count; ++i, dst += 4)
          std::memcpy(dst, p.data(), 4);
      }
    });
  } else {
    size_t i = 0;
    ForEachRecord(rleData, [&](uint32_t count, unsigned char const* literal) {
      for (uint32_t c = 0; c < count; ++c, ++i)
        for (int k = 0; k < 4; ++k)
          out[4 * i + k] = literal ? literal[4 * c + k] : p[k];
    });
  }
  pixels.swap(out);
  repeat = p;
}
} // namespace

void ReverseIdx(std::vector<unsigned char> const& rleData, RlePixel& repeat, std::vector<unsigned char>& pixels,
                size_t maxPixels)
{
  Reverse<false>(rleData, repeat, pixels, maxPixels);
}

void ReversePtr(std::vector<unsigned char> const& rleData, RlePixel& repeat, std::vector<unsigned char>& pixels,
                size_t maxPixels)
{
  Reverse<true>(rleData, repeat, pixels, maxPixels);
}

// The reader keeps a reference, so the data must outlive it and stay unchanged while it reads.
RleReader::RleReader(std::vector<unsigned char> const& rleData) : mData(rleData)
{
  if (mData.size() < 4)
    Corrupt("it ends before the repeat pixel.");
  std::memcpy(mRepeat.data(), mData.data(), 4);
}

void RleReader::StartRecord()
{
  if (mPos >= mData.size())
    throw std::runtime_error("Run-length data ends before the pixels that were asked for.");
  const RecordHeader header = ReadCheckedHeader(mData, mPos);
  mKind = header.kind;
  mCount = header.count;
  mIndex = 0;
  if (mKind != kRleRun)
    mLiteralEnd = mPos + 4 * size_t(mCount);
}

// A run hands out the repeat pixel without moving mPos; a literal copies four bytes and advances.
// Counts are at least 1, so mIndex reaches mCount and the record closes.
RlePixel RleReader::Next()
{
  if (mKind < 0)
    StartRecord();
  RlePixel px = mRepeat;
  if (mKind != kRleRun) {
    std::memcpy(px.data(), &mData[mPos], 4);
    mPos += 4;
  }
  if (++mIndex == mCount) {
    mKind = -1;
    mIndex = 0;
    mCount = 0;
  }
  return px;
}

bool RleReader::NextSpan(Span& span)
{
  if (mKind < 0) {
    if (mPos >= mData.size())
      return false;
    StartRecord();
  }
  // Hands out what Next left of an open record: a literal of 5 after two Next calls gives count 3
  // and a pointer to its third pixel.
  span.count = mCount - mIndex;
  span.literal = mKind != kRleRun ? &mData[mPos] : nullptr;
  if (mKind != kRleRun)
    mPos = mLiteralEnd;
  mKind = -1;
  mIndex = 0;
  mCount = 0;
  return true;
}

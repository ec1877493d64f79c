#include "psd_layer_records.h"
#include "psd_text.h"

#include <algorithm>
#include <cstdint>

#include <QCoreApplication>

namespace
{
bool Refuse(QString* reason, QString const& text)
{
  if (reason)
    *reason = text;
  return false;
}

// Big-endian reads inside [position, end); a read that would pass the end
// fails and leaves the position where it was.
class ByteReader
{
public:
  explicit ByteReader(QByteArray const& bytes)
    : ByteReader(reinterpret_cast<unsigned char const*>(bytes.constData()), 0, bytes.size())
  {
  }
  ByteReader(unsigned char const* data, int64_t begin, int64_t end) : mpData(data), mPos(begin), mEnd(end) {}

  int64_t Pos() const { return mPos; }
  int64_t End() const { return mEnd; }
  int64_t Left() const { return mEnd - mPos; }
  // The bytes the positions count from.
  unsigned char const* Data() const { return mpData; }

  bool Skip(int64_t n)
  {
    if (n < 0 || n > Left())
      return false;
    mPos += n;
    return true;
  }
  bool Seek(int64_t pos)
  {
    if (pos < mPos || pos > mEnd)
      return false;
    mPos = pos;
    return true;
  }
  // A reader over the next n bytes; this one moves past them.
  bool Sub(int64_t n, ByteReader* sub)
  {
    if (n < 0 || n > Left())
      return false;
    *sub = ByteReader(mpData, mPos, mPos + n);
    mPos += n;
    return true;
  }

  bool U8(uint8_t* v) { return Unsigned(1, v); }
  bool U16(uint16_t* v) { return Unsigned(2, v); }
  bool U32(uint32_t* v) { return Unsigned(4, v); }
  bool U64(uint64_t* v) { return Unsigned(8, v); }
  bool U64Sized(int size, uint64_t* v) { return Unsigned(size, v); }
  bool S16(int16_t* v)
  {
    uint16_t u = 0;
    if (!U16(&u))
      return false;
    *v = static_cast<int16_t>(u);
    return true;
  }
  bool S32(int32_t* v)
  {
    uint32_t u = 0;
    if (!U32(&u))
      return false;
    *v = static_cast<int32_t>(u);
    return true;
  }
  // A length field of 4 or 8 bytes, checked against what is left.
  bool Length(int size, int64_t* v)
  {
    uint64_t u = 0;
    if (!Unsigned(size, &u) || u > static_cast<uint64_t>(Left()))
      return false;
    *v = static_cast<int64_t>(u);
    return true;
  }
  bool Bytes(int64_t n, QByteArray* v)
  {
    if (n < 0 || n > Left())
      return false;
    *v = QByteArray(reinterpret_cast<char const*>(mpData + mPos), static_cast<int>(n));
    mPos += n;
    return true;
  }

private:
  template <typename T>
  bool Unsigned(int size, T* v)
  {
    if (size > Left())
      return false;
    T value = 0;
    for (int i = 0; i < size; ++i)
      value = static_cast<T>((value << 8) | mpData[mPos + i]);
    mPos += size;
    *v = value;
    return true;
  }

  unsigned char const* mpData;
  int64_t mPos;
  int64_t mEnd;
};

bool ReadHeader(ByteReader& r, PsdHeader* h)
{
  QByteArray signature;
  uint16_t version = 0, channels = 0, depth = 0, mode = 0;
  uint32_t height = 0, width = 0;
  if (!r.Bytes(4, &signature) || signature != "8BPS" || !r.U16(&version) || (version != 1 && version != 2) ||
      !r.Skip(6) || !r.U16(&channels) || !r.U32(&height) || !r.U32(&width) || !r.U16(&depth) || !r.U16(&mode))
    return false;
  h->version = version;
  h->channels = channels;
  h->height = height;
  h->width = width;
  h->depth = depth;
  h->colorMode = mode;
  return true;
}

// Additional information blocks whose length takes 8 bytes in the large
// variant.
bool HasLongLength(QByteArray const& key)
{
  static char const* const kKeys[] = {"LMsk", "Lr16", "Lr32", "Layr", "Mt16", "Mt32", "Mtrn",
                                      "Alph", "FMsk", "lnk2", "FEid", "FXid", "PxSD"};
  for (char const* k : kKeys)
    if (key == k)
      return true;
  return false;
}

// The name block's text: a character count and that many UTF-16 units.
bool ReadUnicodeName(QByteArray const& data, QString* name)
{
  if (data.size() < 4)
    return false;
  auto const* p = reinterpret_cast<unsigned char const*>(data.constData());
  const uint32_t count = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
  if (count > static_cast<uint32_t>((data.size() - 4) / 2))
    return false;
  QString text(static_cast<int>(count), Qt::Uninitialized);
  for (uint32_t i = 0; i < count; ++i)
    text[static_cast<int>(i)] = QChar(static_cast<ushort>(p[4 + 2 * i] << 8 | p[5 + 2 * i]));
  // Some writers count a closing zero.
  while (!text.isEmpty() && text.back() == QChar(0))
    text.chop(1);
  *name = text;
  return true;
}

// The blocks that follow the name, up to the end of the record's extra
// data; an unreadable block ends the walk without failing the record.
void ReadAdditionalBlocks(ByteReader& r, int version, PsdLayerRecord* record)
{
  while (r.Left() >= 12) {
    QByteArray signature, key;
    r.Bytes(4, &signature);
    r.Bytes(4, &key);
    if (signature != "8BIM" && signature != "8B64")
      return;
    int64_t length = 0;
    if (!r.Length(version == 2 && HasLongLength(key) ? 8 : 4, &length))
      return;
    QByteArray data;
    if (!r.Bytes(length, &data))
      return;
    if (key == "luni" && !record->hasUnicodeName)
      record->hasUnicodeName = ReadUnicodeName(data, &record->unicodeName);
  }
}

bool ReadRecord(ByteReader& r, int version, PsdLayerRecord* record)
{
  uint16_t channels = 0;
  if (!r.S32(&record->top) || !r.S32(&record->left) || !r.S32(&record->bottom) || !r.S32(&record->right) ||
      !r.U16(&channels))
    return false;
  // Each channel: its id and the length of its data.
  for (uint16_t c = 0; c < channels; ++c) {
    int16_t id = 0;
    uint64_t length = 0;
    if (!r.S16(&id) || !r.U64Sized(version == 2 ? 8 : 4, &length) || length > uint64_t(INT64_MAX))
      return false;
    record->channelIds.push_back(id);
    record->channelLengths.push_back(static_cast<int64_t>(length));
  }
  QByteArray signature;
  uint8_t clipping = 0, filler = 0;
  if (!r.Bytes(4, &signature) || (signature != "8BIM" && signature != "MIB8") || !r.Bytes(4, &record->blendKey))
    return false;
  record->opacityOffset = r.Pos();
  if (!r.U8(&record->opacity) || !r.U8(&clipping))
    return false;
  record->flagsOffset = r.Pos();
  int64_t extra = 0;
  if (!r.U8(&record->flags) || !r.U8(&filler) || !r.Length(4, &extra))
    return false;

  // Mask data, blending ranges, the name padded to four bytes, then the
  // additional information blocks.
  ByteReader x(nullptr, 0, 0);
  int64_t maskLength = 0, rangesLength = 0;
  uint8_t nameLength = 0;
  if (!r.Sub(extra, &x) || !x.Length(4, &maskLength) || !x.Skip(maskLength) || !x.Length(4, &rangesLength) ||
      !x.Skip(rangesLength))
    return false;
  const int64_t nameStart = x.Pos();
  if (!x.U8(&nameLength) || !x.Bytes(nameLength, &record->pascalName))
    return false;
  // Some writers leave out the padding after the name.
  const int64_t padded = (1 + nameLength + 3) / 4 * 4;
  if (!x.Seek(std::min(nameStart + padded, x.End())))
    return false;
  ReadAdditionalBlocks(x, version, record);
  return true;
}
}  // namespace

bool ReadPsdHeader(QByteArray const& bytes, PsdHeader* header)
{
  ByteReader r(bytes);
  return ReadHeader(r, header);
}

bool ReadPsdLayerRecords(QByteArray const& bytes, PsdHeader* header, std::vector<PsdLayerRecord>* records,
                         QString* reason)
{
  records->clear();
  ByteReader r(bytes);
  if (!ReadHeader(r, header))
    return Refuse(reason, PsdTr("the file does not start with a PSD header"));
  const int lengthSize = header->version == 2 ? 8 : 4;
  const QString pastEnd = PsdTr("a section of the file runs past its end");
  int64_t colorData = 0, resources = 0, layerAndMask = 0, layerInfo = 0;
  if (!r.Length(4, &colorData) || !r.Skip(colorData) || !r.Length(4, &resources) || !r.Skip(resources))
    return Refuse(reason, pastEnd);
  header->layerDataBegin = header->layerDataEnd = header->imageDataBegin = r.Pos();
  // A file without a layer section, or with an empty one, has no records.
  if (r.Left() == 0)
    return true;
  ByteReader section(nullptr, 0, 0), info(nullptr, 0, 0);
  if (!r.Length(lengthSize, &layerAndMask) || !r.Sub(layerAndMask, &section))
    return Refuse(reason, pastEnd);
  header->layerDataBegin = header->layerDataEnd = header->imageDataBegin = r.Pos();
  if (section.Left() == 0)
    return true;
  if (!section.Length(lengthSize, &layerInfo) || !section.Sub(layerInfo, &info))
    return Refuse(reason, pastEnd);
  if (info.Left() == 0)
    return true;
  int16_t count = 0;
  if (!info.S16(&count))
    return Refuse(reason, pastEnd);
  // A negative count says the first alpha channel holds the merged
  // transparency; the records are the same.
  const int n = count < 0 ? -int(count) : int(count);
  std::vector<PsdLayerRecord> read(static_cast<std::size_t>(n));
  for (PsdLayerRecord& record : read)
    if (!ReadRecord(info, header->version, &record))
      return Refuse(reason, PsdTr("a layer record runs past the end of its section"));
  header->layerDataBegin = info.Pos();
  header->layerDataEnd = info.End();
  *records = std::move(read);
  return true;
}

namespace
{
enum class RleRow
{
  FITS,
  PAST_LENGTH,
  PAST_ROW
};

// Whether a run-length (PackBits) row of the width decodes from its
// declared bytes alone into exactly the row: what a decoder makes of a
// packet that goes on past the row's end is its own guess.
RleRow CheckRleRow(unsigned char const* data, int64_t length, int64_t width)
{
  int64_t pos = 0;
  int64_t produced = 0;
  while (produced < width) {
    if (pos >= length)
      return RleRow::PAST_LENGTH;
    const int n = static_cast<signed char>(data[pos++]);
    if (n >= 0) {
      if (pos + n + 1 > length)
        return RleRow::PAST_LENGTH;
      pos += n + 1;
      produced += n + 1;
    } else if (n != -128) {
      if (pos + 1 > length)
        return RleRow::PAST_LENGTH;
      pos += 1;
      produced += 1 - n;
    }
    if (produced > width)
      return RleRow::PAST_ROW;
  }
  return RleRow::FITS;
}

// Rows of run-length data: the table of their lengths, then the rows.
bool CheckRleRows(ByteReader& r, int64_t rows, int64_t rowBytes, int version, QString const& pastEnd,
                  QString* reason)
{
  const int entry = version == 2 ? 4 : 2;
  if (rows > r.Left() / entry)
    return Refuse(reason, pastEnd);
  std::vector<uint32_t> lengths(static_cast<std::size_t>(rows));
  for (uint32_t& length : lengths) {
    uint64_t v = 0;
    r.U64Sized(entry, &v);
    length = static_cast<uint32_t>(v);
  }
  for (uint32_t length : lengths) {
    ByteReader row(nullptr, 0, 0);
    const int64_t start = r.Pos();
    if (!r.Sub(length, &row))
      return Refuse(reason, pastEnd);
    switch (CheckRleRow(row.Data() + start, length, rowBytes)) {
      case RleRow::FITS:
        break;
      case RleRow::PAST_LENGTH:
        return Refuse(reason, PsdTr("a run-length row is longer than its declared length"));
      case RleRow::PAST_ROW:
        return Refuse(reason, PsdTr("a run-length row decodes past the row's end"));
    }
  }
  return true;
}
}  // namespace

bool CheckPsdPixelData(QByteArray const& bytes, PsdHeader const& header, std::vector<PsdLayerRecord> const& records,
                       QString* reason)
{
  auto const* data = reinterpret_cast<unsigned char const*>(bytes.constData());
  if (header.layerDataBegin < 0 || header.layerDataEnd > bytes.size() || header.imageDataBegin > bytes.size() ||
      header.layerDataBegin > header.layerDataEnd)
    return Refuse(reason, PsdTr("a section of the file runs past its end"));

  // The layers' channels, in record order.
  const QString layerPastEnd = PsdTr("a layer's picture data runs past the end of its section");
  ByteReader layers(data, header.layerDataBegin, header.layerDataEnd);
  for (PsdLayerRecord const& record : records) {
    for (std::size_t c = 0; c < record.channelLengths.size(); ++c) {
      ByteReader channel(nullptr, 0, 0);
      if (!layers.Sub(record.channelLengths[c], &channel))
        return Refuse(reason, layerPastEnd);
      uint16_t compression = 0;
      // Masks (ids below -1) have rows of their own rectangle.
      if (record.IsEmpty() || record.Width() < 0 || record.Height() < 0 || record.channelIds[c] < -1 ||
          !channel.U16(&compression) || compression != 1)
        continue;
      if (!CheckRleRows(channel, record.Height(), (record.Width() * header.depth + 7) / 8, header.version,
                        layerPastEnd, reason))
        return false;
    }
  }

  // The composite: every channel's rows, raw or run-length.
  const QString shortData = PsdTr("the picture data is shorter than the picture's size needs");
  ByteReader image(data, header.imageDataBegin, bytes.size());
  uint16_t compression = 0;
  if (!image.U16(&compression))
    return Refuse(reason, shortData);
  const int64_t rows = int64_t(header.channels) * header.height;
  const int64_t rowBytes = (header.width * header.depth + 7) / 8;
  if (compression == 0) {
    if (rowBytes > 0 && rows > image.Left() / rowBytes)
      return Refuse(reason, shortData);
  } else if (compression == 1) {
    if (!CheckRleRows(image, rows, rowBytes, header.version, shortData, reason))
      return false;
  }
  return true;
}

namespace
{
// Where the content of the layer-and-mask section that starts at start ends
// when its layer info takes infoBytes: the global mask info, then any
// additional information blocks. -1 when that does not fit the file.
int64_t SectionContentEnd(QByteArray const& bytes, int version, int64_t start, int64_t infoBytes)
{
  const int lengthSize = version == 2 ? 8 : 4;
  ByteReader r(reinterpret_cast<unsigned char const*>(bytes.constData()), start, bytes.size());
  int64_t globalMask = 0;
  if (!r.Skip(lengthSize) || !r.Skip(infoBytes) || !r.Length(4, &globalMask) || !r.Skip(globalMask))
    return -1;
  while (r.Left() >= 12) {
    const int64_t blockStart = r.Pos();
    QByteArray signature, key;
    r.Bytes(4, &signature);
    r.Bytes(4, &key);
    int64_t length = 0;
    if ((signature != "8BIM" && signature != "8B64") ||
        !r.Length(version == 2 && HasLongLength(key) ? 8 : 4, &length) || !r.Skip(length))
      return blockStart;
  }
  return r.Pos();
}
}  // namespace

bool FixPsdSectionLengths(QByteArray* bytes)
{
  ByteReader r(*bytes);
  PsdHeader header;
  if (!ReadHeader(r, &header))
    return false;
  const int lengthSize = header.version == 2 ? 8 : 4;
  int64_t colorData = 0, resources = 0;
  if (!r.Length(4, &colorData) || !r.Skip(colorData) || !r.Length(4, &resources) || !r.Skip(resources))
    return false;
  if (r.Left() == 0)
    return true;
  const int64_t lengthAt = r.Pos();
  uint64_t declared = 0;
  if (!r.U64Sized(lengthSize, &declared))
    return false;
  if (declared == 0)
    return true;
  const int64_t start = r.Pos();
  uint64_t info = 0;
  if (!r.U64Sized(lengthSize, &info) || info > uint64_t(INT32_MAX))
    return false;
  const int64_t infoBytes = static_cast<int64_t>(info);
  const int64_t end = SectionContentEnd(*bytes, header.version, start, infoBytes);
  if (end >= 0 && uint64_t(end - start) <= declared)
    return true;
  // The layer info's length counts the pad byte that makes it even, but the
  // pad is not there and the section's length does not count it: put the
  // pad in and count it.
  if (infoBytes % 2 != 0 || infoBytes == 0)
    return false;
  const int64_t unpadded = SectionContentEnd(*bytes, header.version, start, infoBytes - 1);
  if (unpadded < 0 || uint64_t(unpadded - start) != declared)
    return false;
  bytes->insert(static_cast<int>(start + lengthSize + infoBytes - 1), '\0');
  const uint64_t fixed = declared + 1;
  for (int i = 0; i < lengthSize; ++i)
    (*bytes)[static_cast<int>(lengthAt + i)] = static_cast<char>((fixed >> (8 * (lengthSize - 1 - i))) & 0xff);
  return true;
}

QByteArray MakePsdUnicodeNameBlock(QString const& name)
{
  QByteArray data;
  const auto put32 = [](QByteArray& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
      out.append(static_cast<char>((v >> shift) & 0xff));
  };
  put32(data, static_cast<uint32_t>(name.size()));
  for (QChar c : name) {
    data.append(static_cast<char>(c.unicode() >> 8));
    data.append(static_cast<char>(c.unicode() & 0xff));
  }
  while (data.size() % 4 != 0)
    data.append('\0');
  QByteArray block("8BIMluni");
  put32(block, static_cast<uint32_t>(data.size()));
  return block + data;
}

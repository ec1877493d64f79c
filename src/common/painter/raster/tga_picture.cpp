#include "tga_picture.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

#include <QCoreApplication>
#include <QIODevice>
#include <QSize>

#include "picture_reading.h"

namespace
{
QString TgaTr(char const* text)
{
  return QCoreApplication::translate("TgaPicture", text);
}

[[noreturn]] void Refuse(QString const& text)
{
  throw std::runtime_error(text.toUtf8().toStdString());
}

[[noreturn]] void RefuseCutOff()
{
  Refuse(TgaTr("The TGA file is cut off: it ends before its last pixel."));
}

constexpr qint64 kHeaderSize = 18;
constexpr qint64 kFooterSize = 26;
// The footer's last 18 bytes, its terminating zero included.
constexpr char kSignature[] = "TRUEVISION-XFILE.";
constexpr qint64 kExtensionSize = 495;
constexpr int kAttributesTypeAt = 494;
// Pixel data is read a block at a time, whatever the picture's size.
constexpr qint64 kBlockSize = 64 * 1024;

quint16 Le16(unsigned char const* p)
{
  return static_cast<quint16>(p[0] | (p[1] << 8));
}

quint32 Le32(unsigned char const* p)
{
  return static_cast<quint32>(Le16(p)) | (static_cast<quint32>(Le16(p + 2)) << 16);
}

bool ReadExactly(QIODevice& device, void* out, qint64 count)
{
  auto* bytes = static_cast<char*>(out);
  qint64 done = 0;
  while (done < count) {
    const qint64 got = device.read(bytes + done, count - done);
    if (got <= 0)
      return false;
    done += got;
  }
  return true;
}

bool ReadAt(QIODevice& device, qint64 at, void* out, qint64 count)
{
  return device.seek(at) && ReadExactly(device, out, count);
}

// 5 bits to 8, scaled so that 31 becomes 255 and rounded down, as other
// readers of the format have it.
inline int Expand5(unsigned bits)
{
  return static_cast<int>(bits * 255 / 31);
}

// The pixel layouts a TGA file stores; an index is looked up in the colour
// map.
enum class Layout
{
  Grey8,
  GreyAlpha16, // grey byte, then alpha byte
  Colour16,    // little-endian A1 R5 G5 B5; 15-bit pixels leave the top bit unused
  Colour24,    // B, G, R
  Colour32,    // B, G, R, A
  Index8,
  Index16,
};

struct PixelFormat
{
  Layout layout;
  int bytes;
  // Whether the attribute bits are alpha (16-bit colour, grey with alpha,
  // 32-bit colour); otherwise the pixel is opaque.
  bool alpha;
};

inline QRgb ColourOf(Layout layout, bool alpha, unsigned char const* p)
{
  switch (layout) {
  case Layout::Grey8: return qRgb(p[0], p[0], p[0]);
  case Layout::GreyAlpha16: return qRgba(p[0], p[0], p[0], alpha ? p[1] : 255);
  case Layout::Colour16: {
    const unsigned v = Le16(p);
    const int a = !alpha || (v & 0x8000) ? 255 : 0;
    return qRgba(Expand5((v >> 10) & 31), Expand5((v >> 5) & 31), Expand5(v & 31), a);
  }
  case Layout::Colour24: return qRgb(p[2], p[1], p[0]);
  case Layout::Colour32: return qRgba(p[2], p[1], p[0], alpha ? p[3] : 255);
  case Layout::Index8:
  case Layout::Index16: break;
  }
  return 0;
}

// Pixels of one layout to colours; indices through the map, whose first
// entry has the index `first`.
class PixelConverter
{
public:
  PixelConverter(PixelFormat format, std::vector<QRgb> map, int first)
    : mFormat(format), mMap(std::move(map)), mFirst(first)
  {
  }

  int Bytes() const { return mFormat.bytes; }

  void Convert(unsigned char const* in, int count, QRgb* out) const
  {
    switch (mFormat.layout) {
    case Layout::Index8:
      for (int i = 0; i < count; ++i)
        out[i] = Lookup(in[i]);
      return;
    case Layout::Index16:
      for (int i = 0; i < count; ++i)
        out[i] = Lookup(Le16(in + 2 * i));
      return;
    // The layout and the alpha decided once a row, not once a pixel.
    case Layout::Grey8: return ConvertEach<Layout::Grey8>(in, count, out);
    case Layout::GreyAlpha16: return ConvertEach<Layout::GreyAlpha16>(in, count, out);
    case Layout::Colour16: return ConvertEach<Layout::Colour16>(in, count, out);
    case Layout::Colour24: return ConvertEach<Layout::Colour24>(in, count, out);
    case Layout::Colour32: return ConvertEach<Layout::Colour32>(in, count, out);
    }
  }

private:
  template <Layout L>
  void ConvertEach(unsigned char const* in, int count, QRgb* out) const
  {
    constexpr int bytes = L == Layout::Grey8 ? 1 : L == Layout::Colour24 ? 3 : L == Layout::Colour32 ? 4 : 2;
    if (mFormat.alpha)
      for (int i = 0; i < count; ++i)
        out[i] = ColourOf(L, true, in + i * bytes);
    else
      for (int i = 0; i < count; ++i)
        out[i] = ColourOf(L, false, in + i * bytes);
  }

  QRgb Lookup(int index) const
  {
    const int entry = index - mFirst;
    if (entry < 0 || entry >= static_cast<int>(mMap.size()))
      Refuse(TgaTr("A pixel of the TGA picture refers to colour %1, which its colour map does not hold.").arg(index));
    return mMap[static_cast<size_t>(entry)];
  }

  PixelFormat mFormat;
  std::vector<QRgb> mMap;
  int mFirst;
};

// The pixel data from its start up to where it may end, a block at a time.
class DataReader
{
public:
  DataReader(QIODevice& device, qint64 available) : mDevice(device), mLeft(available) {}

  // False when the data ends first.
  bool Take(unsigned char* out, qint64 count)
  {
    while (count > 0) {
      if (mPos == mBlock.size()) {
        const qint64 size = std::min(kBlockSize, mLeft);
        if (size <= 0)
          return false;
        mBlock.resize(static_cast<int>(size));
        if (!ReadExactly(mDevice, mBlock.data(), size))
          return false;
        mLeft -= size;
        mPos = 0;
      }
      const qint64 part = std::min<qint64>(count, mBlock.size() - mPos);
      std::memcpy(out, mBlock.constData() + mPos, static_cast<size_t>(part));
      mPos += static_cast<int>(part);
      out += part;
      count -= part;
    }
    return true;
  }

private:
  QIODevice& mDevice;
  qint64 mLeft;
  QByteArray mBlock;
  int mPos = 0;
};

// Run-length packets, which may run on from one row into the next.
class PacketReader
{
public:
  PacketReader(DataReader& data, PixelConverter const& converter) : mData(data), mConverter(converter)
  {
    mPixels.resize(128 * static_cast<size_t>(converter.Bytes()));
  }

  void ReadRow(QRgb* out, int width)
  {
    int x = 0;
    while (x < width) {
      if (mLeft == 0)
        StartPacket();
      const int count = std::min(mLeft, width - x);
      if (mRun) {
        std::fill(out + x, out + x + count, mRunColour);
      } else {
        if (!mData.Take(mPixels.data(), static_cast<qint64>(count) * mConverter.Bytes()))
          RefuseCutOff();
        mConverter.Convert(mPixels.data(), count, out + x);
      }
      x += count;
      mLeft -= count;
    }
  }

  // Whether a packet goes on past the last pixel.
  bool PacketLeft() const { return mLeft > 0; }

private:
  void StartPacket()
  {
    unsigned char head = 0;
    if (!mData.Take(&head, 1))
      RefuseCutOff();
    mLeft = (head & 0x7f) + 1;
    mRun = (head & 0x80) != 0;
    if (mRun) {
      if (!mData.Take(mPixels.data(), mConverter.Bytes()))
        RefuseCutOff();
      mConverter.Convert(mPixels.data(), 1, &mRunColour);
    }
  }

  DataReader& mData;
  PixelConverter const& mConverter;
  std::vector<unsigned char> mPixels;
  int mLeft = 0;
  bool mRun = false;
  QRgb mRunColour = 0;
};

struct Footer
{
  bool present = false;
  quint32 extensionOffset = 0;
  quint32 developerOffset = 0;
};

Footer ReadFooter(QIODevice& device, qint64 size)
{
  Footer footer;
  if (size < kHeaderSize + kFooterSize)
    return footer;
  unsigned char bytes[kFooterSize];
  if (!ReadAt(device, size - kFooterSize, bytes, kFooterSize))
    return footer;
  if (std::memcmp(bytes + 8, kSignature, sizeof kSignature) != 0)
    return footer;
  footer.present = true;
  footer.extensionOffset = Le32(bytes);
  footer.developerOffset = Le32(bytes + 4);
  return footer;
}

// The extension area's attributes type: what the alpha bits hold. -1 when
// the file has no extension area to say it.
int ReadAttributesType(QIODevice& device, Footer const& footer, qint64 dataStart, qint64 footerStart)
{
  const qint64 at = footer.extensionOffset;
  if (!footer.present || at < dataStart || at + kExtensionSize > footerStart)
    return -1;
  unsigned char size[2];
  unsigned char type = 0;
  if (!ReadAt(device, at, size, 2) || Le16(size) != kExtensionSize ||
      !ReadAt(device, at + kAttributesTypeAt, &type, 1))
    return -1;
  return type;
}

// The layout of a pixel of the depth in pictures of the base type (1
// colour-mapped, 2 true colour, 3 grey); none where the type has no such
// depth.
std::optional<PixelFormat> FormatOf(int baseType, int depth, bool alpha)
{
  switch (baseType * 100 + depth) {
  case 108: return PixelFormat{Layout::Index8, 1, false};
  case 116: return PixelFormat{Layout::Index16, 2, false};
  case 215: return PixelFormat{Layout::Colour16, 2, false};
  case 216: return PixelFormat{Layout::Colour16, 2, alpha};
  case 224: return PixelFormat{Layout::Colour24, 3, false};
  case 232: return PixelFormat{Layout::Colour32, 4, alpha};
  case 308: return PixelFormat{Layout::Grey8, 1, false};
  case 316: return PixelFormat{Layout::GreyAlpha16, 2, alpha};
  default: return std::nullopt;
  }
}

} // namespace

bool IsTgaName(QString const& name)
{
  return name.endsWith(QLatin1String(".tga"), Qt::CaseInsensitive);
}

namespace
{
// What the header, the footer and the extension area say, judged before any
// pixel is read.
struct TgaLayout
{
  int width = 0;
  int height = 0;
  bool mapped = false;
  bool runLength = false;
  bool premultiplied = false;
  bool alpha = false;
  int descriptor = 0;
  PixelFormat format{};
  int mapFirst = 0;
  int mapLength = 0;
  int mapEntryBits = 0;
  qint64 mapStart = 0;
  qint64 mapBytes = 0;
  qint64 dataStart = 0;
  // How much of the data may be read: up to its end, and never more than
  // the header can need.
  qint64 dataLimit = 0;
};

// Throws PictureTooLarge, or std::runtime_error with the reason the file is
// no TGA picture that can be read.
TgaLayout JudgeTga(QIODevice& device)
{
  const qint64 size = device.size();
  unsigned char header[kHeaderSize];
  if (size < kHeaderSize || !ReadAt(device, 0, header, kHeaderSize))
    Refuse(TgaTr("The file is too short to be a TGA picture."));

  TgaLayout layout;
  const int idLength = header[0];
  const int mapType = header[1];
  const int imageType = header[2];
  layout.mapFirst = Le16(header + 3);
  layout.mapLength = Le16(header + 5);
  layout.mapEntryBits = header[7];
  layout.width = Le16(header + 12);
  layout.height = Le16(header + 14);
  const int depth = header[16];
  layout.descriptor = header[17];

  if (imageType == 0 || layout.width == 0 || layout.height == 0)
    Refuse(TgaTr("The TGA file holds no picture."));
  const int baseType = imageType & ~8;
  if (imageType > 11 || baseType < 1 || baseType > 3)
    Refuse(TgaTr("TGA pictures of image type %1 cannot be read.").arg(imageType));
  if (mapType > 1)
    Refuse(TgaTr("The TGA picture's colour map is of an unknown kind (%1).").arg(mapType));
  if (layout.descriptor & 0xc0)
    Refuse(TgaTr("Interleaved TGA pictures cannot be read."));
  CheckPictureSize(QSize(layout.width, layout.height));

  // The colour map sits between the identification field and the pixels;
  // true-colour and grey pictures may carry one too, which is skipped.
  layout.mapped = baseType == 1;
  if (layout.mapped && mapType != 1)
    Refuse(TgaTr("The TGA picture's colour map is missing."));
  // Map entries are true colours.
  if (layout.mapped && !FormatOf(2, layout.mapEntryBits, false))
    Refuse(TgaTr("The TGA picture's colour map has entries of %1 bits, which TGA does not define.")
             .arg(layout.mapEntryBits));
  layout.mapStart = kHeaderSize + idLength;
  layout.mapBytes = mapType == 1 ? static_cast<qint64>(layout.mapLength) * ((layout.mapEntryBits + 7) / 8) : 0;
  layout.dataStart = layout.mapStart + layout.mapBytes;

  // The pixels end where the file, its footer, or the areas the footer
  // points to begin.
  const Footer footer = ReadFooter(device, size);
  const qint64 footerStart = footer.present ? size - kFooterSize : size;
  qint64 dataEnd = footerStart;
  for (const quint32 area : {footer.extensionOffset, footer.developerOffset})
    if (footer.present && area >= layout.dataStart && area < dataEnd)
      dataEnd = area;

  // The alpha bits count only where the extension area does not say they
  // are undefined (1 and 2) or absent (0); 4 is premultiplied alpha.
  const int attributes = ReadAttributesType(device, footer, layout.dataStart, footerStart);
  layout.alpha = (layout.descriptor & 0x0f) != 0 && (attributes < 0 || attributes >= 3);
  layout.premultiplied = layout.alpha && attributes == 4;

  const std::optional<PixelFormat> pixelFormat = FormatOf(baseType, depth, layout.alpha);
  if (!pixelFormat)
    Refuse(TgaTr("A TGA picture of image type %1 cannot have %2 bits a pixel.").arg(imageType).arg(depth));
  layout.format = *pixelFormat;

  // Before any pixel memory is taken: whether the file holds enough for the
  // header's picture at all (a run-length packet holds at most 128 pixels).
  const qint64 pixels = static_cast<qint64>(layout.width) * layout.height;
  layout.runLength = imageType >= 9;
  const int bytes = layout.format.bytes;
  const qint64 leastData = layout.runLength ? (pixels + 127) / 128 * (1 + bytes) : pixels * bytes;
  if (dataEnd - layout.dataStart < leastData)
    RefuseCutOff();
  // Nor is more read than the header can need: packets of one pixel each
  // at worst.
  const qint64 mostData = layout.runLength ? pixels * (1 + bytes) : leastData;
  layout.dataLimit = std::min(dataEnd - layout.dataStart, mostData);
  return layout;
}
} // namespace

bool IsTgaPicture(QIODevice& device)
{
  try {
    JudgeTga(device);
    return true;
  } catch (PictureTooLarge const&) {
    // A TGA picture all the same: reading it says it is too large.
    return true;
  } catch (std::runtime_error const&) {
    return false;
  }
}

QSize TgaHeaderSize(QIODevice& device)
{
  unsigned char header[kHeaderSize];
  if (device.size() < kHeaderSize || !ReadAt(device, 0, header, kHeaderSize))
    return QSize();
  return QSize(Le16(header + 12), Le16(header + 14));
}

QImage ReadTgaPicture(QIODevice& device)
{
  const TgaLayout layout = JudgeTga(device);
  const int width = layout.width;
  const int height = layout.height;
  const PixelFormat format = layout.format;

  std::vector<QRgb> map;
  if (layout.mapped) {
    const PixelFormat entry = *FormatOf(2, layout.mapEntryBits, layout.alpha);
    std::vector<unsigned char> bytes(static_cast<size_t>(layout.mapBytes));
    if (!ReadAt(device, layout.mapStart, bytes.data(), layout.mapBytes))
      RefuseCutOff();
    map.resize(static_cast<size_t>(layout.mapLength));
    for (int i = 0; i < layout.mapLength; ++i)
      map[static_cast<size_t>(i)] = ColourOf(entry.layout, entry.alpha, bytes.data() + i * entry.bytes);
  }
  const PixelConverter converter(format, std::move(map), layout.mapFirst);

  QImage picture(width, height, QImage::Format_ARGB32);
  if (picture.isNull())
    throw std::bad_alloc();
  if (!device.seek(layout.dataStart))
    RefuseCutOff();
  DataReader data(device, layout.dataLimit);
  PacketReader packets(data, converter);
  std::vector<unsigned char> rowBytes(static_cast<size_t>(width) * format.bytes);
  std::vector<QRgb> row(static_cast<size_t>(width));
  // Bottom row first unless bit 5 says top, left column first unless bit 4
  // says right.
  const bool topFirst = (layout.descriptor & 0x20) != 0;
  const bool rightFirst = (layout.descriptor & 0x10) != 0;
  for (int fileRow = 0; fileRow < height; ++fileRow) {
    if (layout.runLength) {
      packets.ReadRow(row.data(), width);
    } else {
      if (!data.Take(rowBytes.data(), static_cast<qint64>(rowBytes.size())))
        RefuseCutOff();
      converter.Convert(rowBytes.data(), width, row.data());
    }
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(topFirst ? fileRow : height - 1 - fileRow));
    if (rightFirst)
      std::reverse_copy(row.begin(), row.end(), line);
    else
      std::copy(row.begin(), row.end(), line);
  }
  if (packets.PacketLeft())
    Refuse(TgaTr("A run in the TGA picture goes past its last pixel."));

  if (layout.premultiplied) {
    // A channel above its alpha is no premultiplied colour: held to it.
    for (int y = 0; y < height; ++y) {
      auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
      for (int x = 0; x < width; ++x) {
        const int a = qAlpha(line[x]);
        line[x] = qRgba(std::min(qRed(line[x]), a), std::min(qGreen(line[x]), a), std::min(qBlue(line[x]), a), a);
      }
    }
    picture.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    picture.convertTo(QImage::Format_ARGB32);
    if (picture.isNull())
      throw std::bad_alloc();
  }
  return picture;
}

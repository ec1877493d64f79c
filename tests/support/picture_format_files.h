#pragma once

// Picture files for the checks of which formats the program reads: the
// listed ones, written by the toolkit's own writers or kept as files where
// it has none, and pictures of other formats, kept as real files of their
// kind in tests/data/other_formats.

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QString>

#include <gtest/gtest.h>

#include "png_header.h"
#include "tga_bytes.h"

// What the user is told of a picture in none of the formats the program
// reads.
inline QString UnlistedFormatText()
{
  return QStringLiteral("Only PNG, JPEG, BMP, TIFF, GIF, WebP and TGA pictures can be read.");
}

struct OtherFormatPicture
{
  // The file in tests/data/other_formats.
  char const* file;
  char const* what;
  // Whether the image plugins this machine has decode it when left to guess
  // (the install script brings them): so it is a real picture of its kind,
  // and only the program's own refusal keeps it out.
  bool pluginReadsIt;
};

// A 2 x 2 picture (red, green over blue, white) in each format that has one;
// the headers of formats whose encoders are not at hand, which reach their
// decoders all the same.
inline std::vector<OtherFormatPicture> OtherFormatPictures()
{
  return {
    {"cursor.ani", "an animated cursor", true},
    {"picture.psd", "a flat PSD", true},
    {"picture.pcx", "a PCX", true},
    {"picture.sgi", "an SGI", true},
    {"header.xcf", "an XCF header", false},
    {"header.avif", "an AVIF header", false},
    {"header.heic", "a HEIF header", false},
  };
}

// A file of tests/data, by its path there.
inline QByteArray TestDataBytes(QString const& path)
{
  QFile f(QStringLiteral(BRENVIK_TEST_DATA_DIR "/") + path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
  return f.readAll();
}

inline QByteArray OtherFormatBytes(char const* file)
{
  return TestDataBytes(QStringLiteral("other_formats/") + QLatin1String(file));
}

struct ListedFormatPicture
{
  char const* what;
  // The toolkit writer's name of the format, and the suffix of a file.
  char const* format;
  char const* suffix;
  // Whether the format keeps every pixel exactly.
  bool exact;
  // The sample as a file of tests/data/listed_formats, made by another
  // program; null where the toolkit's writer makes it.
  char const* file = nullptr;
};

// The sample in every listed format. The GIF is a file since the toolkit
// writes none; the two BigTIFF files (the large kind of TIFF, version 43,
// which the toolkit does not write) were made from a classic TIFF of the
// sample by libtiff's copier: "tiffcp -8 -L" (little-endian, raw) and
// "tiffcp -8 -B -c lzw" (big-endian, LZW).
inline std::vector<ListedFormatPicture> ListedFormatPictures()
{
  return {
    {"PNG", "png", "png", true},
    {"JPEG", "jpeg", "jpg", false},
    {"BMP", "bmp", "bmp", true},
    {"TIFF", "tiff", "tif", true},
    {"BigTIFF, little-endian", "tiff", "tif", true, "bigtiff_little_endian.tif"},
    {"BigTIFF, big-endian, LZW", "tiff", "tif", true, "bigtiff_big_endian_lzw.tif"},
    {"GIF", "gif", "gif", true, "sample.gif"},
    {"WebP", "webp", "webp", true},
  };
}

// Those of the large kind of TIFF.
inline std::vector<ListedFormatPicture> BigTiffPictures()
{
  std::vector<ListedFormatPicture> bigTiffs;
  for (ListedFormatPicture const& listed : ListedFormatPictures())
    if (listed.file && std::string(listed.format) == "tiff")
      bigTiffs.push_back(listed);
  return bigTiffs;
}

// A 16 x 8 opaque picture: red on the left, blue on the right, the same in
// every format (the halves are whole blocks of a lossy coder).
inline QImage ListedFormatSample()
{
  QImage picture(16, 8, QImage::Format_RGB32);
  picture.fill(QColor(20, 120, 220));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      picture.setPixel(x, y, qRgb(230, 20, 10));
  return picture;
}

// The sample in the format: its file, or written by the toolkit's writer
// (WebP losslessly).
inline QByteArray ListedFormatBytes(ListedFormatPicture const& listed)
{
  if (listed.file)
    return TestDataBytes(QStringLiteral("listed_formats/") + QLatin1String(listed.file));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, listed.format);
  writer.setQuality(100);
  EXPECT_TRUE(writer.write(ListedFormatSample())) << listed.format << ": " << writer.errorString().toStdString();
  return bytes;
}

// The sample in the listed format of that writer's name ("jpeg"), the first
// of its kind.
inline QByteArray ListedFormatBytesOf(std::string const& format)
{
  for (ListedFormatPicture const& listed : ListedFormatPictures())
    if (listed.format == format)
      return ListedFormatBytes(listed);
  ADD_FAILURE() << "no listed format " << format;
  return QByteArray();
}

// A whole 24-bit TGA picture of the size, every pixel black, top row first:
// a picture of any size in a few bytes a pixel, for the bounds on sizes.
inline QByteArray BlackTga(int width, int height)
{
  QByteArray file = TgaFile(TgaKind{"", 2, 24, 0, true}).left(18);
  file[12] = static_cast<char>(width & 0xff);
  file[13] = static_cast<char>(width >> 8);
  file[14] = static_cast<char>(height & 0xff);
  file[15] = static_cast<char>(height >> 8);
  return file + QByteArray(width * height * 3, '\0');
}

// Whether the picture shows the sample: exactly, or within what a lossy
// format changes.
inline bool ShowsListedFormatSample(QImage const& picture, bool exact)
{
  const QImage sample = ListedFormatSample();
  if (picture.size() != sample.size())
    return false;
  // A lossy coder blurs the colours along the edge between the halves.
  const int tolerance = exact ? 0 : 8;
  for (int y = 0; y < sample.height(); ++y)
    for (int x = 0; x < sample.width(); ++x) {
      if (!exact && x >= 6 && x < 10)
        continue;
      const QRgb a = picture.pixel(x, y);
      const QRgb b = sample.pixel(x, y);
      if (std::abs(qRed(a) - qRed(b)) > tolerance || std::abs(qGreen(a) - qGreen(b)) > tolerance ||
          std::abs(qBlue(a) - qBlue(b)) > tolerance || qAlpha(a) != 255)
        return false;
    }
  return true;
}

// The names a picture of another format comes under: its own, a ".png"
// name, and none at all. A file named ".psd" goes to the layered-document
// reader, not to the picture reader: `psdName` says whether the path at hand
// gives that name to the picture reader all the same (a page's address does).
inline std::vector<QString> OtherFormatNames(OtherFormatPicture const& other, bool psdName)
{
  const QString own = QLatin1String(other.file);
  const QString stem = own.left(own.lastIndexOf(QLatin1Char('.')));
  std::vector<QString> names;
  if (psdName || !own.endsWith(QLatin1String(".psd")))
    names.push_back(own);
  names.push_back(stem + QStringLiteral("_") + own.mid(stem.size() + 1) + QStringLiteral(".png"));
  names.push_back(stem + QStringLiteral("_") + own.mid(stem.size() + 1));
  return names;
}

// A well-formed PNG file of 2 x 2 pixels whose compressed pixel data is the
// bytes given (another format's file): its chunks pass every check but the
// PNG decoder's.
inline QByteArray PngChunksAround(QByteArray const& data)
{
  QByteArray png("\x89PNG\r\n\x1a\n", 8);
  const auto chunk = [&png](QByteArray const& type, QByteArray const& body) {
    AppendBigEndian(png, static_cast<uint32_t>(body.size()));
    png.append(type + body);
    AppendBigEndian(png, PngCrc32(type + body));
  };
  QByteArray header;
  AppendBigEndian(header, 2);
  AppendBigEndian(header, 2);
  header.append("\x08\x06\x00\x00\x00", 5);
  chunk("IHDR", header);
  chunk("IDAT", data);
  chunk("IEND", QByteArray());
  return png;
}

// A picture file that cannot be read, with the reader's reason word for
// word.
struct BrokenPicture
{
  char const* what;
  QString name;
  QByteArray bytes;
  QString reason;
};

inline std::vector<BrokenPicture> BrokenPictures()
{
  std::mt19937 rng(20240611);
  QByteArray noise;
  for (int i = 0; i < 300; ++i)
    noise.append(static_cast<char>(rng() & 0xff));

  QByteArray type7 = TgaFile(TgaKind{"", 2, 24});
  type7[2] = 7;
  // Bottom row first, and the bottom row is all the map's last colour (9
  // entries of 3 bytes): the map said to end before it, and its bytes gone.
  QByteArray shortMap = TgaFile(TgaKind{"", 1, 8, 0, false, false, false, 24});
  shortMap[5] = 8;
  shortMap.remove(18 + 8 * 3, 3);
  return {
    {"a cut-off TGA", QStringLiteral("cut.tga"), TgaFile(TgaKind{"", 2, 32, 8}).left(18 + 4 * 7),
     QStringLiteral("The TGA file is cut off: it ends before its last pixel.")},
    {"a TGA of image type 7", QStringLiteral("type7.tga"), type7,
     QStringLiteral("TGA pictures of image type 7 cannot be read.")},
    {"a TGA whose colour map is too short", QStringLiteral("shortmap.tga"), shortMap,
     QStringLiteral("A pixel of the TGA picture refers to colour 8, which its colour map does not hold.")},
    {"a PNG of random bytes after its signature", QStringLiteral("damaged.png"),
     QByteArray("\x89PNG\r\n\x1a\n", 8) + noise, QStringLiteral("The PNG picture is damaged or cut off.")},
    {"random bytes", QStringLiteral("noise.png"), noise, UnlistedFormatText()},
  };
}

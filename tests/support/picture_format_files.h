#pragma once

// Picture files for the checks of which formats the program reads: the
// listed ones, written by the toolkit's own writers, and pictures of other
// formats, kept as real files of their kind in tests/data/other_formats.

#include <cstdlib>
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

inline QByteArray OtherFormatBytes(char const* file)
{
  QFile f(QStringLiteral(BRENVIK_TEST_DATA_DIR "/other_formats/") + QLatin1String(file));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file;
  return f.readAll();
}

struct ListedFormatPicture
{
  // The toolkit writer's name of the format, and the suffix of a file.
  char const* format;
  char const* suffix;
  // Whether the format keeps every pixel exactly.
  bool exact;
};

inline std::vector<ListedFormatPicture> ListedFormatPictures()
{
  return {
    {"png", "png", true}, {"jpeg", "jpg", false}, {"bmp", "bmp", true},
    {"tiff", "tif", true}, {"gif", "gif", true},  {"webp", "webp", true},
  };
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

// The sample written in the format by the toolkit's writer (WebP losslessly;
// the toolkit writes no GIF, so that one is a file made by another program).
inline QByteArray ListedFormatBytes(ListedFormatPicture const& listed)
{
  if (std::string(listed.format) == "gif") {
    QFile file(QStringLiteral(BRENVIK_TEST_DATA_DIR "/listed_formats/sample.gif"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, listed.format);
  writer.setQuality(100);
  EXPECT_TRUE(writer.write(ListedFormatSample())) << listed.format << ": " << writer.errorString().toStdString();
  return bytes;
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

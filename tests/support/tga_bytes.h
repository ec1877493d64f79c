#pragma once

#include <utility>
#include <vector>

#include <QByteArray>
#include <QColor>
#include <QString>

// TGA files made byte by byte as common converters write them: the 18-byte
// header and the pixels, without the footer of the format's second version,
// so the toolkit's own reader refuses every one of them.

constexpr int kTgaWidth = 5;
constexpr int kTgaHeight = 3;

// The colour picture, top row first: opaque colours whose three channels
// all differ, and pixels partly or wholly clear whose channels are 0 or 255,
// so their premultiplied values are exact. The first row starts with a run
// of three and the last is one run, for the run-length file.
inline std::vector<QRgb> TgaColourPicture()
{
  return {qRgba(200, 100, 50, 255), qRgba(200, 100, 50, 255), qRgba(200, 100, 50, 255), qRgba(10, 20, 30, 255),
          qRgba(255, 0, 0, 128),    qRgba(1, 2, 3, 255),      qRgba(0, 255, 0, 64),     qRgba(0, 0, 0, 0),
          qRgba(250, 240, 230, 255), qRgba(0, 0, 255, 192),  qRgba(90, 160, 220, 255), qRgba(90, 160, 220, 255),
          qRgba(90, 160, 220, 255), qRgba(90, 160, 220, 255), qRgba(90, 160, 220, 255)};
}

// The grey picture's levels, top row first.
inline std::vector<int> TgaGreyLevels()
{
  return {40, 40, 40, 90, 200, 0, 255, 17, 128, 99, 66, 66, 66, 66, 66};
}

enum class TgaKind
{
  RGBA32,       // type 2, 32 bits with 8 of alpha
  RGB24,        // type 2, 24 bits
  RUN_LENGTH24, // type 10, 24 bits in packets
  GREY8,        // type 3, 8 bits
};

// The header of a kTgaWidth x kTgaHeight picture; the descriptor names the
// corner the pixels start from: bottom left unless told otherwise.
inline QByteArray TgaHeader(char type, char depth, bool topFirst, bool rightFirst = false)
{
  QByteArray header(18, '\0');
  header[2] = type;
  header[12] = static_cast<char>(kTgaWidth);
  header[14] = static_cast<char>(kTgaHeight);
  header[16] = depth;
  header[17] = static_cast<char>((depth == 32 ? 8 : 0) | (topFirst ? 0x20 : 0) | (rightFirst ? 0x10 : 0));
  return header;
}

// A header claiming 65535 x 65535 pixels with none behind it: larger than
// any canvas.
inline QByteArray HugeTgaHeader()
{
  QByteArray header = TgaHeader(2, 24, false);
  header[12] = header[13] = header[14] = header[15] = static_cast<char>(0xff);
  return header;
}

// The whole file of the kind; the pixels stored B, G, R (A), or one grey
// byte.
inline QByteArray TgaBytes(TgaKind kind, bool topFirst, bool rightFirst = false)
{
  const std::vector<QRgb> colours = TgaColourPicture();
  const std::vector<int> greys = TgaGreyLevels();
  const auto pixel = [&](int index) {
    const QRgb c = colours[static_cast<size_t>(index)];
    QByteArray bytes;
    if (kind == TgaKind::GREY8) {
      bytes.append(static_cast<char>(greys[static_cast<size_t>(index)]));
      return bytes;
    }
    bytes.append(static_cast<char>(qBlue(c)));
    bytes.append(static_cast<char>(qGreen(c)));
    bytes.append(static_cast<char>(qRed(c)));
    if (kind == TgaKind::RGBA32)
      bytes.append(static_cast<char>(qAlpha(c)));
    return bytes;
  };
  const char type = kind == TgaKind::RUN_LENGTH24 ? 10 : kind == TgaKind::GREY8 ? 3 : 2;
  const char depth = kind == TgaKind::RGBA32 ? 32 : kind == TgaKind::GREY8 ? 8 : 24;
  QByteArray bytes = TgaHeader(type, depth, topFirst, rightFirst);
  for (int row = 0; row < kTgaHeight; ++row) {
    // The picture's indices of the row in the file's order.
    const int y = topFirst ? row : kTgaHeight - 1 - row;
    std::vector<int> order;
    for (int i = 0; i < kTgaWidth; ++i)
      order.push_back(y * kTgaWidth + (rightFirst ? kTgaWidth - 1 - i : i));
    if (kind != TgaKind::RUN_LENGTH24) {
      for (int index : order)
        bytes.append(pixel(index));
      continue;
    }
    // Runs of equal pixels as one repeated pixel, the rest as raw packets;
    // no packet crosses a row.
    const auto same = [&](int i) {
      return i + 1 < kTgaWidth && colours[static_cast<size_t>(order[i])] == colours[static_cast<size_t>(order[i + 1])];
    };
    int i = 0;
    while (i < kTgaWidth) {
      int n = 1;
      if (same(i)) {
        while (i + n < kTgaWidth && same(i + n - 1))
          ++n;
        bytes.append(static_cast<char>(0x80 | (n - 1)));
        bytes.append(pixel(order[i]));
      } else {
        while (i + n < kTgaWidth && !same(i + n))
          ++n;
        bytes.append(static_cast<char>(n - 1));
        for (int k = 0; k < n; ++k)
          bytes.append(pixel(order[i + k]));
      }
      i += n;
    }
  }
  return bytes;
}

// What the file of the kind holds, top row first, not premultiplied: no
// alpha is opaque, grey is grey.
inline std::vector<QRgb> TgaPixels(TgaKind kind)
{
  std::vector<QRgb> pixels;
  const std::vector<QRgb> colours = TgaColourPicture();
  const std::vector<int> greys = TgaGreyLevels();
  for (size_t i = 0; i < colours.size(); ++i) {
    const QRgb c = colours[i];
    if (kind == TgaKind::GREY8)
      pixels.push_back(qRgb(greys[i], greys[i], greys[i]));
    else if (kind == TgaKind::RGBA32)
      pixels.push_back(c);
    else
      pixels.push_back(qRgb(qRed(c), qGreen(c), qBlue(c)));
  }
  return pixels;
}

// The pixel premultiplied; exact for the test pictures, whose channels are
// 0 or 255 wherever the alpha is not.
inline QRgb TgaPremultiplied(QRgb c)
{
  const int a = qAlpha(c);
  return qRgba(qRed(c) * a / 255, qGreen(c) * a / 255, qBlue(c) * a / 255, a);
}

// The four kinds, bottom row first as most converters write them and once
// top row first; one suffix in capitals.
struct TgaCase
{
  QString name;
  TgaKind kind;
  bool topFirst;
  bool rightFirst = false;
};

inline std::vector<TgaCase> TgaCases()
{
  return {{QStringLiteral("alpha32.tga"), TgaKind::RGBA32, false},
          {QStringLiteral("colour24.tga"), TgaKind::RGB24, true},
          {QStringLiteral("runs24.tga"), TgaKind::RUN_LENGTH24, false},
          {QStringLiteral("grey8.TGA"), TgaKind::GREY8, false}};
}

// Files no reader can take: pixels cut off part-way, a header cut off, and
// one of an image type TGA does not have.
inline std::vector<std::pair<QString, QByteArray>> BrokenTgaFiles()
{
  QByteArray badType = TgaBytes(TgaKind::RGB24, false);
  badType[2] = 99;
  return {{QStringLiteral("cut32.tga"), TgaBytes(TgaKind::RGBA32, false).left(18 + 4 * 7)},
          {QStringLiteral("cutruns.tga"), TgaBytes(TgaKind::RUN_LENGTH24, false).left(18 + 9)},
          {QStringLiteral("header.tga"), TgaBytes(TgaKind::RGB24, false).left(12)},
          {QStringLiteral("type99.tga"), badType}};
}

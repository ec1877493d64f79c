#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

// TGA files made byte by byte from the format's description, and the
// picture each one holds, worked out from the same description apart from
// any reader.
//
// A file is an 18-byte header (identification length, colour map type,
// image type, map origin and length, map entry bits, picture origin, width,
// height, bits a pixel, descriptor), the identification field, the colour
// map, the pixels (raw, or in packets whose head byte holds a run flag in
// bit 7 and the count less one below it), and, in the format's second
// version, an extension area and a 26-byte footer ending in the signature.
// Multi-byte numbers are little-endian; colours are stored B, G, R (A);
// 16-bit colours are A1 R5 G5 B5. The descriptor's bits 0-3 count the alpha
// bits, bit 4 says the right column comes first, bit 5 the top row.

constexpr int kTgaWidth = 5;
constexpr int kTgaHeight = 3;

// The test picture, top row first: channels that all differ, alpha of 0,
// 64, 128 and 192 among them. Partly clear pixels have channels of 0 or 255
// only, so premultiplying them is exact. The first row starts with a run of
// three and the last row is one run, for the run-length files.
inline std::vector<QRgb> TgaColourPicture()
{
  return {qRgba(200, 100, 50, 255), qRgba(200, 100, 50, 255), qRgba(200, 100, 50, 255), qRgba(10, 20, 30, 255),
          qRgba(255, 0, 0, 128),    qRgba(1, 2, 3, 255),      qRgba(0, 255, 0, 64),     qRgba(0, 0, 0, 0),
          qRgba(250, 240, 230, 255), qRgba(0, 0, 255, 192),  qRgba(90, 160, 220, 255), qRgba(90, 160, 220, 255),
          qRgba(90, 160, 220, 255), qRgba(90, 160, 220, 255), qRgba(90, 160, 220, 255)};
}

// The grey picture's levels, top row first; its alpha is the colour
// picture's.
inline std::vector<int> TgaGreyLevels()
{
  return {40, 40, 40, 90, 255, 17, 0, 0, 128, 255, 66, 66, 66, 66, 66};
}

// One kind of TGA file.
struct TgaKind
{
  std::string name;
  int imageType = 2; // 1 colour-mapped, 2 true colour, 3 grey; +8 run-length
  int depth = 24;    // bits a pixel
  int alphaBits = 0; // the descriptor's bits 0-3
  bool topFirst = false;
  bool rightFirst = false;
  bool footer = false;
  int mapEntryBits = 0; // colour-mapped only
  int mapFirst = 0;     // the index of the map's first entry
  int idLength = 0;
  // Run-length packets that run on from one row into the next.
  bool packetsCrossRows = false;
  // The extension area's attributes type; -1 for no extension area.
  int attributesType = -1;
};

// The 16-bit colour of a pixel: each channel's top five bits, and the
// attribute bit set where the pixel is at least half opaque.
inline unsigned TgaColour16(QRgb c)
{
  const unsigned a = qAlpha(c) >= 128 ? 0x8000u : 0u;
  return a | (static_cast<unsigned>(qRed(c) >> 3) << 10) | (static_cast<unsigned>(qGreen(c) >> 3) << 5) |
         static_cast<unsigned>(qBlue(c) >> 3);
}

// What a pixel stored with `bits` bits of colour shows: five bits a channel
// scaled to the whole range and rounded down, as an independent reader
// (PIL) shows them; alpha only where the file has alpha.
inline QRgb TgaShown(QRgb c, int bits, bool alpha)
{
  if (bits == 15 || bits == 16) {
    const auto scaled = [](int channel) { return static_cast<int>(std::floor((channel >> 3) * 255.0 / 31.0)); };
    const int a = bits == 16 && alpha ? (qAlpha(c) >= 128 ? 255 : 0) : 255;
    return qRgba(scaled(qRed(c)), scaled(qGreen(c)), scaled(qBlue(c)), a);
  }
  return qRgba(qRed(c), qGreen(c), qBlue(c), bits == 32 && alpha ? qAlpha(c) : 255);
}

inline bool TgaHasAlpha(TgaKind const& kind)
{
  return kind.alphaBits > 0 && (kind.attributesType < 0 || kind.attributesType >= 3);
}

// The colour stored for a true-colour pixel or map entry.
inline QByteArray TgaColourBytes(QRgb c, int bits)
{
  QByteArray bytes;
  if (bits == 15 || bits == 16) {
    const unsigned v = TgaColour16(c) & (bits == 15 ? 0x7fffu : 0xffffu);
    bytes.append(static_cast<char>(v & 0xff));
    bytes.append(static_cast<char>(v >> 8));
    return bytes;
  }
  bytes.append(static_cast<char>(qBlue(c)));
  bytes.append(static_cast<char>(qGreen(c)));
  bytes.append(static_cast<char>(qRed(c)));
  if (bits == 32)
    bytes.append(static_cast<char>(qAlpha(c)));
  return bytes;
}

inline void TgaAppend16(QByteArray& bytes, int v)
{
  bytes.append(static_cast<char>(v & 0xff));
  bytes.append(static_cast<char>((v >> 8) & 0xff));
}

// The distinct colours of the test picture in the order they first appear:
// the colour map of the colour-mapped files.
inline std::vector<QRgb> TgaMapColours()
{
  std::vector<QRgb> map;
  for (QRgb c : TgaColourPicture())
    if (std::find(map.begin(), map.end(), c) == map.end())
      map.push_back(c);
  return map;
}

// The whole file of the kind, holding the test picture.
inline QByteArray TgaFile(TgaKind const& kind)
{
  const std::vector<QRgb> colours = TgaColourPicture();
  const std::vector<int> greys = TgaGreyLevels();
  const std::vector<QRgb> map = TgaMapColours();
  const int baseType = kind.imageType & 7;
  const bool mapped = baseType == 1;

  // Each pixel's stored bytes.
  const auto pixel = [&](int index) {
    const QRgb c = colours[static_cast<size_t>(index)];
    QByteArray bytes;
    if (baseType == 3) {
      bytes.append(static_cast<char>(greys[static_cast<size_t>(index)]));
      if (kind.depth == 16)
        bytes.append(static_cast<char>(qAlpha(c)));
    } else if (mapped) {
      const int entry = static_cast<int>(std::find(map.begin(), map.end(), c) - map.begin()) + kind.mapFirst;
      if (kind.depth == 16)
        TgaAppend16(bytes, entry);
      else
        bytes.append(static_cast<char>(entry));
    } else {
      bytes = TgaColourBytes(c, kind.depth);
    }
    return bytes;
  };

  QByteArray file(18, '\0');
  file[0] = static_cast<char>(kind.idLength);
  file[1] = static_cast<char>(mapped ? 1 : 0);
  file[2] = static_cast<char>(kind.imageType);
  if (mapped) {
    file[3] = static_cast<char>(kind.mapFirst & 0xff);
    file[4] = static_cast<char>(kind.mapFirst >> 8);
    file[5] = static_cast<char>(map.size());
    file[7] = static_cast<char>(kind.mapEntryBits);
  }
  file[12] = static_cast<char>(kTgaWidth);
  file[14] = static_cast<char>(kTgaHeight);
  file[16] = static_cast<char>(kind.depth);
  file[17] = static_cast<char>(kind.alphaBits | (kind.rightFirst ? 0x10 : 0) | (kind.topFirst ? 0x20 : 0));
  for (int i = 0; i < kind.idLength; ++i)
    file.append(static_cast<char>('a' + i % 26));
  if (mapped)
    for (QRgb c : map)
      file.append(TgaColourBytes(c, kind.mapEntryBits));

  // The picture's indices in the file's order.
  std::vector<std::vector<int>> rows;
  for (int row = 0; row < kTgaHeight; ++row) {
    const int y = kind.topFirst ? row : kTgaHeight - 1 - row;
    std::vector<int> order;
    for (int i = 0; i < kTgaWidth; ++i)
      order.push_back(y * kTgaWidth + (kind.rightFirst ? kTgaWidth - 1 - i : i));
    rows.push_back(order);
  }
  if (kind.imageType < 9) {
    for (auto const& order : rows)
      for (int index : order)
        file.append(pixel(index));
  } else {
    // Equal neighbours as one repeated pixel, the rest as raw packets; a
    // packet stops at the row's end unless the kind lets it run on.
    std::vector<std::vector<int>> streams;
    if (kind.packetsCrossRows) {
      streams.emplace_back();
      for (auto const& order : rows)
        streams.back().insert(streams.back().end(), order.begin(), order.end());
    } else {
      streams = rows;
    }
    for (auto const& stream : streams) {
      const int n = static_cast<int>(stream.size());
      const auto same = [&](int i) { return i + 1 < n && pixel(stream[i]) == pixel(stream[i + 1]); };
      int i = 0;
      while (i < n) {
        int count = 1;
        if (same(i)) {
          while (i + count < n && count < 128 && same(i + count - 1))
            ++count;
          file.append(static_cast<char>(0x80 | (count - 1)));
          file.append(pixel(stream[i]));
        } else {
          while (i + count < n && count < 128 && !same(i + count))
            ++count;
          file.append(static_cast<char>(count - 1));
          for (int k = 0; k < count; ++k)
            file.append(pixel(stream[i + k]));
        }
        i += count;
      }
    }
  }

  if (!kind.footer)
    return file;
  int extension = 0;
  if (kind.attributesType >= 0) {
    extension = file.size();
    QByteArray area(495, '\0');
    area[0] = static_cast<char>(495 & 0xff);
    area[1] = static_cast<char>(495 >> 8);
    area[494] = static_cast<char>(kind.attributesType);
    file.append(area);
  }
  TgaAppend16(file, extension & 0xffff);
  TgaAppend16(file, extension >> 16);
  file.append(QByteArray(4, '\0'));
  file.append("TRUEVISION-XFILE.", 17);
  file.append('\0');
  return file;
}

// What the file of the kind shows, top row first, not premultiplied.
inline std::vector<QRgb> TgaExpected(TgaKind const& kind)
{
  const std::vector<QRgb> colours = TgaColourPicture();
  const std::vector<int> greys = TgaGreyLevels();
  const bool alpha = TgaHasAlpha(kind);
  std::vector<QRgb> pixels;
  for (size_t i = 0; i < colours.size(); ++i) {
    const QRgb c = colours[i];
    switch (kind.imageType & 7) {
    case 3: {
      const int g = greys[i];
      pixels.push_back(qRgba(g, g, g, kind.depth == 16 && alpha ? qAlpha(c) : 255));
      break;
    }
    case 1: pixels.push_back(TgaShown(c, kind.mapEntryBits, alpha)); break;
    default: pixels.push_back(TgaShown(c, kind.depth, alpha)); break;
    }
  }
  return pixels;
}

// Every kind a painter meets: true colour of 15, 16, 24 and 32 bits, grey
// of 8 bits and grey with alpha, 8- and 16-bit indices into maps of 15-,
// 16-, 24- and 32-bit entries, each raw and run-length, from each corner,
// with and without the footer.
inline std::vector<TgaKind> TgaKinds()
{
  std::vector<TgaKind> kinds;
  const auto add = [&](TgaKind kind) { kinds.push_back(std::move(kind)); };
  add({"true colour 32, alpha, bottom left", 2, 32, 8});
  add({"true colour 32, alpha, top left, footer", 2, 32, 8, true, false, true});
  add({"true colour 32, alpha, bottom right, footer", 2, 32, 8, false, true, true});
  add({"true colour 32, alpha, top right", 2, 32, 8, true, true});
  add({"true colour 32, no alpha bits", 2, 32, 0});
  add({"true colour 24, top left", 2, 24, 0, true});
  add({"true colour 24, bottom right, footer", 2, 24, 0, false, true, true});
  add({"true colour 16, 1-bit alpha", 2, 16, 1});
  add({"true colour 16, no alpha bits, footer", 2, 16, 0, false, false, true});
  add({"true colour 15, top left", 2, 15, 0, true});
  add({"grey 8", 3, 8, 0});
  add({"grey 8, top right, footer", 3, 8, 0, true, true, true});
  add({"grey with alpha 16", 3, 16, 8});
  add({"grey with alpha 16, top left, footer", 3, 16, 8, true, false, true});
  add({"colour map of 24 bits, 8-bit indices", 1, 8, 0, false, false, false, 24});
  add({"colour map of 32 bits with alpha, top left", 1, 8, 8, true, false, false, 32});
  add({"colour map of 16 bits, from index 3, footer", 1, 8, 0, false, false, true, 16, 3});
  add({"colour map of 15 bits, right first", 1, 8, 0, false, true, false, 15});
  add({"colour map of 24 bits, 16-bit indices from 300", 1, 16, 0, true, false, false, 24, 300});
  add({"run-length true colour 32, alpha", 10, 32, 8});
  add({"run-length true colour 24, top right, footer", 10, 24, 0, true, true, true});
  add({"run-length true colour 16, 1-bit alpha", 10, 16, 1});
  add({"run-length true colour 15, packets across rows", 10, 15, 0, false, false, false, 0, 0, 0, true});
  add({"run-length grey 8", 11, 8, 0});
  add({"run-length grey with alpha 16, footer", 11, 16, 8, false, false, true});
  add({"run-length colour map of 24 bits, packets across rows", 9, 8, 0, true, false, false, 24, 0, 0, true});
  add({"run-length colour map of 32 bits with alpha, bottom right", 9, 8, 8, false, true, false, 32});
  add({"identification field, true colour 24", 2, 24, 0, false, false, false, 0, 0, 17});
  // The extension area's word on the alpha bits: undefined data is left
  // out, useful alpha taken, premultiplied alpha undone.
  add({"true colour 32, alpha said undefined", 2, 32, 8, false, false, true, 0, 0, 0, false, 2});
  add({"true colour 32, alpha said useful", 2, 32, 8, false, false, true, 0, 0, 0, false, 3});
  add({"true colour 32, alpha said premultiplied", 2, 32, 8, false, false, true, 0, 0, 0, false, 4});
  return kinds;
}

// The colours shown as the canvas holds them, premultiplied by alpha and
// rounded.
inline QRgb TgaPremultiplied(QRgb c)
{
  const int a = qAlpha(c);
  const auto times = [a](int channel) { return (channel * a + 127) / 255; };
  return qRgba(times(qRed(c)), times(qGreen(c)), times(qBlue(c)), a);
}

// Names how the picture read differs from the one expected ("same" when it
// does not), each channel within `tolerance`: the rows flipped, the columns
// mirrored, red and blue swapped, the alpha lost or made up (the colours
// right, the alpha not), or else the first pixel that differs. Both are top
// row first.
inline std::string TgaVerdict(std::vector<QRgb> const& actual, std::vector<QRgb> const& expected, int tolerance = 0)
{
  if (actual.size() != expected.size())
    return "the size differs";
  const auto close = [tolerance](QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance && std::abs(qAlpha(a) - qAlpha(b)) <= tolerance;
  };
  const auto matches = [&](auto transform) {
    for (int y = 0; y < kTgaHeight; ++y)
      for (int x = 0; x < kTgaWidth; ++x)
        if (!close(actual[static_cast<size_t>(y * kTgaWidth + x)], transform(x, y)))
          return false;
    return true;
  };
  const auto at = [&](int x, int y) { return expected[static_cast<size_t>(y * kTgaWidth + x)]; };
  if (matches(at))
    return "same";
  if (matches([&](int x, int y) { return at(x, kTgaHeight - 1 - y); }))
    return "rows flipped";
  if (matches([&](int x, int y) { return at(kTgaWidth - 1 - x, y); }))
    return "columns mirrored";
  if (matches([&](int x, int y) { return at(kTgaWidth - 1 - x, kTgaHeight - 1 - y); }))
    return "rows flipped and columns mirrored";
  if (matches([&](int x, int y) {
        const QRgb c = at(x, y);
        return qRgba(qBlue(c), qGreen(c), qRed(c), qAlpha(c));
      }))
    return "red and blue swapped";
  // The colours right and the alpha not: all opaque, or made up.
  bool opaque = true;
  bool coloursRight = true;
  for (size_t i = 0; i < actual.size(); ++i) {
    opaque = opaque && qAlpha(actual[i]) == 255;
    coloursRight = coloursRight && close(actual[i] | 0xff000000u, expected[i] | 0xff000000u);
  }
  if (coloursRight)
    return opaque ? "alpha lost" : "alpha made up";
  for (size_t i = 0; i < actual.size(); ++i)
    if (!close(actual[i], expected[i]))
      return QStringLiteral("pixel (%1, %2) is #%3, expected #%4")
        .arg(static_cast<int>(i) % kTgaWidth)
        .arg(static_cast<int>(i) / kTgaWidth)
        .arg(actual[i], 8, 16, QLatin1Char('0'))
        .arg(expected[i], 8, 16, QLatin1Char('0'))
        .toStdString();
  return "same";
}

// The picture's pixels as it stores them (premultiplied or not), top row
// first.
inline std::vector<QRgb> TgaStoredPixels(QImage const& image)
{
  std::vector<QRgb> pixels;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      pixels.push_back(image.pixel(x, y));
  return pixels;
}

// What the file of the kind shows, premultiplied as a canvas or a placed
// picture holds it.
inline std::vector<QRgb> TgaExpectedPremultiplied(TgaKind const& kind)
{
  std::vector<QRgb> pixels = TgaExpected(kind);
  for (QRgb& c : pixels)
    c = TgaPremultiplied(c);
  return pixels;
}

// A header claiming 65535 x 65535 pixels with none behind it: larger than
// any canvas.
inline QByteArray HugeTgaHeader()
{
  QByteArray header = TgaFile(TgaKind{"huge", 2, 24}).left(18);
  header[12] = header[13] = header[14] = header[15] = static_cast<char>(0xff);
  return header;
}

// Files no reader may take, each named by what is wrong, with a word the
// refusal must hold.
struct BrokenTga
{
  QString name;
  QByteArray bytes;
  QString says;
};

inline std::vector<BrokenTga> BrokenTgaFiles()
{
  const TgaKind raw32{"", 2, 32, 8};
  const TgaKind runs24{"", 10, 24};
  TgaKind footer32 = raw32;
  footer32.footer = true;
  TgaKind footerRuns = runs24;
  footerRuns.footer = true;
  // The footer kept behind pixels cut off part-way.
  const auto cutKeepingFooter = [](TgaKind const& kind, int keep) {
    const QByteArray whole = TgaFile(kind);
    return whole.left(keep) + whole.right(26);
  };
  QByteArray mapPastEnd = TgaFile(TgaKind{"", 1, 8, 0, false, false, false, 24});
  mapPastEnd[3] = static_cast<char>(60000 & 0xff);
  mapPastEnd[4] = static_cast<char>(60000 >> 8);
  QByteArray type99 = TgaFile(TgaKind{"", 2, 24});
  type99[2] = 99;
  QByteArray depth8 = TgaFile(TgaKind{"", 2, 24});
  depth8[16] = 8;
  // Top row first, the last row is one run of five pixels: its packet made
  // one pixel longer than the picture.
  QByteArray runPastEnd = TgaFile(TgaKind{"", 10, 24, 0, true});
  runPastEnd[runPastEnd.size() - 4] = static_cast<char>(0x80 | 5);
  QByteArray interleaved = TgaFile(TgaKind{"", 2, 24});
  interleaved[17] = static_cast<char>(0x40);
  return {
    {QStringLiteral("cut32.tga"), TgaFile(raw32).left(18 + 4 * 7), QStringLiteral("cut off")},
    {QStringLiteral("cutruns.tga"), TgaFile(runs24).left(18 + 9), QStringLiteral("cut off")},
    {QStringLiteral("cutfooter32.tga"), cutKeepingFooter(footer32, 18 + 4 * 9), QStringLiteral("cut off")},
    {QStringLiteral("cutfooterruns.tga"), cutKeepingFooter(footerRuns, 18 + 12), QStringLiteral("cut off")},
    {QStringLiteral("header.tga"), TgaFile(raw32).left(12), QStringLiteral("too short")},
    {QStringLiteral("mappastend.tga"), mapPastEnd, QStringLiteral("colour map")},
    {QStringLiteral("type99.tga"), type99, QStringLiteral("image type 99")},
    {QStringLiteral("depth8.tga"), depth8, QStringLiteral("8 bits")},
    {QStringLiteral("runpastend.tga"), runPastEnd, QStringLiteral("past its last pixel")},
    {QStringLiteral("interleaved.tga"), interleaved, QStringLiteral("Interleaved")},
  };
}

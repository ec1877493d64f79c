#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include "artwork_file.h"
#include "core_painter.h"
#include "layer_bitmap.h"
#include "same_pixels.h"
#include "test_files.h"
#include "test_wait.h"

namespace artwork_test
{
using P = ColorAucPremul;

// One entry of an archive as an independent reader sees it.
struct ZipEntry
{
  QString name;
  QByteArray bytes;    // inflated
  QByteArray raw;      // as stored
  int method = -1;
  uint32_t crc = 0;
};

inline std::vector<ZipEntry> ReadArchive(QString const& path, QString* comment = nullptr)
{
  std::vector<ZipEntry> entries;
  QuaZip zip(path);
  zip.setFileNameCodec("UTF-8");
  zip.setCommentCodec("UTF-8");
  EXPECT_TRUE(zip.open(QuaZip::mdUnzip)) << path.toStdString();
  if (comment)
    *comment = zip.getComment();
  for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
    ZipEntry entry;
    entry.name = zip.getCurrentFileName();
    QuaZipFileInfo info;
    zip.getCurrentFileInfo(&info);
    entry.crc = info.crc;
    {
      QuaZipFile file(&zip);
      EXPECT_TRUE(file.open(QIODevice::ReadOnly));
      entry.bytes = file.readAll();
    }
    {
      QuaZipFile file(&zip);
      int level = 0;
      EXPECT_TRUE(file.open(QIODevice::ReadOnly, &entry.method, &level, true));
      entry.raw = file.readAll();
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

inline QByteArray EntryBytes(QString const& path, QString const& name)
{
  for (ZipEntry const& e : ReadArchive(path))
    if (e.name == name)
      return e.bytes;
  ADD_FAILURE() << "no entry " << name.toStdString();
  return QByteArray();
}

// An entry to put into a hand-made archive.
struct MakeEntry
{
  QString name;
  QByteArray bytes;
  bool deflate = true;
};

inline void WriteArchive(QString const& path, std::vector<MakeEntry> const& entries)
{
  QuaZip zip(path);
  zip.setFileNameCodec("UTF-8");
  ASSERT_TRUE(zip.open(QuaZip::mdCreate)) << path.toStdString();
  for (MakeEntry const& e : entries) {
    QuaZipFile file(&zip);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly, QuaZipNewInfo(e.name), nullptr, 0, e.deflate ? Z_DEFLATED : 0));
    ASSERT_EQ(file.write(e.bytes), e.bytes.size());
    file.close();
  }
  zip.close();
  ASSERT_EQ(zip.getZipError(), ZIP_OK);
}

// A one-pixel PNG whose header claims the size (its checksum made to match),
// so only a reader that believes the header sees a large picture.
inline QByteArray PngClaiming(uint32_t width, uint32_t height)
{
  QImage one(1, 1, QImage::Format_ARGB32);
  one.fill(qRgba(1, 2, 3, 4));
  QByteArray png = PngBytes(one);
  QByteArray ihdr = png.mid(12, 17);  // "IHDR" and its 13 data bytes
  for (int i = 0; i < 4; ++i) {
    ihdr[4 + i] = static_cast<char>(width >> (24 - 8 * i));
    ihdr[8 + i] = static_cast<char>(height >> (24 - 8 * i));
  }
  const uint32_t crc = static_cast<uint32_t>(
    crc32(0L, reinterpret_cast<Bytef const*>(ihdr.constData()), static_cast<uInt>(ihdr.size())));
  png.replace(12, 17, ihdr);
  for (int i = 0; i < 4; ++i)
    png[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
  return png;
}

// A straight-alpha picture of one colour.
inline QImage Flat(int width, int height, QRgb colour)
{
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(colour);
  return image;
}

// The exit code and output of a command-line tool.
inline std::pair<int, QString> RunTool(QString const& program, QStringList const& arguments)
{
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  if (!process.waitForFinished(kWaitLimitMs))
    return {-1, QStringLiteral("did not finish")};
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromLocal8Bit(process.readAll())};
}

// Sets a layer's name and display parameters as the panels do, the fields
// following at once.
inline void SetLayer(LayerBitmap* layer, std::string const& name, float opacity, bool visible,
                     ColorMixMode::Enum mode)
{
  layer->mName = name;
  auto& parameters = layer->GetParameters();
  parameters.GetFloat(LayerParameterIds::OPACITY)->mValue = opacity;
  parameters.GetBool(LayerParameterIds::VISIBLE)->mValue = visible;
  parameters.GetEnum(LayerParameterIds::BLENDING_MODE)->mValue = mode;
  layer->UpdateParameters();
}

// Random premultiplied pixels of every alpha (a sixth fully transparent, a
// sixth opaque).
inline void FillRandom(Image& image, uint32_t seed)
{
  std::mt19937 rng(seed);
  for (int i = 0; i < image.GetPixelsCount(); ++i) {
    const unsigned kind = rng() % 6;
    const unsigned a = kind == 0 ? 0 : kind == 1 ? 255 : rng() % 256;
    image.GetPixelByIndex(i) =
      P(static_cast<unsigned char>(rng() % (a + 1)), static_cast<unsigned char>(rng() % (a + 1)),
        static_cast<unsigned char>(rng() % (a + 1)), static_cast<unsigned char>(a));
  }
  image.Update(image.GetWholeBox());
}

// Noise on every layer of the stack, seeded per layer, composed.
inline void PaintNoise(CorePainter& painter, uint32_t seed)
{
  for (int i = 0; i < painter.manager->GetLayersCount(); ++i)
    FillRandom(*dynamic_cast<LayerBitmap*>(painter.manager->GetLayerAt(i))->GetImage(), seed + static_cast<uint32_t>(i));
  painter.manager->RenderWhole();
}

inline LayerBitmap* BitmapAt(CorePainter& painter, int position)
{
  return dynamic_cast<LayerBitmap*>(painter.manager->GetLayerAt(position));
}

// Opens the document as the open command does: its size and safe boundary
// first, then a new artwork of that size whose set-up loads the layers.
inline bool OpenDocument(CorePainter& painter, QString const& path)
{
  ArtworkFile file(&painter);
  QSize size;
  int layers = 0;
  int safeBoundary = 0;
  if (!file.ReadInfo(path, size, layers, safeBoundary))
    return false;
  bool loaded = false;
  painter.SetupNewArtwork(size.width(), size.height(), [&] {
    painter.canvas->mSafeBoundary = safeBoundary;
    loaded = file.Load(path);
  }, false);
  return loaded;
}
}  // namespace artwork_test

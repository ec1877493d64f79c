#include <QTemporaryDir>
#include <zlib.h>

#include <gtest/gtest.h>

#include "allocation_failer.h"
#include "artwork_image_encoder.h"
#include "artwork_limits.h"
#include "artwork_test_support.h"
#include "system_memory.h"
#include "test_files.h"

using namespace artwork_test;

namespace
{
QByteArray Description(int layers, QByteArray const& canvas = "width='4' height='3'")
{
  QByteArray xml = "<?xml version='1.0' encoding='UTF-8'?>\n<brenvik_artwork version='320'>\n\t<canvas " + canvas +
                   "/>\n\t<layers>\n";
  for (int i = 0; i < layers; ++i)
    xml += "\t\t<layer filename='layer" + QByteArray::number(i) + ".png'/>\n";
  return xml + "\t</layers>\n</brenvik_artwork>\n";
}

// A raw deflate stream of `mebibytes` MiB of zeros in about a thousandth of
// that: one flushed block repeated, then an empty last block.
QByteArray ZeroBomb(int mebibytes)
{
  auto deflateRaw = [](QByteArray const& in, int flush) {
    z_stream s{};
    deflateInit2(&s, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(static_cast<int>(deflateBound(&s, static_cast<uLong>(in.size())) + 64), '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    s.avail_in = static_cast<uInt>(in.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, flush);
    out.resize(static_cast<int>(s.total_out));
    deflateEnd(&s);
    return out;
  };
  const QByteArray block = deflateRaw(QByteArray(1 << 20, '\0'), Z_FULL_FLUSH);
  QByteArray stream;
  for (int i = 0; i < mebibytes; ++i)
    stream += block;
  return stream + deflateRaw(QByteArray(), Z_FINISH);
}

// An archive with the description and one entry stored as the raw stream,
// declaring the size given.
void WriteWithBomb(QString const& path, QString const& bombName, QByteArray const& description,
                   ulong declared = ulong(1) << 30)
{
  QuaZip zip(path);
  ASSERT_TRUE(zip.open(QuaZip::mdCreate));
  if (!description.isEmpty()) {
    QuaZipFile xml(&zip);
    ASSERT_TRUE(xml.open(QIODevice::WriteOnly, QuaZipNewInfo("artwork.xml")));
    xml.write(description);
    xml.close();
  }
  QuaZipNewInfo info(bombName);
  info.uncompressedSize = declared;
  QuaZipFile bomb(&zip);
  ASSERT_TRUE(bomb.open(QIODevice::WriteOnly, info, nullptr, 0, Z_DEFLATED, Z_DEFAULT_COMPRESSION, true));
  bomb.write(ZeroBomb(1024));
  bomb.close();
  zip.close();
  ASSERT_EQ(zip.getZipError(), ZIP_OK);
}

// What ReadInfo says of the document: its size, or why it refused.
struct Info
{
  bool read;
  QSize size;
  ArtworkReadError::Enum why;
};

Info ReadInfoOf(QString const& path)
{
  QSize size;
  int layers = 0;
  int safeBoundary = 0;
  ArtworkFile file(nullptr);
  const bool read = file.ReadInfo(path, size, layers, safeBoundary);
  return {read, size, file.GetLastReadError()};
}

struct Refusal
{
  bool loaded;
  ArtworkReadError::Enum why;
  int layers;
};

Refusal LoadInto4x3(QString const& path)
{
  CorePainter painter(4, 3);
  ArtworkFile file(&painter);
  const bool loaded = file.Load(path);
  return {loaded, file.GetLastReadError(), painter.manager->GetLayersCount()};
}
}  // namespace

// A gibibyte of zeros in a megabyte: reading stops at the entry's cap, which
// counts the bytes that inflate, not the size the entry declares.
TEST(ArtworkHostile, ZipBombs)
{
  QTemporaryDir dir;
  const QString path = dir.filePath("bomb.bva");

  WriteWithBomb(path, "layer0.png", Description(1));
  Refusal r = LoadInto4x3(path);
  EXPECT_FALSE(r.loaded);
  EXPECT_EQ(r.why, ArtworkReadError::ENTRY_TOO_LARGE);
  EXPECT_EQ(r.layers, 2);
  QByteArray bytes = "unchanged";
  EXPECT_FALSE(ArtworkFile::ReadZipEntry(path, "layer0.png", bytes, 1 << 20));
  EXPECT_EQ(bytes, "unchanged");

  WriteWithBomb(path, "artwork.xml", QByteArray());
  r = LoadInto4x3(path);
  EXPECT_FALSE(r.loaded);
  EXPECT_EQ(r.why, ArtworkReadError::ENTRY_TOO_LARGE);
  Info info = ReadInfoOf(path);
  EXPECT_FALSE(info.read);
  EXPECT_EQ(info.why, ArtworkReadError::ENTRY_TOO_LARGE);

  // The composite is only ever read as far as its header.
  WriteWithBomb(path, "canvas.png", Description(1));
  info = ReadInfoOf(path);
  EXPECT_TRUE(info.read);
  EXPECT_EQ(info.size, QSize(4, 3));
  EXPECT_TRUE(ArtworkFile::ReadThumbnail(path).isNull());

  // Declaring less than inflates is refused too (the entry fails its
  // checksum where the declared size ends).
  WriteWithBomb(path, "layer0.png", Description(1), 100);
  r = LoadInto4x3(path);
  EXPECT_FALSE(r.loaded);
  EXPECT_EQ(r.layers, 2);
}

TEST(ArtworkHostile, TooManyEntriesOrLayers)
{
  QTemporaryDir dir;
  const QString path = dir.filePath("many.bva");
  std::vector<MakeEntry> entries = {{"artwork.xml", Description(1), true}};
  for (int i = 0; i < ArtworkLimits::kMaxEntries; ++i)
    entries.push_back({QString("x%1").arg(i), QByteArray(), false});
  WriteArchive(path, entries);
  Refusal r = LoadInto4x3(path);
  EXPECT_FALSE(r.loaded);
  EXPECT_EQ(r.why, ArtworkReadError::TOO_MANY_ENTRIES);
  EXPECT_EQ(ReadInfoOf(path).why, ArtworkReadError::TOO_MANY_ENTRIES);

  // One entry fewer is a document like any other.
  entries.pop_back();
  WriteArchive(path, entries);
  EXPECT_TRUE(LoadInto4x3(path).loaded);

  WriteArchive(path, {{"artwork.xml", Description(ArtworkLimits::kMaxLayers + 1)}});
  r = LoadInto4x3(path);
  EXPECT_FALSE(r.loaded);
  EXPECT_EQ(r.why, ArtworkReadError::TOO_MANY_LAYERS);
  EXPECT_EQ(r.layers, 2);
}

// A picture whose header claims 100000 x 100000 pixels is refused from its
// header; the decoder never sees it.
TEST(ArtworkHostile, HugePictureClaims)
{
  QTemporaryDir dir;
  const QString path = dir.filePath("huge.bva");
  struct Case
  {
    uint32_t width, height;
    ArtworkReadError::Enum why;
  };
  // A 4 x 3 canvas takes pictures of up to 1 Mi pixels.
  const Case cases[] = {{100000, 100000, ArtworkReadError::IMAGE_TOO_LARGE},
                        {1025, 1024, ArtworkReadError::IMAGE_TOO_LARGE},
                        {1024, 1024, ArtworkReadError::IMAGE}};  // allowed, then the data is missing
  for (Case const& c : cases) {
    SCOPED_TRACE(c.width);
    WriteArchive(path, {{"artwork.xml", Description(1)}, {"layer0.png", PngClaiming(c.width, c.height)}});
    const Refusal r = LoadInto4x3(path);
    EXPECT_FALSE(r.loaded);
    EXPECT_EQ(r.why, c.why);
    EXPECT_EQ(r.layers, 2);
  }
  WriteArchive(path, {{"artwork.xml", Description(1)}, {"canvas.png", PngClaiming(100000, 100000)}});
  EXPECT_TRUE(ArtworkFile::ReadThumbnail(path).isNull());
}

TEST(ArtworkHostile, TruncatedArchivesAndEntityExpansion)
{
  QTemporaryDir dir;
  const QString path = dir.filePath("cut.bva");
  CorePainter painter(40, 30);
  for (int i = 0; i < 2; ++i)
    FillRandom(*BitmapAt(painter, i)->GetImage(), 7 + i);
  ArtworkFile(&painter).Save(path, painter.GetQImageSaveWithSafeBoundary());
  const QByteArray whole = ReadAll(path);
  for (int keep : {whole.size() / 4, whole.size() / 2, whole.size() - 30}) {
    SCOPED_TRACE(keep);
    WriteAll(path, whole.left(keep));
    EXPECT_FALSE(LoadInto4x3(path).loaded);
    EXPECT_FALSE(ReadInfoOf(path).read);
  }

  // Entities that would expand beyond any memory.
  QByteArray laughs = "<?xml version='1.0'?>\n<!DOCTYPE b [\n<!ENTITY a0 'ha'>\n";
  for (int i = 1; i < 12; ++i)
    laughs += "<!ENTITY a" + QByteArray::number(i) + " '" +
              QByteArray("&a" + QByteArray::number(i - 1) + ";").repeated(10) + "'>\n";
  laughs += "]>\n<brenvik_artwork><canvas width='4' height='3'/><layers><layer name='&a11;'/></layers></brenvik_artwork>";
  WriteArchive(path, {{"artwork.xml", laughs}});
  const Refusal r = LoadInto4x3(path);
  EXPECT_FALSE(r.loaded);
  EXPECT_EQ(r.why, ArtworkReadError::XML);
}

TEST(ArtworkHostile, CanvasBeyondTheLimitIsNotRead)
{
  QTemporaryDir dir;
  const QString path = dir.filePath("wide.bva");
  WriteArchive(path, {{"artwork.xml", Description(1)}});
  ArtworkContent content;
  ArtworkFile file(nullptr);
  EXPECT_FALSE(file.ReadContent(path, 100000, 100000, content));
  EXPECT_EQ(file.GetLastReadError(), ArtworkReadError::CANVAS_SIZE);
  EXPECT_TRUE(file.ReadContent(path, 4, 3, content));
  EXPECT_EQ(content.layers.size(), 1u);
}

// A description of a few kilobytes naming a large canvas and more layers
// than the machine's memory holds at that size is refused before any layer
// image is made, and the message tells the sizes.
TEST(ArtworkHostile, LayersBeyondTheMachinesMemoryAreRefusedFirst)
{
  const uint64_t memory = GetPhysicalMemorySize();
  ASSERT_GT(memory, 0u);
  const int width = 20000;
  const int height = 20000;
  const uint64_t layerBytes = uint64_t(width) * uint64_t(height) * 4;
  const int layers = static_cast<int>(memory / layerBytes) + 1;
  ASSERT_LE(layers, ArtworkLimits::kMaxLayers);

  QTemporaryDir dir;
  const QString path = dir.filePath("many.bva");
  std::vector<MakeEntry> entries = {{"artwork.xml", Description(layers, "width='20000' height='20000'")}};
  const QByteArray onePixel = PngBytes(Flat(1, 1, qRgba(10, 20, 30, 255)));
  for (int i = 0; i < layers; ++i)
    entries.push_back({QString("layer%1.png").arg(i), onePixel});
  WriteArchive(path, entries);

  // Any allocation of a layer image fails, as it would on the machine.
  AllocationFailer failer;
  failer.FailAbove(std::size_t(64) << 20);
  ArtworkFile file(nullptr);
  ArtworkContent content;
  EXPECT_FALSE(file.ReadContent(path, width, height, content));
  EXPECT_EQ(file.GetLastReadError(), ArtworkReadError::MEMORY);
  EXPECT_EQ(failer.Failed(), 0) << "a layer image was asked for";
  const auto megabytes = [](uint64_t bytes) { return QString::number((bytes + 1024 * 1024 - 1) / (1024 * 1024)); };
  EXPECT_EQ(file.GetLastReadErrorText(),
            QString("The document holds %1 layers of 20000 x 20000 pixels. They need %2 MB, more than this "
                    "computer's memory (%3 MB).")
              .arg(layers)
              .arg(megabytes(layerBytes * uint64_t(layers)), megabytes(memory)));
  EXPECT_TRUE(content.layers.empty());
}

// A layer picture whose bytes do not match the checksum the archive holds
// for them is refused, stored or deflated, and the stack stays as it was; the
// same picture with its true checksum opens.
TEST(ArtworkHostile, PictureFailingItsChecksumIsRefused)
{
  const QByteArray picture = PngBytes(Flat(4, 3, qRgba(10, 20, 30, 255)));
  const uint32_t crc = static_cast<uint32_t>(
    crc32(0L, reinterpret_cast<Bytef const*>(picture.constData()), static_cast<uInt>(picture.size())));
  const struct
  {
    char const* name;
    bool deflate;
    uint32_t crc;
    bool loads;
  } cases[] = {
    {"deflated", true, crc, true},
    {"stored", false, crc, true},
    {"deflated, checksum wrong", true, crc ^ 1u, false},
    {"stored, checksum wrong", false, crc ^ 0x80000000u, false},
  };
  QTemporaryDir dir;
  const QString path = dir.filePath("checksum.bva");
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    {
      QuaZip zip(path);
      ASSERT_TRUE(zip.open(QuaZip::mdCreate));
      QuaZipFile xml(&zip);
      ASSERT_TRUE(xml.open(QIODevice::WriteOnly, QuaZipNewInfo("artwork.xml")));
      xml.write(Description(1));
      xml.close();
      QuaZipNewInfo info("layer0.png");
      info.uncompressedSize = static_cast<ulong>(picture.size());
      QuaZipFile layer(&zip);
      ASSERT_TRUE(layer.open(QIODevice::WriteOnly, info, nullptr, c.crc, c.deflate ? Z_DEFLATED : 0,
                             Z_DEFAULT_COMPRESSION, true));
      layer.write(c.deflate ? DeflateLikeArchive(picture) : picture);
      layer.close();
      zip.close();
      ASSERT_EQ(zip.getZipError(), ZIP_OK);
    }
    const Refusal r = LoadInto4x3(path);
    EXPECT_EQ(r.loaded, c.loads);
    if (c.loads) {
      EXPECT_EQ(r.layers, 3);
    } else {
      EXPECT_EQ(r.why, ArtworkReadError::ARCHIVE);
      EXPECT_EQ(r.layers, 2);
    }
  }
}

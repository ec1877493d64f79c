#include <algorithm>
#include <string>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "artwork_image_encoder.h"
#include "artwork_test_support.h"
#include "layer_editable.h"
#include "strict_png_reader.h"
#include "test_files.h"

using namespace artwork_test;

namespace
{
// A 20 x 10 canvas with a 2-pixel safe boundary and three layers, top first:
// a translucent multiply layer with a name full of markup, a hidden
// luminosity layer whose name holds a line feed, a tab and a carriage
// return, and an opaque background with a name that carries a control
// character and a byte that is no UTF-8.
struct ThreeLayers
{
  ThreeLayers() : painter(20, 10)
  {
    painter.SetupNewArtwork(20, 10, [this] {
      painter.canvas->mSafeBoundary = 2;
      for (int i = 0; i < 3; ++i)
        painter.manager->AddNewBitmapLayer(ColorAuc(0, 0, 0, 0));
    }, false);
    SetLayer(BitmapAt(painter, 0), "Tom's & Jerry's <b>", 1.0f / 3.0f, true, ColorMixMode::MULTIPLY);
    SetLayer(BitmapAt(painter, 1), "line one\nline\ttwo\r", 0.5f, false, ColorMixMode::LUMINOSITY);
    SetLayer(BitmapAt(painter, 2), "\xc3\x89" "bauche\x01\xff", 1.0f, true, ColorMixMode::NORMAL);
    FillRandom(*BitmapAt(painter, 0)->GetImage(), 1);
    FillRandom(*BitmapAt(painter, 1)->GetImage(), 2);
    BitmapAt(painter, 2)->GetImage()->Fill(P(10, 20, 30, 255));
    painter.manager->RenderWhole();
  }

  CorePainter painter;
};

// The straight channel stored for a premultiplied channel c of alpha a: the
// smallest value s that premultiplies back to c (trunc(s x f), f = a / 255 in
// single precision), so that reading the file gives the layer again; where no
// value does, the plain division c x 255 / a, limited to 255.
int StoredChannel(int c, int a)
{
  const float f = static_cast<float>(a) / 255.0f;
  for (int s = 0; s < 256; ++s)
    if (static_cast<int>(static_cast<float>(s) * f) == c)
      return s;
  return std::min(255, c * 255 / a);
}

// The picture a file holds for an image; alpha 0 is stored as transparent
// white.
QImage StoredPicture(Image const& image)
{
  QImage picture(image.GetWidth(), image.GetHeight(), QImage::Format_ARGB32);
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) {
      const P p = image.GetPixel(x, y);
      picture.setPixel(x, y,
                       p.A == 0 ? qRgba(255, 255, 255, 0)
                                : qRgba(StoredChannel(p.R, p.A), StoredChannel(p.G, p.A), StoredChannel(p.B, p.A), p.A));
    }
  picture.setDotsPerMeterX(2834);
  picture.setDotsPerMeterY(2834);
  return picture;
}

std::string Show(P p)
{
  return "(" + std::to_string(p.R) + ", " + std::to_string(p.G) + ", " + std::to_string(p.B) + ", " +
         std::to_string(p.A) + ")";
}

QString Temp(QTemporaryDir const& dir, char const* name)
{
  return dir.filePath(QString::fromLatin1(name));
}
}  // namespace

TEST(ArtworkSave, DescriptionByteForByte)
{
  ThreeLayers doc;
  QTemporaryDir dir;
  const QString path = Temp(dir, "three.bva");
  EXPECT_TRUE(ArtworkFile(&doc.painter).Save(path, doc.painter.GetQImageSaveWithSafeBoundary()));

  const QByteArray expected =
    "<?xml version='1.0' encoding='UTF-8'?>\n"
    "<brenvik_artwork version='320'>\n"
    "\t<canvas width='20' height='10' safe_boundary='2'/>\n"
    "\t<layers>\n"
    "\t\t<layer brenvik_version='320' type='BITMAP' width='20' height='10' opacity='0.333333' visibility='1' "
    "blending_mode='MULTIPLY' filename='layer0.png' name='Tom&apos;s &amp; Jerry&apos;s &lt;b>'/>\n"
    "\t\t<layer brenvik_version='320' type='BITMAP' width='20' height='10' opacity='0.5' visibility='0' "
    "blending_mode='LUMINOSITY' filename='layer1.png' name='line one&#10;line&#9;two&#13;'/>\n"
    "\t\t<layer brenvik_version='320' type='BITMAP' width='20' height='10' opacity='1' visibility='1' "
    "blending_mode='NORMAL' filename='layer2.png' name='\xc3\x89" "bauche'/>\n"
    "\t</layers>\n"
    "</brenvik_artwork>\n";
  EXPECT_EQ(EntryBytes(path, "artwork.xml"), expected);
}

TEST(ArtworkSave, EntriesInOrderDeflatedWithTheComment)
{
  ThreeLayers doc;
  QTemporaryDir dir;
  const QString path = Temp(dir, "three.bva");
  ArtworkFile(&doc.painter).Save(path, doc.painter.GetQImageSaveWithSafeBoundary());

  QString comment;
  const std::vector<ZipEntry> entries = ReadArchive(path, &comment);
  QStringList names;
  for (ZipEntry const& e : entries) {
    names << e.name;
    EXPECT_EQ(e.method, Z_DEFLATED) << e.name.toStdString();
  }
  EXPECT_EQ(names, QStringList({"artwork.xml", "layer0.png", "layer1.png", "layer2.png", "canvas.png"}));
  EXPECT_EQ(comment, "Created in Brenvik 3");

  // Independent tools accept the archive and the description.
  const auto [zipCode, zipOutput] = RunTool("unzip", {"-t", path});
  EXPECT_EQ(zipCode, 0) << zipOutput.toStdString();
  const QString xmlPath = Temp(dir, "artwork.xml");
  WriteAll(xmlPath, entries.front().bytes);
  const auto [xmlCode, xmlOutput] = RunTool("xmllint", {"--noout", xmlPath});
  EXPECT_EQ(xmlCode, 0) << xmlOutput.toStdString();
}

// Each image entry is a PNG that the strict reference reader and the
// toolkit's reader both take, holding the straight picture of its source,
// deflated exactly as the archive library deflates an entry itself,
// whatever the number of encoding threads.
TEST(ArtworkSave, ImageEntriesAreStrictPngsDeflatedByTheLibrary)
{
  ThreeLayers doc;
  QTemporaryDir dir;
  std::vector<std::vector<ZipEntry>> archives;
  for (int threads : {1, 3}) {
    const QString path = Temp(dir, threads == 1 ? "one.bva" : "three.bva");
    ArtworkFile file(&doc.painter);
    file.SetThreads(threads);
    file.Save(path, doc.painter.GetQImageSaveWithSafeBoundary());
    archives.push_back(ReadArchive(path));
  }
  ASSERT_EQ(archives[0].size(), 5u);
  ASSERT_EQ(archives[1].size(), 5u);

  // The library's own deflate of the same bytes, through its normal path.
  const QString reference = Temp(dir, "reference.zip");
  std::vector<MakeEntry> plain;
  for (ZipEntry const& e : archives[0])
    plain.push_back({e.name, e.bytes, true});
  WriteArchive(reference, plain);
  const std::vector<ZipEntry> library = ReadArchive(reference);

  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(archives[0][i].name.toStdString());
    EXPECT_EQ(archives[0][i].raw, library[i].raw);
    EXPECT_EQ(archives[0][i].crc, library[i].crc);
    EXPECT_EQ(archives[1][i].raw, archives[0][i].raw);
  }

  // Each picture is the straight picture of its source, with both
  // resolutions at 2834 dots per metre.
  Image const* sources[] = {BitmapAt(doc.painter, 0)->GetImage(), BitmapAt(doc.painter, 1)->GetImage(),
                            BitmapAt(doc.painter, 2)->GetImage(), doc.painter.canvas->GetImage()};
  for (size_t i = 0; i < 4; ++i) {
    ZipEntry const& entry = archives[0][i + 1];
    SCOPED_TRACE(entry.name.toStdString());
    const QImage expected = StoredPicture(*sources[i]);
    const StrictPng strict = ReadStrictPng(entry.bytes);
    ASSERT_TRUE(strict.ok) << strict.error;
    EXPECT_EQ(strict.dotsX, 2834u);
    EXPECT_EQ(strict.dotsY, 2834u);
    EXPECT_EQ(strict.unit, PNG_RESOLUTION_METER);
    const QImage decoded = QImage::fromData(entry.bytes, "PNG").convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(decoded.dotsPerMeterX(), 2834);
    for (QImage const& picture : {strict.picture, decoded}) {
      ASSERT_EQ(picture.size(), expected.size());
      for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
          ASSERT_EQ(picture.pixel(x, y), expected.pixel(x, y))
            << "at " << x << ", " << y << " for the premultiplied " << Show(sources[i]->GetPixel(x, y));
    }
  }
}

// A document of pictures large enough for several data chunks, of every
// alpha, at an odd size: every entry passes the strict reader, the archive
// passes its own tester, and opening gives back every layer's pixels.
TEST(ArtworkSave, LargePicturesComeBackExactly)
{
  constexpr int kWidth = 613;
  constexpr int kHeight = 457;
  CorePainter painter(kWidth, kHeight);
  painter.SetupNewArtwork(kWidth, kHeight, [&] {
    for (int i = 0; i < 3; ++i)
      painter.manager->AddNewBitmapLayer(ColorAuc(0, 0, 0, 0));
  }, false);
  std::vector<std::vector<P>> pixels;
  for (int position = 0; position < 3; ++position) {
    Image& image = *BitmapAt(painter, position)->GetImage();
    if (position == 1) {
      // Every premultiplied value of every alpha, then transparent.
      image.Fill(P(0, 0, 0, 0));
      for (int a = 0; a < 256; ++a)
        for (int c = 0; c <= a; ++c)
          image.GetPixel(c, a) = P(static_cast<unsigned char>(c), static_cast<unsigned char>(a - c),
                                   static_cast<unsigned char>(c / 2), static_cast<unsigned char>(a));
      image.Update(image.GetWholeBox());
    } else {
      FillRandom(image, 40 + static_cast<uint32_t>(position));
    }
    pixels.push_back(Pixels(image));
  }
  painter.manager->RenderWhole();
  const std::vector<P> composite = Pixels(*painter.canvas->GetImage());

  QTemporaryDir dir;
  const QString path = Temp(dir, "large.bva");
  ArtworkFile file(&painter);
  file.SetThreads(2);
  file.Save(path, painter.GetQImageSaveWithSafeBoundary());
  const auto [zipCode, zipOutput] = RunTool("unzip", {"-t", path});
  EXPECT_EQ(zipCode, 0) << zipOutput.toStdString();

  const std::vector<ZipEntry> entries = ReadArchive(path);
  ASSERT_EQ(entries.size(), 5u);
  Image const* sources[] = {BitmapAt(painter, 0)->GetImage(), BitmapAt(painter, 1)->GetImage(),
                            BitmapAt(painter, 2)->GetImage(), painter.canvas->GetImage()};
  for (size_t i = 0; i < 4; ++i) {
    ZipEntry const& entry = entries[i + 1];
    SCOPED_TRACE(entry.name.toStdString());
    const StrictPng strict = ReadStrictPng(entry.bytes);
    ASSERT_TRUE(strict.ok) << strict.error;
    const QImage expected = StoredPicture(*sources[i]);
    ASSERT_EQ(strict.picture.size(), expected.size());
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        ASSERT_EQ(strict.picture.pixel(x, y), expected.pixel(x, y)) << "at " << x << ", " << y;
  }
  // Random pixels do not compress: the noise layers need several data chunks.
  EXPECT_GT(entries[1].bytes.count("IDAT"), 1);

  CorePainter reopened(1, 1);
  ASSERT_TRUE(OpenDocument(reopened, path));
  ASSERT_EQ(reopened.manager->GetLayersCount(), 3);
  for (int position = 0; position < 3; ++position)
    EXPECT_TRUE(SamePixels(*BitmapAt(reopened, position)->GetImage(), pixels[static_cast<size_t>(position)]))
      << "layer " << position;
  EXPECT_TRUE(SamePixels(*reopened.canvas->GetImage(), composite));
}

TEST(ArtworkSave, ReplacesAnExistingFileWhole)
{
  ThreeLayers doc;
  QTemporaryDir dir;
  const QString path = Temp(dir, "old.bva");
  WriteAll(path, QByteArray(100000, 'x'));
  ArtworkFile(&doc.painter).Save(path, doc.painter.GetQImageSaveWithSafeBoundary());
  EXPECT_EQ(ReadArchive(path).size(), 5u);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"old.bva"}));
}

// An editable layer stays at its place with its raster and its kind, and the
// writer says it kept everything.
TEST(ArtworkSave, EditableLayerKeepsItsPlaceAndKind)
{
  CorePainter painter(8, 6);
  painter.SetupNewArtwork(8, 6, [&] {
    painter.manager->AddNewBitmapLayer(ColorAuc(0, 0, 0, 0));
    painter.manager->AddNewEditableLayer();
    painter.manager->AddNewBitmapLayer(ColorAuc(0, 0, 0, 0));
  }, false);
  std::vector<std::vector<P>> pixels;
  for (int position = 0; position < 3; ++position) {
    SetLayer(BitmapAt(painter, position), "L" + std::to_string(position), 1.0f, true, ColorMixMode::NORMAL);
    FillRandom(*BitmapAt(painter, position)->GetImage(), 10 + position);
    pixels.push_back(Pixels(*BitmapAt(painter, position)->GetImage()));
  }
  ASSERT_NE(dynamic_cast<LayerEditable*>(painter.manager->GetLayerAt(1)), nullptr);

  QTemporaryDir dir;
  const QString path = Temp(dir, "mixed.bva");
  EXPECT_TRUE(ArtworkFile(&painter).Save(path, painter.GetQImageSaveWithSafeBoundary()));
  EXPECT_TRUE(EntryBytes(path, "artwork.xml").contains("type='EDITABLE'"));
  EXPECT_TRUE(EntryBytes(path, "artwork.xml").contains("filename='layer1.png' name='L1'/>"));

  CorePainter reopened(1, 1);
  ASSERT_TRUE(OpenDocument(reopened, path));
  ASSERT_EQ(reopened.manager->GetLayersCount(), 3);
  for (int position = 0; position < 3; ++position) {
    EXPECT_EQ(BitmapAt(reopened, position)->mName, "L" + std::to_string(position));
    EXPECT_EQ(dynamic_cast<LayerEditable*>(reopened.manager->GetLayerAt(position)) != nullptr, position == 1);
    EXPECT_TRUE(SamePixels(*BitmapAt(reopened, position)->GetImage(), pixels[static_cast<size_t>(position)]))
      << "layer " << position;
  }
}

TEST(ArtworkSave, StackWithoutLayers)
{
  CorePainter painter(4, 3);
  painter.manager->Clear();
  QTemporaryDir dir;
  const QString path = Temp(dir, "empty.bva");
  ArtworkFile(&painter).Save(path, painter.GetQImageSaveWithSafeBoundary());
  EXPECT_TRUE(EntryBytes(path, "artwork.xml").contains("\t<layers>\n\t</layers>\n"));
  QStringList names;
  for (ZipEntry const& e : ReadArchive(path))
    names << e.name;
  EXPECT_EQ(names, QStringList({"artwork.xml", "canvas.png"}));

  CorePainter other(4, 3);
  other.manager->Clear();
  EXPECT_TRUE(ArtworkFile(&other).Load(path));
  EXPECT_EQ(other.manager->GetLayersCount(), 0);
}

TEST(ArtworkSave, ScratchPictureRules)
{
  ThreeLayers doc;
  QTemporaryDir dir;
  const QString path = Temp(dir, "a.bva");
  ArtworkFile file(&doc.painter);
  EXPECT_THROW(file.Save(path, nullptr), std::bad_alloc);
  QImage grey(20, 10, QImage::Format_Grayscale8);
  try {
    file.Save(path, &grey);
    ADD_FAILURE() << "nothing thrown";
  } catch (std::runtime_error const& e) {
    EXPECT_STREQ(e.what(), "Invalid image format (24).");
  }
  EXPECT_FALSE(QFile::exists(path));

  // A premultiplied scratch or one of another size is not used for the
  // pixels, which still come out in straight alpha.
  for (QImage scratch : {QImage(20, 10, QImage::Format_ARGB32_Premultiplied), QImage(3, 3, QImage::Format_RGB32)}) {
    file.Save(path, &scratch);
    QImage stored;
    ASSERT_TRUE(stored.loadFromData(EntryBytes(path, "layer2.png")));
    EXPECT_EQ(stored.pixel(0, 0), qRgba(10, 20, 30, 255));
    ASSERT_TRUE(stored.loadFromData(EntryBytes(path, "layer0.png")));
    EXPECT_EQ(stored.hasAlphaChannel(), true);
  }
}

/*
 * Tests of reading artwork documents. Each test writes a zip archive holding an "artwork.xml"
 * description and picture entries through the support helpers, loads it with ArtworkFile into a
 * CorePainter, and checks layer parameters, pixels, error kinds and the stack left behind.
 * Description and Elements build the text, EmptyStack gives a 4 x 3 painter with no layers, and
 * ExpectImagesPlaced runs a whole write, load and compare step. Most tests loop over a table of
 * cases under SCOPED_TRACE, overwriting one temporary path each time. Others cover ReadInfo,
 * ReadThumbnail, RequireChild and open-save round trips of pixels and resolution.
 */
#include <cmath>
#include <string>
#include <vector>

#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "artwork_test_support.h"
#include "picture_format_files.h"
#include "test_files.h"
#include "tga_bytes.h"

using namespace artwork_test;

namespace
{
// "artwork.xml" of a canvas with the given layers element content.
QByteArray Description(QByteArray const& layers, QByteArray const& canvas = "width='4' height='3' safe_boundary='0'")
{
  // The canvas text is pasted in verbatim, so callers can drop or corrupt attributes, as the
  // ReadInfo cases do with width='four' or no height. The layers text must end in a line feed for
  // the closing tag to start its own line.
  return "<?xml version='1.0' encoding='UTF-8'?>\n<brenvik_artwork version='320'>\n\t<canvas " + canvas +
         "/>\n\t<layers>\n" + layers + "\t</layers>\n</brenvik_artwork>\n";
}

// Builds one layer element per index, each naming its own numbered entry: a count of 2 gives
// layer0.png named L0 and layer1.png named L1. The truncation case cuts this text at "name='L1'".
QByteArray Elements(int count)
{
  QByteArray layers;
  for (int i = 0; i < count; ++i)
    layers += "\t\t<layer filename='layer" + QByteArray::number(i) + ".png' name='L" + QByteArray::number(i) + "'/>\n";
  return layers;
}

// A 4 x 3 canvas whose stack is empty, ready for Load.
struct EmptyStack
{
  // A freshly built CorePainter already holds layers of its own; the checksum case in
  // UnreadableDocumentsChangeNothing expects two. Clear empties them so that the count after Load
  // is the document's own and its positions start at 0.
  EmptyStack() : painter(4, 3) { painter.manager->Clear(); }
  CorePainter painter;
};

// Repacks the stored P channels as a QRgb, with no alpha conversion, so the result compares
// directly with the colour constants below.
QRgb At(CorePainter& painter, int position, int x, int y)
{
  P const p = BitmapAt(painter, position)->GetImage()->GetPixel(x, y);
  return qRgba(p.R, p.G, p.B, p.A);
}

const QRgb kRed = qRgba(255, 0, 0, 255);
const QRgb kGreen = qRgba(0, 255, 0, 255);
const QRgb kBlue = qRgba(0, 0, 255, 255);
// What a layer reads as when no picture was placed on it.
const QRgb kClear = qRgba(0, 0, 0, 0);

// Writes a document of the layer elements and flat 4 x 3 image entries,
// loads it on an empty stack and compares pixel (0, 0) of each layer.
void ExpectImagesPlaced(QString const& path, QByteArray const& elements,
                        std::vector<std::pair<QString, QRgb>> const& images, std::vector<QRgb> const& expected)
{
  // The description always comes first, and image entries follow in the order given, so a repeated
  // name lands after its earlier copy. The true flag deflates every entry, unlike the stored
  // entries of the checksum case.
  std::vector<MakeEntry> entries = {{"artwork.xml", Description(elements), true}};
  for (auto const& [name, colour] : images)
    entries.push_back({name, PngBytes(Flat(4, 3, colour)), true});
  WriteArchive(path, entries);
  EmptyStack doc;
  // An ASSERT failing in this helper returns only from the helper; the caller's loop then goes on
  // with its next case.
  ASSERT_TRUE(ArtworkFile(&doc.painter).Load(path));
  // The count is checked before any pixel is read because At reaches layers by position.
  ASSERT_EQ(doc.painter.manager->GetLayersCount(), static_cast<int>(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(At(doc.painter, static_cast<int>(i), 0, 0), expected[i]) << "layer " << i;
}
}  // namespace

TEST(ArtworkRead, LayerAttributes)
{
  struct Case
  {
    char const* attributes;
    float opacity;
    bool visible;
    ColorMixMode::Enum mode;
    char const* name;
  };
  // From the rows: opacity is clamped to 0..1 ('2' gives 1, '-1' gives 0) and is 1 when empty, not
  // a number or nan. Among the texts tried, visibility is false only for 'False', '0' and 'f'. A
  // blending mode is taken only in capitals ('multiply' stays NORMAL). Names come back with
  // entities and character references resolved.
  const Case cases[] = {
    {"opacity='0.25'", 0.25f, true, ColorMixMode::NORMAL, ""},
    {"opacity='2'", 1.0f, true, ColorMixMode::NORMAL, ""},
    {"opacity='-1'", 0.0f, true, ColorMixMode::NORMAL, ""},
    {"", 1.0f, true, ColorMixMode::NORMAL, ""},
    {"opacity=''", 1.0f, true, ColorMixMode::NORMAL, ""},
    {"opacity='half'", 1.0f, true, ColorMixMode::NORMAL, ""},
    {"opacity='nan'", 1.0f, true, ColorMixMode::NORMAL, ""},
    {"visibility='TRUE'", 1.0f, true, ColorMixMode::NORMAL, ""},
    {"visibility='T'", 1.0f, true, ColorMixMode::NORMAL, ""},
    {"visibility='False'", 1.0f, false, ColorMixMode::NORMAL, ""},
    {"visibility='0'", 1.0f, false, ColorMixMode::NORMAL, ""},
    {"visibility='f'", 1.0f, false, ColorMixMode::NORMAL, ""},
    {"visibility='no'", 1.0f, true, ColorMixMode::NORMAL, ""},
    {"visibility='yes'", 1.0f, true, ColorMixMode::NORMAL, ""},
    {"blending_mode='multiply'", 1.0f, true, ColorMixMode::NORMAL, ""},
    {"blending_mode=''", 1.0f, true, ColorMixMode::NORMAL, ""},
    {"blending_mode='LUMINOSITY'", 1.0f, true, ColorMixMode::LUMINOSITY, ""},
    {"blending_mode='HARD_MIX'", 1.0f, true, ColorMixMode::HARD_MIX, ""},
    {"name='Tom&apos;s &amp; Jerry&apos;s &lt;b>'", 1.0f, true, ColorMixMode::NORMAL, "Tom's & Jerry's <b>"},
    {"name='a&#9;b&#10;c&#13;'", 1.0f, true, ColorMixMode::NORMAL, "a\tb\nc\r"},
    {"name='\xc3\x89t\xc3\xa9'", 1.0f, true, ColorMixMode::NORMAL, "\xc3\x89t\xc3\xa9"},
  };
  QTemporaryDir dir;
  for (Case const& c : cases) {
    SCOPED_TRACE(c.attributes);
    const QString path = dir.filePath("case.bva");
    // The element has no filename, so layer0.png reaches layer 0 through the number in its entry
    // name.
    WriteArchive(path, {{"artwork.xml", Description(QByteArray("\t\t<layer ") + c.attributes + "/>\n")},
                        {"layer0.png", PngBytes(Flat(4, 3, kRed))}});
    EmptyStack doc;
    ASSERT_TRUE(ArtworkFile(&doc.painter).Load(path));
    ASSERT_EQ(doc.painter.manager->GetLayersCount(), 1);
    LayerBitmap* layer = BitmapAt(doc.painter, 0);
    auto& parameters = layer->GetParameters();
    // Exact float comparison holds because every expected opacity (0.25, 0 or 1) is exactly
    // representable.
    EXPECT_EQ(parameters.GetFloat(LayerParameterIds::OPACITY)->mValue, c.opacity);
    EXPECT_EQ(parameters.GetBool(LayerParameterIds::VISIBLE)->mValue, c.visible);
    EXPECT_EQ(parameters.GetEnum(LayerParameterIds::BLENDING_MODE)->mValue, c.mode);
    // The fields that composition reads follow at once.
    EXPECT_EQ(layer->mOpacity, c.opacity);
    EXPECT_EQ(layer->mVisible, c.visible);
    EXPECT_EQ(layer->mBlendingMode, c.mode);
    EXPECT_EQ(layer->mName, c.name);
    // The far corner (3, 2) shows that the whole 4 x 3 picture landed, not only its first pixel.
    EXPECT_EQ(At(doc.painter, 0, 3, 2), kRed);
  }
}

// Which image lands on which layer: the number after "layer" in the entry's
// name, counted among the document's own layers.
TEST(ArtworkRead, ImagesByEntryNumber)
{
  struct Case
  {
    char const* what;
    int elements;
    std::vector<std::pair<QString, QRgb>> entries;
    std::vector<QRgb> expected;  // pixel (0, 0) of each layer
  };
  // From the rows: the digits right after "layer" count wherever it stands in the name
  // (old_layer1_copy gives 1) and leading zeros are ignored (layer01 gives 1). A number at or past
  // the layer count places nothing, and neither does one too large for 32 or 64 bits. "Layer" with
  // a capital is not matched. For a repeated name the later entry wins, but the exact "layer0.png"
  // beats another name carrying the same number. Path-like names are only keys.
  const std::vector<Case> cases = {
    {"in order", 2, {{"layer0.png", kRed}, {"layer1.png", kGreen}}, {kRed, kGreen}},
    {"beyond the layers", 3, {{"layer0.png", kRed}, {"layer7.png", kGreen}}, {kRed, kClear, kClear}},
    {"number inside a name", 3, {{"old_layer1_copy.png", kBlue}}, {kClear, kBlue, kClear}},
    {"leading zeros", 2, {{"layer01.png", kBlue}}, {kClear, kBlue}},
    {"the composite is no layer", 1, {{"canvas.png", kBlue}}, {kClear}},
    {"a later image wins", 1, {{"layer0.png", kRed}, {"layer0.png", kGreen}}, {kGreen}},
    {"the named entry before another of its number", 1, {{"layer0.png", kRed}, {"copy_layer0.png", kBlue}}, {kRed}},
    {"more than 32 bits", 1, {{"layer4294967296.png", kGreen}}, {kClear}},
    {"largest 32-bit number", 1, {{"layer4294967295.png", kGreen}}, {kClear}},
    {"more than 64 bits", 1, {{"layer18446744073709551616.png", kGreen}}, {kClear}},
    {"names are only keys", 2, {{"../../layer0.png", kRed}, {"/tmp/layer1.png", kGreen}}, {kRed, kGreen}},
    {"case matters", 1, {{"Layer0.png", kRed}}, {kClear}},
  };
  QTemporaryDir dir;
  const QString path = dir.filePath("case.bva");
  // All cases share one path, and each WriteArchive replaces the previous archive.
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectImagesPlaced(path, Elements(c.elements), c.entries, c.expected);
  }
  // Nothing was ever written outside the folder of the document.
  QStringList files;
  // Lists every file under the temporary folder, hidden ones and those in subfolders too; after
  // all cases only the document itself may be there.
  for (QDirIterator it(dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
    files << it.next();
  EXPECT_EQ(files, QStringList({path}));
}

// An element's own filename places its image when it names an entry of the
// document; the number in an entry's name places the rest.
TEST(ArtworkRead, ImagesByElementFilename)
{
  struct Case
  {
    char const* what;
    QByteArray elements;
    std::vector<std::pair<QString, QRgb>> entries;
    std::vector<QRgb> expected;  // pixel (0, 0) of each layer
  };
  // The rows give the order of precedence. A filename that names a present entry wins over any
  // number, and one that names nothing leaves its layer to the number rule. A numbered entry never
  // fills a layer whose element named a present entry: x.png holds layer 0, so layer0.png is
  // dropped and layer 1 stays clear. An entry goes to the first element naming it, and artwork.xml
  // is never read as a picture.
  const std::vector<Case> cases = {
    {"named against the numbers",
     "<layer filename='b.png'/><layer filename='layer0.png'/>",
     {{"layer0.png", kGreen}, {"b.png", kRed}},
     {kRed, kGreen}},
    {"editable first, images in any archive order",
     "<layer type='EDITABLE' filename='layer0.png'/><layer filename='layer1.png'/>",
     {{"layer1.png", kGreen}, {"layer0.png", kRed}},
     {kRed, kGreen}},
    {"a missing named entry falls back to the number",
     "<layer filename='gone.png'/><layer filename='layer1.png'/>",
     {{"layer0.png", kRed}, {"layer1.png", kGreen}},
     {kRed, kGreen}},
    {"a number cannot take a layer that names its own entry",
     "<layer filename='x.png'/><layer/>",
     {{"x.png", kRed}, {"layer0.png", kGreen}},
     {kRed, kClear}},
    {"two elements naming one entry: the first takes it",
     "<layer filename='a.png'/><layer filename='a.png'/>",
     {{"a.png", kRed}},
     {kRed, kClear}},
    {"the description is never an image", "<layer filename='artwork.xml'/>", {}, {kClear}},
  };
  QTemporaryDir dir;
  const QString path = dir.filePath("named.bva");
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectImagesPlaced(path, c.elements, c.entries, c.expected);
  }
}

TEST(ArtworkRead, ImageSizesOtherThanTheCanvas)
{
  QTemporaryDir dir;
  const QString path = dir.filePath("sizes.bva");
  // The red pixel at (3, 2) lies inside the 4 x 3 canvas. Finding it at the same spot shows a
  // larger picture is placed from the top-left corner and cut, not scaled.
  QImage larger = Flat(6, 5, kBlue);
  larger.setPixel(3, 2, kRed);
  WriteArchive(path, {{"artwork.xml", Description(Elements(2))},
                      {"layer0.png", PngBytes(Flat(2, 1, kGreen))},
                      {"layer1.png", PngBytes(larger)}});
  EmptyStack doc;
  ASSERT_TRUE(ArtworkFile(&doc.painter).Load(path));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      // The 2 x 1 green picture covers only x 0..1 of row 0; the rest of that layer stays
      // transparent.
      EXPECT_EQ(At(doc.painter, 0, x, y), x < 2 && y < 1 ? kGreen : kClear) << x << "," << y;
      EXPECT_EQ(At(doc.painter, 1, x, y), x == 3 && y == 2 ? kRed : kBlue) << x << "," << y;
    }
}

// A document that cannot be read leaves the stack as it was: nothing is
// created before everything has been read and decoded.
TEST(ArtworkRead, UnreadableDocumentsChangeNothing)
{
  QTemporaryDir dir;
  const QString path = dir.filePath("bad.bva");
  const QByteArray good = Description(Elements(2));
  struct Case
  {
    char const* what;
    std::vector<MakeEntry> entries;
    ArtworkReadError::Enum why;
  };
  // The rows cover XML errors (a description that is missing, not well-formed, truncated or
  // without a layers element) and IMAGE errors (a PNG signature followed by junk, or a PNG cut to
  // 60 bytes). In the first image case layer0.png is good, so even a picture that decodes must not
  // be applied when a later one fails.
  const std::vector<Case> cases = {
    {"no description", {{"layer0.png", PngBytes(Flat(4, 3, kRed))}}, ArtworkReadError::XML},
    {"not well-formed", {{"artwork.xml", "<brenvik_artwork><layers><layer></brenvik_artwork>"}}, ArtworkReadError::XML},
    {"truncated", {{"artwork.xml", good.left(good.indexOf("name='L1'"))}}, ArtworkReadError::XML},
    {"no layers element", {{"artwork.xml", "<?xml version='1.0'?><brenvik_artwork/>"}}, ArtworkReadError::XML},
    {"an image that does not decode",
     {{"artwork.xml", good}, {"layer0.png", PngBytes(Flat(4, 3, kRed))}, {"layer1.png", "\x89PNG\r\n\x1a\nrest"}},
     ArtworkReadError::IMAGE},
    {"a truncated image",
     {{"artwork.xml", good}, {"layer1.png", PngBytes(Flat(4, 3, kRed)).left(60)}},
     ArtworkReadError::IMAGE},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    WriteArchive(path, c.entries);
    // A fresh painter for each case, so before is the default count, which the failed load must
    // leave.
    CorePainter painter(4, 3);
    const int before = painter.manager->GetLayersCount();
    ArtworkFile file(&painter);
    EXPECT_FALSE(file.Load(path));
    EXPECT_EQ(file.GetLastReadError(), c.why);
    EXPECT_EQ(painter.manager->GetLayersCount(), before);
  }

  // Not an archive at all, and an archive whose entry fails its checksum.
  WriteAll(path, QByteArray(5000, 'z'));
  CorePainter painter(4, 3);
  ArtworkFile file(&painter);
  EXPECT_FALSE(file.Load(path));
  EXPECT_EQ(file.GetLastReadError(), ArtworkReadError::ARCHIVE);

  // Both entries are stored (false), so the description's bytes lie plainly in the file where
  // indexOf can find them.
  WriteArchive(path, {{"artwork.xml", good, false}, {"layer0.png", PngBytes(Flat(4, 3, kRed)), false}});
  QByteArray bytes = ReadAll(path);
  // The index lands on the n of "name='L1'", so the byte written at at + 6 turns the L into X. The
  // entry's checksum then fails, reported as ARCHIVE, not as a bad description.
  const int at = bytes.indexOf("name='L1'");
  ASSERT_GT(at, 0);
  bytes[at + 6] = 'X';  // stored, so the damage reaches the inflated bytes
  WriteAll(path, bytes);
  EXPECT_FALSE(file.Load(path));
  EXPECT_EQ(file.GetLastReadError(), ArtworkReadError::ARCHIVE);
  // The painter still holds its two starting layers after the failed load.
  EXPECT_EQ(painter.manager->GetLayersCount(), 2);
}

// A document holds PNG pictures alone: a layer picture of any other format,
// one the program reads from outside or not, reaches no decoder, and the
// document is refused before any layer is touched.
TEST(ArtworkRead, LayerPicturesOfOtherFormatsAreRefused)
{
  struct Case
  {
    std::string what;
    QByteArray bytes;
    bool deflate;
  };
  std::vector<Case> cases;
  // The cases are every non-PNG picture from the format helpers, every listed format except png, a
  // TGA built from bytes, and a PSD stored rather than deflated.
  for (OtherFormatPicture const& other : OtherFormatPictures())
    cases.push_back({other.what, OtherFormatBytes(other.file), true});
  for (ListedFormatPicture const& listed : ListedFormatPictures())
    if (std::string(listed.format) != "png")
      cases.push_back({listed.what, ListedFormatBytes(listed), true});
  cases.push_back({"a TGA", TgaFile(TgaKind{"", 2, 24}), true});
  cases.push_back({"a flat PSD, stored", OtherFormatBytes("picture.psd"), false});

  QTemporaryDir dir;
  const QString path = dir.filePath("other.bva");
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    WriteArchive(path, {{"artwork.xml", Description(Elements(2))},
                        {"layer0.png", PngBytes(Flat(4, 3, kRed))},
                        {"layer1.png", c.bytes, c.deflate}});
    CorePainter painter(4, 3);
    Image* image = BitmapAt(painter, 0)->GetImage();
    // Marks a pixel of the existing first layer. After the refusal, that pixel, the first layer's
    // pointer and the layer count must all be unchanged.
    image->GetPixel(1, 1) = P(10, 20, 30, 255);
    const Layer* first = painter.manager->GetLayerAt(0);
    const int before = painter.manager->GetLayersCount();
    ArtworkFile file(&painter);
    EXPECT_FALSE(file.Load(path));
    EXPECT_EQ(file.GetLastReadError(), ArtworkReadError::IMAGE_NOT_PNG);
    EXPECT_EQ(file.GetLastReadErrorText(), "A layer picture is not a PNG picture, the only kind a document holds.");
    ASSERT_EQ(painter.manager->GetLayersCount(), before);
    EXPECT_EQ(painter.manager->GetLayerAt(0), first);
    EXPECT_EQ(At(painter, 0, 1, 1), qRgba(10, 20, 30, 255));
  }
}

// The composite is a PNG too: one of another format gives no thumbnail, and
// its header does not size the canvas (the description does).
TEST(ArtworkRead, CompositeOfAnotherFormat)
{
  // Each case puts non-PNG bytes in canvas.png. ReadThumbnail then gives a null pixmap, while
  // ReadInfo still succeeds and takes the 4 x 3 size from the description.
  const std::pair<char const*, QByteArray> composites[] = {
    {"a flat PSD", OtherFormatBytes("picture.psd")},
    {"an animated cursor", OtherFormatBytes("cursor.ani")},
    {"a JPEG", ListedFormatBytesOf("jpeg")},
  };
  QTemporaryDir dir;
  const QString path = dir.filePath("composite.bva");
  for (auto const& [what, bytes] : composites) {
    SCOPED_TRACE(what);
    WriteArchive(path, {{"artwork.xml", Description(Elements(1))}, {"canvas.png", bytes}});
    EXPECT_TRUE(ArtworkFile::ReadThumbnail(path).isNull());
    QSize size;
    int layers = 0;
    int safeBoundary = 0;
    // Built with a null painter, since ReadInfo reads only the archive and loads nothing into a
    // stack.
    ASSERT_TRUE(ArtworkFile(nullptr).ReadInfo(path, size, layers, safeBoundary));
    EXPECT_EQ(size, QSize(4, 3));
  }
}

TEST(ArtworkRead, ReadInfo)
{
  struct Case
  {
    char const* what;
    QByteArray canvas;
    QByteArray layers;
    QByteArray composite;  // empty: no "canvas.png"
    bool ok;
    QSize size;
    int layerCount;
    int safeBoundary;
  };
  const QByteArray png43 = PngBytes(Flat(4, 3, kRed));
  // From the rows: width and height must be positive integers. safe_boundary defaults to 0 and
  // must not be negative. It must also leave some pixels inside: 4 x 4 with 2 leaves none and is
  // refused, while 4 x 3 with 1 leaves a row. A comment inside the layers element counts as a
  // layer, so 2 elements and a comment give 3. More than 2000 layers are refused.
  const std::vector<Case> cases = {
    {"plain", "width='4' height='3' safe_boundary='1'", Elements(2), png43, true, {4, 3}, 2, 1},
    {"no safe boundary", "width='4' height='3'", Elements(1), png43, true, {4, 3}, 1, 0},
    {"width a word", "width='four' height='3'", Elements(1), png43, false, {}, 0, 0},
    {"no height", "width='4'", Elements(1), png43, false, {}, 0, 0},
    {"height 0", "width='4' height='0'", Elements(1), png43, false, {}, 0, 0},
    {"comment counts", "width='4' height='3'", Elements(2) + "<!-- x -->", png43, true, {4, 3}, 3, 0},
    {"composite of another size", "width='4' height='3'", Elements(1), PngBytes(Flat(6, 5, kRed)), true, {6, 5}, 1, 0},
    {"no composite", "width='4' height='3'", Elements(1), "", true, {4, 3}, 1, 0},
    {"composite undecodable", "width='4' height='3'", Elements(1), "not a picture", true, {4, 3}, 1, 0},
    {"largest canvas", "width='536870911' height='1'", Elements(1), "", true, {536870911, 1}, 1, 0},
    {"one pixel more", "width='536870912' height='1'", Elements(1), "", false, {}, 0, 0},
    {"area beyond 32 bits", "width='100000' height='100000'", Elements(1), "", false, {}, 0, 0},
    {"composite beyond the limit", "width='4' height='3'", Elements(1), "", false, {}, 0, 0},
    {"negative safe boundary", "width='4' height='3' safe_boundary='-1'", Elements(1), png43, false, {}, 0, 0},
    {"safe boundary leaves nothing", "width='4' height='4' safe_boundary='2'", Elements(1), "", false, {}, 0, 0},
    {"safe boundary leaves a row", "width='4' height='3' safe_boundary='1'", Elements(1), png43, true, {4, 3}, 1, 1},
    {"too many layers", "width='4' height='3'", Elements(2001), png43, false, {}, 0, 0},
  };
  QTemporaryDir dir;
  const QString path = dir.filePath("info.bva");
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<MakeEntry> entries = {{"artwork.xml", Description(c.layers, c.canvas), true}};
    QByteArray composite = c.composite;
    // This row's composite is replaced by PngClaiming(100000, 100000), which the constant table
    // does not hold. Since a decodable composite sets the size, ReadInfo must fail even though the
    // description alone is valid.
    if (std::string(c.what) == "composite beyond the limit")
      composite = PngClaiming(100000, 100000);
    if (!composite.isEmpty())
      entries.push_back({"canvas.png", composite, true});
    WriteArchive(path, entries);
    QSize size;
    int layerCount = 0;
    int safeBoundary = 0;
    ArtworkFile file(nullptr);
    // ASSERT stops at the first row whose result differs; the out values are compared only when
    // reading succeeded.
    ASSERT_EQ(file.ReadInfo(path, size, layerCount, safeBoundary), c.ok);
    if (c.ok) {
      EXPECT_EQ(size, c.size);
      EXPECT_EQ(layerCount, c.layerCount);
      EXPECT_EQ(safeBoundary, c.safeBoundary);
    }
  }
}

// Pixels go out in straight alpha and come back byte for byte, however often
// the document is opened and saved again; so does the resolution.
TEST(ArtworkRead, PixelsAndResolutionSurviveOpenAndSaveCycles)
{
  CorePainter painter(256, 256);
  // The callback adds one transparent bitmap layer, which becomes layer 0, filled below.
  painter.SetupNewArtwork(256, 256, [&] { painter.manager->AddNewBitmapLayer(ColorAuc(0, 0, 0, 0)); }, false);
  // Every premultiplied value: alpha down the rows, the channel across, so
  // opaque, translucent and transparent pixels all appear.
  Image* image = BitmapAt(painter, 0)->GetImage();
  for (int a = 0; a < 256; ++a)
    for (int r = 0; r < 256; ++r) {
      // Every channel stays at or below alpha, so each pixel is a valid premultiplied value. At
      // column 128 of row 128, red is 128, green 64 and blue 0.
      const int v = std::min(r, a);
      image->GetPixel(r, a) = P(static_cast<unsigned char>(v), static_cast<unsigned char>(v / 2),
                                static_cast<unsigned char>(a - v), static_cast<unsigned char>(a));
    }
  image->Update(image->GetWholeBox());
  const std::vector<P> original = Pixels(*image);

  QTemporaryDir dir;
  const QString path = dir.filePath("cycle.bva");
  ASSERT_TRUE(ArtworkFile(&painter).Save(path, painter.GetQImageSaveWithSafeBoundary()));

  // The stored picture, read by the toolkit alone: straight alpha.
  QImage stored;
  ASSERT_TRUE(stored.loadFromData(EntryBytes(path, "layer0.png")));
  stored = stored.convertToFormat(QImage::Format_ARGB32);
  // 2834 dots per metre is what the saver writes. Reopening turns it into a canvas resolution of
  // 2834 x 0.0254, about 71.98.
  EXPECT_EQ(stored.dotsPerMeterX(), 2834);
  EXPECT_EQ(stored.dotsPerMeterY(), 2834);
  struct Straight
  {
    int x, y;
    QRgb expected;
  };
  // (128, 64, 0, 128) -> 255, 128, 0; (64, 32, 64, 128) -> 128 (127.5 up), 64, 128;
  // (7, 3, 0, 7) -> 255 (not the 254 a truncating division gives), 110 (109.3 up), 0;
  // opaque values stay; alpha 0 is transparent white.
  const Straight straight[] = {{128, 128, qRgba(255, 128, 0, 128)}, {64, 128, qRgba(128, 64, 128, 128)},
                               {7, 7, qRgba(255, 110, 0, 7)},      {200, 255, qRgba(200, 100, 55, 255)},
                               {0, 0, qRgba(255, 255, 255, 0)},    {100, 0, qRgba(255, 255, 255, 0)}};
  for (Straight const& s : straight)
    EXPECT_EQ(stored.pixel(s.x, s.y), s.expected) << s.x << ", " << s.y;

  // Three open-save cycles on the same path. Each must give back the original premultiplied pixels
  // exactly, so rounding drift would build up and show.
  for (int cycle = 0; cycle < 3; ++cycle) {
    SCOPED_TRACE(cycle);
    // The 1 x 1 starting size differs from the document's 256 x 256, so the pixel comparison also
    // checks that opening resized the canvas.
    CorePainter reopened(1, 1);
    ASSERT_TRUE(OpenDocument(reopened, path));
    EXPECT_TRUE(SamePixels(*BitmapAt(reopened, 0)->GetImage(), original));
    EXPECT_FLOAT_EQ(reopened.canvas->mResolution, 2834 * 0.0254f);
    ASSERT_TRUE(ArtworkFile(&reopened).Save(path, reopened.GetQImageSaveWithSafeBoundary()));
    QImage again;
    ASSERT_TRUE(again.loadFromData(EntryBytes(path, "layer0.png")));
    EXPECT_EQ(again.dotsPerMeterX(), 2834);
  }
}

TEST(ArtworkRead, ThumbnailIsTheComposite)
{
  QTemporaryDir dir;
  const QString path = dir.filePath("thumb.bva");
  WriteArchive(path, {{"artwork.xml", Description(Elements(1))}, {"canvas.png", PngBytes(Flat(4, 3, kBlue))}});
  const QPixmap pixmap = ArtworkFile::ReadThumbnail(path);
  ASSERT_FALSE(pixmap.isNull());
  EXPECT_EQ(pixmap.size(), QSize(4, 3));
  EXPECT_EQ(pixmap.toImage().pixel(2, 1), kBlue);

  // Without canvas.png there is no thumbnail, yet Load still succeeds, so the composite is
  // optional for loading.
  WriteArchive(path, {{"artwork.xml", Description(Elements(1))}});
  EXPECT_TRUE(ArtworkFile::ReadThumbnail(path).isNull());
  EmptyStack doc;
  EXPECT_TRUE(ArtworkFile(&doc.painter).Load(path));
  // A path with no file behind it gives a null pixmap rather than an exception.
  EXPECT_TRUE(ArtworkFile::ReadThumbnail(dir.filePath("none.bva")).isNull());
}

TEST(ArtworkRead, RequireChild)
{
  QDomDocument document;
  ASSERT_TRUE(document.setContent(QStringLiteral("<a><b/><c id='1'/><c id='2'/></a>")));
  // With two c children, RequireChild returns the first one, id 1.
  EXPECT_EQ(ArtworkFile::RequireChild(document.documentElement(), "c").attribute("id"), "1");
  try {
    // A missing child throws runtime_error whose text names the tag.
    ArtworkFile::RequireChild(document.documentElement(), "points");
    ADD_FAILURE() << "nothing thrown";
  } catch (std::runtime_error const& e) {
    EXPECT_STREQ(e.what(), "error: missing <points> tag");
  }
}

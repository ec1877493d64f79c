/*
 * Tests PSD import end to end. Each test describes a file with File and Layer, builds its bytes
 * and writes them to a temporary folder. It then hands the path to the PsdRig's importer and
 * inspects the layers the rig's manager ends up with. HoldsPlaced compares a whole layer image
 * against a pattern moved by the layer's offsets, so placement, clipping and pixel conversion are
 * checked together. Failing files go through Read for the message and through Import for the
 * untouched artwork, and Ping and ReadPreview are checked against the composite alone.
 */
#include <string>
#include <vector>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "psd_rig.h"
#include "psd_test_file.h"

namespace psd_test {
namespace {

// Premultiplied as the program stores a straight colour.
P Premultiplied(Rgba c)
{
  // Expected pixels go through ColorAuc, so the tests compare against the stored form the import
  // produces, not against raw channel bytes.
  return P(ColorAuc(c.r, c.g, c.b, c.a));
}

// A pattern whose every pixel differs, with every alpha somewhere.
Rgba Pattern(int x, int y)
{
  // The uint8_t casts wrap, so any x and y give a valid colour. At (1, 0) this gives (17, 200, 31,
  // 29), and (0, 0) has alpha 0, so one pixel of each patterned layer is fully transparent while
  // its neighbours are partly opaque.
  return Rgba{static_cast<uint8_t>(17 * x + 3 * y), static_cast<uint8_t>(200 - 5 * y), static_cast<uint8_t>(31 * x),
              static_cast<uint8_t>((29 * x + 71 * y) % 256)};
}

// The layer holds the pattern placed at (left, top) on the canvas, clipped
// to it, and nothing elsewhere.
::testing::AssertionResult HoldsPlaced(LayerBitmap* layer, int left, int top, int width, int height,
                                       PixelFn const& pattern)
{
  // Walks the whole canvas-sized image, not just the layer's box, so every pixel outside the
  // placed rectangle must be fully transparent.
  Image const& image = *layer->GetImage();
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) {
      // Canvas to layer coordinates: with left -2 and top -1, canvas pixel (0, 0) must hold the
      // pattern's (2, 1).
      const int lx = x - left;
      const int ly = y - top;
      const bool inside = lx >= 0 && ly >= 0 && lx < width && ly < height;
      // Pixels outside the layer rectangle, including the parts of the pattern cut off by the
      // canvas edge, are expected as P(0, 0, 0, 0).
      const P expected = inside ? Premultiplied(pattern(lx, ly)) : P(0, 0, 0, 0);
      const P actual = image.GetPixel(x, y);
      // Stops at the first mismatch and reports its position with both colours, so one bad layer
      // gives one readable line instead of one per pixel.
      if (actual != expected)
        return ::testing::AssertionFailure()
               << "at (" << x << ", " << y << "): (" << int(actual.R) << ", " << int(actual.G) << ", "
               << int(actual.B) << ", " << int(actual.A) << ") against (" << int(expected.R) << ", "
               << int(expected.G) << ", " << int(expected.B) << ", " << int(expected.A) << ")";
    }
  return ::testing::AssertionSuccess();
}

// Each test gets its own temporary directory, which is removed along with the fixture.
class PsdImport : public ::testing::Test
{
protected:
  // Builds the file's bytes and writes them under name in the temporary directory, returning the
  // path. With the default name, a second Write in one test replaces the first file.
  QString Write(File const& file, QString const& name = QStringLiteral("test.psd"))
  {
    return WriteTestFile(mDir, name, file.Build());
  }

  QTemporaryDir mDir;
};

// With no layer records, the composite alone becomes a single layer that is unnamed, fully opaque,
// visible and normal.
TEST_F(PsdImport, OneImageIsTheOnlyLayer)
{
  File file;
  file.composite = [](int x, int y) { return Rgba{uint8_t(10 * x), uint8_t(20 * y), 7, 255}; };
  PsdRig rig(4, 3);
  ASSERT_TRUE(rig.psd.Import(Write(file)));
  ASSERT_EQ(rig.manager.GetLayersCount(), 1);
  LayerBitmap* layer = rig.At(0);
  EXPECT_EQ(layer->mName, "");
  EXPECT_EQ(PsdRig::Opacity(layer), 1.0f);
  EXPECT_TRUE(PsdRig::Visible(layer));
  EXPECT_EQ(PsdRig::Mode(layer), ColorMixMode::NORMAL);
  EXPECT_TRUE(HoldsPlaced(layer, 0, 0, 4, 3, file.composite));
}

// The composite is solid red, so if it were used it would show. The single patterned layer that
// arrives proves a layered file's composite is ignored.
TEST_F(PsdImport, TheCompositeOfALayeredFileIsSkipped)
{
  File file;
  file.composite = [](int, int) { return Rgba{255, 0, 0, 255}; };
  Layer only = SolidLayer(0, 0, 4, 3, Rgba{});
  only.pixel = Pattern;
  only.pascalName = "Only";
  file.layers = {only};
  PsdRig rig(4, 3);
  ASSERT_TRUE(rig.psd.Import(Write(file)));
  ASSERT_EQ(rig.manager.GetLayersCount(), 1);
  EXPECT_EQ(rig.At(0)->mName, "Only");
  EXPECT_TRUE(HoldsPlaced(rig.At(0), 0, 0, 4, 3, Pattern));
}

// Offsets place a layer anywhere; what falls off the canvas is cut away.
TEST_F(PsdImport, LayersArePlacedAndClipped)
{
  // Each case gives the layer's box as edges; width is right minus left and height is bottom minus
  // top.
  struct Case
  {
    char const* what;
    int left, top, right, bottom;
  };
  // "larger than the canvas" passes all four edges at once. "wholly outside" must leave an empty
  // image, since no canvas pixel maps inside its 4 by 4 box.
  const std::vector<Case> cases = {
    {"inside", 1, 1, 3, 3},
    {"negative offsets", -2, -1, 3, 2},
    {"larger than the canvas", -1, -2, 7, 5},
    {"off the right edge", 3, 0, 9, 3},
    {"wholly outside", -9, -9, -5, -5},
  };
  File file;
  // A 5 by 4 canvas lets the cases reach past each edge.
  file.width = 5;
  file.height = 4;
  for (Case const& c : cases) {
    Layer l = SolidLayer(c.left, c.top, c.right, c.bottom, Rgba{});
    l.pixel = Pattern;
    l.pascalName = c.what;
    file.layers.push_back(l);
  }
  PsdRig rig(5, 4);
  ASSERT_TRUE(rig.psd.Import(Write(file)));
  ASSERT_EQ(rig.manager.GetLayersCount(), static_cast<int>(cases.size()));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    Case const& c = cases[i];
    SCOPED_TRACE(c.what);
    // FromFile finds a layer by its position in the file, so layer i matches case i.
    LayerBitmap* layer = rig.FromFile(static_cast<int>(i));
    EXPECT_EQ(layer->mName, c.what);
    EXPECT_TRUE(HoldsPlaced(layer, c.left, c.top, c.right - c.left, c.bottom - c.top, Pattern));
  }
}

// Opacity, visibility and blend key come from the records; a layer's pixels
// are its own, whatever its opacity, also at opacity 0.
TEST_F(PsdImport, LayerSettingsComeFromTheRecords)
{
  struct Case
  {
    char const* name;
    uint8_t opacity;
    bool hidden;
    char const* key;
    float expectedOpacity;
    ColorMixMode::Enum expectedMode;
  };
  // An opacity byte o gives o / 255, so 128 gives about 0.502. Hidden layers keep their opacity,
  // and a zero opacity stays zero without the layer being dropped.
  const std::vector<Case> cases = {
    {"opaque", 255, false, "norm", 1.0f, ColorMixMode::NORMAL},
    {"half", 128, false, "mul ", 128.0f / 255.0f, ColorMixMode::MULTIPLY},
    {"faint", 3, false, "scrn", 3.0f / 255.0f, ColorMixMode::SCREEN},
    {"zero", 0, false, "diff", 0.0f, ColorMixMode::DIFFERENCE},
    {"hidden", 200, true, "lum ", 200.0f / 255.0f, ColorMixMode::LUMINOSITY},
    {"hidden zero", 0, true, "hMix", 0.0f, ColorMixMode::HARD_MIX},
  };
  File file;
  for (Case const& c : cases) {
    Layer l = SolidLayer(0, 0, 4, 3, Rgba{});
    l.pixel = Pattern;
    l.pascalName = c.name;
    l.opacity = c.opacity;
    l.blendKey = c.key;
    if (c.hidden)
      l.flags |= 0x02;
    file.layers.push_back(l);
  }
  PsdRig rig(4, 3);
  ASSERT_TRUE(rig.psd.Import(Write(file)));
  ASSERT_EQ(rig.manager.GetLayersCount(), static_cast<int>(cases.size()));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    Case const& c = cases[i];
    SCOPED_TRACE(c.name);
    LayerBitmap* layer = rig.FromFile(static_cast<int>(i));
    EXPECT_EQ(layer->mName, c.name);
    // Checked within 1e-6 because the opacity is a float quotient.
    EXPECT_NEAR(PsdRig::Opacity(layer), c.expectedOpacity, 1e-6);
    EXPECT_EQ(PsdRig::Visible(layer), !c.hidden);
    EXPECT_EQ(PsdRig::Mode(layer), c.expectedMode);
    // Even at opacity 0 or when hidden, the pixels arrive unchanged: opacity stays a setting and
    // is not baked into the image.
    EXPECT_TRUE(HoldsPlaced(layer, 0, 0, 4, 3, Pattern));
  }
}

// The large-document variant differs only in the width of its lengths.
TEST_F(PsdImport, LargeDocumentVariant)
{
  File file;
  // Version 2 selects the large-document layout.
  file.version = 2;
  // The box spans -1 to 3, so it is 4 pixels wide and the canvas shows only its last three
  // columns.
  Layer under = SolidLayer(-1, 0, 3, 3, Rgba{});
  under.pixel = Pattern;
  under.pascalName = "under";
  under.blendKey = "scrn";
  under.flags |= 0x02;
  Layer over = SolidLayer(0, 0, 4, 3, Rgba{5, 6, 7, 200});
  // 51 / 255 = 0.2, the value checked below.
  over.opacity = 51;
  // A non-ASCII Unicode name must arrive intact through the wider lengths.
  over.writeUnicodeName = true;
  over.unicodeName = QStringLiteral("über");
  file.layers = {under, over};
  PsdRig rig(4, 3);
  ASSERT_TRUE(rig.psd.Import(Write(file)));
  ASSERT_EQ(rig.manager.GetLayersCount(), 2);
  EXPECT_EQ(rig.FromFile(0)->mName, "under");
  EXPECT_EQ(PsdRig::Mode(rig.FromFile(0)), ColorMixMode::SCREEN);
  EXPECT_FALSE(PsdRig::Visible(rig.FromFile(0)));
  EXPECT_TRUE(HoldsPlaced(rig.FromFile(0), -1, 0, 4, 3, Pattern));
  EXPECT_EQ(rig.FromFile(1)->mName, "über");
  EXPECT_NEAR(PsdRig::Opacity(rig.FromFile(1)), 0.2, 1e-6);
  EXPECT_TRUE(HoldsPlaced(rig.FromFile(1), 0, 0, 4, 3, over.pixel));
}

TEST_F(PsdImport, EveryBlendKey)
{
  struct Case
  {
    char const* key;
    ColorMixMode::Enum mode;
  };
  // Keys are matched exactly, case included: "MUL " and "mul" followed by a null byte both fall
  // back to NORMAL, as do "pass" and "diss".
  const std::vector<Case> cases = {
    {"norm", ColorMixMode::NORMAL},       {"lddg", ColorMixMode::ADDITIVE},     {"lbrn", ColorMixMode::LINEAR_BURN},
    {"dark", ColorMixMode::DARKEN},       {"lite", ColorMixMode::LIGHTEN},      {"mul ", ColorMixMode::MULTIPLY},
    {"scrn", ColorMixMode::SCREEN},       {"div ", ColorMixMode::COLOR_DODGE},  {"idiv", ColorMixMode::COLOR_BURN},
    {"vLit", ColorMixMode::VIVID_LIGHT},  {"pLit", ColorMixMode::PIN_LIGHT},    {"diff", ColorMixMode::DIFFERENCE},
    {"smud", ColorMixMode::EXCLUSION},    {"fsub", ColorMixMode::SUBTRACTIVE},  {"hue ", ColorMixMode::HUE},
    {"sat ", ColorMixMode::SATURATION},   {"colr", ColorMixMode::COLOR},        {"lum ", ColorMixMode::LUMINOSITY},
    {"over", ColorMixMode::OVERLAY},      {"hLit", ColorMixMode::HARD_LIGHT},   {"sLit", ColorMixMode::SOFT_LIGHT},
    {"lLit", ColorMixMode::LINEAR_LIGHT}, {"hMix", ColorMixMode::HARD_MIX},     {"pass", ColorMixMode::NORMAL},
    {"MUL ", ColorMixMode::NORMAL},       {"mul\0", ColorMixMode::NORMAL},      {"diss", ColorMixMode::NORMAL},
  };
  File file;
  for (Case const& c : cases) {
    Layer l = SolidLayer(0, 0, 2, 2, Rgba{1, 2, 3, 255});
    // Taking exactly four bytes keeps the null in "mul\0" as part of the key instead of ending the
    // string there.
    l.blendKey = std::string(c.key, 4);
    file.layers.push_back(l);
  }
  file.width = 2;
  file.height = 2;
  PsdRig rig(2, 2);
  ASSERT_TRUE(rig.psd.Import(Write(file)));
  ASSERT_EQ(rig.manager.GetLayersCount(), static_cast<int>(cases.size()));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(std::string(cases[i].key, 4));
    EXPECT_EQ(PsdRig::Mode(rig.FromFile(static_cast<int>(i))), cases[i].mode);
    // The same table is checked on BlendModeFromKey directly, so a wrong mode points either at the
    // file reading or at the lookup.
    EXPECT_EQ(PsdLayers::BlendModeFromKey(QString::fromLatin1(cases[i].key, 4)), cases[i].mode);
  }
  // An empty key also gives NORMAL.
  EXPECT_EQ(PsdLayers::BlendModeFromKey(QString()), ColorMixMode::NORMAL);
}

// Records without pixels are not in the library's list; the others still
// get their own settings and names.
TEST_F(PsdImport, EmptyLayersAreLeftOut)
{
  File file;
  Layer first = SolidLayer(0, 0, 4, 3, Rgba{200, 0, 0, 255});
  first.pascalName = "first";
  first.blendKey = "dark";
  // A zero-sized box gives a record with no pixels.
  Layer empty = SolidLayer(0, 0, 0, 0, Rgba{});
  empty.pascalName = "empty";
  empty.flags |= 0x02;
  empty.blendKey = "scrn";
  Layer second = SolidLayer(1, 1, 3, 2, Rgba{0, 200, 0, 255});
  second.pascalName = "second";
  second.flags |= 0x02;
  second.blendKey = "mul ";
  file.layers = {first, empty, second};
  PsdRig rig(4, 3);
  ASSERT_TRUE(rig.psd.Import(Write(file)));
  // Only two layers arrive, and the empty record's hidden flag and screen mode must not leak onto
  // its neighbours.
  ASSERT_EQ(rig.manager.GetLayersCount(), 2);
  // At(1) holds the first record and At(0) the last, the reverse of the file's order.
  EXPECT_EQ(rig.At(1)->mName, "first");
  EXPECT_TRUE(PsdRig::Visible(rig.At(1)));
  EXPECT_EQ(PsdRig::Mode(rig.At(1)), ColorMixMode::DARKEN);
  EXPECT_EQ(rig.At(0)->mName, "second");
  EXPECT_FALSE(PsdRig::Visible(rig.At(0)));
  EXPECT_EQ(PsdRig::Mode(rig.At(0)), ColorMixMode::MULTIPLY);
  // second's box, 1..3 by 1..2, is 2 by 1 pixels placed at (1, 1).
  EXPECT_TRUE(HoldsPlaced(rig.At(0), 1, 1, 2, 1, second.pixel));
}

TEST_F(PsdImport, Names)
{
  struct Case
  {
    QByteArray pascal;
    bool unicode;
    QString unicodeName;
    std::string expected;
  };
  // A single byte \xe9 and the two UTF-8 bytes of é both come out as Café. When a Unicode name
  // block is written it wins over the Pascal name, even when it is empty, as in the last case.
  const std::vector<Case> cases = {
    {"plain", false, QString(), "plain"},
    {"Caf\xe9", false, QString(), "Café"},
    {"Caf\xc3\xa9", false, QString(), "Café"},
    {"????", true, QStringLiteral("名前 ✓"), "名前 ✓"},
    {"x", true, QString(), ""},
  };
  File file;
  for (Case const& c : cases) {
    Layer l = SolidLayer(0, 0, 2, 2, Rgba{1, 2, 3, 255});
    l.pascalName = c.pascal;
    l.writeUnicodeName = c.unicode;
    l.unicodeName = c.unicodeName;
    file.layers.push_back(l);
  }
  file.width = 2;
  file.height = 2;
  PsdRig rig(2, 2);
  ASSERT_TRUE(rig.psd.Import(Write(file)));
  ASSERT_EQ(rig.manager.GetLayersCount(), static_cast<int>(cases.size()));
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(rig.FromFile(static_cast<int>(i))->mName, cases[i].expected) << i;
}

TEST_F(PsdImport, GreyFilesGiveGreyPixels)
{
  File file;
  // The pattern uses equal channels, so the expected pixels of this grey file are grey too; alpha
  // falls by 40 per row.
  file.mode = 1;
  Layer l = SolidLayer(0, 0, 4, 3, Rgba{});
  l.pixel = [](int x, int y) {
    const uint8_t v = static_cast<uint8_t>(60 * x + y);
    return Rgba{v, v, v, static_cast<uint8_t>(255 - 40 * y)};
  };
  file.layers = {l};
  PsdRig rig(4, 3);
  ASSERT_TRUE(rig.psd.Import(Write(file)));
  ASSERT_EQ(rig.manager.GetLayersCount(), 1);
  EXPECT_TRUE(HoldsPlaced(rig.At(0), 0, 0, 4, 3, l.pixel));
}

// Colours of other spaces are read as RGB, not taken channel by channel.
TEST_F(PsdImport, CmykFilesGiveRgbPixels)
{
  struct Case
  {
    char const* what;
    Rgba stored;
    Rgba rgb;
  };
  // stored is what the layer builder writes into the CMYK file, and rgb is the colour the import
  // must give for it, alpha included.
  const std::vector<Case> cases = {
    {"no ink", Rgba{255, 255, 255, 255, 255}, Rgba{255, 255, 255, 255}},
    {"cyan", Rgba{0, 255, 255, 255, 255}, Rgba{0, 255, 255, 255}},
    {"magenta", Rgba{255, 0, 255, 200, 255}, Rgba{255, 0, 255, 200}},
    {"yellow", Rgba{255, 255, 0, 255, 255}, Rgba{255, 255, 0, 255}},
    {"black", Rgba{255, 255, 255, 255, 0}, Rgba{0, 0, 0, 255}},
  };
  File file;
  file.mode = 4;
  // One pixel per case in a single row, so pixel x holds case x.
  file.width = static_cast<int32_t>(cases.size());
  file.height = 1;
  file.composite = [](int, int) { return Rgba{255, 255, 255, 255, 255}; };
  Layer l = SolidLayer(0, 0, file.width, 1, Rgba{});
  l.pixel = [&cases](int x, int) { return cases[static_cast<std::size_t>(x)].stored; };
  file.layers = {l};
  PsdRig rig(file.width, 1);
  ASSERT_TRUE(rig.psd.Import(Write(file)));
  ASSERT_EQ(rig.manager.GetLayersCount(), 1);
  for (std::size_t x = 0; x < cases.size(); ++x)
    EXPECT_EQ(rig.At(0)->GetImage()->GetPixel(static_cast<int>(x), 0), Premultiplied(cases[x].rgb)) << cases[x].what;
}

// The open command reads and checks the whole file before it replaces the
// artwork; a file that fails leaves the artwork as it was.
TEST_F(PsdImport, BadFilesChangeNothing)
{
  File good;
  good.layers = {SolidLayer(0, 0, 4, 3, Rgba{9, 9, 9, 255})};
  // The good bytes are kept so the damaged variants below are cut or patched copies of a file that
  // otherwise reads.
  const QByteArray goodBytes = good.Build();

  File deep = good;
  // The same file at depth 16, which is refused with the depth named in the message.
  deep.depth = 16;
  // The files below are refused before any pixel is read, so they are
  // written without their pixels.
  File huge;
  huge.writePixels = false;
  huge.width = 30000;
  huge.height = 30000;
  File wide = huge;
  wide.width = 16001;
  wide.height = 2;
  // Many small layers on a canvas they would each have to fill.
  File many = huge;
  many.width = 10000;
  many.height = 10000;
  for (int i = 0; i < 3000; ++i)
    many.layers.push_back(SolidLayer(0, 0, 1, 1, Rgba{}));
  // Layers whose pixels the library cannot hold at once.
  File heavy = huge;
  heavy.width = 16000;
  heavy.height = 8000;
  for (int i = 0; i < 12; ++i)
    heavy.layers.push_back(SolidLayer(0, 0, 4000, 4000, Rgba{}));
  // Run-length counts that do not add up, in the composite.
  QByteArray badRuns = goodBytes;
  // Patches one byte counted back from the end, among the composite's run-length counts, so the
  // counts no longer match the data.
  badRuns[badRuns.size() - 37] = 1;
  // Starts with another image format's signature, so the header check fails at once.
  QByteArray notPsd("\x89PNG\r\n\x1a\n", 8);
  notPsd += QByteArray(100, 'x');

  struct Case
  {
    char const* what;
    QByteArray bytes;
    char const* message;
  };
  // A 20-byte cut falls short of the 26-byte header and counts as not a PSD file, while a 60-byte
  // cut passes the header and fails later, in the records.
  const std::vector<Case> cases = {
    {"16-bit", deep.Build(), "Only 8-bit images are supported. The selected image is 16-bit."},
    {"larger than a canvas", huge.Build(), "larger than a canvas can be"},
    {"wider than the library reads", wide.Build(), "16000"},
    {"more layers than memory", many.Build(), "more than this computer's memory"},
    {"more than the library holds", heavy.Build(), "too large for the PSD reader"},
    {"bad run lengths", badRuns, "could not be read as a PSD file"},
    {"cut in the header", goodBytes.left(20), "not a PSD file"},
    {"cut in the records", goodBytes.left(60), "could not be read as a PSD file"},
    {"cut in the layer pixels", goodBytes.left(goodBytes.size() - 60), "could not be read as a PSD file"},
    {"not a PSD file", notPsd, "not a PSD file"},
    {"empty", QByteArray(), "not a PSD file"},
  };

  PsdRig rig(6, 5);
  // This layer must survive every failed import; its pixel at (5, 4) and the canvas pixel there
  // are checked after each case.
  LayerBitmap* kept = rig.AddLayer("Kept");
  kept->GetImage()->Fill(P(1, 2, 3, 4));
  // Rendering first copies the kept layer into the canvas, so any later change to the canvas would
  // show.
  rig.manager.RenderWhole();
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = WriteTestFile(mDir, QStringLiteral("bad.psd"), c.bytes);
    try {
      // Read must throw for every case, with a message that contains the case's phrase.
      rig.psd.Read(path);
      ADD_FAILURE() << "read without an error";
    } catch (std::runtime_error const& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    // Import must also throw. Afterwards the rig must still hold exactly the kept layer, as the
    // same object, with its pixels and the canvas unchanged.
    EXPECT_THROW(rig.psd.Import(path), std::runtime_error);
    ASSERT_EQ(rig.manager.GetLayersCount(), 1);
    EXPECT_EQ(rig.At(0), kept);
    EXPECT_EQ(kept->GetImage()->GetPixel(5, 4), P(1, 2, 3, 4));
    EXPECT_EQ(rig.canvas.GetImage()->GetPixel(5, 4), P(1, 2, 3, 4));
  }
  // A path with no file behind it is also an error.
  EXPECT_THROW(rig.psd.Read(mDir.filePath(QStringLiteral("missing.psd"))), std::runtime_error);
}

// What the library still reads is imported: a composite it cannot decode
// (it warns) when the layers are fine, and a layer section whose length the
// record reader refuses, with the settings the library hands over.
TEST_F(PsdImport, WhatTheLibraryReadsIsImported)
{
  File file;
  Layer l = SolidLayer(0, 0, 4, 3, Rgba{});
  l.pixel = Pattern;
  l.pascalName = "kept";
  l.blendKey = "mul ";
  l.flags |= 0x02;
  file.layers = {l};
  const QByteArray good = file.Build();

  // The composite's compression, a kind the library does not know.
  QByteArray unknownCompression = good;
  // Same byte as the run-length patch, set to a compression kind the library does not know. The
  // composite is skipped with a warning, and the layer still imports with its name, mode and
  // hidden flag.
  unknownCompression[unknownCompression.size() - 37] = 9;
  PsdRig rig(4, 3);
  ASSERT_TRUE(rig.psd.Import(WriteTestFile(mDir, QStringLiteral("warned.psd"), unknownCompression)));
  ASSERT_EQ(rig.manager.GetLayersCount(), 1);
  EXPECT_EQ(rig.At(0)->mName, "kept");
  EXPECT_EQ(PsdRig::Mode(rig.At(0)), ColorMixMode::MULTIPLY);
  EXPECT_FALSE(PsdRig::Visible(rig.At(0)));
  EXPECT_TRUE(HoldsPlaced(rig.At(0), 0, 0, 4, 3, Pattern));

  // A layer section running past the end of the file is damage, not
  // something to read around: refused with its reason, nothing added.
  QByteArray longSection = good;
  // Raises the layer section's stated length past the end of the file. Import must throw with this
  // exact message and leave the fresh rig empty.
  longSection[File::LayerSectionOffset()] = '\x7f';
  PsdRig other(4, 3);
  try {
    other.psd.Import(WriteTestFile(mDir, QStringLiteral("long.psd"), longSection));
    ADD_FAILURE() << "read without a word";
  } catch (std::runtime_error const& e) {
    EXPECT_STREQ(e.what(), "The file could not be read as a PSD file: a section of the file runs past its end.");
  }
  EXPECT_EQ(other.manager.GetLayersCount(), 0);
}

// When the layers model cannot create a layer it says so itself; the import
// stops there and adds nothing half-made.
TEST_F(PsdImport, ALayerThatCannotBeCreatedEndsTheImport)
{
  File file;
  file.layers = {SolidLayer(0, 0, 4, 3, Rgba{9, 9, 9, 255}), SolidLayer(0, 0, 4, 3, Rgba{8, 8, 8, 255})};
  PsdRig rig(4, 3);
  rig.AddLayer("Kept");
  // The stack is read while the rig's own model is still in place, so reading succeeds and only
  // adding can fail.
  std::unique_ptr<PsdLayerStack> stack = rig.psd.Read(Write(file));
  // A layers model built without a parent takes the rig's place, so creating a layer fails inside
  // the model.
  LayersModel noLayers(nullptr, &rig.history);
  rig.painter.mpLayersModel = &noLayers;
  // AddLayers returns false, and the rig still holds only the kept layer.
  EXPECT_FALSE(rig.psd.AddLayers(*stack));
  EXPECT_EQ(rig.manager.GetLayersCount(), 1);
}

TEST_F(PsdImport, PingAndPreview)
{
  File file;
  file.width = 5;
  file.height = 3;
  file.composite = [](int x, int y) { return Rgba{uint8_t(50 * x), uint8_t(100 * y), 3, 255}; };
  file.layers = {SolidLayer(0, 0, 5, 3, Rgba{1, 1, 1, 255})};
  // The rig's canvas is 2 by 2, so the 5 by 3 that Ping reports comes from the file, not from the
  // canvas.
  PsdRig rig(2, 2);
  const QString path = Write(file);
  int size[2] = {0, 0};
  EXPECT_TRUE(rig.psd.Ping(path, size));
  EXPECT_EQ(size[0], 5);
  EXPECT_EQ(size[1], 3);

  // The preview is the decoded composite, converted to ARGB32 so that each pixel can be compared
  // with qRgba.
  const QImage preview = rig.psd.ReadPreview(path).toImage().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(preview.size(), QSize(5, 3));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(preview.pixel(x, y), qRgba(50 * x, 100 * y, 3, 255));

  File deep = file;
  deep.depth = 16;
  // A 16-bit file and bytes that are not a PSD give a null preview rather than an error, while
  // Ping throws on the same junk.
  EXPECT_TRUE(rig.psd.ReadPreview(Write(deep, QStringLiteral("deep.psd"))).isNull());
  EXPECT_TRUE(rig.psd.ReadPreview(WriteTestFile(mDir, QStringLiteral("junk.psd"), "junk")).isNull());
  EXPECT_THROW(rig.psd.Ping(WriteTestFile(mDir, QStringLiteral("junk.psd"), "junk"), size), std::runtime_error);
}

}  // namespace
}  // namespace psd_test

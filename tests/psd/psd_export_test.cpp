/*
 * Checks PSD export from several sides: each test builds layers in a PsdRig, exports them into a
 * temporary folder and reads the file back through ReadWithPsdTools (as JSON), through the rig's
 * own Read, AddLayers and Import, or as raw layer records. Layer pixels are held premultiplied, so
 * expected file bytes are derived with Straight and compared byte by byte with SameBytes.
 * ExportScene is the shared five-layer stack, and its fixed seed gives every test the same pixels.
 * Further tests cover blend mode keys, names, colour mode, compression, failed exports and when
 * the whole artwork is kept.
 */
#include <random>
#include <string>
#include <vector>

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "layer_editable.h"
#include "psd_layer_records.h"
#include "psd_rig.h"
#include "psd_test_file.h"

namespace psd_test {
namespace {

// Straight colour as the writer must hand it over: for each channel the
// smallest straight value that premultiplies back into it (trunc(S x f),
// f = A / 255 in single precision); alpha 0 gives white.
Rgba Straight(P p)
{
  // Fully transparent pixels carry no colour, so every channel is expected as white.
  if (p.A == 0)
    return Rgba{255, 255, 255, 0};
  // Worked example: A = 128 gives f ≈ 0.50196; for c = 10, s = 19 gives 9.54, which truncates to
  // 9, and s = 20 gives 10.04, which truncates to 10, so 20 is expected.
  const float f = static_cast<float>(p.A) / 255.0f;
  auto channel = [f](unsigned char c) {
    // Searching upward from 0 returns the smallest straight value that truncates to c.
    for (int s = 0; s < 256; ++s)
      if (static_cast<int>(static_cast<float>(s) * f) == c)
        return static_cast<uint8_t>(s);
    // If no straight value truncates to c, 255 is expected.
    return uint8_t(255);
  };
  return Rgba{channel(p.R), channel(p.G), channel(p.B), p.A};
}

// Each result is a valid premultiplied pixel: no colour channel exceeds alpha.
P RandomPremultiplied(std::mt19937& rng)
{
  // About one pixel in five is fully transparent, which exercises the white case in Straight.
  if (rng() % 5 == 0)
    return P(0, 0, 0, 0);
  // Alpha runs from 1 to 255, and each channel is drawn from 0 to a inclusive.
  const unsigned a = 1 + rng() % 255;
  return P(static_cast<unsigned char>(rng() % (a + 1)), static_cast<unsigned char>(rng() % (a + 1)),
           static_cast<unsigned char>(rng() % (a + 1)), static_cast<unsigned char>(a));
}

// Each call draws further values from the same generator, so layers filled in turn get different
// pixels.
void FillRandom(LayerBitmap* layer, std::mt19937& rng)
{
  Image* image = layer->GetImage();
  for (int i = 0; i < image->GetPixelsCount(); ++i)
    image->GetPixelByIndex(i) = RandomPremultiplied(rng);
  image->Update(image->GetWholeBox());
}

// The layer's pixels inside the box, straight, as RGBA bytes row after row.
QByteArray ExpectedStraight(Image const& image, BoundingBox<int> box)
{
  // The box bounds are inclusive, so ExportScene's safe box gives 10 x 8 pixels, that is 320
  // bytes.
  QByteArray out;
  for (int y = box.minY; y <= box.maxY; ++y)
    for (int x = box.minX; x <= box.maxX; ++x) {
      const Rgba s = Straight(image.GetPixel(x, y));
      out += static_cast<char>(s.r);
      out += static_cast<char>(s.g);
      out += static_cast<char>(s.b);
      out += static_cast<char>(s.a);
    }
  return out;
}

// Names the first byte that differs.
::testing::AssertionResult SameBytes(QByteArray const& actual, QByteArray const& expected, int stride)
{
  // Sizes are compared first, so the loop below never indexes past either array.
  if (actual.size() != expected.size())
    return ::testing::AssertionFailure() << "sizes differ: " << actual.size() << " against " << expected.size();
  // The stride turns a byte index into pixel and channel: with stride 4, byte 13 is pixel 3,
  // channel 1. Bytes go through uint8_t so they print as 0 to 255.
  for (int i = 0; i < actual.size(); ++i)
    if (actual[i] != expected[i])
      return ::testing::AssertionFailure()
             << "pixel " << i / stride << " channel " << i % stride << ": " << int(uint8_t(actual[i]))
             << " against " << int(uint8_t(expected[i]));
  return ::testing::AssertionSuccess();
}

// Mixes two-byte and three-byte UTF-8 characters and a space, so the name checks encoding both
// ways.
const std::string kUnicodeName = "Ünïcödé 名前 ✓";

// A 12 x 10 canvas with a safe boundary of 1 and five layers, top first:
// a non-ASCII name, opacity 0.5 with HARD_MIX, a hidden SCREEN layer,
// opacity 0 with SUBTRACTIVE, and an opaque background.
struct ExportScene : PsdRig
{
  static constexpr int kWidth = 12;
  static constexpr int kHeight = 10;
  // The boundary is trimmed from both sides, so the file is 12 - 2 = 10 wide and 10 - 2 = 8 high.
  static constexpr int kSafe = 1;

  ExportScene() : PsdRig(kWidth, kHeight)
  {
    canvas.mSafeBoundary = kSafe;
    // The fractional resolution lets the test check that the file stores 150, not 150.7.
    canvas.mResolution = 150.7f;
    // A fixed seed keeps the random layers identical on every run.
    std::mt19937 rng(24);
    // Layers are added top first, so At(0) is this layer and At(4) is the background.
    FillRandom(AddLayer(kUnicodeName, 1.0f, true, ColorMixMode::MULTIPLY), rng);
    FillRandom(AddLayer("Half", 0.5f, true, ColorMixMode::HARD_MIX), rng);
    FillRandom(AddLayer("Hidden", 1.0f, false, ColorMixMode::SCREEN), rng);
    FillRandom(AddLayer("Zero", 0.0f, true, ColorMixMode::SUBTRACTIVE), rng);
    LayerBitmap* background = AddLayer("Background");
    background->GetImage()->Fill(P(40, 90, 200, 255));
    background->GetImage()->Update(background->GetImage()->GetWholeBox());
    // The reimport test expects position 0, the top layer, to come back as current; RenderWhole
    // fills the canvas image the composite is checked against.
    manager.SetCurrentLayer(0);
    manager.RenderWhole();
  }

  // The exported region: only pixels inside the safe boundary reach the file.
  BoundingBox<int> Box() const { return canvas.GetSafeBox(); }
};

TEST(PsdExport, IndependentReaderSeesTheStack)
{
  ExportScene scene;
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("scene.psd"));
  scene.psd.Export(path);

  const QJsonObject file = ReadWithPsdTools(path);
  // Mode 3 is RGB; three channels means the composite is written without alpha.
  EXPECT_EQ(file.value("mode").toInt(), 3) << "RGB";
  EXPECT_EQ(file.value("depth").toInt(), 8);
  EXPECT_EQ(file.value("channels").toInt(), 3);
  EXPECT_EQ(file.value("width").toInt(), ExportScene::kWidth - 2 * ExportScene::kSafe);
  EXPECT_EQ(file.value("height").toInt(), ExportScene::kHeight - 2 * ExportScene::kSafe);
  // The resolution, truncated to whole dots per inch (the library adds
  // 1 / 65536 to the stored value).
  const QJsonArray resolution = file.value("resolution").toArray();
  ASSERT_EQ(resolution.size(), 2);
  // 150.7 is expected back as 150, within 0.001 of the reader's small addition.
  EXPECT_NEAR(resolution[0].toDouble(), 150.0, 0.001);
  EXPECT_NEAR(resolution[1].toDouble(), 150.0, 0.001);

  struct Expected
  {
    std::string name;
    double opacity; // 0 to 1
    std::string blend;
    bool visible;
  };
  // Bottom first, as the file lists them.
  const std::vector<Expected> expected = {
    {"Background", 1.0, "norm", true}, {"Zero", 0.0, "norm", true},    {"Hidden", 1.0, "scrn", false},
    {"Half", 0.5, "norm", true},       {kUnicodeName, 1.0, "mul ", true},
  };
  const QJsonArray layers = file.value("layers").toArray();
  ASSERT_EQ(layers.size(), static_cast<int>(expected.size()));
  for (int i = 0; i < layers.size(); ++i) {
    SCOPED_TRACE(expected[static_cast<std::size_t>(i)].name);
    const QJsonObject l = layers[i].toObject();
    Expected const& e = expected[static_cast<std::size_t>(i)];
    EXPECT_EQ(l.value("name").toString().toStdString(), e.name);
    // Opacity is stored as a whole step out of 255, so 0.5 may come back as 127 or 128 and is
    // allowed one step.
    EXPECT_NEAR(l.value("opacity").toInt() / 255.0, e.opacity, 1.0 / 255.0);
    EXPECT_EQ(l.value("blend").toString().toStdString(), e.blend);
    EXPECT_EQ(l.value("visible").toBool(), e.visible);
    EXPECT_FALSE(l.value("transparency_protected").toBool());
    // Every layer covers the whole exported area from its origin, even where its pixels are
    // transparent.
    EXPECT_EQ(l.value("left").toInt(), 0);
    EXPECT_EQ(l.value("top").toInt(), 0);
    EXPECT_EQ(l.value("width").toInt(), ExportScene::kWidth - 2);
    EXPECT_EQ(l.value("height").toInt(), ExportScene::kHeight - 2);
    // The pixels as stored: the layer's own alpha, whatever its opacity.
    LayerBitmap* layer = scene.At(static_cast<int>(expected.size()) - 1 - i);
    // Stored pixels are straight and unscaled by layer opacity, so the "Zero" layer still holds
    // its full pixels.
    EXPECT_TRUE(SameBytes(Pixels(l), ExpectedStraight(*layer->GetImage(), scene.Box()), 4));
  }

  // The composite: the canvas inside the safe boundary, without alpha.
  QByteArray composite;
  // The canvas after RenderWhole, made straight; then only the first three of each four bytes are
  // kept.
  const QByteArray rgba = ExpectedStraight(*scene.canvas.GetImage(), scene.Box());
  for (int i = 0; i < rgba.size(); i += 4)
    composite += rgba.mid(i, 3);
  // The reader hands over the composite base64-encoded inside the JSON.
  EXPECT_TRUE(SameBytes(QByteArray::fromBase64(file.value("composite").toString().toLatin1()), composite, 3));
}

TEST(PsdExport, ReimportGivesTheSameStack)
{
  ExportScene scene;
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("scene.psd"));
  scene.psd.Export(path);

  // The receiving canvas is the exported size, 10 x 8, as the file has no boundary.
  PsdRig back(ExportScene::kWidth - 2, ExportScene::kHeight - 2);
  std::unique_ptr<PsdLayerStack> stack = back.psd.Read(path);
  EXPECT_EQ(stack->GetWidth(), ExportScene::kWidth - 2);
  EXPECT_EQ(stack->GetHeight(), ExportScene::kHeight - 2);
  ASSERT_TRUE(back.psd.AddLayers(*stack));

  ASSERT_EQ(back.manager.GetLayersCount(), scene.manager.GetLayersCount());
  const BoundingBox<int> box = scene.Box();
  for (int position = 0; position < scene.manager.GetLayersCount(); ++position) {
    LayerBitmap* original = scene.At(position);
    LayerBitmap* read = back.At(position);
    SCOPED_TRACE(original->mName);
    EXPECT_EQ(read->mName, original->mName);
    EXPECT_NEAR(PsdRig::Opacity(read), PsdRig::Opacity(original), 1.0 / 255.0);
    EXPECT_EQ(PsdRig::Visible(read), PsdRig::Visible(original));
    // The library has no operator for these two: they travel as Over.
    const ColorMixMode::Enum mode = PsdRig::Mode(original);
    const ColorMixMode::Enum expectedMode =
      mode == ColorMixMode::HARD_MIX || mode == ColorMixMode::SUBTRACTIVE ? ColorMixMode::NORMAL : mode;
    EXPECT_EQ(PsdRig::Mode(read), expectedMode);
    // The fields the composition reads follow the parameters at once.
    EXPECT_EQ(read->mVisible, PsdRig::Visible(original));
    // Checks that the image's own opacity equals the layer parameter just read.
    EXPECT_FLOAT_EQ(read->GetImage()->mOpacity, PsdRig::Opacity(read));

    // Every pixel comes back exactly, translucent colours included.
    int worst = 0;
    for (int y = box.minY; y <= box.maxY; ++y)
      for (int x = box.minX; x <= box.maxX; ++x) {
        const P o = original->GetImage()->GetPixel(x, y);
        // The read image starts at the box origin, so original (1, 1) is compared with read (0,
        // 0).
        const P r = read->GetImage()->GetPixel(x - box.minX, y - box.minY);
        // Alpha must match at once; colour differences are gathered so one check reports the
        // worst.
        ASSERT_EQ(r.A, o.A) << "at (" << x << ", " << y << ")";
        worst = std::max({worst, std::abs(r.R - o.R), std::abs(r.G - o.G), std::abs(r.B - o.B)});
      }
    EXPECT_EQ(worst, 0);
  }
  EXPECT_EQ(back.manager.GetCurrentLayerPosition(), 0);
}

// Opening a file and saving it again, several times over, keeps every
// pixel of every layer: no translucent colour darkens by a step per cycle.
TEST(PsdExport, OpenAndSaveCyclesKeepEveryPixel)
{
  ExportScene scene;
  QTemporaryDir dir;
  // Every cycle compares against the original scene, not the previous read, so a step of drift per
  // cycle adds up and fails by the third cycle at the latest.
  QString path = dir.filePath(QStringLiteral("cycle0.psd"));
  scene.psd.Export(path);
  const int width = ExportScene::kWidth - 2;
  const int height = ExportScene::kHeight - 2;
  const BoundingBox<int> box = scene.Box();
  for (int cycle = 1; cycle <= 3; ++cycle) {
    SCOPED_TRACE(cycle);
    PsdRig back(width, height);
    ASSERT_TRUE(back.psd.AddLayers(*back.psd.Read(path)));
    ASSERT_EQ(back.manager.GetLayersCount(), scene.manager.GetLayersCount());
    for (int position = 0; position < scene.manager.GetLayersCount(); ++position) {
      Image const& original = *scene.At(position)->GetImage();
      Image const& read = *back.At(position)->GetImage();
      for (int y = box.minY; y <= box.maxY; ++y)
        for (int x = box.minX; x <= box.maxX; ++x) {
          const P o = original.GetPixel(x, y);
          const P r = read.GetPixel(x - box.minX, y - box.minY);
          // Whole pixel equality: all four channels must match exactly.
          ASSERT_TRUE(r == o) << "layer " << position << " at (" << x << ", " << y << "): " << int(r.R) << ","
                              << int(r.G) << "," << int(r.B) << "," << int(r.A) << " against " << int(o.R) << ","
                              << int(o.G) << "," << int(o.B) << "," << int(o.A);
        }
    }
    // Each cycle writes a new file, which the next cycle reads.
    path = dir.filePath(QStringLiteral("cycle%1.psd").arg(cycle));
    back.psd.Export(path);
  }
}

// Every mode: the key another program reads, and the mode it comes back as.
TEST(PsdExport, BlendModesTravelAsTheirKeys)
{
  struct Case
  {
    ColorMixMode::Enum mode;
    char const* key;
  };
  const std::vector<Case> cases = {
    {ColorMixMode::NORMAL, "norm"},       {ColorMixMode::ADDITIVE, "lddg"},     {ColorMixMode::SUBTRACTIVE, "norm"},
    {ColorMixMode::LINEAR_BURN, "lbrn"},  {ColorMixMode::DARKEN, "dark"},       {ColorMixMode::LIGHTEN, "lite"},
    {ColorMixMode::MULTIPLY, "mul "},     {ColorMixMode::SCREEN, "scrn"},       {ColorMixMode::COLOR_DODGE, "div "},
    {ColorMixMode::COLOR_BURN, "idiv"},   {ColorMixMode::OVERLAY, "over"},      {ColorMixMode::HARD_LIGHT, "hLit"},
    {ColorMixMode::SOFT_LIGHT, "sLit"},   {ColorMixMode::VIVID_LIGHT, "vLit"},  {ColorMixMode::LINEAR_LIGHT, "lLit"},
    {ColorMixMode::PIN_LIGHT, "pLit"},    {ColorMixMode::HARD_MIX, "norm"},     {ColorMixMode::DIFFERENCE, "diff"},
    {ColorMixMode::EXCLUSION, "smud"},    {ColorMixMode::HUE, "hue "},          {ColorMixMode::SATURATION, "sat "},
    {ColorMixMode::COLOR, "colr"},        {ColorMixMode::LUMINOSITY, "lum "},
  };
  // Fails when a mode is added without a case, so every mode stays covered.
  ASSERT_EQ(static_cast<int>(cases.size()), ColorMixMode::COUNT);
  PsdRig rig(3, 2);
  // Added top first, so the file lists them in reverse.
  for (Case const& c : cases) {
    // Named by its identifier, so each JSON layer can be matched to its case.
    LayerBitmap* layer = rig.AddLayer(ColorMixMode::GetIdentifier(c.mode), 1.0f, true, c.mode);
    // Translucent, so every mode is exercised with alpha 200.
    layer->GetImage()->Fill(P(10, 20, 30, 200));
  }
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("modes.psd"));
  rig.psd.Export(path);

  const QJsonArray layers = ReadWithPsdTools(path).value("layers").toArray();
  ASSERT_EQ(layers.size(), static_cast<int>(cases.size()));
  PsdRig back(3, 2);
  back.psd.Import(path);
  ASSERT_EQ(back.manager.GetLayersCount(), static_cast<int>(cases.size()));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    Case const& c = cases[i];
    SCOPED_TRACE(ColorMixMode::GetIdentifier(c.mode));
    // The file lists these layers in reverse, so case i is JSON entry size - 1 - i.
    const QJsonObject l = layers[static_cast<int>(cases.size() - 1 - i)].toObject();
    EXPECT_EQ(l.value("name").toString().toStdString(), ColorMixMode::GetIdentifier(c.mode));
    EXPECT_EQ(l.value("blend").toString().toStdString(), c.key);
    const bool asOver = c.mode == ColorMixMode::SUBTRACTIVE || c.mode == ColorMixMode::HARD_MIX;
    EXPECT_EQ(PsdRig::Mode(back.At(static_cast<int>(i))), asOver ? ColorMixMode::NORMAL : c.mode);
  }
}

TEST(PsdExport, NamesSurviveWhateverTheyHold)
{
  // 170 three-byte characters: 510 bytes, cut at 255 on a boundary.
  std::string longName;
  // 170 characters of three bytes each make 510 bytes.
  for (int i = 0; i < 170; ++i)
    longName += "名";
  // Format-like percent signs and brackets, an empty name, the long name, one non-ASCII character
  // and a tab.
  const std::vector<std::string> names = {"100% %w %h %[label]", "", longName, "Ä", "tab\there"};
  PsdRig rig(2, 2);
  for (std::string const& name : names)
    rig.AddLayer(name)->GetImage()->Fill(P(1, 2, 3, 4));
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("names.psd"));
  rig.psd.Export(path);

  const QJsonArray layers = ReadWithPsdTools(path).value("layers").toArray();
  ASSERT_EQ(layers.size(), static_cast<int>(names.size()));
  // The reader is expected to return even the full 510-byte name, beyond the 255-byte Pascal name
  // checked below.
  for (std::size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(layers[static_cast<int>(names.size() - 1 - i)].toObject().value("name").toString().toStdString(),
              names[i]);

  // The length-prefixed names stay within 255 bytes and whole characters.
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  PsdHeader header;
  std::vector<PsdLayerRecord> records;
  ASSERT_TRUE(ReadPsdLayerRecords(file.readAll(), &header, &records));
  ASSERT_EQ(records.size(), names.size());
  // Records are bottom first, so names[2] is records[5 - 1 - 2]; 255 bytes are exactly 85
  // characters, and the round trip through QString proves that no character is split.
  const QByteArray cut = records[names.size() - 1 - 2].pascalName;
  EXPECT_EQ(cut.size(), 255);
  EXPECT_EQ(QString::fromUtf8(cut).toUtf8(), cut);
  EXPECT_EQ(cut, QByteArray::fromStdString(longName).left(255));

  PsdRig back(2, 2);
  back.psd.Import(path);
  // Import brings back every name whole, the long one included.
  ASSERT_EQ(back.manager.GetLayersCount(), static_cast<int>(names.size()));
  for (std::size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(back.At(static_cast<int>(i))->mName, names[i]);
}

// A grey picture still makes a colour file: the first image decides the
// file's colour mode, and a grey file would take every layer's colour.
TEST(PsdExport, GreyArtworkIsWrittenInColour)
{
  PsdRig rig(4, 4);
  // Grey pixels have equal channels, the case a writer could store as a grey file.
  rig.AddLayer("Grey")->GetImage()->Fill(P(128, 128, 128, 255));
  rig.AddLayer("Black")->GetImage()->Fill(P(0, 0, 0, 255));
  rig.manager.RenderWhole();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("grey.psd"));
  rig.psd.Export(path);
  const QJsonObject file = ReadWithPsdTools(path);
  EXPECT_EQ(file.value("mode").toInt(), 3);
  EXPECT_EQ(file.value("channels").toInt(), 3);
  const QJsonArray layers = file.value("layers").toArray();
  ASSERT_EQ(layers.size(), 2);
  // layers[1] is "Grey", the top layer because it was added first; its first pixel must be 128 on
  // all three colour channels with alpha 255.
  EXPECT_EQ(Pixels(layers[1].toObject()).left(4), QByteArray("\x80\x80\x80\xff", 4));
}

// The channels are run-length compressed: a flat picture takes a small
// part of its raw size.
TEST(PsdExport, ChannelsAreCompressed)
{
  PsdRig rig(300, 200);
  for (int i = 0; i < 3; ++i)
    rig.AddLayer("Flat " + std::to_string(i))->GetImage()->Fill(P(10, 20, 30, 255));
  rig.manager.RenderWhole();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("flat.psd"));
  rig.psd.Export(path);
  // 300 x 200 pixels at 3 composite bytes plus 3 layers of 4 bytes is 900000 bytes, so the file
  // must stay under 45000.
  const qint64 raw = 300 * 200 * (3 + 3 * 4);
  EXPECT_LT(QFile(path).size(), raw / 20);
}

TEST(PsdExport, FailuresLeaveThePreviousFile)
{
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("kept.psd"));
  // Each failing export below must leave these bytes untouched.
  WriteTestFile(dir, QStringLiteral("kept.psd"), QByteArray("previous content"));

  struct Case
  {
    char const* what;
    int width;
    int height;
    int safeBoundary;
    char const* message;
  };
  // 16001 is one past the width named in the expected message; 6 x 6 with a boundary of 3 on each
  // side leaves no pixels.
  const std::vector<Case> cases = {
    {"wider than the library takes", 16001, 2, 0, "16000"},
    {"nothing inside the safe boundary", 6, 6, 3, "safe boundary"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    PsdRig rig(c.width, c.height);
    rig.canvas.mSafeBoundary = c.safeBoundary;
    rig.AddLayer("Layer");
    try {
      rig.psd.Export(path);
      ADD_FAILURE() << "no error";
    } catch (std::runtime_error const& e) {
      // Only a substring of the message is checked.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("previous content"));
  }

  // A target that cannot be written: a folder, and a folder that is missing.
  PsdRig rig(3, 3);
  rig.AddLayer("Layer");
  // A path that is a folder, and one whose parent folder does not exist; both must throw.
  for (QString const& target : {dir.path(), dir.filePath(QStringLiteral("missing/file.psd"))}) {
    EXPECT_THROW(rig.psd.Export(target), std::runtime_error) << target.toStdString();
  }
  // The failed export onto the folder must not have replaced it.
  EXPECT_TRUE(QFileInfo(dir.path()).isDir());
}

TEST(PsdExport, KeepsWholeArtworkOnlyForBitmapLayersWithoutSafeBoundary)
{
  struct Case
  {
    char const* what;
    bool editable;
    int safeBoundary;
    bool keeps;
  };
  // The whole artwork is expected kept only when all layers are bitmaps and the safe boundary is
  // 0.
  const std::vector<Case> cases = {
    {"bitmap layers", false, 0, true},
    {"an editable layer", true, 0, false},
    {"a safe boundary", false, 2, false},
    {"both", true, 2, false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    PsdRig rig(8, 8);
    rig.AddLayer("Bitmap");
    if (c.editable)
      rig.manager.AddNewEditableLayer();
    rig.AddLayer("Another");
    rig.canvas.mSafeBoundary = c.safeBoundary;
    EXPECT_EQ(rig.psd.KeepsWholeArtwork(), c.keeps);
  }
}

}  // namespace
}  // namespace psd_test

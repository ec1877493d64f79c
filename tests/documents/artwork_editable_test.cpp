#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "artwork_test_support.h"
#include "layer_editable.h"
#include "stroke_element.h"
#include "stroke_test_support.h"

using namespace artwork_test;
using namespace stroke_test;

namespace
{
// The painter that the editable-layer documents are saved from and loaded
// into: a core with a flame brush, whose parameters a loaded stroke starts
// from.
struct EditableDocumentPainter : CorePainter
{
  EditableDocumentPainter(int width, int height) : CorePainter(width, height)
  {
    mpBrushFlame = rig.flame.get();
  }
  FlameBrushRig rig;
};

// One layer of a stack to save: 'B' bitmap, 'E' editable with a painted
// stroke, 'U' editable never painted.
struct Stack
{
  // Builds the stack in the painter, each layer with its own name,
  // parameters, pixels and (for 'E') stroke.
  Stack(EditableDocumentPainter& painter, std::string const& kinds) : kinds(kinds)
  {
    painter.SetupNewArtwork(8, 6, [&] {
      for (char kind : kinds) {
        if (kind == 'B')
          painter.manager->AddNewBitmapLayer(ColorAuc(0, 0, 0, 0));
        else
          painter.manager->AddNewEditableLayer();
      }
    }, false);
    for (size_t i = 0; i < kinds.size(); ++i) {
      const int position = static_cast<int>(i);
      LayerBitmap* layer = BitmapAt(painter, position);
      SetLayer(layer, kinds.substr(i, 1) + std::to_string(i), 0.25f * static_cast<float>(i + 1), i % 2 == 0,
               static_cast<ColorMixMode::Enum>(i + 3));
      FillRandom(*layer->GetImage(), 40 + static_cast<uint32_t>(i));
      pixels.push_back(Pixels(*layer->GetImage()));
      samples.push_back(nullptr);
      if (kinds[i] != 'E')
        continue;
      auto sample = std::make_unique<StrokeSample>(i % 2 == 0);
      sample->path.mStringSeed += static_cast<uint32_t>(i);
      auto* editable = dynamic_cast<LayerEditable*>(layer);
      *editable->GetEditorPath() = sample->path;
      BoundingBoxEditor* box = editable->GetStrokeBoxEditor();
      box->mScaleX = 1.5f + static_cast<float>(i);
      box->mScaleY = 0.3f;
      box->mScale = box->mScaleX * box->mScaleY;
      samples.back() = std::move(sample);
    }
  }

  // The reopened stack holds the same layers, kinds, values and strokes.
  void ExpectIn(CorePainter& reopened) const
  {
    ASSERT_EQ(reopened.manager->GetLayersCount(), static_cast<int>(kinds.size()));
    for (size_t i = 0; i < kinds.size(); ++i) {
      SCOPED_TRACE("layer " + std::to_string(i));
      const int position = static_cast<int>(i);
      LayerBitmap* layer = BitmapAt(reopened, position);
      auto* editable = dynamic_cast<LayerEditable*>(layer);
      EXPECT_EQ(editable != nullptr, kinds[i] != 'B');
      EXPECT_EQ(layer->GetType(), kinds[i] == 'B' ? LayerType::BITMAP : LayerType::EDITABLE);
      EXPECT_EQ(layer->mName, kinds.substr(i, 1) + std::to_string(i));
      EXPECT_EQ(layer->mOpacity, 0.25f * static_cast<float>(i + 1));
      EXPECT_EQ(layer->mVisible, i % 2 == 0);
      EXPECT_EQ(layer->mBlendingMode, static_cast<ColorMixMode::Enum>(i + 3));
      EXPECT_TRUE(SamePixels(*layer->GetImage(), pixels[i]));
      if (editable == nullptr)
        continue;
      if (kinds[i] == 'U') {
        EXPECT_FALSE(editable->GetEditorPath()->mPaintParams.mValid);
        EXPECT_TRUE(editable->GetEditorPath()->mPoints.empty());
        EXPECT_EQ(editable->GetStrokeAreaScale(), 1.0f);
        continue;
      }
      ExpectSameStroke(*editable->GetEditorPath(), samples[i]->path);
      EXPECT_EQ(Bits(editable->GetStrokeBoxEditor()->mScaleX), Bits(1.5f + static_cast<float>(i)));
      EXPECT_EQ(Bits(editable->GetStrokeBoxEditor()->mScaleY), Bits(0.3f));
      EXPECT_EQ(Bits(editable->GetStrokeAreaScale()), Bits((1.5f + static_cast<float>(i)) * 0.3f));
      // The box editors work on the layer's own stroke.
      EXPECT_EQ(editable->GetStrokeBoxEditor()->mpObject, editable->GetEditorPath());
    }
  }

  std::string kinds;
  std::vector<std::vector<P>> pixels;
  std::vector<std::unique_ptr<StrokeSample>> samples;
};

// The painter's document saved under the name in the folder.
QString SaveIn(QTemporaryDir const& dir, QString const& name, CorePainter& painter)
{
  const QString path = dir.filePath(name);
  ArtworkFile(&painter).Save(path, painter.GetQImageSaveWithSafeBoundary());
  return path;
}

// The archive again, with "artwork.xml" edited.
void EditDescription(QString const& path, std::function<QByteArray(QByteArray)> const& edit)
{
  std::vector<MakeEntry> entries;
  for (ZipEntry const& e : ReadArchive(path))
    entries.push_back({e.name, e.name == QLatin1String("artwork.xml") ? edit(e.bytes) : e.bytes, true});
  WriteArchive(path, entries);
}
}  // namespace

// Every order of bitmap and editable layers comes back in place with its
// kind, values, pixels and stroke, and the document says it kept it all.
TEST(ArtworkEditable, RoundTripInEveryOrder)
{
  std::vector<std::string> orders;
  for (int mask = 0; mask < 8; ++mask) {
    std::string kinds;
    for (int bit = 2; bit >= 0; --bit)
      kinds += (mask >> bit & 1) ? 'E' : 'B';
    orders.push_back(kinds);
  }
  orders.push_back("UEB");
  orders.push_back("EBU");

  QTemporaryDir dir;
  for (std::string const& kinds : orders) {
    SCOPED_TRACE(kinds);
    EditableDocumentPainter painter(8, 6);
    const Stack stack(painter, kinds);
    const QString path = dir.filePath(QString::fromStdString(kinds) + ".bva");
    EXPECT_TRUE(ArtworkFile(&painter).Save(path, painter.GetQImageSaveWithSafeBoundary()));

    EditableDocumentPainter reopened(1, 1);
    ASSERT_TRUE(OpenDocument(reopened, path));
    stack.ExpectIn(reopened);
    // The box editors are fitted to the loaded stroke.
    for (size_t i = 0; i < kinds.size(); ++i) {
      if (kinds[i] == 'E') {
        auto* editable = dynamic_cast<LayerEditable*>(reopened.manager->GetLayerAt(static_cast<int>(i)));
        EXPECT_TRUE(editable->GetStrokeBoxEditor()->HasBox()) << i;
      }
    }

    // Saved again, the description is the same text.
    const QString again = dir.filePath(QString::fromStdString(kinds) + "-again.bva");
    EXPECT_TRUE(ArtworkFile(&reopened).Save(again, reopened.GetQImageSaveWithSafeBoundary()));
    EXPECT_EQ(EntryBytes(again, "artwork.xml"), EntryBytes(path, "artwork.xml"));
  }
}

// An editable layer's element is a bitmap layer's element with its type and
// the stroke inside; bitmap elements keep their one-line form.
TEST(ArtworkEditable, ElementForm)
{
  EditableDocumentPainter painter(8, 6);
  const Stack stack(painter, "BEU");
  QTemporaryDir dir;
  const QString path = SaveIn(dir, "form.bva", painter);
  const QString xml = QString::fromUtf8(EntryBytes(path, "artwork.xml"));
  auto* editable = dynamic_cast<LayerEditable*>(painter.manager->GetLayerAt(1));
  const QString stroke = StrokeElement::LayerText(*editable, QStringLiteral("\t\t\t"));
  ASSERT_TRUE(stroke.startsWith(QLatin1String("\t\t\t<stroke ")));
  const QString expected =
    "<?xml version='1.0' encoding='UTF-8'?>\n"
    "<brenvik_artwork version='320'>\n"
    "\t<canvas width='8' height='6' safe_boundary='0'/>\n"
    "\t<layers>\n"
    "\t\t<layer brenvik_version='320' type='BITMAP' width='8' height='6' opacity='0.25' visibility='1' "
    "blending_mode='LINEAR_BURN' filename='layer0.png' name='B0'/>\n"
    "\t\t<layer brenvik_version='320' type='EDITABLE' width='8' height='6' opacity='0.5' visibility='0' "
    "blending_mode='DARKEN' filename='layer1.png' name='E1'>\n" +
    stroke +
    "\t\t</layer>\n"
    "\t\t<layer brenvik_version='320' type='EDITABLE' width='8' height='6' opacity='0.75' visibility='1' "
    "blending_mode='LIGHTEN' filename='layer2.png' name='U2'/>\n"
    "\t</layers>\n"
    "</brenvik_artwork>\n";
  EXPECT_EQ(xml, expected);

  // Well-formed for an independent parser.
  const QString xmlPath = dir.filePath("artwork.xml");
  QFile file(xmlPath);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(xml.toUtf8());
  file.close();
  const auto [code, output] = RunTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), xmlPath});
  EXPECT_EQ(code, 0) << output.toStdString();
}

// A reader that knows only bitmap layers still gets every layer in place,
// with its raster.
TEST(ArtworkEditable, ReaderIgnoringTheTypeGetsBitmapsInPlace)
{
  EditableDocumentPainter painter(8, 6);
  const Stack stack(painter, "EBE");
  QTemporaryDir dir;
  const QString path = SaveIn(dir, "plain.bva", painter);
  EditDescription(path, [](QByteArray xml) { return xml.replace("type='EDITABLE'", "type='BITMAP'"); });

  CorePainter reopened(1, 1);
  ASSERT_TRUE(OpenDocument(reopened, path));
  ASSERT_EQ(reopened.manager->GetLayersCount(), 3);
  for (int position = 0; position < 3; ++position) {
    SCOPED_TRACE(position);
    EXPECT_EQ(reopened.manager->GetLayerAt(position)->GetType(), LayerType::BITMAP);
    EXPECT_EQ(dynamic_cast<LayerEditable*>(reopened.manager->GetLayerAt(position)), nullptr);
    EXPECT_EQ(BitmapAt(reopened, position)->mName, stack.kinds.substr(static_cast<size_t>(position), 1) +
                                                     std::to_string(position));
    EXPECT_TRUE(SamePixels(*BitmapAt(reopened, position)->GetImage(), stack.pixels[static_cast<size_t>(position)]));
  }
}

// A stroke the reader refuses fails the whole open with its reason, and the
// artwork open at the time stays as it was.
TEST(ArtworkEditable, MalformedStrokeFailsTheOpenAndChangesNothing)
{
  struct Case
  {
    char const* what;
    QByteArray from;
    QByteArray to;
    char const* reason;
  };
  const std::vector<Case> cases = {
    {"no chain frame", "first_frame_string", "frame_string", "Load(): error: missing <first_frame_string> tag"},
    {"no pointer state", "first_frame_mouse", "frame_mouse", "Load(): error: missing <first_frame_mouse> tag"},
    {"no points", "points>", "dots>", "error: missing <points> tag"},
    {"no chain parameters", "strings>", "chain>", "error: missing <strings> tag"},
    {"refused value", "name='BrushFlameParameterIds::DO_FILL' value='0'", "name='BrushFlameParameterIds::DO_FILL' value='abc'",
     "invalid value 'abc' for parameter 'BrushFlameParameterIds::DO_FILL'"},
    {"unknown parameter", "BrushFlameParameterIds::FADE", "BrushFlameParameterIds::FOG",
     "parameter with name 'BrushFlameParameterIds::FOG' not found"},
    // Finite but far beyond any canvas or zoom step: a re-render would carry
    // them into integer pixel positions.
    {"point x 3e9", "<point x='", "<point x='3e9' was_x='", "value '3e9' out of range for attribute 'x' of <point>"},
    {"view scale 1e38", "viewport_scale='", "viewport_scale='1e38' was_scale='",
     "value '1e38' out of range for attribute 'viewport_scale' of <stroke>"},
  };
  QTemporaryDir dir;
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    EditableDocumentPainter source(8, 6);
    const Stack saved(source, "BE");
    const QString path = SaveIn(dir, "bad.bva", source);
    EditDescription(path, [&c](QByteArray xml) {
      EXPECT_TRUE(xml.contains(c.from));
      return xml.replace(c.from, c.to);
    });

    EditableDocumentPainter current(8, 6);
    const Stack before(current, "EB");
    ArtworkFile file(&current);
    EXPECT_FALSE(file.Load(path));
    EXPECT_EQ(file.GetLastReadError(), ArtworkReadError::STROKE);
    EXPECT_EQ(file.GetLastReadErrorText().toStdString(), c.reason);
    before.ExpectIn(current);

    ArtworkContent content;
    EXPECT_FALSE(file.ReadContent(path, 8, 6, content));
    EXPECT_TRUE(content.layers.empty());
  }
}

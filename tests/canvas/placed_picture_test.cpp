/*
 * Checks ScalableImage, the floating picture that is fitted, mirrored, moved and finally written
 * into a layer or dropped. One path imports a picture as a new named layer, with a layer step and
 * a pixel step in the history. Another lifts an existing layer and writes it back shifted as one
 * step, or restores it on cancel. Other tests cover failed imports, the transform tool in
 * PanelControls and clipping to the canvas. The fixture sets a zero safe boundary so the canvas is
 * exactly 800 x 600. Expected builds whole-canvas pixel vectors, and StepBack undoes or redoes and
 * then ticks.
 */
#include <vector>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "action_brush_stroke_bitmap.h"
#include "actions.h"
#include "bounding_box_editor.h"
#include "brush_manager.h"
#include "canvas.h"
#include "headless_core.h"
#include "layer_bitmap.h"
#include "layer_manager.h"
#include "layers_model.h"
#include "panel_controls.h"
#include "same_pixels.h"
#include "scalable_image.h"
#include "settings.h"
#include "settings_sandbox.h"
#include "user_report_recorder.h"
#include "viewport.h"

namespace
{
using P = ColorAucPremul;
using FBox = BoundingBox<float>;

// Format_ARGB32 with one fill colour, used as the picture to import.
QImage Solid(int width, int height, QColor color)
{
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(color);
  return image;
}

// An 800 x 600 canvas: pixels inside the box are colour, the rest transparent.
std::vector<P> Expected(int minX, int minY, int maxX, int maxY, P colour)
{
  // An empty box (min above max) gives an all-transparent canvas, as used after an undo.
  std::vector<P> pixels(800u * 600u, P(0, 0, 0, 0));
  for (int y = minY; y <= maxY; ++y)
    for (int x = minX; x <= maxX; ++x)
      pixels[static_cast<std::size_t>(y * 800 + x)] = colour;
  return pixels;
}

class PlacedPicture : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // No safe boundary: the canvas is 800 x 600.
    Settings().setValue(QStringLiteral("safe_boundary/size_percent"), 0);
    ASSERT_TRUE(mCore.BuildSettled());
    ASSERT_EQ(800, mCore->GetCanvas()->GetWidth());
    ASSERT_EQ(600, mCore->GetCanvas()->GetHeight());
  }

  LayerManager* Layers() { return mCore->GetLayerManager(); }
  LayerBitmap* Current() { return dynamic_cast<LayerBitmap*>(Layers()->GetCurrentLayer()); }
  Actions* History() { return mCore->GetActions(); }

  void StepBack(bool redo)
  {
    if (redo)
      mCore->Redo();
    else
      mCore->Undo();
    // Ticks after undo or redo so the core processes the step before the test reads pixels.
    mCore.Tick();
  }

  SettingsSandbox mSettings;
  UserReportRecorder mReports;
  HeadlessCore mCore;
};

TEST_F(PlacedPicture, PictureIsFittedIntoTheCanvasNeverEnlargedAndCentred)
{
  struct Case
  {
    int w;
    int h;
    FBox box;
  };
  // Scale is min(800/w, 600/h), capped at 1, then the picture is centred. 2000 x 1000 gives 0.4,
  // so 800 x 400 at top (600-400)/2 = 100. 300 x 200 stays at left (800-300)/2 = 250, top 200.
  // 1000 x 2000 gives 300 x 600 at left 250.
  const Case cases[] = {
    {2000, 1000, FBox(0.0f, 100.0f, 799.0f, 499.0f)},  // wider than the canvas
    {300, 200, FBox(250.0f, 200.0f, 549.0f, 399.0f)},  // smaller: kept
    {1000, 2000, FBox(250.0f, 0.0f, 549.0f, 599.0f)},  // taller
    {1600, 1200, FBox(0.0f, 0.0f, 799.0f, 599.0f)},    // same aspect
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    ScalableImage picture(&*mCore);
    picture.SetImageFromQImage(Solid(c.w, c.h, Qt::red), QString());
    EXPECT_EQ(c.box, picture.GetBoundingBox());
    EXPECT_EQ(QStringLiteral("imported picture"), picture.GetName());
    // The handle box takes the picture's box.
    ASSERT_TRUE(picture.GetBoxEditor()->HasBox());
    EXPECT_EQ(c.box, picture.GetBoxEditor()->GetObjectBoundingBox());
  }
}

TEST_F(PlacedPicture, MirroringFlipsThePictureAndKeepsTheBoxOrdered)
{
  QImage image(2, 2, QImage::Format_ARGB32);
  image.setPixelColor(0, 0, Qt::red);
  image.setPixelColor(1, 0, Qt::green);
  image.setPixelColor(0, 1, Qt::blue);
  image.setPixelColor(1, 1, Qt::white);
  struct Case
  {
    char const* what;
    int axis;  // -1: both through ScaleRotate
    QColor topLeft;
    FBox box;
  };
  // The box (399, 299)-(400, 300) mirrored about (400, 300).
  const Case cases[] = {
    {"horizontal", 0, Qt::green, FBox(400.0f, 299.0f, 401.0f, 300.0f)},
    {"vertical", 1, Qt::blue, FBox(399.0f, 300.0f, 400.0f, 301.0f)},
    {"both", -1, Qt::white, FBox(400.0f, 300.0f, 401.0f, 301.0f)},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    ScalableImage picture(&*mCore);
    picture.SetImageFromQImage(image, QStringLiteral("p"));
    // A 2 x 2 picture is centred at (800-2)/2 = 399 and (600-2)/2 = 299.
    ASSERT_EQ(FBox(399.0f, 299.0f, 400.0f, 300.0f), picture.GetBoundingBox());
    // A factor of -1 mirrors about (400, 300). x 399..400 maps to 401..400, which the box stores
    // ordered as 400..401.
    if (c.axis < 0)
      picture.ScaleRotate(-1.0f, 0.3f, Coord2d<float>(400.0f, 300.0f));
    else
      picture.ScaleAxes(c.axis, -1.0f, 0.3f, Coord2d<float>(400.0f, 300.0f));
    EXPECT_EQ(c.box, picture.GetBoundingBox());
    // After a horizontal flip the old pixel (1,0), green, is at (0,0). After a vertical flip the
    // old (0,1), blue, is there, and after both the old (1,1), white.
    EXPECT_EQ(c.topLeft.rgba(), picture.GetImage()->pixel(0, 0));
  }
}

TEST_F(PlacedPicture, OkOnAnImportIsANewNamedLayerAndTwoUndoSteps)
{
  PainterCore& core = *mCore;
  // A layer already has the picture's base name.
  core.GetLayersModel()->setData(core.GetLayersModel()->index(1, LayersModel::COLUMN_NAME), QStringLiteral("sky"),
                                 Qt::EditRole);
  const int layersBefore = Layers()->GetLayersCount();
  QSignalSpy started(&core, &PainterCore::ScalableImageStarted);
  QSignalSpy placed(&core, &PainterCore::ScalableImagePlaced);
  core.ImportPicture_Process(Solid(300, 200, QColor(255, 0, 0)), QStringLiteral("/pictures/sky.final.png"), nullptr);
  ASSERT_NE(nullptr, core.GetScalableImage());
  EXPECT_EQ(1, started.count());
  // Drawing is off while a picture is being placed and comes back on at Ok.
  EXPECT_FALSE(core.GetBrushManager()->mEnabled);
  const int stepsBefore = History()->GetCount();

  core.PlaceScalableImage_Process();
  EXPECT_EQ(nullptr, core.GetScalableImage());
  EXPECT_TRUE(core.GetBrushManager()->mEnabled);
  EXPECT_EQ(1, placed.count());
  ASSERT_EQ(layersBefore + 1, Layers()->GetLayersCount());
  LayerBitmap* pNew = dynamic_cast<LayerBitmap*>(Layers()->GetLayerAt(0));
  ASSERT_NE(nullptr, pNew);
  EXPECT_EQ(pNew, Current());
  EXPECT_EQ("sky 02", pNew->mName);
  // The 300 x 200 picture lands unscaled and centred at (250, 200)-(549, 399).
  const std::vector<P> expected = Expected(250, 200, 549, 399, P(255, 0, 0, 255));
  EXPECT_TRUE(expected == Pixels(*pNew->GetImage()));
  // The canvas shows it.
  EXPECT_EQ(P(255, 0, 0, 255), core.GetCanvas()->GetImage()->GetPixel(250, 200));

  // The new layer and its pixels, each undone and redone.
  ASSERT_EQ(stepsBefore + 2, History()->GetCount());
  // The first new step adds the layer. The second, at stepsBefore + 1, writes its pixels and names
  // the new layer's id.
  auto* pPixelsStep = dynamic_cast<ActionBrushStrokeBitmap*>(History()->GetAction(stepsBefore + 1));
  ASSERT_NE(nullptr, pPixelsStep);
  EXPECT_EQ(pNew->GetId(), pPixelsStep->mLayerId);
  const int newId = pNew->GetId();
  // The first undo clears the pixels and the second removes the layer. Redo restores them in the
  // opposite order, again under the same id.
  StepBack(false);
  EXPECT_TRUE(Expected(0, 0, -1, -1, P()) == Pixels(*pNew->GetImage()));
  StepBack(false);
  EXPECT_EQ(layersBefore, Layers()->GetLayersCount());
  EXPECT_EQ(nullptr, Layers()->GetLayerById(newId));
  StepBack(true);
  ASSERT_EQ(layersBefore + 1, Layers()->GetLayersCount());
  StepBack(true);
  auto* pBack = dynamic_cast<LayerBitmap*>(Layers()->GetLayerById(newId));
  ASSERT_NE(nullptr, pBack);
  EXPECT_TRUE(expected == Pixels(*pBack->GetImage()));
}

TEST_F(PlacedPicture, MovingALayerWritesItShiftedAsOneUndoStep)
{
  PainterCore& core = *mCore;
  LayerBitmap* pLayer = Current();
  ASSERT_NE(nullptr, pLayer);
  const P blue(0, 0, 255, 255);
  pLayer->GetImage()->FillRect(100, 100, 10, 10, blue);
  pLayer->GetImage()->Update(pLayer->GetImage()->GetWholeBox());
  core.UpdateOldSnapPix();
  const std::vector<P> before = Pixels(*pLayer->GetImage());
  ASSERT_TRUE(Expected(100, 100, 109, 109, blue) == before);
  const int stepsBefore = History()->GetCount();
  const int layersBefore = Layers()->GetLayersCount();

  // Lifting the current layer hides it from rendering while the floating picture covers the whole
  // canvas.
  core.StartMovingLayer();
  ScalableImage* pPicture = core.GetScalableImage();
  ASSERT_NE(nullptr, pPicture);
  EXPECT_FALSE(pLayer->GetDoRender());
  EXPECT_EQ(FBox(0.0f, 0.0f, 799.0f, 599.0f), pPicture->GetBoundingBox());
  // What a drag of the centre handle does.
  pPicture->Move(Coord2d<float>(10.0f, 5.0f));
  core.PlaceScalableImage_Process();

  EXPECT_TRUE(pLayer->GetDoRender());
  EXPECT_EQ(layersBefore, Layers()->GetLayersCount());
  const std::vector<P> after = Pixels(*pLayer->GetImage());
  EXPECT_TRUE(Expected(110, 105, 119, 114, blue) == after);
  // Moving a layer adds a single pixel step on that layer and no layer step.
  ASSERT_EQ(stepsBefore + 1, History()->GetCount());
  auto* pStep = dynamic_cast<ActionBrushStrokeBitmap*>(History()->GetAction(stepsBefore));
  ASSERT_NE(nullptr, pStep);
  EXPECT_EQ(pLayer->GetId(), pStep->mLayerId);
  StepBack(false);
  EXPECT_TRUE(before == Pixels(*pLayer->GetImage()));
  StepBack(true);
  EXPECT_TRUE(after == Pixels(*pLayer->GetImage()));
}

// Fault: the moved layer's step named whatever layer was current at Ok.
TEST_F(PlacedPicture, UndoStepNamesTheMovedLayerEvenWhenAnotherBecameCurrent)
{
  PainterCore& core = *mCore;
  LayerBitmap* pMoved = Current();
  pMoved->GetImage()->FillRect(0, 0, 4, 4, P(0, 255, 0, 255));
  pMoved->GetImage()->Update(pMoved->GetImage()->GetWholeBox());
  core.StartMovingLayer();
  ASSERT_NE(nullptr, core.GetScalableImage());
  // Another layer becomes current during the move. The step must still use the lifted layer's id,
  // and the other layer's pixels must stay as they were.
  Layers()->SetCurrentLayer(1);
  LayerBitmap* pOther = Current();
  ASSERT_NE(pMoved, pOther);
  const std::vector<P> otherBefore = Pixels(*pOther->GetImage());
  const int stepsBefore = History()->GetCount();
  core.GetScalableImage()->Move(Coord2d<float>(2.0f, 0.0f));
  core.PlaceScalableImage_Process();

  ASSERT_EQ(stepsBefore + 1, History()->GetCount());
  auto* pStep = dynamic_cast<ActionBrushStrokeBitmap*>(History()->GetAction(stepsBefore));
  ASSERT_NE(nullptr, pStep);
  EXPECT_EQ(pMoved->GetId(), pStep->mLayerId);
  // The 4 x 4 square at x 0..3 shifted by 2 lies at 2..5.
  EXPECT_TRUE(Expected(2, 0, 5, 3, P(0, 255, 0, 255)) == Pixels(*pMoved->GetImage()));
  EXPECT_TRUE(otherBefore == Pixels(*pOther->GetImage()));
}

TEST_F(PlacedPicture, CancelGivesTheMovedLayerBackUnchanged)
{
  PainterCore& core = *mCore;
  LayerBitmap* pLayer = Current();
  pLayer->GetImage()->FillRect(10, 10, 5, 5, P(9, 9, 9, 255));
  const std::vector<P> before = Pixels(*pLayer->GetImage());
  const int stepsBefore = History()->GetCount();
  QSignalSpy canceled(&core, &PainterCore::ScalableImageCanceled);
  core.StartMovingLayer();
  ASSERT_FALSE(pLayer->GetDoRender());
  core.GetScalableImage()->Move(Coord2d<float>(30.0f, 30.0f));
  // Cancel drops the picture, shows the layer again, turns drawing back on and emits one cancel
  // signal, with no step added.
  core.CancelScalableImage_Process();
  EXPECT_EQ(nullptr, core.GetScalableImage());
  EXPECT_TRUE(pLayer->GetDoRender());
  EXPECT_TRUE(core.GetBrushManager()->mEnabled);
  EXPECT_EQ(1, canceled.count());
  EXPECT_TRUE(before == Pixels(*pLayer->GetImage()));
  EXPECT_EQ(stepsBefore, History()->GetCount());
  // The canvas shows the layer again.
  EXPECT_EQ(P(9, 9, 9, 255), core.GetCanvas()->GetImage()->GetPixel(12, 12));
}

// Fault: a new import while a layer was being moved left that layer hidden.
TEST_F(PlacedPicture, NewImportWhileMovingALayerShowsTheLayerAgain)
{
  PainterCore& core = *mCore;
  LayerBitmap* pLayer = Current();
  core.StartMovingLayer();
  ASSERT_FALSE(pLayer->GetDoRender());
  // Starting an import while a layer is lifted shows that layer again. The new picture has no
  // source layer.
  core.ImportPicture_Process(Solid(10, 10, Qt::red), QStringLiteral("next"), nullptr);
  EXPECT_TRUE(pLayer->GetDoRender());
  ASSERT_NE(nullptr, core.GetScalableImage());
  EXPECT_EQ(nullptr, core.GetScalableImage()->GetSourceLayer());
}

TEST_F(PlacedPicture, FailedImportsSayWhyAndLeaveDrawingOn)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString broken = dir.filePath(QStringLiteral("broken.png"));
  {
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
  }
  const QString psd = dir.filePath(QStringLiteral("layers.PSD"));
  struct Case
  {
    QImage image;
    QString name;
    UserReport::Kind kind;
    QString text;
  };
  // A null image with an unreadable file gives an error naming the file. A .PSD name, matched here
  // in upper case, gives an info message instead.
  const Case cases[] = {
    {QImage(), broken, UserReport::Kind::Error,
     QStringLiteral("Unable to import the file '%1'.\n\nError: Only PNG, JPEG, BMP, TIFF, GIF, WebP and TGA pictures "
                    "can be read.")
       .arg(broken)},
    {QImage(), psd, UserReport::Kind::Info,
     QStringLiteral("PSD file can not be imported as a single layer.\nPlease use \"File -> Open...\" instead.")},
  };
  PainterCore& core = *mCore;
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    // Reports are cleared per case so each case expects exactly one.
    mReports.mSeen.clear();
    QSignalSpy started(&core, &PainterCore::ScalableImageStarted);
    core.ImportPicture_Process(c.image, c.name, nullptr);
    EXPECT_EQ(nullptr, core.GetScalableImage());
    EXPECT_TRUE(core.GetBrushManager()->mEnabled);
    EXPECT_EQ(0, started.count());
    ASSERT_EQ(1u, mReports.mSeen.size());
    EXPECT_EQ(c.kind, mReports.mSeen[0].kind);
    EXPECT_EQ(c.text, mReports.mSeen[0].text);
  }
}

TEST_F(PlacedPicture, OkWithoutAPictureStillEndsThePlacement)
{
  PainterCore& core = *mCore;
  core.GetBrushManager()->mEnabled = false;
  QSignalSpy placed(&core, &PainterCore::ScalableImagePlaced);
  const int steps = History()->GetCount();
  // Ok without any picture still emits the placed signal and turns drawing back on, and adds no
  // step.
  core.PlaceScalableImage_Process();
  EXPECT_EQ(1, placed.count());
  EXPECT_TRUE(core.GetBrushManager()->mEnabled);
  EXPECT_EQ(steps, History()->GetCount());
}
} // namespace

namespace
{
TEST_F(PlacedPicture, TransformToolLiftsTheLayerAndLeavingItCancels)
{
  PainterCore& core = *mCore;
  PanelControls panel;
  panel.mPainter = &core;
  // Only the started and canceled signals are wired, so the panel follows the core's placement
  // through them alone.
  QObject::connect(&core, &PainterCore::ScalableImageStarted, &panel, &PanelControls::OnScalableImageStarted);
  QObject::connect(&core, &PainterCore::ScalableImageCanceled, &panel,
                   &PanelControls::OnScalableImagePlacedOrCanceled);
  LayerBitmap* pLayer = Current();
  panel.SelectTool(PanelControls::TOOL_ERASER);
  EXPECT_EQ(BrushId::ERASER, core.GetBrushManager()->GetCurrentBrushId());

  // The transform tool lifts the current layer and remembers the eraser as the previous tool.
  panel.SelectTool(PanelControls::TOOL_TRANSFORM);
  ASSERT_NE(nullptr, core.GetScalableImage());
  EXPECT_EQ(pLayer, core.GetScalableImage()->GetSourceLayer());
  EXPECT_EQ(PanelControls::TOOL_TRANSFORM, panel.mTool);
  EXPECT_EQ(PanelControls::TOOL_ERASER, panel.mPreviousTool);

  // Another tool cancels the placement in the next tick.
  panel.SelectTool(PanelControls::TOOL_FILL);
  // The switch to fill cancels the placement only once the core ticks.
  mCore.Tick();
  EXPECT_EQ(nullptr, core.GetScalableImage());
  EXPECT_TRUE(pLayer->GetDoRender());
  EXPECT_EQ(PanelControls::TOOL_FILL, panel.mTool);
  EXPECT_EQ(BrushId::FILL, core.GetBrushManager()->GetCurrentBrushId());

  // An import selects the transform tool; its end returns to the tool before.
  core.ImportPicture_Process(Solid(4, 4, Qt::red), QStringLiteral("p"), nullptr);
  EXPECT_EQ(PanelControls::TOOL_TRANSFORM, panel.mTool);
  core.CancelScalableImage_Process();
  EXPECT_EQ(PanelControls::TOOL_FILL, panel.mTool);
}
} // namespace

namespace
{
TEST_F(PlacedPicture, PicturePartlyOffTheCanvasIsDrawnOnlyOverTheCanvas)
{
  PainterCore& core = *mCore;
  // The canvas is drawn at screen offset (10, 10) with scale 1, so it covers (10, 10)-(809, 609).
  core.GetViewport()->SetScaleAndOffset(1.0f, Coord2d<float>(10.0f, 10.0f));
  ScalableImage picture(&core);
  picture.SetImageFromQImage(Solid(300, 200, Qt::red), QStringLiteral("p"));
  // From (250, 200)-(549, 399) to (-100, -50)-(199, 149).
  picture.Move(Coord2d<float>(-350.0f, -250.0f));
  QImage screen(1000, 800, QImage::Format_ARGB32_Premultiplied);
  screen.fill(Qt::transparent);
  {
    QPainter painter(&screen);
    picture.Draw(painter);
  }
  // The canvas lies at (10, 10)-(809, 609) on the screen, the box at
  // (-90, -40)-(209, 159): only their overlap is painted.
  const QRgb red = QColor(Qt::red).rgba();
  struct Probe
  {
    int x;
    int y;
    bool painted;
  };
  // The probes test the overlap corners (10, 10) and (209, 159), then one pixel past each edge:
  // left and top of the canvas, right and below the box.
  for (Probe const& p : {Probe{10, 10, true}, Probe{209, 159, true}, Probe{9, 50, false}, Probe{50, 9, false},
                         Probe{210, 100, false}, Probe{100, 160, false}}) {
    SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
    EXPECT_EQ(p.painted ? red : 0u, screen.pixel(p.x, p.y));
  }
}
} // namespace

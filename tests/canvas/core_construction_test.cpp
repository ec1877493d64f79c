/*
 * Builds the painter core through a headless wrapper and checks what the build produces and how it
 * fails. Covered are the default canvas with its settings-driven safe boundary, the layer stack,
 * export images, hit buffer, brush wiring and main-loop timer. A texture hook that throws once
 * makes the build fall back to a small canvas and report it, while a missing or null gradient
 * makes it fail outright. Later tests check rebuilding, the lock count during start-up signals,
 * timer requests made before the build, the view fit on the second tick, and how layer and flame
 * parameter changes reach the brushes.
 */
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include <QPointer>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include "actions.h"
#include "brush_flame.h"
#include "brush_manager.h"
#include "canvas.h"
#include "editor.h"
#include "headless_core.h"
#include "image_one_frame.h"
#include "layer_bitmap.h"
#include "layer_manager.h"
#include "layers_model.h"
#include "memory_manager.h"
#include "palette.h"
#include "settings.h"
#include "settings_sandbox.h"
#include "user_report_recorder.h"
#include "viewport.h"

namespace
{
using Box = BoundingBox<int>;
using P = ColorAucPremul;

// Writes the percent into the settings before a core is built, since the build reads it from
// there.
void SetSafeBoundaryPercent(QVariant const& percent)
{
  Settings settings;
  settings.setValue(QStringLiteral("safe_boundary/size_percent"), percent);
}

// Gives nullptr if the layer at that position is not a bitmap layer.
LayerBitmap* LayerAt(PainterCore& core, int position)
{
  return dynamic_cast<LayerBitmap*>(core.GetLayerManager()->GetLayerAt(position));
}

// The sandbox and recorder are members, so every test gets fresh settings and an empty list of
// user reports.
class CoreConstruction : public ::testing::Test
{
protected:
  SettingsSandbox mSettings;
  UserReportRecorder mReports;
};

TEST_F(CoreConstruction, DefaultCoreIsTheDefaultCanvasWithItsSafeBoundaryAndTwoLayers)
{
  HeadlessCore core;
  ASSERT_EQ(PainterCore::CoreStart::DEFAULT_CANVAS, core.Build());
  EXPECT_TRUE(mReports.mSeen.empty());
  EXPECT_TRUE(core->mPainterCoreInitialized);
  EXPECT_TRUE(core->IsArtworkInitialized());

  // 800 x 600 plus int((800 + 600) / 2 x 10 / 100) = 70 on every side.
  Canvas* pCanvas = core->GetCanvas();
  EXPECT_EQ(940, pCanvas->GetWidth());
  EXPECT_EQ(740, pCanvas->GetHeight());
  EXPECT_EQ(70, pCanvas->mSafeBoundary);
  // The box is inclusive: 70 + 800 - 1 = 869 and 70 + 600 - 1 = 669.
  EXPECT_EQ(Box(70, 70, 869, 669), pCanvas->GetSafeBox());

  // "Layer 2", transparent and current, over "Layer 1", opaque black.
  LayerManager* pLayers = core->GetLayerManager();
  ASSERT_EQ(2, pLayers->GetLayersCount());
  LayerBitmap* pTop = LayerAt(*core, 0);
  LayerBitmap* pBottom = LayerAt(*core, 1);
  ASSERT_TRUE(pTop && pBottom);
  EXPECT_EQ("Layer 2", pTop->mName);
  EXPECT_EQ("Layer 1", pBottom->mName);
  EXPECT_EQ(pTop, pLayers->GetCurrentLayer());
  // 470, 370 is the centre of the 940 x 740 canvas; 939, 739 is its last pixel.
  EXPECT_EQ(P(0, 0, 0, 0), pTop->GetImage()->GetPixel(470, 370));
  EXPECT_EQ(P(0, 0, 0, 255), pBottom->GetImage()->GetPixel(0, 0));
  EXPECT_EQ(P(0, 0, 0, 255), pBottom->GetImage()->GetPixel(939, 739));
  // The black layer is composed into the canvas.
  EXPECT_EQ(P(0, 0, 0, 255), pCanvas->GetImage()->GetPixel(470, 370));

  // Nothing to undo, and recording is on.
  EXPECT_EQ(0, core->GetActions()->GetCount());
  EXPECT_TRUE(core->GetActions()->IsRecording());
  // The memory manager singleton must point at this core's action list, not at one left from an
  // earlier core.
  EXPECT_EQ(core->GetActions(), MemoryManager::GetInstance()->GetActions());

  // Export images: the artwork without its border, and the whole canvas.
  ASSERT_NE(nullptr, core->GetQImageSave());
  EXPECT_EQ(QSize(800, 600), core->GetQImageSave()->size());
  EXPECT_EQ(QImage::Format_ARGB32, core->GetQImageSave()->format());
  // With a non-zero border the two export images are separate objects of different sizes.
  ASSERT_NE(core->GetQImageSave(), core->GetQImageSaveWithSafeBoundary());
  EXPECT_EQ(QSize(940, 740), core->GetQImageSaveWithSafeBoundary()->size());

  // The hit buffer has the canvas size and wraps inside the safe box.
  ImageOneFrame* pHits = core->GetImageOneFrame();
  EXPECT_EQ(940, pHits->GetWidth());
  EXPECT_EQ(740, pHits->GetHeight());
  // The wrap limits equal the safe box edges, so the hit buffer wraps at the artwork rather than
  // at the canvas edge.
  EXPECT_EQ(70, pHits->mWrapMinX);
  EXPECT_EQ(669, pHits->mWrapMaxY);
  EXPECT_EQ(256, core->mpCanvasBrushIcon->GetWidth());
  EXPECT_EQ(P(0, 0, 0, 255), core->mpCanvasBrushIcon->GetImage()->GetPixel(10, 10));
  EXPECT_TRUE(core->mBrushIconPreviewDirty);

  // The flame brush is selected; every brush paints into the current layer.
  EXPECT_EQ(BrushId::FLAME, core->GetBrushManager()->GetCurrentBrushId());
  for (auto const& entry : core->GetBrushManager()->mBrushContainer) {
    // Each brush is checked against the top layer's image and the shared hit buffer, with the
    // brush id printed on failure.
    EXPECT_EQ(pTop->GetImage(), entry.second->GetImage()) << entry.first;
    EXPECT_EQ(pHits, entry.second->GetImageOneFrame()) << entry.first;
  }
  EXPECT_EQ(ColorAuc(255, 255, 255, 255), core->GetPalette()->GetBasicColor());
  EXPECT_EQ(1, core->GetEditor()->mMode);

  // The timer exists, not started until asked.
  ASSERT_TRUE(core->mMainLoopTimer);
  EXPECT_EQ(25, core->mMainLoopTimer->interval());
  EXPECT_FALSE(core->IsPeriodicUpdateActive());
}

// The border is int((800 + 600) / 2 x p / 100), in single precision.
TEST_F(CoreConstruction, SafeBoundaryFollowsTheSetting)
{
  struct Case
  {
    QVariant percent;
    int border;
  };
  // Each border is int(700 x p / 100): 15 gives 105, 1 gives 7 and 33 gives 231. A negative
  // percent and a non-numeric string both give no border.
  const Case cases[] = {{0, 0}, {10, 70}, {15, 105}, {1, 7}, {33, 231}, {-5, 0}, {QStringLiteral("x"), 0}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.percent.toString().toStdString());
    SetSafeBoundaryPercent(c.percent);
    HeadlessCore core;
    ASSERT_EQ(PainterCore::CoreStart::DEFAULT_CANVAS, core.Build());
    EXPECT_EQ(800 + 2 * c.border, core->GetCanvas()->GetWidth());
    EXPECT_EQ(600 + 2 * c.border, core->GetCanvas()->GetHeight());
    EXPECT_EQ(c.border, core->GetCanvas()->mSafeBoundary);
    EXPECT_EQ(QSize(800, 600), core->GetQImageSave()->size());
    // Only with no border do both export getters return the same image.
    if (c.border == 0) {
      EXPECT_EQ(core->GetQImageSave(), core->GetQImageSaveWithSafeBoundary());
    }
  }
}

TEST_F(CoreConstruction, DefaultBorderArithmetic)
{
  EXPECT_EQ(70, PainterCore::DefaultSafeBoundary(800, 600, 10));
  EXPECT_EQ(105, PainterCore::DefaultSafeBoundary(800, 600, 15));
  // (1 + 2) / 2 x 50 / 100 = 0.75, truncated.
  EXPECT_EQ(0, PainterCore::DefaultSafeBoundary(1, 2, 50));
  EXPECT_EQ(7000, PainterCore::DefaultSafeBoundary(800, 600, 1000000));
}

TEST_F(CoreConstruction, FailingDefaultFallsBackToASmallCanvasAndSaysSo)
{
  HeadlessCore core;
  int builds = 0;
  // The hook throws on the first build only, so the default size fails and the retry at 100 x 100
  // succeeds; the counter proves there are exactly two attempts.
  core->mHooks.createTextures = [&builds] {
    if (++builds == 1)
      throw std::bad_alloc();
  };
  // The fallback canvas has no safe boundary, so both export images coincide, as checked below.
  ASSERT_EQ(PainterCore::CoreStart::SMALL_CANVAS, core.Build());
  EXPECT_EQ(2, builds);
  ASSERT_EQ(1u, mReports.mSeen.size());
  EXPECT_EQ(UserReport::Kind::Error, mReports.mSeen[0].kind);
  EXPECT_EQ(QStringLiteral("Unable to initialize the canvas with default dimensions. Downscaling to 100x100 canvas."
                           "\n\nError: Not enough memory"),
            mReports.mSeen[0].text);

  EXPECT_TRUE(core->mPainterCoreInitialized);
  EXPECT_EQ(100, core->GetCanvas()->GetWidth());
  EXPECT_EQ(100, core->GetCanvas()->GetHeight());
  EXPECT_EQ(0, core->GetCanvas()->mSafeBoundary);
  EXPECT_EQ(2, core->GetLayerManager()->GetLayersCount());
  EXPECT_EQ(QSize(100, 100), core->GetQImageSave()->size());
  EXPECT_EQ(core->GetQImageSave(), core->GetQImageSaveWithSafeBoundary());
  EXPECT_EQ(100, core->GetImageOneFrame()->GetWidth());
  EXPECT_TRUE(core->GetActions()->IsRecording());
  EXPECT_EQ(core->GetActions(), MemoryManager::GetInstance()->GetActions());
  // A true tick shows the fallen-back core runs its main loop like a normal one.
  EXPECT_TRUE(core.Tick());
}

TEST_F(CoreConstruction, NoGradientMeansNoCoreAtAll)
{
  HeadlessCore core;
  // Without a gradient getter the build reports one error and leaves the core uninitialised.
  core->mFunPtr_GetGradient = nullptr;
  ASSERT_EQ(PainterCore::CoreStart::FAILED, core.Build());
  ASSERT_EQ(1u, mReports.mSeen.size());
  EXPECT_TRUE(mReports.mSeen[0].text.startsWith(QStringLiteral("Unable to initialize the application.\n\nError: ")))
    << mReports.mSeen[0].text.toStdString();
  EXPECT_FALSE(core->mPainterCoreInitialized);
  // The paint event goes to the widget's own painting; no tick runs.
  QSignalSpy ends(core.mpCore.get(), &PainterCore::MainLoopEnd);
  // Neither a tick nor a direct main-loop call emits the end signal on a failed core.
  EXPECT_FALSE(core.Tick());
  core->MainLoop();
  EXPECT_EQ(0, ends.count());
}

TEST_F(CoreConstruction, NullGradientCountsAsAFailure)
{
  HeadlessCore core;
  // A getter that exists but returns null is treated the same as no getter.
  core->mFunPtr_GetGradient = [] { return static_cast<Gradient const*>(nullptr); };
  EXPECT_EQ(PainterCore::CoreStart::FAILED, core.Build());
  EXPECT_EQ(1u, mReports.mSeen.size());
}

TEST_F(CoreConstruction, SecondBuildReplacesEveryObject)
{
  HeadlessCore core;
  ASSERT_EQ(PainterCore::CoreStart::DEFAULT_CANVAS, core.Build());
  QPointer<LayersModel> firstModel = core->GetLayersModel();
  Viewport* pFirstViewport = core->GetViewport();
  // Building again at another size replaces the viewport and the layer stack, and repoints the
  // memory manager at the new action list.
  core->SetupPainterCore(300, 200);
  EXPECT_NE(pFirstViewport, core->GetViewport());
  EXPECT_EQ(300, core->GetCanvas()->GetWidth());
  // The earlier model would show a stack that is gone: it goes too.
  EXPECT_TRUE(firstModel.isNull());
  ASSERT_NE(nullptr, core->GetLayersModel());
  EXPECT_EQ(2, core->GetLayersModel()->rowCount());
  EXPECT_EQ(core->GetActions(), MemoryManager::GetInstance()->GetActions());
}

TEST_F(CoreConstruction, LayersMadeByTheNewCanvasFunctionReplaceTheDefaults)
{
  HeadlessCore core;
  // When a canvas function is given, it builds the layers and the two default layers are not made.
  // With alpha 255 the premultiplied pixel equals the plain colour.
  core->SetupPainterCore(64, 48, [&core] {
    LayerBitmap* pLayer = core->GetLayerManager()->AddNewBitmapLayer(ColorAuc(10, 20, 30, 255));
    pLayer->mName = "Opened";
  });
  ASSERT_EQ(1, core->GetLayerManager()->GetLayersCount());
  EXPECT_EQ("Opened", LayerAt(*core, 0)->mName);
  EXPECT_EQ(P(10, 20, 30, 255), LayerAt(*core, 0)->GetImage()->GetPixel(5, 5));
}

// Parameter changes the main window's listeners make while the core announces
// itself are not edits of a stroke: the lock is open (-1) meanwhile.
TEST_F(CoreConstruction, InitialisationSignalsAreMuted)
{
  HeadlessCore core;
  std::vector<std::pair<std::string, int>> seen;
  QObject::connect(core.mpCore.get(), &PainterCore::PainterCoreInitialized,
                   [&] { seen.emplace_back("core", core->mLockCount); });
  QObject::connect(core.mpCore.get(), &PainterCore::PainterArtworkInitialized, [&] {
    seen.emplace_back("artwork", core->mLockCount);
    // The artwork flag is set only after its own signal, so listeners run while it still reads
    // false.
    EXPECT_FALSE(core->IsArtworkInitialized());
  });
  ASSERT_EQ(PainterCore::CoreStart::DEFAULT_CANVAS, core.Build());
  const std::vector<std::pair<std::string, int>> expected = {{"core", -1}, {"artwork", -1}};
  EXPECT_EQ(expected, seen);
  // After the build the lock count is back to 0.
  EXPECT_EQ(0, core->mLockCount);
}

TEST_F(CoreConstruction, LockCountNests)
{
  HeadlessCore core;
  // False decrements and true increments, so each release has to be paired with a restore.
  core->ChangeLockCount(false);
  core->ChangeLockCount(false);
  EXPECT_EQ(-2, core->mLockCount);
  core->ChangeLockCount(true);
  EXPECT_EQ(-1, core->mLockCount);
  core->ChangeLockCount(true);
  EXPECT_EQ(0, core->mLockCount);
}

TEST_F(CoreConstruction, GettersAreEmptyBeforeTheBuild)
{
  HeadlessCore core;
  PainterQtInterface& painter = *core;
  EXPECT_EQ(nullptr, painter.GetBrushManager());
  EXPECT_EQ(nullptr, painter.GetLayerManager());
  EXPECT_EQ(nullptr, painter.GetViewport());
  EXPECT_EQ(nullptr, painter.GetActions());
  EXPECT_EQ(nullptr, painter.GetQImageSave());
  EXPECT_EQ(nullptr, painter.GetBrushDivoze());
  EXPECT_EQ(nullptr, painter.GetDivozeFieldEditor());
  EXPECT_EQ(nullptr, painter.GetDivozePaintingThread());
  // The mouse and its GUI copy are separate objects, and the stroke repaint thread exists before
  // any build.
  EXPECT_NE(painter.GetMouse(), painter.GetMouseGui());
  EXPECT_NE(nullptr, painter.GetStrokeRepaintThread());
  EXPECT_FALSE(painter.IsArtworkInitialized());
}

TEST_F(CoreConstruction, StartRequestedBeforeTheTimerExistsStartsIt)
{
  HeadlessCore core;
  // A start asked for before the build is remembered and applied once the build creates the timer.
  core->StartPeriodicUpdate();
  // A stop before the timer exists does not cancel the request.
  core->StopPeriodicUpdate();
  ASSERT_EQ(PainterCore::CoreStart::DEFAULT_CANVAS, core.Build());
  EXPECT_TRUE(core->IsPeriodicUpdateActive());
  core->StopPeriodicUpdate();
  EXPECT_FALSE(core->IsPeriodicUpdateActive());
}

TEST_F(CoreConstruction, ViewIsFittedAgainInTheSecondTick)
{
  HeadlessCore core;
  ASSERT_EQ(PainterCore::CoreStart::DEFAULT_CANVAS, core.Build());
  core.Tick();
  // A zoom posted now stands until the fit of the second tick replaces it.
  core->GetViewport()->SetScaleVectorPos(0);
  core->GetViewport()->Update();
  // The zoom takes effect at once, before the next tick.
  ASSERT_EQ(8.0f, core->GetViewport()->GetScale());
  core.Tick();
  // The second tick fits the view again and replaces the zoom set above.
  EXPECT_EQ(1.0f, core->GetViewport()->GetScale());
}

TEST_F(CoreConstruction, HiddenCurrentLayerStopsPainting)
{
  HeadlessCore core;
  ASSERT_EQ(PainterCore::CoreStart::DEFAULT_CANVAS, core.Build());
  ParameterBool* pVisible = LayerAt(*core, 0)->GetParameters().GetBool(LayerParameterIds::VISIBLE);
  pVisible->mValue = false;
  // Setting the value alone is not enough: the change callback is what switches the brush manager
  // off and back on.
  pVisible->ProcessOnChange();
  EXPECT_FALSE(core->GetBrushManager()->mEnabled);
  pVisible->mValue = true;
  pVisible->ProcessOnChange();
  EXPECT_TRUE(core->GetBrushManager()->mEnabled);
}

TEST_F(CoreConstruction, ChangedFlameSettingPutsTheChainBackOnThePointerOutsideStrokes)
{
  HeadlessCore core;
  ASSERT_EQ(PainterCore::CoreStart::DEFAULT_CANVAS, core.Build());
  core.Tick();
  BrushFlame* pFlame = core->GetBrushFlame();
  // The pointer is moved between ticks so the tick takes up the new position before the parameter
  // change.
  core->mMouseGui.pos = Coord2d<float>(321.0f, 123.0f);
  core.Tick();
  ParameterFloat* pFade = pFlame->mParameters.GetFloat(BrushFlameParameterIds::FADE);
  pFade->mValue = 2.0f;
  // The change callback resets the flame chain outside a stroke, and the next tick applies the
  // reset.
  pFade->ProcessOnChange();
  core.Tick();
  // The oldest frame is the reset one: every particle on the pointer.
  for (int i : {0, 50, 99}) {
    EXPECT_EQ(321.0f, pFlame->mStrings.GetFrame(0).mX[i]) << i;
    EXPECT_EQ(123.0f, pFlame->mStrings.GetFrame(0).mY[i]) << i;
  }
}
} // namespace

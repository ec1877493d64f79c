/*
 * Checks that PainterCore::SetupNewArtwork rebuilds the canvas, default layers, history, export
 * images, hit frame, snapshot and brushes for a given size. It also checks that the function
 * passed in runs partway through the set-up, and that a failure or a throw leaves the core still
 * usable. Each test builds a HeadlessCore in SetUp, beside a sandboxed settings store and a
 * recorder of user reports. RecordOneStep puts one step in the history first, so that a cleared
 * history can be seen. The tests read the core's state directly through its public members.
 */
#include <new>
#include <stdexcept>
#include <string>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "action_brush_stroke_bitmap.h"
#include "actions.h"
#include "brush_manager.h"
#include "canvas.h"
#include "headless_core.h"
#include "image_one_frame.h"
#include "layer_bitmap.h"
#include "layer_manager.h"
#include "layers_model.h"
#include "settings_sandbox.h"
#include "user_report_recorder.h"
#include "viewport.h"

namespace
{
using Box = BoundingBox<int>;
using P = ColorAucPremul;

class NewArtwork : public ::testing::Test
{
protected:
  // The build must report the DEFAULT_CANVAS start, or the test stops here. Every test therefore
  // begins on that canvas with its two bitmap layers.
  void SetUp() override { ASSERT_EQ(PainterCore::CoreStart::DEFAULT_CANVAS, mCore.Build()); }

  // dynamic_cast yields nullptr for a layer that is not a LayerBitmap. Callers dereference the
  // result unchecked, so they rely on the positions holding bitmap layers.
  LayerBitmap* LayerAt(int position)
  {
    return dynamic_cast<LayerBitmap*>(mCore->GetLayerManager()->GetLayerAt(position));
  }

  // A recorded step, so that clearing the history shows.
  void RecordOneStep()
  {
    PainterCore& core = *mCore;
    LayerBitmap* pLayer = LayerAt(0);
    // The step is built on layer 0's id and the core's current snapshot. Only then is the pixel
    // changed and the one-pixel box (0,0)-(0,0) given before Finish.
    auto* pStep = new ActionBrushStrokeBitmap(pLayer->GetId(), core.GetLayerManager(), core.mOldSnapPix.get());
    pLayer->GetImage()->GetPixel(0, 0) = P(9, 9, 9, 9);
    pStep->ExtendBoundingBox(Box(0, 0, 0, 0));
    pStep->Finish();
    core.GetActions()->AddAction(pStep);
    ASSERT_EQ(1, core.GetActions()->GetCount());
  }

  SettingsSandbox mSettings;
  UserReportRecorder mReports;
  HeadlessCore mCore;
};

TEST_F(NewArtwork, OtherSizesGetAFreshCanvasStackAndExportImages)
{
  // save is the export size, width and height less twice the margin: 800 - 2*70 = 660 and 600 -
  // 2*70 = 460. For 2000 x 50 with margin 24 it is 1952 x 2.
  struct Case
  {
    int width;
    int height;
    int margin;  // set by the new-canvas function
    QSize save;
    QSize withMargin;  // empty: the same image as save
  };
  const Case cases[] = {
    {800, 600, 70, QSize(660, 460), QSize(800, 600)},
    {800, 600, 0, QSize(800, 600), QSize()},
    {300, 200, 10, QSize(280, 180), QSize(300, 200)},
    {1, 1, 0, QSize(1, 1), QSize()},
    {2000, 50, 24, QSize(1952, 2), QSize(2000, 50)},
  };
  PainterCore& core = *mCore;
  for (Case const& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " margin " + std::to_string(c.margin));
    // Each pass first dirties the state: a history step, a fixed brush scale of 2 and cleared
    // saved flags. The checks below then prove that the set-up resets each of them.
    RecordOneStep();
    core.GetBrushFlame()->SetFixedScale(2.0f);
    core.mIsSaved = false;
    core.mIsSavedInArtworkFormat = false;
    // The lambda runs inside the set-up, so the margin it writes decides the export sizes. false
    // asks for fresh layers instead of kept ones.
    core.SetupNewArtwork(c.width, c.height, [&core, &c] { core.GetCanvas()->mSafeBoundary = c.margin; }, false);

    EXPECT_TRUE(core.IsArtworkInitialized());
    EXPECT_EQ(c.width, core.GetCanvas()->GetWidth());
    EXPECT_EQ(c.height, core.GetCanvas()->GetHeight());
    EXPECT_EQ(72.0f, core.GetCanvas()->mResolution);
    ASSERT_NE(nullptr, core.GetQImageSave());
    EXPECT_EQ(c.save, core.GetQImageSave()->size());
    // With a zero margin both getters return the same QImage pointer, not two equal images.
    if (c.withMargin.isEmpty()) {
      EXPECT_EQ(core.GetQImageSave(), core.GetQImageSaveWithSafeBoundary());
    } else {
      ASSERT_NE(core.GetQImageSave(), core.GetQImageSaveWithSafeBoundary());
      EXPECT_EQ(c.withMargin, core.GetQImageSaveWithSafeBoundary()->size());
    }

    // Ids start again: "Layer 2" transparent and current over "Layer 1" black.
    ASSERT_EQ(2, core.GetLayerManager()->GetLayersCount());
    EXPECT_EQ("Layer 2", LayerAt(0)->mName);
    EXPECT_EQ("Layer 1", LayerAt(1)->mName);
    EXPECT_EQ(LayerAt(0), core.GetLayerManager()->GetCurrentLayer());
    // The far corner (width-1, height-1) proves that each layer covers the whole new size.
    EXPECT_EQ(P(0, 0, 0, 0), LayerAt(0)->GetImage()->GetPixel(c.width - 1, c.height - 1));
    EXPECT_EQ(P(0, 0, 0, 255), LayerAt(1)->GetImage()->GetPixel(c.width - 1, c.height - 1));
    EXPECT_EQ(P(0, 0, 0, 255), core.GetCanvas()->GetImage()->GetPixel(0, 0));
    EXPECT_EQ(2, core.GetLayersModel()->rowCount());

    EXPECT_EQ(0, core.GetActions()->GetCount());
    EXPECT_TRUE(core.GetActions()->IsRecording());
    EXPECT_TRUE(core.mIsSaved);
    EXPECT_TRUE(core.mIsSavedInArtworkFormat);

    ImageOneFrame* pHits = core.GetImageOneFrame();
    EXPECT_EQ(c.width, pHits->GetWidth());
    EXPECT_EQ(c.height, pHits->GetHeight());
    // Hit-frame wrap limits are inset by the margin. For 800 x 600 with margin 70: min 70, maxX =
    // 800-1-70 = 729, maxY = 600-1-70 = 529.
    EXPECT_EQ(c.margin, pHits->mWrapMinX);
    EXPECT_EQ(c.margin, pHits->mWrapMinY);
    EXPECT_EQ(c.width - 1 - c.margin, pHits->mWrapMaxX);
    EXPECT_EQ(c.height - 1 - c.margin, pHits->mWrapMaxY);
    // The snapshot spans the full canvas, not the inner area: 800*600 = 480000 pixels in the first
    // case.
    EXPECT_EQ(c.width * c.height, core.mOldSnapPixCount);
    // Every registered brush must now paint into the new current layer's image, and its fixed
    // scale must be back to -1 after the 2.0 set above.
    for (auto const& entry : core.GetBrushManager()->mBrushContainer) {
      EXPECT_EQ(LayerAt(0)->GetImage(), entry.second->GetImage()) << entry.first;
      EXPECT_EQ(-1.0f, entry.second->GetFixedScale()) << entry.first;
    }
    // The icon canvas is not touched.
    EXPECT_EQ(256, core.mpCanvasBrushIcon->GetWidth());
    EXPECT_EQ(core.GetCanvas(), core.GetViewport()->GetCanvas());
    EXPECT_TRUE(mCore.Tick());
  }
  // No user report may appear in any of the five cases.
  EXPECT_TRUE(mReports.mSeen.empty());
}

TEST_F(NewArtwork, TheNewCanvasFunctionSeesAHalfBuiltArtworkAndMayMakeTheLayers)
{
  PainterCore& core = *mCore;
  QSignalSpy layerChanges(&core, &PainterCore::LayerChanged);
  QSignalSpy announced(&core, &PainterCore::PainterArtworkInitialized);
  // Both start at values opposite to the expected ones, so a lambda that never ran fails the
  // checks.
  bool initialisedDuring = true;
  int layersDuring = -1;
  core.SetupNewArtwork(
    120, 90,
    [&] {
      initialisedDuring = core.IsArtworkInitialized();
      layersDuring = core.GetLayerManager()->GetLayersCount();
      // Layers added here replace the default pair: the result has exactly these two, with the red
      // one current.
      core.GetLayerManager()->AddNewBitmapLayer(ColorAuc(200, 0, 0, 255));
      core.GetLayerManager()->AddNewBitmapLayer(ColorAuc(0, 0, 0, 0));
      core.GetLayerManager()->SetCurrentLayer(0);
    },
    false);
  EXPECT_FALSE(initialisedDuring);
  EXPECT_EQ(0, layersDuring);
  EXPECT_TRUE(core.IsArtworkInitialized());
  ASSERT_EQ(2, core.GetLayerManager()->GetLayersCount());
  EXPECT_EQ(LayerAt(0), core.GetLayerManager()->GetCurrentLayer());
  EXPECT_EQ(P(200, 0, 0, 255), LayerAt(0)->GetImage()->GetPixel(1, 1));
  // The snapshot holds the current layer.
  EXPECT_EQ(P(200, 0, 0, 255), core.mOldSnapPix[0]);
  // Building the layers emits no LayerChanged, and the end of the set-up announces the artwork
  // exactly once.
  EXPECT_EQ(0, layerChanges.count());
  EXPECT_EQ(1, announced.count());
}

TEST_F(NewArtwork, KeepingLayersKeepsOnlyThoseOfTheNewSize)
{
  PainterCore& core = *mCore;
  LayerAt(0)->mName = "Kept";
  // Keeping layers at 940 x 740 keeps the renamed layer, so the fixture's canvas is already that
  // size.
  core.SetupNewArtwork(940, 740, [] {}, true);
  ASSERT_EQ(2, core.GetLayerManager()->GetLayersCount());
  EXPECT_EQ("Kept", LayerAt(0)->mName);

  // At a different size the kept layers are discarded: fresh default layers with the default names
  // and the new width appear.
  core.SetupNewArtwork(300, 200, [] {}, true);
  ASSERT_EQ(2, core.GetLayerManager()->GetLayersCount());
  EXPECT_EQ("Layer 2", LayerAt(0)->mName);
  EXPECT_EQ(300, LayerAt(0)->GetImage()->GetWidth());
}

// The image size command keeps its layers by resizing them inside the
// function: they must still be there, with the snapshot of the new size.
TEST_F(NewArtwork, KeptLayersTheFunctionResizesStay)
{
  PainterCore& core = *mCore;
  LayerAt(0)->mName = "Kept";
  const int margin = core.GetCanvas()->mSafeBoundary;
  LayerManager* pLayers = core.GetLayerManager();
  // The lambda runs before the layers are compared with the new size. Resizing them there makes
  // them 300 x 200, so they count as matching and are kept with their names.
  core.SetupNewArtwork(
    300, 200,
    [pLayers, margin] {
      for (int position = 0; position < pLayers->GetLayersCount(); ++position)
        pLayers->GetLayerAt(position)->Resize(280, 180, true, margin, 10);
    },
    true);
  ASSERT_EQ(2, pLayers->GetLayersCount());
  EXPECT_EQ("Kept", LayerAt(0)->mName);
  EXPECT_EQ(300, LayerAt(0)->GetImage()->GetWidth());
  EXPECT_EQ(200, LayerAt(1)->GetImage()->GetHeight());
  // The snapshot is rebuilt at the new size: 300*200 = 60000 pixels.
  EXPECT_EQ(300 * 200, core.mOldSnapPixCount);
}

// The export image of an artwork without inner area cannot exist.
TEST_F(NewArtwork, SafeBoundaryWithoutInnerAreaFailsWithTheMessage)
{
  PainterCore& core = *mCore;
  // A margin of 50 on 100 x 100 leaves 100 - 2*50 = 0 pixels of inner area. The export image then
  // comes out null, the set-up reports an error and throws bad_alloc.
  EXPECT_THROW(core.SetupNewArtwork(100, 100, [&core] { core.GetCanvas()->mSafeBoundary = 50; }, false),
               std::bad_alloc);
  ASSERT_EQ(1u, mReports.mSeen.size());
  EXPECT_EQ(UserReport::Kind::Error, mReports.mSeen[0].kind);
  EXPECT_EQ(QStringLiteral("mpQImageSave isNull!"), mReports.mSeen[0].text);
  EXPECT_FALSE(core.IsArtworkInitialized());
  // Fault: recording is not left locked by the failed set-up, so the
  // artwork the main window falls back to records its steps.
  EXPECT_TRUE(core.GetActions()->IsRecording());
  // A normal set-up afterwards must still work and accept a recorded step.
  core.SetupNewArtwork(800, 600, [] {}, false);
  EXPECT_TRUE(core.GetActions()->IsRecording());
  RecordOneStep();
}

TEST_F(NewArtwork, ThrowingNewCanvasFunctionLeavesNoHalfReset)
{
  PainterCore& core = *mCore;
  QSignalSpy resetsBegun(core.GetLayersModel(), &QAbstractItemModel::modelAboutToBeReset);
  QSignalSpy resetsEnded(core.GetLayersModel(), &QAbstractItemModel::modelReset);
  // The layers model gets exactly one begin and one end of reset even though the lambda throws, so
  // views are never left mid-reset.
  EXPECT_THROW(core.SetupNewArtwork(200, 100, [] { throw std::runtime_error("bad document"); }, false),
               std::runtime_error);
  EXPECT_EQ(1, resetsBegun.count());
  EXPECT_EQ(1, resetsEnded.count());
  EXPECT_FALSE(core.IsArtworkInitialized());
  EXPECT_TRUE(core.GetActions()->IsRecording());
  // An empty boost::function throws bad_function_call when called, so the set-up calls the
  // function it is given without checking it first.
  EXPECT_THROW(core.SetupNewArtwork(200, 100, boost::function<void()>(), false), boost::bad_function_call);
}

// Fault: steps of the old artwork that never reached the history are freed,
// not left to leak (LeakSanitizer watches).
TEST_F(NewArtwork, PendingStepsAreFreed)
{
  PainterCore& core = *mCore;
  // A pending stroke step is planted as if a stroke were still open on the old artwork.
  core.mPendingActionBitmap.reset(
    new ActionBrushStrokeBitmap(LayerAt(0)->GetId(), core.GetLayerManager(), core.mOldSnapPix.get()));
  core.SetupNewArtwork(640, 480, [] {}, false);
  EXPECT_FALSE(core.mPendingActionBitmap);
}

TEST_F(NewArtwork, PendingStepsGoWithTheCore)
{
  // A stroke step that counts its own end.
  struct CountedStep : ActionBrushStrokeBitmap
  {
    // Passes the counter's address through so the destructor can raise it. The counter must
    // outlive the step.
    CountedStep(int id, LayerManager* layers, P* snapshot, int* freed)
      : ActionBrushStrokeBitmap(id, layers, snapshot), mpFreed(freed)
    {
    }
    ~CountedStep() override { ++*mpFreed; }
    int* mpFreed;
  };
  int freed = 0;
  PainterCore& core = *mCore;
  core.mPendingActionBitmap.reset(
    new CountedStep(LayerAt(0)->GetId(), core.GetLayerManager(), core.mOldSnapPix.get(), &freed));
  ASSERT_EQ(freed, 0);
  // Resetting mpCore destroys the core, which must delete the pending step it owns.
  mCore.mpCore.reset();
  EXPECT_EQ(freed, 1) << "the core let its pending step go unfreed";
}
} // namespace

#include <atomic>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>
#include <QVariant>

#include <gtest/gtest.h>

#include "editable_stroke_rig.h"
#include "test_wait.h"
#include "image_qimage.h"
#include "layers_model.h"
#include "scalable_image.h"
#include "user_report_recorder.h"
#include "viewport.h"

// GUI paths that run while a re-render pass is under way. The worker is held
// at its first step, after it has cleared the layer and before it takes any
// lock again; the GUI path runs; then the worker paints on for some steps
// while the GUI thread waits without touching a lock. Nothing but the GUI
// path's own locking can then order its accesses against the worker's (the
// hold uses relaxed atomics, which order nothing), so under the thread
// sanitizer a path that reads or writes what the pass uses is reported.
namespace
{
struct Hold
{
  std::atomic<int> state{0};  // 0 not reached, 1 held, 2 released
  std::atomic<int> step{0};   // the last step the worker began

  void AtStep(int i)
  {
    step.store(i, std::memory_order_relaxed);
    int expected = 0;
    if (!state.compare_exchange_strong(expected, 1, std::memory_order_relaxed))
      return;
    QElapsedTimer timer;
    timer.start();
    while (state.load(std::memory_order_relaxed) != 2 && timer.elapsed() < kWaitLimitMs)
      QThread::yieldCurrentThread();
  }
  bool WaitHeld() { return WaitFor([this] { return state.load(std::memory_order_relaxed) == 1; }); }
  // Lets the worker go and waits until it has painted up to the given step
  // (or ended its pass early).
  bool ReleaseAndWaitForStep(int i, StrokeRepaintThread& thread)
  {
    state.store(2, std::memory_order_relaxed);
    return WaitFor([this, i, &thread] { return step.load(std::memory_order_relaxed) >= i || !thread.isRunning(); });
  }
  void Release() { state.store(2, std::memory_order_relaxed); }

  template <typename Condition>
  static bool WaitFor(Condition condition)
  {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
      if (timer.elapsed() > kWaitLimitMs)
        return false;
      QThread::yieldCurrentThread();
    }
    return true;
  }
};

class GuiDuringPass : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(mRig.Build());
    mRig.UseOneThreadPerTeam();
    mRig.PaintStroke(EditableStrokeRig::Zigzag(40, 9));
    mRig.Thread().mStepHook = [this](int step, bool) { mHold.AtStep(step); };
  }

  // Starts a pass of the stroke and waits until the worker is held in it.
  bool StartHeldPass()
  {
    mRig.Request(mRig.mpLayer);
    return mHold.WaitHeld();
  }
  // The worker paints on past the GUI path's accesses.
  bool PaintOn() { return mHold.ReleaseAndWaitForStep(kPaintedSteps, mRig.Thread()); }

  static constexpr int kPaintedSteps = 16;

  void TearDown() override
  {
    mHold.Release();
    EXPECT_TRUE(mRig.WaitIdle());
    mRig.Thread().mStepHook = nullptr;
  }

  UserReportRecorder mReports;
  EditableStrokeRig mRig;
  Hold mHold;
};

// Return on a placed picture during a pass: the picture goes into a layer
// once the pass is over, not while it composes.
TEST_F(GuiDuringPass, PlacingAPictureWaitsForThePass)
{
  PainterCore& core = *mRig.mCore;
  LayerManager* pLayers = core.GetLayerManager();
  QImage picture(64, 48, QImage::Format_ARGB32_Premultiplied);
  picture.fill(QColor(200, 40, 40, 255));
  core.ImportPicture(picture, QStringLiteral("red"));
  mRig.mCore.Tick();
  ASSERT_NE(nullptr, core.mpScalableImage);
  const int layersBefore = pLayers->GetLayersCount();

  ASSERT_TRUE(StartHeldPass());
  core.PlaceScalableImage();
  for (int i = 0; i < 3; ++i)
    mRig.mCore.Tick();
  EXPECT_EQ(layersBefore, pLayers->GetLayersCount()) << "placed during the pass";
  ASSERT_TRUE(PaintOn());
  ASSERT_TRUE(mRig.WaitIdle());
  mRig.mCore.Tick();
  EXPECT_EQ(nullptr, core.mpScalableImage);
  EXPECT_EQ(layersBefore + 1, pLayers->GetLayersCount());
  EXPECT_TRUE(mReports.mSeen.empty());
}

// The transform tool on a bitmap layer during a pass starts the move once
// the pass is over.
TEST_F(GuiDuringPass, StartingALayerMoveWaitsForThePass)
{
  PainterCore& core = *mRig.mCore;
  LayerManager* pLayers = core.GetLayerManager();
  int bitmap = -1;
  for (int i = 0; i < pLayers->GetLayersCount() && bitmap < 0; ++i)
    if (pLayers->GetLayerAt(i)->GetType() == LayerType::BITMAP)
      bitmap = i;
  ASSERT_GE(bitmap, 0);

  ASSERT_TRUE(StartHeldPass());
  pLayers->SetCurrentLayer(bitmap);
  core.StartMovingLayer();
  mRig.mCore.Tick();
  EXPECT_EQ(nullptr, core.mpScalableImage) << "moved during the pass";
  ASSERT_TRUE(PaintOn());
  ASSERT_TRUE(mRig.WaitIdle());
  mRig.mCore.Tick();
  EXPECT_NE(nullptr, core.mpScalableImage);
  core.CancelScalableImage_Process();
  EXPECT_EQ(nullptr, core.mpScalableImage);
}

// Ending a pan during a pass leaves the canvas image's damage to the pass;
// the next update after the pass still redraws the whole view.
TEST_F(GuiDuringPass, EndingAPanLeavesTheCanvasImageAlone)
{
  PainterCore& core = *mRig.mCore;
  core.StartMovingViewport();
  ASSERT_TRUE(StartHeldPass());
  core.EndMovingViewport();
  EXPECT_FALSE(core.GetViewport()->IsMoving());
  ASSERT_TRUE(PaintOn());
  ASSERT_TRUE(mRig.WaitIdle());
  mRig.mCore.Tick();
  EXPECT_FALSE(core.GetViewport()->IsMoving());
}

// The layer list asks for thumbnails whenever it repaints, also while the
// pass rewrites them.
TEST_F(GuiDuringPass, ThumbnailsAreReadFromAFinishedCopy)
{
  PainterCore& core = *mRig.mCore;
  std::unique_ptr<LayersModel> ownModel;
  LayersModel* pModel = core.GetLayersModel();
  if (!pModel) {
    ownModel = std::make_unique<LayersModel>(core.GetLayerManager(), core.GetActions());
    pModel = ownModel.get();
  }
  const int row = core.GetLayerManager()->FindLayerPosition(mRig.mpLayer->GetId());
  ASSERT_GE(row, 0);
  ASSERT_TRUE(StartHeldPass());
  const QVariant shown = pModel->data(pModel->index(row, LayersModel::COLUMN_THUMBNAIL), Qt::DisplayRole);
  EXPECT_TRUE(shown.isValid());
  ASSERT_TRUE(PaintOn());
  ASSERT_TRUE(mRig.WaitIdle());

  // Once the pass is over the copy is the thumbnail.
  EXPECT_EQ(ImageToNewQImage(mRig.mpLayer->GetThumbnail(), BoundingBox<int>()), mRig.mpLayer->GetThumbnailShown());
}
} // namespace

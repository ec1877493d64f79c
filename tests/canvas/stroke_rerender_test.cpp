/*
 * Drives a stroke repaint worker through an editable-stroke rig and checks both what it renders
 * and the order of its finish and progress notices. Most tests paint a stroke live, keep the
 * layer's pixels, overwrite them and ask for a re-render, expecting the same bytes back. Gate
 * objects, installed through the worker's step and ending hooks, hold the worker at a chosen
 * point. While it is held, the test sends more requests, stops it or swaps the artwork. Notices
 * come through queued connections and are recorded in order on the test thread, so they appear
 * only once events are processed.
 */
#include <atomic>
#include <ostream>
#include <tuple>
#include <utility>
#include <vector>

#include <QObject>
#include <QSemaphore>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "artwork_file.h"
#include "canvas.h"
#include "canvas_limits.h"
#include "editable_stroke_rig.h"
#include "image.h"
#include "palette.h"
#include "same_pixels.h"
#include "settings_sandbox.h"
#include "user_report_recorder.h"
#include "viewport.h"

namespace
{
using Path = std::vector<std::pair<int, int>>;
using P = ColorAucPremul;

// One finish notice as the tests compare it: the quality, whether an undo step is created, whether
// the pass was cut short to restart, and the layer id.
struct Finish
{
  bool hq;
  bool doCreate;
  bool restart;
  int layerId;
  // Compares all four fields, so EXPECT_EQ on a vector of notices checks their order and their
  // contents together.
  bool operator==(Finish const& o) const
  {
    return std::tie(hq, doCreate, restart, layerId) == std::tie(o.hq, o.doCreate, o.restart, o.layerId);
  }
};

// Lets gtest print a notice readably when a vector comparison fails.
std::ostream& operator<<(std::ostream& os, Finish const& f)
{
  return os << "(hq " << f.hq << ", create " << f.doCreate << ", restart " << f.restart << ", layer " << f.layerId
            << ")";
}

// Each point is 9 further right and swings 25 above or below 220 while drifting down by 1: i = 0
// gives (200, 195) and i = 1 gives (209, 246).
Path Zigzag(int count)
{
  Path path;
  for (int i = 0; i < count; ++i)
    path.emplace_back(200 + 9 * i, 220 + ((i % 2) ? 25 : -25) + i);
  return path;
}

// Blocks the worker once, where the hook first matches, until released.
struct Gate
{
  // Released by the worker to tell the test that it is held.
  QSemaphore reached;
  // Released by the test to let the held worker go on.
  QSemaphore go;
  // Makes only the first Pass block, so later matches of the hook run straight through.
  std::atomic<bool> used{false};

  void Pass()
  {
    // exchange returns the old value, so every call after the first returns at once, whatever step
    // it comes from.
    if (used.exchange(true))
      return;
    reached.release();
    // Waits only up to kWaitLimitMs, so a test that fails before Release holds the worker for at
    // most that long.
    go.tryAcquire(1, kWaitLimitMs);
  }
  // Returns false when the worker did not reach the gate within the limit; the tests turn that
  // into an ASSERT failure.
  bool WaitReached() { return reached.tryAcquire(1, kWaitLimitMs); }
  void Release() { go.release(); }
};

class ReRender : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(mRig.Build());
    // The connection is queued to mContext on the test thread, so the lambda appends on this
    // thread and mFinished is only touched here.
    QObject::connect(&mRig.Thread(), &PaintingThread::RepaintFinished, &mContext,
                     [this](bool hq, bool create, bool restart, int id) {
                       mFinished.push_back(Finish{hq, create, restart, id});
                     },
                     Qt::QueuedConnection);
    // Each progress notice keeps its step, maximum, layer id and quality, in the order sent.
    QObject::connect(&mRig.Thread(), &PaintingThread::Progress, &mContext,
                     [this](int i, int iMax, int id, bool hq) { mProgress.emplace_back(i, iMax, id, hq); },
                     Qt::QueuedConnection);
  }

  // Paints the stroke live and returns the layer's bytes.
  std::vector<P> PaintLive(LayerEditable* pLayer, Path const& path)
  {
    // Selecting the layer first makes the live stroke land on it.
    mRig.SelectLayer(pLayer);
    mRig.PaintStroke(path);
    // The copy is taken before any re-render, so it is the reference the later passes must match.
    return Pixels(*pLayer->GetImage());
  }

  // Overwrites every pixel with one value, so a re-render that leaves the layer alone fails the
  // pixel comparison.
  void Scramble(LayerEditable* pLayer) { pLayer->GetImage()->Fill(P(9, 9, 9, 9)); }

  SettingsSandbox mSettings;
  UserReportRecorder mReports;
  EditableStrokeRig mRig;
  QObject mContext;
  std::vector<Finish> mFinished;
  std::vector<std::tuple<int, int, int, bool>> mProgress;
};

// One live-stroke setup; name feeds SCOPED_TRACE so a failure shows which case it came from.
struct LiveCase
{
  char const* name;
  Path path;
  int followMode;  // -1 keeps the default
  bool fill;
};

TEST_F(ReRender, FullPassReproducesTheLiveStrokeAndRepeatsItself)
{
  const LiveCase cases[] = {
    {"three ticks", {{300, 300}, {310, 305}, {322, 311}}, -1, true},
    {"zigzag", Zigzag(14), -1, true},
    {"ribbon, lines", Zigzag(10), 2, false},
  };
  for (LiveCase const& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case builds its own rig, so brush settings changed for one case reach neither the next
    // case nor the fixture's rig.
    EditableStrokeRig rig;
    ASSERT_TRUE(rig.Build());
    BrushFlame* pFlame = rig.mCore->GetBrushFlame();
    if (c.followMode >= 0) {
      ParameterEnum* pMode = pFlame->mStrings.mParameters.GetEnum(StringsParameterIds::MOUSE_FOLLOW_MODE);
      pMode->mValue = c.followMode;
      // ProcessOnChange runs the parameter's change handling after the raw value has been written.
      pMode->ProcessOnChange();
    }
    ParameterBool* pFill = pFlame->mParameters.GetBool(BrushFlameParameterIds::DO_FILL);
    pFill->mValue = c.fill;
    pFill->ProcessOnChange();
    rig.PaintStroke(c.path);
    LayerEditable* pLayer = rig.mpLayer;
    const std::vector<P> live = Pixels(*pLayer->GetImage());
    // Guards the comparison: if the live stroke painted nothing, a layer left cleared would match
    // it trivially.
    ASSERT_NE(std::vector<P>(live.size(), P(0, 0, 0, 0)), live) << "the live stroke painted nothing";

    // Two passes on the same layer show that a pass leaves behind nothing that changes the next
    // one.
    for (int pass = 0; pass < 2; ++pass) {
      pLayer->GetImage()->Fill(P(9, 9, 9, 9));
      rig.Request(pLayer);
      ASSERT_TRUE(rig.WaitIdle());
      EXPECT_TRUE(SamePixels(*pLayer->GetImage(), live)) << "pass " << pass;
    }
    // The GUI thread's brush kept its own state.
    EXPECT_EQ(-1.0f, pFlame->GetFixedScale());
    EXPECT_TRUE(pFlame->mHighQuality);
  }
}

TEST(StrokeRepaintThread, PreviewIterationCountInSinglePrecision)
{
  // The table pins the preview count: 100 at one point, falling as points rise, reaching 1 at 100
  // points and staying at 1 at 150.
  const std::pair<int, int> cases[] = {{1, 100}, {2, 99}, {10, 91}, {56, 44}, {62, 38}, {99, 2}, {100, 1}, {150, 1}};
  for (auto const& c : cases)
    EXPECT_EQ(c.second, StrokeRepaintThread::PreviewIterations(c.first)) << c.first << " points";
}

TEST_F(ReRender, RequestOnAnIdleThreadRunsOneFullPass)
{
  const std::vector<P> live = PaintLive(mRig.mpLayer, Zigzag(8));
  Scramble(mRig.mpLayer);
  // The second argument set to true is what gives this pass the only notice with create set.
  mRig.Request(mRig.mpLayer, true);
  ASSERT_TRUE(mRig.WaitIdle());
  const int id = mRig.mpLayer->GetId();
  // Exactly one notice: full quality, with an undo step, not restarted.
  EXPECT_EQ((std::vector<Finish>{{true, true, false, id}}), mFinished);
  EXPECT_TRUE(SamePixels(*mRig.mpLayer->GetImage(), live));
  // Steps from 2, reported against n - 1, running on through the fade-out.
  const int n = static_cast<int>(mRig.mpLayer->GetEditorPath()->mPoints.size());
  ASSERT_FALSE(mProgress.empty());
  EXPECT_EQ(std::make_tuple(2, n - 1, id, true), mProgress.front());
  // For n = 8 the first report is (2, 7, id, true) and the last step is at least 7.
  EXPECT_GE(std::get<0>(mProgress.back()), n - 1);
}

TEST_F(ReRender, RequestsDuringAFullPassCutItShortAndAPreviewThenAFullPassFollow)
{
  const std::vector<P> live = PaintLive(mRig.mpLayer, Zigzag(16));
  const int id = mRig.mpLayer->GetId();
  Gate gate;
  // The hook sees every step together with its quality; only full-quality step 4 is gated, so a
  // preview pass never blocks here.
  mRig.Thread().mStepHook = [&gate](int step, bool hq) {
    if (hq && step == 4)
      gate.Pass();
  };
  mRig.Request(mRig.mpLayer);
  // From here the worker is held inside step 4 of the full pass.
  ASSERT_TRUE(gate.WaitReached());
  // Two requests while the full pass is held: the first asks to restart,
  // the second finds it asked and leaves it.
  mRig.Request(mRig.mpLayer);
  EXPECT_TRUE(mRig.Thread().mRestart);
  // After the first request, the next pass lined up is a preview rather than a full pass.
  EXPECT_FALSE(mRig.Thread().mHighQuality);
  mRig.Request(mRig.mpLayer);
  EXPECT_TRUE(mRig.Thread().mRestart);
  gate.Release();
  ASSERT_TRUE(mRig.WaitIdle());
  // The held full pass ends with restart set, a preview follows, and then a fresh full pass with
  // restart clear.
  EXPECT_EQ((std::vector<Finish>{{true, false, true, id}, {false, false, false, id}, {true, false, false, id}}),
            mFinished);
  // The pass cut short reported (-1, 1) once.
  int cutReports = 0;
  for (auto const& p : mProgress)
    cutReports += std::get<0>(p) == -1 && std::get<1>(p) == 1 && std::get<3>(p) ? 1 : 0;
  EXPECT_EQ(1, cutReports);
  // The last pass is a full one, so the layer ends up equal to the live stroke.
  EXPECT_TRUE(SamePixels(*mRig.mpLayer->GetImage(), live));
}

TEST_F(ReRender, RequestDuringAPreviewWaitsForIt)
{
  const std::vector<P> live = PaintLive(mRig.mpLayer, Zigzag(12));
  const int id = mRig.mpLayer->GetId();
  Gate full;
  Gate preview;
  // Uses two gates because each Gate blocks only once and both the full pass and the preview must
  // be held at step 3.
  mRig.Thread().mStepHook = [&full, &preview](int step, bool hq) {
    if (step == 3)
      hq ? full.Pass() : preview.Pass();
  };
  mRig.Request(mRig.mpLayer);
  ASSERT_TRUE(full.WaitReached());
  // This request cuts the held full pass short and lines up a preview.
  mRig.Request(mRig.mpLayer);
  full.Release();
  ASSERT_TRUE(preview.WaitReached());
  // This request arrives while the preview is held.
  mRig.Request(mRig.mpLayer);
  // A preview is never cut short.
  EXPECT_FALSE(mRig.Thread().mRestart);
  preview.Release();
  ASSERT_TRUE(mRig.WaitIdle());
  // Same notices as in the cut-short test: the request made during the preview adds one full pass
  // after it instead of cutting it.
  EXPECT_EQ((std::vector<Finish>{{true, false, true, id}, {false, false, false, id}, {true, false, false, id}}),
            mFinished);
  EXPECT_TRUE(SamePixels(*mRig.mpLayer->GetImage(), live));
}

TEST_F(ReRender, StopEndsAPassAndTheNextRequestStartsAgain)
{
  const std::vector<P> live = PaintLive(mRig.mpLayer, Zigzag(10));
  const int id = mRig.mpLayer->GetId();
  StrokeRepaintThread& thread = mRig.Thread();
  // On an idle thread Stop returns at once and leaves the flag for Start.
  thread.Stop();
  // On an idle thread, Stop only sets the flag.
  EXPECT_TRUE(thread.mStop);

  Gate gate;
  thread.mStepHook = [&gate](int step, bool) {
    if (step == 3)
      gate.Pass();
  };
  mRig.Request(mRig.mpLayer);
  ASSERT_TRUE(gate.WaitReached());
  // Starting the pass cleared the flag left by the earlier Stop.
  EXPECT_FALSE(thread.mStop);
  {
    // Set before the worker's next check, so the stop lands in this pass.
    QMutexLocker lock(&thread.mMutex);
    thread.mStop = true;
  }
  // The gate is released before Stop; otherwise Stop would wait on a worker still held at the gate
  // until its time limit.
  gate.Release();
  thread.Stop();
  EXPECT_FALSE(thread.IsRunning());
  // Checks both the thread's own running flag and the QThread state, so the worker has really
  // returned.
  EXPECT_FALSE(thread.isRunning());
  ASSERT_TRUE(mRig.WaitIdle());
  // The stopped pass still reports, with restart set, and no further pass follows it.
  EXPECT_EQ((std::vector<Finish>{{true, false, true, id}}), mFinished);

  // With mStop cleared on start, this request renders a full pass again, with restart clear.
  mRig.Request(mRig.mpLayer);
  ASSERT_TRUE(mRig.WaitIdle());
  EXPECT_EQ((std::vector<Finish>{{true, false, true, id}, {true, false, false, id}}), mFinished);
  EXPECT_TRUE(SamePixels(*mRig.mpLayer->GetImage(), live));
}

TEST_F(ReRender, RequestWhileTheThreadWindsDownIsServed)
{
  const std::vector<P> live = PaintLive(mRig.mpLayer, Zigzag(8));
  const int id = mRig.mpLayer->GetId();
  Gate gate;
  // The ending hook runs after the last pass has decided to end but before the worker returns.
  mRig.Thread().mEndingHook = [&gate] { gate.Pass(); };
  mRig.Request(mRig.mpLayer);
  // The last pass has decided to end; the worker has not returned.
  ASSERT_TRUE(gate.WaitReached());
  EXPECT_FALSE(mRig.Thread().IsRunning());
  Scramble(mRig.mpLayer);
  mRig.Request(mRig.mpLayer);
  // A request made in this window marks the thread running again rather than being lost.
  EXPECT_TRUE(mRig.Thread().IsRunning());
  gate.Release();
  ASSERT_TRUE(mRig.WaitIdle());
  // Two full notices, neither restarted: the request made during the wind-down got a pass of its
  // own.
  EXPECT_EQ((std::vector<Finish>{{true, false, false, id}, {true, false, false, id}}), mFinished);
  // The layer was scrambled after the first pass, so matching here shows the second pass ran.
  EXPECT_TRUE(SamePixels(*mRig.mpLayer->GetImage(), live));
}

TEST_F(ReRender, RequestForAnotherLayerWaitsUntilTheThreadIsIdle)
{
  // Paints the other layer first, so the fixture's layer is current when the gated pass starts.
  const std::vector<P> liveOther = PaintLive(mRig.mpOther, {{420, 200}, {430, 230}, {445, 250}, {460, 262}});
  const std::vector<P> live = PaintLive(mRig.mpLayer, Zigzag(10));
  LayerManager* pLayers = mRig.mCore->GetLayerManager();
  Gate gate;
  mRig.Thread().mStepHook = [&gate](int step, bool) {
    if (step == 3)
      gate.Pass();
  };
  // Scrambling the other layer means only a real deferred pass can restore it.
  Scramble(mRig.mpOther);
  mRig.Request(mRig.mpLayer);
  ASSERT_TRUE(gate.WaitReached());
  mRig.Request(mRig.mpOther);
  // The running pass keeps its layer, and the current layer stays.
  EXPECT_EQ(mRig.mpLayer, pLayers->GetCurrentLayer());
  EXPECT_EQ(mRig.mpLayer->GetId(), mRig.Thread().mLayerId);
  // A request for another layer is held back instead of cutting the running pass.
  EXPECT_FALSE(mRig.Thread().mRestart);
  gate.Release();
  // Waits twice, once per pass, because the held-back pass starts only after the first one ends.
  for (int i = 0; i < 2; ++i)
    ASSERT_TRUE(mRig.WaitIdle());
  EXPECT_TRUE(mRig.Thread().mDeferred.empty());
  EXPECT_EQ((std::vector<Finish>{{true, false, false, mRig.mpLayer->GetId()},
                                 {true, false, false, mRig.mpOther->GetId()}}),
            mFinished);
  // Serving the held-back request makes its layer current.
  EXPECT_EQ(mRig.mpOther, pLayers->GetCurrentLayer());
  EXPECT_TRUE(SamePixels(*mRig.mpLayer->GetImage(), live));
  EXPECT_TRUE(SamePixels(*mRig.mpOther->GetImage(), liveOther));
}

// Edits of two other layers' strokes while a third re-renders are all served,
// in the order their layers were asked for, each with its newest stroke.
TEST_F(ReRender, RequestsForSeveralOtherLayersAreAllServedInOrder)
{
  LayerEditable* pA = mRig.mpLayer;
  LayerEditable* pB = mRig.mpOther;
  LayerEditable* pC = mRig.mCore->GetLayerManager()->AddNewEditableLayer();
  PaintLive(pA, Zigzag(10));
  PaintLive(pB, {{420, 200}, {430, 230}, {445, 250}, {460, 262}});
  PaintLive(pC, {{150, 400}, {170, 380}, {200, 390}, {230, 370}});
  // Moves every point and rebuilds the curve, so the shifted stroke renders differently.
  auto shift = [](LayerEditable* pLayer, float dx) {
    EditorPath* pStroke = pLayer->GetEditorPath();
    for (EditorPoint& p : pStroke->mPoints)
      p.x += dx;
    pStroke->RebuildCurve();
  };
  Gate gate;
  mRig.Thread().mStepHook = [&gate](int step, bool) {
    if (step == 3)
      gate.Pass();
  };
  mRig.Request(pA);
  ASSERT_TRUE(gate.WaitReached());
  shift(pB, 30.0f);
  mRig.Request(pB);
  shift(pC, -40.0f);
  mRig.Request(pC);
  // A newer edit of B replaces its request and keeps its turn.
  shift(pB, 25.0f);
  // B's second shift totals 55, so B must be served with the newer stroke and keep its place ahead
  // of C.
  mRig.Request(pB);
  gate.Release();
  // Waits up to six times until three notices have arrived, then once more so the last pass has
  // ended before the checks.
  for (int i = 0; i < 6 && mFinished.size() < 3; ++i)
    ASSERT_TRUE(mRig.WaitIdle());
  ASSERT_TRUE(mRig.WaitIdle());
  EXPECT_TRUE(mRig.Thread().mDeferred.empty());
  EXPECT_EQ((std::vector<Finish>{{true, false, false, pA->GetId()},
                                 {true, false, false, pB->GetId()},
                                 {true, false, false, pC->GetId()}}),
            mFinished);

  // A fresh re-render of each layer must match what was served, which holds only if each held-back
  // pass used that layer's latest stroke.
  for (LayerEditable* pLayer : {pA, pB, pC}) {
    const std::vector<P> served = Pixels(*pLayer->GetImage());
    Scramble(pLayer);
    mRig.Request(pLayer);
    ASSERT_TRUE(mRig.WaitIdle());
    EXPECT_TRUE(SamePixels(*pLayer->GetImage(), served)) << "layer " << pLayer->GetId();
  }
}

// A request held back for another layer goes with the artwork: the new stack
// numbers its layers from 0 again, so a stale request would re-render a
// stranger with the old layer's stroke.
TEST_F(ReRender, HeldBackRequestsGoWithTheArtwork)
{
  PaintLive(mRig.mpOther, {{420, 200}, {430, 230}, {445, 250}, {460, 262}});
  PaintLive(mRig.mpLayer, Zigzag(10));
  const int otherId = mRig.mpOther->GetId();
  Gate gate;
  mRig.Thread().mStepHook = [&gate](int step, bool) {
    if (step == 3)
      gate.Pass();
  };
  mRig.Request(mRig.mpLayer);
  ASSERT_TRUE(gate.WaitReached());
  mRig.Request(mRig.mpOther);
  // Exactly one held-back request exists before the artwork is replaced.
  ASSERT_EQ(1u, mRig.Thread().mDeferred.size());
  gate.Release();
  // Stops the pass; its finish notice still waits in the queue.
  mRig.mCore->SetupNewArtwork(64, 48, [] {}, false);
  // Replacing the artwork empties the held-back list.
  EXPECT_TRUE(mRig.Thread().mDeferred.empty());
  // Drops the earlier notices so only the ones delivered from here on are checked.
  mFinished.clear();
  QCoreApplication::processEvents();
  ASSERT_TRUE(mRig.WaitIdle());
  QCoreApplication::processEvents();
  // No notice may name the old other layer's id, which a layer of the new stack could now carry.
  for (Finish const& f : mFinished)
    EXPECT_NE(otherId, f.layerId) << "a request of the old artwork was served";
}

// The start of a pass marks and measures the layer it renders, even when
// another layer has become current before the notice arrives.
TEST_F(ReRender, StartNoticeFollowsThePassLayerNotTheCurrentOne)
{
  PainterCore& core = *mRig.mCore;
  LayerEditable* pA = mRig.mpLayer;
  LayerEditable* pB = mRig.mpOther;
  PaintLive(pB, {{420, 200}, {430, 230}, {445, 250}, {460, 262}});
  PaintLive(pA, Zigzag(12));
  const int nA = static_cast<int>(pA->GetEditorPath()->mPoints.size());
  // The two counts must differ so the recorded maximum shows whose stroke it was taken from.
  ASSERT_NE(nA, static_cast<int>(pB->GetEditorPath()->mPoints.size()));
  core.GetBrushFlame()->mParameters.GetBool(BrushFlameParameterIds::DO_FILL_POLYGONS)->mValue = true;
  const int polygons = core.GetBrushFlame()->GetPolygonsCountCurrent(-1);
  std::vector<int> maxima;
  // Records every maximum that a start notice sets.
  core.mHooks.progressSetMaximum = [&maxima](int m) { maxima.push_back(m); };
  // An empty progress start keeps any dialog from blocking the test.
  core.mHooks.progressStart = [](QString const&) {};

  Gate gate;
  mRig.Thread().mStepHook = [&gate](int step, bool) {
    if (step == 3)
      gate.Pass();
  };
  mRig.Request(pA);
  ASSERT_TRUE(gate.WaitReached());
  // The notice of the start waits in the queue; B becomes current first.
  core.GetLayerManager()->SetCurrentLayer(core.GetLayerManager()->FindLayerPosition(pB->GetId()));
  // Delivers the queued start notice now that B is current.
  QCoreApplication::processEvents();
  EXPECT_TRUE(pA->mHighQuality);
  EXPECT_FALSE(pB->mHighQuality);
  // A single maximum taken from A's points: with 12 points and 3 polygons that would be (12 - 2) *
  // 3 = 30.
  EXPECT_EQ(std::vector<int>{(nA - 2) * polygons}, maxima);
  gate.Release();
  ASSERT_TRUE(mRig.WaitIdle());
}

// A stroke far out at the largest view scale re-renders: its pointer
// positions saturate instead of overflowing int.
TEST_F(ReRender, StrokeAtTheLoadBoundsReRenders)
{
  PaintLive(mRig.mpLayer, Zigzag(6));
  EditorPath* pStroke = mRig.mpLayer->GetEditorPath();
  // Twice the largest canvas side, the reader's bound.
  const float far = static_cast<float>(2 * kMaxCanvasPixels);
  // The largest view scale, combined with the far-out points below, gives the largest pointer
  // positions.
  pStroke->mViewportScale = Viewport::kScaleMax;
  for (std::size_t i = 0; i < pStroke->mPoints.size(); ++i) {
    // Signs alternate, so consecutive points lie far apart on opposite sides of the canvas.
    pStroke->mPoints[i].x = (i % 2) ? far : -far;
    pStroke->mPoints[i].y = (i % 3) ? -far : far;
  }
  pStroke->RebuildCurve();
  mRig.Request(mRig.mpLayer);
  ASSERT_TRUE(mRig.WaitIdle());
  ASSERT_EQ(1u, mFinished.size());
  // The single notice is a full pass that ran to its end, not cut short.
  EXPECT_EQ((Finish{true, false, false, mRig.mpLayer->GetId()}), mFinished[0]);
}

TEST_F(ReRender, StrokeWithoutPointsClearsTheLayerAtOnceAndABitmapLayerIsLeftAlone)
{
  PaintLive(mRig.mpLayer, Zigzag(6));
  EditorPath empty(nullptr);
  mRig.Thread().RepaintPath(true, &empty, mRig.mpLayer->GetId(), true);
  // No worker was started: an empty stroke clears the layer on the calling thread.
  EXPECT_FALSE(mRig.Thread().isRunning());
  EXPECT_TRUE(SamePixels(*mRig.mpLayer->GetImage(),
                         std::vector<P>(static_cast<std::size_t>(mRig.mpLayer->GetImage()->GetPixelsCount()),
                                        P(0, 0, 0, 0))));

  LayerManager* pLayers = mRig.mCore->GetLayerManager();
  Layer* pBitmap = nullptr;
  // Finds the first bitmap layer in the stack.
  for (int i = 0; i < pLayers->GetLayersCount() && !pBitmap; ++i)
    if (pLayers->GetLayerAt(i)->GetType() == LayerType::BITMAP)
      pBitmap = pLayers->GetLayerAt(i);
  ASSERT_NE(nullptr, pBitmap);
  auto* pBitmapLayer = dynamic_cast<LayerBitmap*>(pBitmap);
  const std::vector<P> before = Pixels(*pBitmapLayer->GetImage());
  PaintLive(mRig.mpLayer, Zigzag(6));
  // Aims a real stroke at the bitmap layer's id.
  mRig.Thread().RepaintPath(true, mRig.mpLayer->GetEditorPath(), pBitmap->GetId(), true);
  ASSERT_TRUE(mRig.WaitIdle());
  // A finish notice, with create set, is still sent for the bitmap layer.
  EXPECT_EQ((std::vector<Finish>{{true, true, false, pBitmap->GetId()}}), mFinished);
  // The bitmap's pixels are left unchanged.
  EXPECT_TRUE(SamePixels(*pBitmapLayer->GetImage(), before));
}

TEST_F(ReRender, RepaintingEveryEditableLayerClosesItsProgressDialog)
{
  PainterCore& core = *mRig.mCore;
  LayerEditable* pThird = core.GetLayerManager()->AddNewEditableLayer();
  std::vector<std::pair<LayerEditable*, std::vector<P>>> layers;
  layers.emplace_back(mRig.mpLayer, PaintLive(mRig.mpLayer, Zigzag(7)));
  layers.emplace_back(mRig.mpOther, PaintLive(mRig.mpOther, {{400, 150}, {420, 170}, {436, 200}}));
  layers.emplace_back(pThird, PaintLive(pThird, {{150, 400}, {170, 380}, {200, 390}, {230, 370}}));
  // Scrambles every layer, so each one must actually be re-rendered.
  for (auto& l : layers)
    Scramble(l.first);

  int maximum = -1;
  int increments = 0;
  bool shown = false;
  bool closed = false;
  core.mHooks.progressSetMaximum = [&maximum](int m) { maximum = m; };
  core.mHooks.progressIncrement = [&increments](int steps) { increments += steps; };
  core.mHooks.progressClose = [&closed] { closed = true; };
  // Modal, as the dialog is: returns once it is closed.
  core.mHooks.progressStart = [&shown, &closed](QString const& text) {
    EXPECT_EQ(QStringLiteral("Rendering vector layers..."), text);
    shown = true;
    QElapsedTimer timer;
    timer.start();
    // Processes events in 5 ms slices, so queued notices are delivered and can close the dialog
    // while this hook is still running.
    while (!closed && timer.elapsed() < kWaitLimitMs)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  };
  // Returns only after progressStart has returned, so the flags below are final.
  core.RepaintAllEditableLayers();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(closed);
  // One step per editable layer, three in all.
  EXPECT_EQ(3, maximum);
  EXPECT_EQ(3, increments);
  ASSERT_TRUE(mRig.WaitIdle());
  // The first layer is current again after everything has been repainted.
  EXPECT_EQ(0, core.GetLayerManager()->GetCurrentLayerPosition());
  for (auto& l : layers) {
    EXPECT_FALSE(l.first->mRepaintPending);
    EXPECT_TRUE(SamePixels(*l.first->GetImage(), l.second)) << "layer " << l.first->GetId();
  }
  // No undo steps from a repaint of everything.
  for (Finish const& f : mFinished)
    EXPECT_FALSE(f.doCreate);
}

TEST_F(ReRender, RepaintingEveryLayerWithoutStrokesNeverShowsTheDialog)
{
  PainterCore& core = *mRig.mCore;
  bool shown = false;
  bool closed = false;
  core.mHooks.progressStart = [&shown](QString const&) { shown = true; };
  core.mHooks.progressClose = [&closed] { closed = true; };
  core.RepaintAllEditableLayers();
  EXPECT_FALSE(shown);
  // Even with nothing to repaint, the close hook still runs.
  EXPECT_TRUE(closed);
  EXPECT_EQ(0, core.GetLayerManager()->GetCurrentLayerPosition());
}
// A stroke saved in a document and opened again re-renders to the raster
// that was saved with it: everything the replay reads comes back.
TEST_F(ReRender, ReopenedStrokeReRendersToTheSavedRaster)
{
  const std::vector<P> live = PaintLive(mRig.mpLayer, Zigzag(12));
  PainterCore& core = *mRig.mCore;
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("stroke.bva"));
  // Saves the document with the image that includes the safe boundary.
  ASSERT_TRUE(ArtworkFile(&core).Save(path, core.GetQImageSaveWithSafeBoundary()));

  EditableStrokeRig reopened;
  ASSERT_TRUE(reopened.Build());
  PainterCore& other = *reopened.mCore;
  ArtworkFile file(&other);
  QSize size;
  int layerCount = 0;
  int safeBoundary = 0;
  ASSERT_TRUE(file.ReadInfo(path, size, layerCount, safeBoundary));
  bool loaded = false;
  // The load runs inside the new-artwork setup, after the safe boundary is set and before the
  // layers are read.
  other.SetupNewArtwork(size.width(), size.height(), [&] {
    other.GetCanvas()->mSafeBoundary = safeBoundary;
    loaded = file.Load(path);
  }, false);
  ASSERT_TRUE(loaded);

  LayerManager* pLayers = other.GetLayerManager();
  // The reopened layer is found at the same stack position as the original one.
  const int position = core.GetLayerManager()->FindLayerPosition(mRig.mpLayer->GetId());
  ASSERT_LT(position, pLayers->GetLayersCount());
  auto* pLayer = dynamic_cast<LayerEditable*>(pLayers->GetLayerAt(position));
  ASSERT_NE(nullptr, pLayer);
  // The saved raster must come back first; otherwise the re-render check below proves nothing.
  ASSERT_TRUE(SamePixels(*pLayer->GetImage(), live)) << "the saved raster did not come back";

  reopened.SelectLayer(pLayer);
  // Scrambling the layer leaves the reloaded stroke as the only source for the re-render.
  Scramble(pLayer);
  reopened.Request(pLayer);
  ASSERT_TRUE(reopened.WaitIdle());
  EXPECT_TRUE(SamePixels(*pLayer->GetImage(), live));
}
// A new artwork takes the layers away: the point editor lets go of the
// stroke it was editing before they go, so nothing reads a freed stroke
// when it is handed the next one.
TEST_F(ReRender, NewArtworkTakesTheStrokeAwayFromThePointEditor)
{
  PainterCore& core = *mRig.mCore;
  // The editor starts out holding the layer's stroke.
  ASSERT_EQ(mRig.mpLayer->GetEditorPath(), core.GetEditor()->GetPath());
  core.SetupNewArtwork(320, 240, [] {}, false);
  // After the new artwork, the editor holds neither the stroke nor its box.
  EXPECT_EQ(nullptr, core.GetEditor()->GetPath());
  EXPECT_EQ(nullptr, core.GetEditor()->GetPathBox());
}
} // namespace

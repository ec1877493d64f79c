/*
 * Tests how pointer moves, a press and ticks of a headless painter core turn brush strokes into
 * undo steps and layer pixels. For bitmap strokes, Press builds a pending ActionBrushStrokeBitmap
 * against the core's old snapshot buffer and starts the brush. MoveAndTick posts one move into the
 * mouse-move slot and runs one tick. The step reaches the history only on the tick after the brush
 * stops. Other tests call the flame brush's mix function directly, and VectorStroke records
 * pointer input into an editable layer's path, so each test first ticks a move to give the pointer
 * a position.
 */
#include <cstring>
#include <stdexcept>
#include <vector>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "action_brush_stroke_bitmap.h"
#include "actions.h"
#include "brush_flame.h"
#include "brush_manager.h"
#include "canvas.h"
#include "editor.h"
#include "headless_core.h"
#include "image_one_frame.h"
#include "layer_bitmap.h"
#include "layer_editable.h"
#include "layer_manager.h"
#include "same_pixels.h"
#include "settings_sandbox.h"
#include "user_report_recorder.h"
#include "viewport.h"

namespace
{
using Box = BoundingBox<int>;
using P = ColorAucPremul;

// True when the core's old-snapshot buffer equals the image byte for byte, over pixel count times
// the size of one premultiplied colour. After a step is stored the snapshot must match the layer
// again, so the next stroke diffs against the right pixels.
bool SnapshotHolds(PainterCore& core, Image const& image)
{
  return std::memcmp(core.mOldSnapPix.get(), image.GetPixels(),
                     static_cast<std::size_t>(image.GetPixelsCount()) * sizeof(P)) == 0;
}

class Stroke : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(mCore.BuildSettled());
  }

  // Null when the current layer is not a bitmap layer, because of the dynamic_cast.
  LayerBitmap* Current() { return dynamic_cast<LayerBitmap*>(mCore->GetLayerManager()->GetCurrentLayer()); }

  // What the press does for a bitmap stroke: the brush starts and the undo
  // step waits for the stroke's end.
  void Press(int layerId)
  {
    PainterCore& core = *mCore;
    // reset replaces any pending step. The new step gets the snapshot as it stands before any
    // drawing, which is the base its difference is taken from.
    core.mPendingActionBitmap.reset(
      new ActionBrushStrokeBitmap(layerId, core.GetLayerManager(), core.mOldSnapPix.get()));
    // The held-button state is set directly instead of going through a posted press event.
    core.mMouseGui.button_pressed = 1;
    // An ASSERT failing in this void helper only returns from Press; the calling test goes on.
    ASSERT_TRUE(core.GetBrushManager()->StartDrawing());
  }

  void MoveAndTick(float x, float y)
  {
    PainterCore& core = *mCore;
    // x and y are captured by value, so the posted function stays valid after this helper returns.
    // It runs only when the tick reaches the move slot, and the casts drop the fractions toward
    // zero.
    core.mEvents.mouseMove.Set([&core, x, y] { core.OnMouseMove(static_cast<int>(x), static_cast<int>(y)); });
    mCore.Tick();
  }

  // Members are built in declaration order and destroyed in reverse, so the settings sandbox and
  // the report recorder exist before the core is built and outlive it.
  SettingsSandbox mSettings;
  UserReportRecorder mReports;
  HeadlessCore mCore;
};

TEST_F(Stroke, BitmapStrokeIsOneUndoStepRecordedWhenTheBrushStops)
{
  PainterCore& core = *mCore;
  core.GetBrushManager()->SelectBrush(BrushId::SIMPLE);
  LayerBitmap* pLayer = Current();
  const std::vector<P> before = Pixels(*pLayer->GetImage());
  QSignalSpy changed(&core, &PainterCore::LayerChanged);

  // The first move puts the pointer at (400, 300) before the press, so the stroke starts there.
  MoveAndTick(400.0f, 300.0f);
  Press(pLayer->GetId());
  // Twelve moves with y = 300 + (x - 400) / 2, from (410, 305) to (520, 360); x = 460 gives y =
  // 330.
  for (int x = 410; x <= 520; x += 10)
    MoveAndTick(static_cast<float>(x), 300.0f + static_cast<float>(x - 400) / 2.0f);
  // While the brush still draws, the step stays pending and the history stays empty.
  EXPECT_TRUE(core.mPendingActionBitmap);
  EXPECT_EQ(0, core.GetActions()->GetCount());
  // Each drawing tick reports the layer.
  ASSERT_GT(changed.count(), 0);
  // The signal's single argument is the id of the changed layer.
  EXPECT_EQ(pLayer->GetId(), changed.last().at(0).toInt());

  // FinishDrawing ends the brush and the button goes up. The one tick after that moves the pending
  // step into the history.
  core.GetBrushManager()->FinishDrawing();
  core.mMouseGui.button_pressed = 0;
  mCore.Tick();
  EXPECT_FALSE(core.mPendingActionBitmap);
  ASSERT_EQ(1, core.GetActions()->GetCount());
  auto* pStep = dynamic_cast<ActionBrushStrokeBitmap*>(core.GetActions()->GetAction(0));
  ASSERT_NE(nullptr, pStep);
  EXPECT_EQ(pLayer->GetId(), pStep->mLayerId);
  EXPECT_FALSE(pStep->ChangedNothing());
  // The stroke lies where the pointer went: widget (410..520, 305..360) is
  // canvas (368..478, 291..346) with the offset (42, 14).
  EXPECT_LE(pStep->mBBox.minX, 368);
  EXPECT_GE(pStep->mBBox.maxX, 478);
  EXPECT_LE(pStep->mBBox.minY, 291);
  EXPECT_GE(pStep->mBBox.maxY, 346);
  // Once recorded, the snapshot buffer holds the stroked pixels.
  EXPECT_TRUE(SnapshotHolds(core, *pLayer->GetImage()));
  const std::vector<P> after = Pixels(*pLayer->GetImage());
  ASSERT_NE(before, after);
  // The canvas shows the stroke at a sample of the pointer path: widget
  // (460, 330) is canvas (418, 316).
  EXPECT_NE(P(0, 0, 0, 255), core.GetCanvas()->GetImage()->GetPixel(418, 316));

  // Undo restores every byte; redo puts the stroke back.
  core.Undo();
  // A tick follows each Undo and Redo before the pixels are checked.
  mCore.Tick();
  EXPECT_EQ(before, Pixels(*pLayer->GetImage()));
  EXPECT_EQ(P(0, 0, 0, 255), core.GetCanvas()->GetImage()->GetPixel(418, 316));
  core.Redo();
  mCore.Tick();
  EXPECT_EQ(after, Pixels(*pLayer->GetImage()));
}

// Fault: a step that cannot be completed clears the history, says so once,
// and the tick goes on.
TEST_F(Stroke, StepThatCannotBeCompletedClearsTheHistoryOnce)
{
  PainterCore& core = *mCore;
  core.GetBrushManager()->SelectBrush(BrushId::SIMPLE);
  LayerBitmap* pLayer = Current();
  // A plain stroke first, so there is a recorded step that the failure must clear.
  MoveAndTick(400.0f, 300.0f);
  Press(pLayer->GetId());
  MoveAndTick(450.0f, 320.0f);
  // Here only FinishDrawing ends the stroke; the button stays set.
  core.GetBrushManager()->FinishDrawing();
  mCore.Tick();
  ASSERT_EQ(1, core.GetActions()->GetCount());

  // A step whose layer is gone cannot store its difference.
  QSignalSpy ends(&core, &PainterCore::MainLoopEnd);
  // No layer with this id exists.
  Press(12345);
  MoveAndTick(470.0f, 340.0f);
  core.GetBrushManager()->FinishDrawing();
  mCore.Tick();
  // Both ticks reach their end signal although the step failed inside the second.
  EXPECT_EQ(2, ends.count());
  EXPECT_FALSE(core.mPendingActionBitmap);
  EXPECT_EQ(0, core.GetActions()->GetCount());
  // One report for the failure.
  ASSERT_EQ(1u, mReports.mSeen.size());
  EXPECT_TRUE(mReports.mSeen[0].text.startsWith(
    QStringLiteral("Your last change could not be recorded, so the undo history was cleared.")));
  // The snapshot is still brought up to the layer after the history is cleared.
  EXPECT_TRUE(SnapshotHolds(core, *pLayer->GetImage()));
  // A further tick does not repeat the report.
  mCore.Tick();
  EXPECT_EQ(1u, mReports.mSeen.size());
}

// The flame brush still draws while it fades out: the step waits.
TEST_F(Stroke, FlameStrokeStepWaitsForTheFadeOut)
{
  // No brush is selected here; the loop below watches the flame brush's drawing state.
  PainterCore& core = *mCore;
  LayerBitmap* pLayer = Current();
  MoveAndTick(400.0f, 300.0f);
  Press(pLayer->GetId());
  // Six moves of (15, 9) each, ending at (490, 354).
  for (int i = 1; i <= 6; ++i)
    MoveAndTick(400.0f + 15.0f * static_cast<float>(i), 300.0f + 9.0f * static_cast<float>(i));
  core.GetBrushManager()->FinishDrawing();
  int ticks = 0;
  // The bound of 1000 ticks makes a brush that never stops fail instead of hang. The history must
  // stay empty on every tick of the fade.
  while (core.GetBrushFlame()->IsDrawing() && ticks < 1000) {
    EXPECT_EQ(0, core.GetActions()->GetCount());
    mCore.Tick();
    ++ticks;
  }
  ASSERT_LT(ticks, 1000);
  // More than one tick shows the fade spans several ticks.
  EXPECT_GT(ticks, 1);
  // The step is stored on the tick after IsDrawing turns false.
  mCore.Tick();
  ASSERT_EQ(1, core.GetActions()->GetCount());
  EXPECT_TRUE(SnapshotHolds(core, *pLayer->GetImage()));
}

// The mix function of the flame brush: the hit buffer onto the current
// layer, composed into the canvas, the box in the layer manager and the
// pending step.
TEST_F(Stroke, MixFunctionDrawsComposesAndExtendsThePendingStep)
{
  PainterCore& core = *mCore;
  LayerBitmap* pLayer = Current();
  ImageOneFrame* pHits = core.GetImageOneFrame();
  // The hit buffer is set up by hand, in full white at intensity 1.
  pHits->SetMode(2);
  pHits->mColor[0] = 255;
  pHits->mColor[1] = 255;
  pHits->mColor[2] = 255;
  pHits->mIntensity = 1;
  // Enough hits to cover the pixels whole.
  pHits->AddHit(100, 200, 1 << 30);
  pHits->AddHit(101, 200, 1 << 30);
  core.mPendingActionBitmap.reset(
    new ActionBrushStrokeBitmap(pLayer->GetId(), core.GetLayerManager(), core.mOldSnapPix.get()));

  // The two hits cover x 100..101 on row 200. Grown by 10 on each side this gives minX 90, minY
  // 190, maxX 111, maxY 210.
  const Box box = core.MixImageOneFrame(pHits, ImageOneFrameMixMode::NORMAL, true);
  // The touched pixels grown by 10.
  EXPECT_EQ(Box(90, 190, 111, 210), box);
  // The same box is reported to the layer manager as dirty and is added to the pending step.
  EXPECT_EQ(box, core.GetLayerManager()->GetDirtyBox());
  EXPECT_EQ(box, core.mPendingActionBitmap->mBBox);
  EXPECT_EQ(P(255, 255, 255, 255), pLayer->GetImage()->GetPixel(100, 200));
  EXPECT_EQ(P(255, 255, 255, 255), core.GetCanvas()->GetImage()->GetPixel(100, 200));
  // Only the listed pixels are composed.
  EXPECT_EQ(P(0, 0, 0, 255), core.GetCanvas()->GetImage()->GetPixel(102, 200));
  // Emptied for the next pass.
  EXPECT_EQ(1, pHits->GetLength());
}

TEST_F(Stroke, MixFunctionWithoutACurrentLayerLeavesTheHitBufferAlone)
{
  PainterCore& core = *mCore;
  // With the layers cleared there is no current layer to draw on.
  core.GetLayerManager()->Clear();
  ImageOneFrame* pHits = core.GetImageOneFrame();
  pHits->SetMode(2);
  pHits->AddHit(100, 200, 1000);
  // The length before the call, compared afterwards to show no hit was consumed.
  const int length = pHits->GetLength();
  // The result is an empty box.
  EXPECT_TRUE(core.MixImageOneFrame(pHits, ImageOneFrameMixMode::NORMAL, true).IsEmpty());
  EXPECT_EQ(length, pHits->GetLength());
}

class VectorStroke : public Stroke
{
protected:
  void SetUp() override
  {
    Stroke::SetUp();
    PainterCore& core = *mCore;
    // An editable layer is added, and the editor is pointed at its path.
    mpLayer = core.GetLayerManager()->AddNewEditableLayer();
    core.GetEditor()->SetPath(mpLayer->GetEditorPath(), nullptr, nullptr);
    // Every pressure read during these tests gives 0.25.
    core.mHooks.tabletPressure = [] { return 0.25f; };
    // Two ticks of pointer history before the press.
    MoveAndTick(100.0f, 80.0f);
    MoveAndTick(110.0f, 90.0f);
    // The press is set directly and the brush is started.
    core.mMouseGui.button_pressed = 1;
    ASSERT_TRUE(core.GetBrushManager()->StartDrawing());
    // Posted but not run: each test's first Tick runs this move to (130, 100).
    core.mEvents.mouseMove.Set([&core] { core.OnMouseMove(130, 100); });
  }

  LayerEditable* mpLayer = nullptr;
};

TEST_F(VectorStroke, FirstTickStoresTheStartStateAndThreePoints)
{
  PainterCore& core = *mCore;
  EditorPath* pPath = mpLayer->GetEditorPath();
  QSignalSpy params(&core, &PainterCore::EditorPathPaintParamsChanged);
  // The chain as the tick finds it: its oldest frame and pointer sample.
  Strings& chain = core.GetBrushFlame()->mStrings;
  const StringVec frame0 = chain.GetFrame(0);
  const Mouse sample0 = chain.GetMouseSample(0);
  mCore.Tick();

  // Canvas = widget / 1 - (42, 14).
  ASSERT_EQ(3u, pPath->mPoints.size());
  // Widget (100, 80) and (110, 90) minus (42, 14) give (58, 66) and (68, 76). They are the history
  // points, with no pressure, button or type.
  const float expected[2][2] = {{58.0f, 66.0f}, {68.0f, 76.0f}};
  for (int i = 0; i < 2; ++i) {
    EditorPoint const& p = pPath->mPoints[static_cast<std::size_t>(i)];
    EXPECT_EQ(expected[i][0], p.x) << i;
    EXPECT_EQ(expected[i][1], p.y) << i;
    EXPECT_EQ(0.0f, p.pressure) << i;
    EXPECT_EQ(0, p.mbut) << i;
    EXPECT_EQ(0, p.type) << i;
  }
  EditorPoint const& last = pPath->mPoints[2];
  // The pressed point: widget (130, 100) minus (42, 14) is (88, 86), with the hooked pressure
  // 0.25.
  EXPECT_EQ(88.0f, last.x);
  EXPECT_EQ(86.0f, last.y);
  EXPECT_EQ(0.25f, last.pressure);
  EXPECT_EQ(1, last.mbut);
  EXPECT_EQ(1, last.type);
  // Three points: the ends become key points.
  EXPECT_TRUE(last.is_snap);
  EXPECT_TRUE(pPath->mPoints[0].is_snap);
  EXPECT_FALSE(pPath->mPoints[1].is_snap);

  // A few chain indices as samples. Positions are shifted by the viewport offset; velocities and
  // masses are copied as they are.
  for (int i : {0, 7, 99, 300}) {
    EXPECT_EQ(frame0.mX[i] - 42.0f, pPath->mFirstFrameStrings->mX[i]) << i;
    EXPECT_EQ(frame0.mY[i] - 14.0f, pPath->mFirstFrameStrings->mY[i]) << i;
    EXPECT_EQ(frame0.mVx[i], pPath->mFirstFrameStrings->mVx[i]) << i;
    EXPECT_EQ(frame0.mMass[i], pPath->mFirstFrameStrings->mMass[i]) << i;
  }
  EXPECT_EQ(frame0.mCount, pPath->mFirstFrameStrings->mCount);
  EXPECT_EQ(sample0.pos.x - 42.0f, pPath->mFirstFrameMouse->pos.x);
  EXPECT_EQ(sample0.pos.y - 14.0f, pPath->mFirstFrameMouse->pos.y);
  EXPECT_EQ(sample0.pos_prev.x - 42.0f, pPath->mFirstFrameMouse->pos_prev.x);
  EXPECT_EQ(sample0.button_pressed, pPath->mFirstFrameMouse->button_pressed);
  // The chain's seed is stored as an unsigned 32-bit value.
  EXPECT_EQ(static_cast<uint32_t>(chain.mSeed), pPath->mStringSeed);
  EXPECT_EQ(1.0f, pPath->mViewportScale);

  EXPECT_TRUE(pPath->mPaintParams.mValid);
  EXPECT_EQ(static_cast<std::size_t>(BrushFlameParameterIds::COUNT),
            pPath->mPaintParams.mBrushFlameParameters.mMap.size());
  EXPECT_EQ(QColor(255, 255, 255, 255), pPath->mPaintParams.mBasicColor);
  EXPECT_FALSE(pPath->mPaintParams.mUseGradient);
  // The paint-parameter signal fires once, carrying the path.
  ASSERT_EQ(1, params.count());
  EXPECT_EQ(pPath, params.at(0).at(0).value<EditorPath*>());
  EXPECT_TRUE(core.mPaintParamsOldSnap.mValid);

  // Later ticks add one point each.
  MoveAndTick(140.0f, 120.0f);
  ASSERT_EQ(4u, pPath->mPoints.size());
  EXPECT_EQ(98.0f, pPath->mPoints[3].x);
  EXPECT_EQ(106.0f, pPath->mPoints[3].y);
  EXPECT_EQ(1, params.count());
}

TEST_F(VectorStroke, NothingIsRecordedInBrushIconModeOrOutsideThePaintModes)
{
  PainterCore& core = *mCore;
  EditorPath* pPath = mpLayer->GetEditorPath();
  // In brush-icon mode the tick records nothing.
  core.mIsDrawingBrushIcon = true;
  mCore.Tick();
  EXPECT_TRUE(pPath->mPoints.empty());
  core.mIsDrawingBrushIcon = false;
  // Editor mode 2 records nothing either; mode 0 does.
  core.GetEditor()->SetMod(2);
  mCore.Tick();
  EXPECT_TRUE(pPath->mPoints.empty());
  core.GetEditor()->SetMod(0);
  // The two skipped ticks do not keep this tick from giving the same three points.
  mCore.Tick();
  EXPECT_EQ(3u, pPath->mPoints.size());
}

TEST_F(VectorStroke, HiddenLayerRecordsNothing)
{
  EditorPath* pPath = mpLayer->GetEditorPath();
  ParameterBool* pVisible = mpLayer->GetParameters().GetBool(LayerParameterIds::VISIBLE);
  // The flag is changed, then its change handler and the layer's parameter update run, as an edit
  // through the interface would.
  pVisible->mValue = false;
  pVisible->ProcessOnChange();
  mpLayer->UpdateParameters();
  mCore.Tick();
  EXPECT_TRUE(pPath->mPoints.empty());
}
} // namespace

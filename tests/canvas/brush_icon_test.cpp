/*
 * Tests the brush-icon mode of PainterCore on a headless core, built in SetUp with sandboxed
 * settings and a recorder of user reports. SetIsDrawingBrushIcon is followed by a Tick before the
 * mode changes. The switch points the viewport and the current brush at the icon canvas, or back
 * at the artwork, and emits DrawingBrushIconModeChanged. The icon's background follows the flame
 * brush's blending mode, and a press inside the black or white button rectangle refills it.
 */
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "brush_flame.h"
#include "brush_manager.h"
#include "canvas.h"
#include "headless_core.h"
#include "layer_bitmap.h"
#include "layer_manager.h"
#include "settings_sandbox.h"
#include "stroke_repaint_thread.h"
#include "user_report_recorder.h"
#include "viewport.h"

namespace
{
using P = ColorAucPremul;

class BrushIcon : public ::testing::Test
{
protected:
  void SetUp() override { ASSERT_TRUE(mCore.BuildSettled()); }

  // The icon canvas image, which the brush paints on while the mode is on.
  Image* Icon() { return mCore->mpCanvasBrushIcon->GetImage(); }

  // Declared before mCore, so built before the core and destroyed after it.
  SettingsSandbox mSettings;
  UserReportRecorder mReports;
  HeadlessCore mCore;
};

TEST_F(BrushIcon, SwitchShowsTheIconCanvasAndPaintsOnItThenGivesTheArtworkBack)
{
  PainterCore& core = *mCore;
  QSignalSpy changed(&core, &PainterCore::DrawingBrushIconModeChanged);
  auto* pLayer = dynamic_cast<LayerBitmap*>(core.GetLayerManager()->GetCurrentLayer());
  ASSERT_NE(nullptr, pLayer);
  Brush* pBrush = core.GetBrushManager()->GetCurrentBrush();
  ASSERT_NE(nullptr, pBrush);

  core.SetIsDrawingBrushIcon(true);
  mCore.Tick();
  EXPECT_TRUE(core.mIsDrawingBrushIcon);
  EXPECT_TRUE(core.GetViewport()->IsDrawingBrushIcon());
  EXPECT_EQ(core.mpCanvasBrushIcon.get(), core.GetViewport()->GetCanvas());
  EXPECT_EQ(Icon(), pBrush->GetImage());
  ASSERT_EQ(1, changed.count());
  EXPECT_TRUE(changed.last().at(0).toBool());
  // Twice in a row: the viewport stays, the signal comes again.
  core.SetIsDrawingBrushIcon_Process(true);
  EXPECT_EQ(2, changed.count());

  core.SetIsDrawingBrushIcon(false);
  mCore.Tick();
  EXPECT_FALSE(core.mIsDrawingBrushIcon);
  EXPECT_EQ(core.GetCanvas(), core.GetViewport()->GetCanvas());
  EXPECT_EQ(pLayer->GetImage(), pBrush->GetImage());
  EXPECT_FALSE(changed.last().at(0).toBool());
}

TEST_F(BrushIcon, LeavingTheModeOnAHiddenLayerKeepsPaintingOff)
{
  PainterCore& core = *mCore;
  auto* pLayer = dynamic_cast<LayerBitmap*>(core.GetLayerManager()->GetCurrentLayer());
  pLayer->GetParameters().GetBool(LayerParameterIds::VISIBLE)->mValue = false;
  core.SetIsDrawingBrushIcon_Process(true);
  // Entering the mode enables the brush manager even on a hidden layer; leaving it turns painting
  // off again because the layer is hidden.
  EXPECT_TRUE(core.GetBrushManager()->mEnabled);
  core.SetIsDrawingBrushIcon_Process(false);
  EXPECT_FALSE(core.GetBrushManager()->mEnabled);
}

// Departure: a switch asked for while a stroke is re-rendered used to be
// dropped; it now waits until the thread is idle.
TEST_F(BrushIcon, SwitchDuringAReRenderIsCarriedOutOnceTheThreadIsIdle)
{
  PainterCore& core = *mCore;
  StrokeRepaintThread& thread = *core.GetStrokeRepaintThread();
  QSignalSpy changed(&core, &PainterCore::DrawingBrushIconModeChanged);
  // Keeps the repaint thread running; while it runs, a tick neither switches the mode nor emits
  // the signal.
  mCore.SetRepaintBusy(true);
  ASSERT_TRUE(thread.IsRunning());
  core.SetIsDrawingBrushIcon(true);
  mCore.Tick();
  EXPECT_FALSE(core.mIsDrawingBrushIcon);
  EXPECT_EQ(0, changed.count());
  mCore.SetRepaintBusy(false);
  mCore.Tick();
  EXPECT_TRUE(core.mIsDrawingBrushIcon);
  EXPECT_EQ(1, changed.count());
}

TEST_F(BrushIcon, BackgroundFollowsTheFlameBrushMixAndTheButtonsFillIt)
{
  struct Case
  {
    char const* what;
    int mix;
    P before;
    P after;
    bool black;
    bool white;
  };
  const P black(0, 0, 0, 255);
  const P white(255, 255, 255, 255);
  const Case cases[] = {
    {"darken on black turns white", 2, black, white, false, true},
    {"darken on white stays", 2, white, white, false, true},
    {"lighten on white turns black", 1, white, black, true, false},
    {"lighten on black stays", 1, black, black, true, false},
    {"normal keeps either", 0, white, white, true, true},
  };
  PainterCore& core = *mCore;
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    // Modes 1 and 2 each force the background opposite to the case's starting colour and offer
    // only the button of the new colour; mode 0 keeps the fill and offers both buttons.
    core.GetBrushFlame()->mParameters.GetEnum(BrushFlameParameterIds::BLENDING_MODE)->mValue = c.mix;
    core.FillBrushIcon(c.before);
    const PainterCore::BrushIconButtons buttons = core.UpdateBrushIconBackground();
    EXPECT_EQ(c.black, buttons.black);
    EXPECT_EQ(c.white, buttons.white);
    EXPECT_EQ(c.after, Icon()->mFillColor);
    EXPECT_EQ(c.after, Icon()->GetPixel(128, 128));
  }

  // A press inside a button fills the icon with its colour and marks the
  // preview for rebuilding; outside changes nothing.
  core.SetIsDrawingBrushIcon_Process(true);
  // A QRect built from two corner points includes both of them, so (119, 69) is inside and (120,
  // 60) is just outside.
  core.mBrushIconWhiteButton = QRect(QPoint(100, 50), QPoint(119, 69));
  core.mBrushIconBlackButton = QRect(QPoint(0, 0), QPoint(-2, -2));
  core.FillBrushIcon(black);
  // Cleared first, so the later true can only come from the press.
  core.mBrushIconPreviewDirty = false;
  EXPECT_FALSE(core.PressBrushIconButton(QPoint(120, 60)));
  EXPECT_EQ(black, Icon()->GetPixel(0, 0));
  EXPECT_TRUE(core.PressBrushIconButton(QPoint(119, 69)));
  EXPECT_EQ(white, Icon()->GetPixel(0, 0));
  EXPECT_TRUE(core.mBrushIconPreviewDirty);
  // A hidden button (0, 0)-(-2, -2) contains no point.
  EXPECT_FALSE(core.PressBrushIconButton(QPoint(0, 0)));
}
} // namespace

/*
 * Tests that the canvas commands the main window invokes by slot name reach the painter core. A
 * fixture starts a test shell, stops the periodic timer and drives frames by hand with repaint
 * plus event processing, so every effect is checked in a known tick. One table-driven test runs
 * each command slot and expects no effect at once and a visible one after one tick. A second walks
 * the dots and cursor switches through on and off states.
 */
#include <functional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QMetaObject>

#include <gtest/gtest.h>

#include "actions.h"
#include "brush_flame.h"
#include "canvas_test_shell.h"
#include "glwidget.h"
#include "layer_bitmap.h"
#include "layer_manager.h"
#include "settings_sandbox.h"
#include "strings_chain.h"
#include "user_report_recorder.h"
#include "viewport.h"

namespace
{
// The main window reaches the canvas commands through the widget's slots,
// connected by name; each must reach the core and act by the next frame.
class CanvasCommandSlots : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mShell.resize(1024, 768);
    ASSERT_TRUE(mShell.Start());
    // With the timer stopped, frames happen only when TickNow runs one.
    Canvas()->StopPeriodicUpdate();
    // Delivers whatever the start left queued before the first hand-made frame.
    QCoreApplication::processEvents();
    TickNow();
  }

  GLWidget* Canvas() { return mShell.Canvas(); }
  PainterCore* Core() { return mShell.Canvas()->GetCore(); }

  void TickNow()
  {
    // repaint paints at once rather than scheduling it; processEvents then handles what that frame
    // posted.
    Canvas()->repaint();
    QCoreApplication::processEvents();
  }

  SettingsSandbox mSettings;
  UserReportRecorder mReports;
  CanvasTestShell mShell;
};

TEST_F(CanvasCommandSlots, EachSlotActsOnTheCoreByTheNextFrame)
{
  PainterCore& core = *Core();
  auto* pLayer = dynamic_cast<LayerBitmap*>(core.GetLayerManager()->GetCurrentLayer());
  ASSERT_NE(nullptr, pLayer);
  ParameterBool* pDraw = core.GetBrushFlame()->mParameters.GetBool(BrushFlameParameterIds::DRAW_STRINGS);

  struct Case
  {
    char const* slot;
    std::function<void()> prepare;
    // Whether the command waits for the tick.
    bool posted;
    std::function<bool()> done;
  };
  // Each case's done must be false after prepare, which the ASSERT below checks, and true after
  // one tick.
  const std::vector<Case> cases = {
    {"SwitchRepaintingWholeCanvas", [] {}, true, [&] { return core.mRepaintWholeCanvas; }},
    {"SwitchDrawStrings", [] {}, true, [&] { return pDraw->mValue && core.GetBrushFlame()->mDrawStrings; }},
    {"ClearCurrentLayer",
     [&] {
       // An opaque block so the layer is not empty before the clear; done then needs it empty and
       // exactly one action recorded.
       pLayer->GetImage()->FillRect(10, 10, 20, 20, ColorAucPremul(9, 9, 9, 255));
       pLayer->GetImage()->Update(BoundingBox<int>(10, 10, 20, 20));
       core.UpdateOldSnapPix();
     },
     true,
     [&] { return pLayer->GetImage()->IsEmpty() && core.GetActions()->GetCount() == 1; }},
    {"ReinitStrings", [&] { core.GetBrushFlame()->mStrings.GetFrame(0).mX[0] = -500.0f; }, true,
     [&] { return core.GetBrushFlame()->mStrings.GetFrame(0).mX[0] == core.mMouse.pos.x; }},
    {"Zoom100",
     [&] {
       // Moves the zoom off 1.0 and ticks so the zoom is in effect before the slot runs.
       core.GetViewport()->SetScaleVectorPos(0);
       TickNow();
     },
     true, [&] { return core.GetViewport()->GetScale() == 1.0f; }},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.slot);
    c.prepare();
    ASSERT_FALSE(c.done());
    ASSERT_TRUE(QMetaObject::invokeMethod(Canvas(), c.slot));
    // Every case here has posted true, so this expects done false until the TickNow below.
    EXPECT_EQ(!c.posted, c.done());
    TickNow();
    EXPECT_TRUE(c.done());
  }
  // None of the five commands may raise a user report.
  EXPECT_TRUE(mReports.mSeen.empty());
}

// The two display switches act at once and each leaves the other alone.
TEST_F(CanvasCommandSlots, DotsAndCursorSwitchesAreIndependent)
{
  GLWidget* pCanvas = Canvas();
  // Reaches the slots by name, as the main window does, so a missing or renamed slot fails the
  // EXPECT here.
  auto get = [pCanvas](char const* slot) {
    bool value = false;
    EXPECT_TRUE(QMetaObject::invokeMethod(pCanvas, slot, Q_RETURN_ARG(bool, value)));
    return value;
  };
  auto set = [pCanvas](char const* slot, bool value) {
    EXPECT_TRUE(QMetaObject::invokeMethod(pCanvas, slot, Q_ARG(bool, value)));
  };
  EXPECT_TRUE(get("ShowDotsGet"));
  EXPECT_TRUE(get("ShowCursorGet"));
  // Each row gives a slot, its argument and the expected dots and cursor states afterwards; after
  // the second row both are off, and each row changes only its own flag.
  const struct
  {
    char const* slot;
    bool value;
    bool dots;
    bool cursor;
  } steps[] = {{"ShowDotsSet", false, false, true},
               {"ShowCursorSet", false, false, false},
               {"ShowDotsSet", true, true, false},
               {"ShowCursorSet", true, true, true}};
  for (auto const& s : steps) {
    SCOPED_TRACE(std::string(s.slot) + (s.value ? " true" : " false"));
    set(s.slot, s.value);
    EXPECT_EQ(s.dots, get("ShowDotsGet"));
    EXPECT_EQ(s.cursor, get("ShowCursorGet"));
    // What the cursor choice of each frame reads.
    EXPECT_EQ(s.dots, Core()->mShowDots);
    EXPECT_EQ(s.cursor, Core()->mShowCursor);
  }
}
} // namespace

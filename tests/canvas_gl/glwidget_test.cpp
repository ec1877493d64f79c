#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QSignalSpy>
#include <QTabletEvent>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "actions.h"
#include "brush.h"
#include "brush_manager.h"
#include "canvas.h"
#include "canvas_test_shell.h"
#include "dialog_processing.h"
#include "glwidget.h"
#include "image.h"
#include "layer_bitmap.h"
#include "layer_manager.h"
#include "renderer_gl.h"
#include "settings_sandbox.h"
#include "stroke_repaint_thread.h"
#include "test_wait.h"
#include "user_report_recorder.h"
#include "viewport.h"
#include "wacom_controller.h"

namespace
{
// The widget as the rest of the program sees it.
PainterQtInterface* Painter(CanvasTestShell& shell)
{
  return shell.Canvas();
}

void Send(QWidget* pWidget, QEvent* pEvent)
{
  QCoreApplication::sendEvent(pWidget, pEvent);
}

void SendMouse(QWidget* pWidget, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held)
{
  QMouseEvent event(type, QPointF(pos), button, held, Qt::NoModifier);
  Send(pWidget, &event);
}

class CanvasWidget : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mShell.resize(1024, 768);
    ASSERT_TRUE(mShell.Start());
  }

  // One tick now, as the timer's repaint would run it.
  void TickNow()
  {
    mShell.Canvas()->repaint();
    QCoreApplication::processEvents();
  }

  SettingsSandbox mSettings;
  UserReportRecorder mReports;
  CanvasTestShell mShell;
};

TEST_F(CanvasWidget, FirstShowBuildsTheCoreAndTheLoopTicksEvery25Ms)
{
  GLWidget* pCanvas = mShell.Canvas();
  EXPECT_EQ(GLWidget::StartupError::NONE, pCanvas->GetStartupError());
  EXPECT_TRUE(mReports.mSeen.empty());
  PainterQtInterface* pPainter = Painter(mShell);
  ASSERT_NE(nullptr, pPainter->GetCanvas());
  EXPECT_EQ(940, pPainter->GetCanvas()->GetWidth());
  EXPECT_EQ(740, pPainter->GetCanvas()->GetHeight());
  EXPECT_EQ(2, pPainter->GetLayerManager()->GetLayersCount());
  EXPECT_TRUE(pPainter->IsArtworkInitialized());
  EXPECT_EQ(pCanvas->mpWacomController.get(), pPainter->GetWacomController());
  ASSERT_NE(nullptr, pCanvas->GetLeapMotionController());
  ASSERT_NE(nullptr, pCanvas->GetDialogProcessing());
  EXPECT_EQ(&mShell, pCanvas->GetDialogProcessing()->parentWidget());

  // The start asked for before the timer existed holds.
  PainterCore* pCore = pCanvas->GetCore();
  ASSERT_TRUE(pCore->mMainLoopTimer);
  EXPECT_EQ(25, pCore->mMainLoopTimer->interval());
  EXPECT_TRUE(pCore->IsPeriodicUpdateActive());
  QSignalSpy ends(pCanvas, &GLWidget::MainLoopEnd);
  QSignalSpy rates(pCanvas, &GLWidget::FpsChanged);
  QElapsedTimer clock;
  clock.start();
  // The loop runs on its own; a loaded machine only takes longer to get there.
  ASSERT_TRUE(WaitUntil([&ends] { return ends.count() >= 5; }));
  const qint64 elapsed = clock.elapsed();
  // At most one tick per 25 ms.
  EXPECT_LE(ends.count(), elapsed / 25 + 2);
  EXPECT_EQ(ends.count(), rates.count());
}

TEST_F(CanvasWidget, InjectedInputRunsInTheNextTickInItsFixedOrder)
{
  GLWidget* pCanvas = mShell.Canvas();
  pCanvas->StopPeriodicUpdate();
  QCoreApplication::processEvents();
  Mouse const& gui = *pCanvas->GetMouseGui();
  SendMouse(pCanvas, QEvent::MouseMove, QPoint(5, 5), Qt::NoButton, Qt::NoButton);
  TickNow();
  ASSERT_EQ(Coord2d<float>(5.0f, 5.0f), gui.pos);

  // A press that starts no stroke (the right button pans).
  QSignalSpy clicks(pCanvas, &GLWidget::MouseClicked);
  SendMouse(pCanvas, QEvent::MouseButtonPress, QPoint(10, 10), Qt::RightButton, Qt::RightButton);
  SendMouse(pCanvas, QEvent::MouseMove, QPoint(40, 30), Qt::NoButton, Qt::RightButton);
  SendMouse(pCanvas, QEvent::MouseMove, QPoint(50, 60), Qt::NoButton, Qt::RightButton);
  SendMouse(pCanvas, QEvent::MouseButtonRelease, QPoint(50, 60), Qt::RightButton, Qt::NoButton);
  // Nothing is done before the tick.
  EXPECT_EQ(Coord2d<float>(5.0f, 5.0f), gui.pos);
  EXPECT_EQ(0, clicks.count());

  TickNow();
  // Press, then release (at the old position), then the newest move.
  EXPECT_EQ(1, clicks.count());
  EXPECT_EQ(Coord2d<float>(10.0f, 10.0f), gui.pos_press);
  EXPECT_EQ(Coord2d<float>(5.0f, 5.0f), gui.pos_release);
  EXPECT_EQ(Coord2d<float>(50.0f, 60.0f), gui.pos);
  EXPECT_EQ(Coord2d<float>(5.0f, 5.0f), gui.pos_prev);
  EXPECT_EQ(0, gui.button_pressed);
  EXPECT_EQ(gui.pos, pCanvas->GetMouse()->pos);

  // A press that starts a stroke keeps its button through the tick, so the
  // brush paints once; the release ends the stroke in the next tick.
  SendMouse(pCanvas, QEvent::MouseButtonPress, QPoint(60, 60), Qt::LeftButton, Qt::LeftButton);
  SendMouse(pCanvas, QEvent::MouseMove, QPoint(70, 80), Qt::NoButton, Qt::LeftButton);
  SendMouse(pCanvas, QEvent::MouseButtonRelease, QPoint(70, 80), Qt::LeftButton, Qt::NoButton);
  TickNow();
  EXPECT_EQ(2, clicks.count());
  EXPECT_EQ(Coord2d<float>(60.0f, 60.0f), gui.pos_press);
  EXPECT_EQ(Coord2d<float>(70.0f, 80.0f), gui.pos);
  EXPECT_EQ(1, gui.button_pressed);
  EXPECT_EQ(1, pCanvas->GetMouse()->button_pressed);
  TickNow();
  EXPECT_EQ(Coord2d<float>(70.0f, 80.0f), gui.pos_release);
  EXPECT_EQ(0, gui.button_pressed);
}

TEST_F(CanvasWidget, WheelKeysAndResizeReachTheirHandlers)
{
  GLWidget* pCanvas = mShell.Canvas();
  pCanvas->StopPeriodicUpdate();
  Viewport* pViewport = Painter(mShell)->GetViewport();
  TickNow();
  const int zoom = pViewport->GetScaleVectorPos();
  PainterCore::mWheelAccumulator = 0;
  QWheelEvent wheel(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  Send(pCanvas, &wheel);
  TickNow();
  EXPECT_EQ(zoom - 1, pViewport->GetScaleVectorPos());

  // Keys go on to the main window, the canvas handles none.
  std::vector<int> presses;
  std::vector<int> releases;
  QObject::connect(pCanvas, &GLWidget::EventPressFromGlWidgetChanged,
                   [&presses](QKeyEvent event) { presses.push_back(event.key()); });
  QObject::connect(pCanvas, &GLWidget::EventReleaseFromGlWidgetChanged,
                   [&releases](QKeyEvent event) { releases.push_back(event.key()); });
  QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  Send(pCanvas, &space);
  QKeyEvent spaceUp(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  Send(pCanvas, &spaceUp);
  EXPECT_EQ(std::vector<int>{Qt::Key_Space}, presses);
  EXPECT_EQ(std::vector<int>{Qt::Key_Space}, releases);
  // Esc in the progress dialog is an Esc on the canvas.
  pCanvas->DialogProcessingCanceled();
  EXPECT_EQ((std::vector<int>{Qt::Key_Space, Qt::Key_Escape}), presses);

  mShell.resize(900, 700);
  QCoreApplication::processEvents();
  TickNow();
  EXPECT_EQ(pCanvas->width(), pCanvas->GetCore()->mpRenderer->GetWidth());
  EXPECT_EQ(pCanvas->height(), pCanvas->GetCore()->mpRenderer->GetHeight());
  EXPECT_EQ(pCanvas->width(), pViewport->GetWidgetWidth());
}

TEST_F(CanvasWidget, TabletEventsArriveAsMousePressesWithTheirPressure)
{
  GLWidget* pCanvas = mShell.Canvas();
  pCanvas->StopPeriodicUpdate();
  TickNow();
  auto tablet = [pCanvas](QEvent::Type type, qreal pressure) {
    QTabletEvent event(type, QPointF(30.4, 40.6), QPointF(30.4, 40.6), QTabletEvent::Stylus, QTabletEvent::Pen,
                       pressure, 0, 0, 0.0, 0.0, 0, Qt::NoModifier, 1, Qt::RightButton, Qt::RightButton);
    Send(pCanvas, &event);
  };
  tablet(QEvent::TabletPress, 0.4);
  TickNow();
  // A left press at the rounded position, whichever pen button.
  EXPECT_EQ(1, pCanvas->GetMouseGui()->button_pressed);
  EXPECT_EQ(Coord2d<float>(30.0f, 41.0f), pCanvas->GetMouseGui()->pos_press);

  pCanvas->mpWacomController->mLastPressure = 0.7f;
  // Fault: pressure changes brush parameters, which a re-render uses while
  // it runs: the tablet body waits for an idle thread, like the pointer
  // bodies' strokes. (The thread's own flag stands in for a pass.)
  StrokeRepaintThread& thread = *pCanvas->GetStrokeRepaintThread();
  auto setBusy = [&thread](bool busy) {
    QMutexLocker lock(&thread.mMutex);
    thread.mActive = busy;
  };
  setBusy(true);
  tablet(QEvent::TabletRelease, 0.0);
  TickNow();
  setBusy(false);
  EXPECT_EQ(0, pCanvas->GetMouseGui()->button_pressed);
  EXPECT_EQ(0.7f, pCanvas->mpWacomController->mLastPressure);

  tablet(QEvent::TabletRelease, 0.0);
  TickNow();
  EXPECT_EQ(0.0f, pCanvas->mpWacomController->mLastPressure);
}

// A stroke on the bitmap layer whose button comes up while a re-render
// runs: the stroke ends once the pass has, and what comes after paints
// nothing. (The thread's own flag stands in for a pass.)
class ReleaseDuringReRender : public CanvasWidget
{
protected:
  void SetUp() override
  {
    CanvasWidget::SetUp();
    mShell.Canvas()->StopPeriodicUpdate();
    TickNow();
    mShell.Canvas()->GetBrushManager()->SelectBrush(BrushId::SIMPLE);
  }

  void Mouse(QEvent::Type type, QPoint pos, Qt::MouseButtons held)
  {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    SendMouse(mShell.Canvas(), type, pos, button, held);
  }

  void SetBusy(bool busy)
  {
    StrokeRepaintThread& thread = *mShell.Canvas()->GetStrokeRepaintThread();
    QMutexLocker lock(&thread.mMutex);
    thread.mActive = busy;
  }

  // Press at 100, 100, a drag to 200, 100, and the release in a tick that
  // finds the re-render busy.
  void StrokeReleasedWhileBusy()
  {
    Mouse(QEvent::MouseMove, QPoint(100, 100), Qt::NoButton);
    TickNow();
    Mouse(QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton);
    TickNow();
    for (int x = 120; x <= 200; x += 20) {
      Mouse(QEvent::MouseMove, QPoint(x, 100), Qt::LeftButton);
      TickNow();
    }
    ASSERT_TRUE(Drawing());
    SetBusy(true);
    Mouse(QEvent::MouseButtonRelease, QPoint(200, 100), Qt::NoButton);
    TickNow();
    EXPECT_EQ(0, mShell.Canvas()->GetMouseGui()->button_pressed);
    EXPECT_EQ(0, mShell.Canvas()->GetActions()->GetCount());
  }

  bool Drawing() { return mShell.Canvas()->GetBrushManager()->GetCurrentBrush()->IsDrawing(); }

  std::vector<ColorAucPremul> LayerPixels()
  {
    auto* pLayer = dynamic_cast<LayerBitmap*>(mShell.Canvas()->GetLayerManager()->GetCurrentLayer());
    if (!pLayer)
      return {};
    Image const& image = *pLayer->GetImage();
    return std::vector<ColorAucPremul>(image.GetPixels(), image.GetPixels() + image.GetPixelsCount());
  }

  static int Painted(std::vector<ColorAucPremul> const& pixels)
  {
    return static_cast<int>(
      std::count_if(pixels.begin(), pixels.end(), [](ColorAucPremul const& c) { return c.A != 0; }));
  }
};

TEST_F(ReleaseDuringReRender, TheStrokeEndsInTheFirstTickAfterThePassAndAPlainMovePaintsNothing)
{
  StrokeReleasedWhileBusy();
  SetBusy(false);
  TickNow();
  EXPECT_FALSE(Drawing());
  EXPECT_EQ(1, mShell.Canvas()->GetActions()->GetCount());
  const std::vector<ColorAucPremul> after = LayerPixels();
  ASSERT_GT(Painted(after), 0);

  // The pointer goes on without a button.
  for (QPoint pos : {QPoint(300, 300), QPoint(400, 350), QPoint(500, 400)}) {
    Mouse(QEvent::MouseMove, pos, Qt::NoButton);
    TickNow();
  }
  EXPECT_FALSE(Drawing());
  EXPECT_TRUE(after == LayerPixels());
  EXPECT_EQ(1, mShell.Canvas()->GetActions()->GetCount());
}

// The pass ends between two ticks and the next one brings a new press: the
// stroke before ends first, each stroke its own undo step.
TEST_F(ReleaseDuringReRender, APressInTheFirstIdleTickStartsANewStroke)
{
  StrokeReleasedWhileBusy();
  SetBusy(false);
  Mouse(QEvent::MouseMove, QPoint(100, 300), Qt::NoButton);
  Mouse(QEvent::MouseButtonPress, QPoint(100, 300), Qt::LeftButton);
  TickNow();
  EXPECT_EQ(1, mShell.Canvas()->GetActions()->GetCount());
  for (int x = 120; x <= 200; x += 20) {
    Mouse(QEvent::MouseMove, QPoint(x, 300), Qt::LeftButton);
    TickNow();
  }
  Mouse(QEvent::MouseButtonRelease, QPoint(200, 300), Qt::NoButton);
  TickNow();
  EXPECT_FALSE(Drawing());
  ASSERT_EQ(2, mShell.Canvas()->GetActions()->GetCount());
  // Undoing the second stroke keeps the first.
  const int first = Painted(LayerPixels());
  mShell.Canvas()->Undo();
  TickNow();
  EXPECT_EQ(1, mShell.Canvas()->GetActions()->GetCurrentIndex() + 1);
  const int kept = Painted(LayerPixels());
  EXPECT_GT(kept, 0);
  EXPECT_LT(kept, first);
}

// The frame as the GL part draws it, read back before the overlays: the
// canvas fitted at scale 1 in the middle, the view's grey around it.
TEST_F(CanvasWidget, FrameShowsTheCanvasWhereTheViewPutsIt)
{
  GLWidget* pCanvas = mShell.Canvas();
  pCanvas->StopPeriodicUpdate();
  pCanvas->setFixedSize(1024, 768);
  QCoreApplication::processEvents();
  TickNow();
  TickNow();
  Viewport* pViewport = Painter(mShell)->GetViewport();
  ASSERT_EQ(1.0f, pViewport->GetScale());
  ASSERT_EQ(Coord2d<float>(42.0f, 14.0f), pViewport->GetOffset());

  PainterCore* pCore = pCanvas->GetCore();
  std::function<void()> overlays = pCore->mHooks.paintOverlays;
  struct Probe
  {
    QPoint at;
    unsigned char rgb[3];
  };
  std::vector<Probe> probes = {{QPoint(512, 384), {0, 0, 0}},   // the canvas (black)
                               {QPoint(41, 100), {110, 110, 110}},  // left of it
                               {QPoint(42, 100), {0, 0, 0}},        // its first column
                               {QPoint(981, 753), {0, 0, 0}},       // its last pixel
                               {QPoint(982, 753), {110, 110, 110}},
                               {QPoint(500, 13), {110, 110, 110}}};
  std::vector<std::array<unsigned char, 4>> read(probes.size());
  pCore->mHooks.paintOverlays = [&] {
    for (std::size_t i = 0; i < probes.size(); ++i)
      glReadPixels(probes[i].at.x(), pCanvas->height() - 1 - probes[i].at.y(), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                   read[i].data());
    overlays();
  };
  // A change of the canvas reaches the texture in the next frame.
  pCore->GetCanvas()->GetImage()->GetPixel(0, 0) = ColorAucPremul(200, 100, 50, 255);
  pCore->GetCanvas()->GetImage()->Update(BoundingBox<int>(0, 0, 0, 0));
  probes.push_back({QPoint(42, 14), {200, 100, 50}});
  read.resize(probes.size());
  TickNow();
  pCore->mHooks.paintOverlays = overlays;
  for (std::size_t i = 0; i < probes.size(); ++i) {
    SCOPED_TRACE(std::to_string(probes[i].at.x()) + ", " + std::to_string(probes[i].at.y()));
    EXPECT_EQ(probes[i].rgb[0], read[i][0]);
    EXPECT_EQ(probes[i].rgb[1], read[i][1]);
    EXPECT_EQ(probes[i].rgb[2], read[i][2]);
  }
}

TEST(CanvasWidgetStart, CoreThatCannotBeBuiltIsReportedToTheOneWhoShowedIt)
{
  SettingsSandbox settings;
  UserReportRecorder reports;
  CanvasTestShell shell(false);
  EXPECT_FALSE(shell.Start());
  EXPECT_EQ(GLWidget::StartupError::CORE_FAILED, shell.Canvas()->GetStartupError());
  ASSERT_EQ(1u, reports.mSeen.size());
  EXPECT_TRUE(reports.mSeen[0].text.startsWith(QStringLiteral("Unable to initialize the application.")));
  EXPECT_FALSE(shell.Canvas()->GetCore()->mPainterCoreInitialized);
}
} // namespace

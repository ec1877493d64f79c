#pragma once

#include <memory>

#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QThread>

#include "gradient.h"
#include "painter_core.h"
#include "renderer_gl.h"
#include "test_wait.h"

// Waits (delivering queued signals) until the stroke re-render thread is
// idle and has returned; false after the wait limit.
inline bool WaitForStrokeRepaint(StrokeRepaintThread& thread)
{
  QElapsedTimer timer;
  timer.start();
  while (thread.IsRunning() || thread.isRunning()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (timer.elapsed() > kWaitLimitMs)
      return false;
    QThread::yieldCurrentThread();
  }
  QCoreApplication::processEvents();
  return true;
}

// A renderer that reports sizes without asking GL, for a core run without a
// window: it draws nothing.
class HeadlessRenderer : public RendererGl
{
public:
  void DrawRect(float, float, float, float) override {}
  void DrawPoint(RenderPoints const&) override {}
  void DrawImage(Image const&, float, float) override {}
  void SetColor(unsigned char, unsigned char, unsigned char, unsigned char) override {}
  int GetMaxTextureSize() override { return 8192; }
};

// A painting core as a window would hold it, without the window: a 1024 x 768
// canvas widget on a 1920 x 1080 screen, the colour panel's gradient set,
// every GL hook left empty. Build() builds it as the first show would; Tick()
// runs one frame as the paint event does.
class HeadlessCore
{
public:
  explicit HeadlessCore(int widgetWidth = 1024, int widgetHeight = 768)
    : mpCore(std::make_unique<PainterCore>()), mGradient(QColor(0, 0, 0, 0))
  {
    PainterCore& core = *mpCore;
    core.SetWidgetSize(widgetWidth, widgetHeight);
    core.mHooks.createRenderer = [] { return std::make_unique<HeadlessRenderer>(); };
    core.mHooks.screenWidth = [] { return 1920; };
    core.mHooks.screenHeight = [] { return 1080; };
    core.mFunPtr_GetGradient = [this] { return &mGradient; };
    core.mFunPtr_SetGradient = [this](Gradient const& g) { mGradient.Assign(g); };
    core.mFunPtr_SetBasicColor = [this](QColor const& c) { mBasicColor = c; };
    core.mFunPtr_SelectCurrentLayer = [] {};
    // No splash screen to wait for.
    core.mStartingUp = false;
  }

  PainterCore::CoreStart Build() { return mpCore->InitializeCore(); }
  // Built, and ticked twice: the work the build queued (chain resets, the
  // second fit of the view) is done. False when the default core failed.
  bool BuildSettled()
  {
    if (Build() != PainterCore::CoreStart::DEFAULT_CANVAS)
      return false;
    Tick();
    Tick();
    return true;
  }
  // One frame; true when a tick ran.
  bool Tick() { return mpCore->PaintEvent(); }

  // Waits until the stroke re-render thread is idle; false after the wait
  // limit.
  bool WaitRepaintIdle() { return WaitForStrokeRepaint(mpCore->mStrokeRepaintThread); }

  // Stands in for a re-render pass under way, as the thread's own flag
  // tells it.
  void SetRepaintBusy(bool busy)
  {
    QMutexLocker lock(&mpCore->mStrokeRepaintThread.mMutex);
    mpCore->mStrokeRepaintThread.mActive = busy;
  }

  PainterCore* operator->() { return mpCore.get(); }
  PainterCore& operator*() { return *mpCore; }

  std::unique_ptr<PainterCore> mpCore;
  Gradient mGradient;
  QColor mBasicColor;
};

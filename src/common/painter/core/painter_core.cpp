#include "painter_core.h"

#include <QMutexLocker>
#include <QTimer>

#include "actions.h"
#include "brush_eraser.h"
#include "brush_fill.h"
#include "brush_flame.h"
#include "brush_manager.h"
#include "brush_simple.h"
#include "canvas.h"
#include "editor.h"
#include "layer_manager.h"
#include "layers_model.h"
#include "mouse_pos_buffer.h"
#include "mouse_recorder.h"
#include "palette.h"
#include "renderer_gl.h"
#include "scalable_image.h"
#include "statistics.h"
#include "viewport.h"

int PainterCore::mWheelAccumulator = 0;

PainterCore::PainterCore(QObject* pParent)
  : QObject(pParent), mpMouseRecorder(std::make_unique<MouseRecorder>()),
    mStatistics(std::make_unique<StatisticsBunch>())
{
  // The stroke travels in a signal that may cross threads.
  qRegisterMetaType<EditorPath*>("EditorPath*");
  // A post to the mid-loop queue made with runNow from inside the pre-loop
  // queue or any input slot runs at once.
  mMainLoopEvents.AddBlocker(&mPreLoopEvents);
  for (DelayedEvent* pEvent :
       {&mEvents.mouseMove, &mEvents.mousePress, &mEvents.mouseRelease, &mEvents.tabletPress,
        &mEvents.tabletRelease, &mEvents.tabletMove, &mEvents.resize, &mEvents.undo, &mEvents.redo,
        &mEvents.zoomIn, &mEvents.zoomOut, &mEvents.repaintStroke})
    mMainLoopEvents.AddBlocker(pEvent);
  mFrameTime.start();

  // The worker's signals reach the GUI thread queued; the slots run there.
  connect(&mStrokeRepaintThread, &PaintingThread::Progress, this, &PainterCore::StrokeRepaintThreadProgress,
          Qt::QueuedConnection);
  connect(&mStrokeRepaintThread, &PaintingThread::RepaintStarted, this, &PainterCore::StrokeRepaintThreadStarted);
  connect(&mStrokeRepaintThread, &PaintingThread::RepaintFinished, this, &PainterCore::StrokeRepaintThreadFinished);
}

PainterCore::~PainterCore()
{
  // The repaint thread uses the core while it runs: it ends before anything
  // it could touch goes.
  mStrokeRepaintThread.Stop();
}

void PainterCore::AddMainLoopEvent(boost::function<void()> const& fn, bool runNow)
{
  mMainLoopEvents.Add(fn, runNow);
}

void PainterCore::AddPreLoopEvent(boost::function<void()> const& fn, bool runNow)
{
  mPreLoopEvents.Add(fn, runNow);
}

QImage* PainterCore::GetQImageSaveWithSafeBoundary()
{
  return mpQImageSaveWithSafeBoundary ? mpQImageSaveWithSafeBoundary.get() : mpQImageSave.get();
}

void PainterCore::PreferencesChanged()
{
  if (mpViewport)
    mpViewport->LoadSafeBoundarySettings();
}

void PainterCore::StartPeriodicUpdate()
{
  if (mMainLoopTimer)
    mMainLoopTimer->start();
  else
    mStartPeriodicUpdateRequested = true;
}

void PainterCore::StopPeriodicUpdate()
{
  // Before the timer exists an earlier start request stays.
  if (mMainLoopTimer)
    mMainLoopTimer->stop();
}

bool PainterCore::IsPeriodicUpdateActive() const
{
  return mMainLoopTimer && mMainLoopTimer->isActive();
}

void PainterCore::animate()
{
  if (mHooks.requestRepaint)
    mHooks.requestRepaint();
}

std::string PainterCore::TimingKey(char const* key) const
{
  std::string name(key);
  if (IsCurrentBrushDrawing())
    name += "_d";
  return name;
}

bool PainterCore::IsCurrentBrushDrawing() const
{
  if (!mpBrushManager)
    return false;
  Brush* pBrush = mpBrushManager->GetCurrentBrush();
  return pBrush && pBrush->IsDrawing();
}

Coord2d<float> PainterCore::WidgetToCanvas(Coord2d<float> pos) const
{
  const float scale = mpViewport->GetScale();
  const Coord2d<float> offset = mpViewport->GetOffset();
  return Coord2d<float>(pos.x / scale - offset.x, pos.y / scale - offset.y);
}

void PainterCore::SetCanDraw(bool canDraw)
{
  if (mpBrushManager)
    mpBrushManager->mEnabled = canDraw;
}

void PainterCore::ReinitStrings()
{
  AddMainLoopEvent(
    [this] {
      if (mpBrushFlame)
        mpBrushFlame->mStrings.Reset();
    },
    true);
}

void PainterCore::OnAboutToQuit()
{
  mStrokeRepaintThread.Stop();
}


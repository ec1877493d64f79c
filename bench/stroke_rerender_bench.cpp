#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>

#include "brush_flame.h"
#include "editor_path.h"
#include "gradient.h"
#include "headless_core.h"
#include "layer_editable.h"
#include "layer_manager.h"
#include "palette.h"
#include "stroke_repaint_thread.h"

// A stored stroke of n control points re-rendered on the repaint thread with
// the default brush, on a 1600 x 1200 canvas: the first full pass is cut
// short at its third point (as a new edit would), which brings a preview,
// then the full pass of the same stroke. Counters: the preview's and the
// full pass's wall time in milliseconds, each from its start signal to its
// finish signal on the worker. Arguments: points, threads of the brush and
// of the composition.
namespace
{
using Clock = std::chrono::steady_clock;

void MakeStroke(PainterCore& core, EditorPath& stroke, int points)
{
  BrushFlame& flame = *core.GetBrushFlame();
  stroke.mPoints.clear();
  for (int i = 0; i < points; ++i) {
    EditorPoint p{};
    const float t = static_cast<float>(i) / static_cast<float>(points);
    p.x = 800.0f + 500.0f * std::cos(6.0f * t) * t;
    p.y = 600.0f + 400.0f * std::sin(6.0f * t) * t;
    p.mbut = i + 1 < points ? 1 : 0;
    p.type = 1;
    stroke.mPoints.push_back(p);
  }
  stroke.SetFirstFrameStrings(flame.mStrings.GetFrame(0), 1.0f, Coord2d<float>(0.0f, 0.0f));
  Mouse start;
  start.pos = Coord2d<float>(stroke.mPoints[0].x, stroke.mPoints[0].y);
  stroke.SetFirstFrameMouse(start, 1.0f, Coord2d<float>(0.0f, 0.0f));
  stroke.mStringSeed = 7;
  stroke.mViewportScale = 1.0f;
  stroke.mPaintParams.Set(flame.mParameters, flame.mStrings.mParameters, *core.GetGradient(), QColor(255, 220, 180),
                          false);
  stroke.RebuildCurve();
}

void BM_StrokeReRender(benchmark::State& state)
{
  const int points = static_cast<int>(state.range(0));
  const int threads = static_cast<int>(state.range(1));
  HeadlessCore core(1280, 1000);
  core->SetupPainterCore(1600, 1200);
  core.Tick();
  core.Tick();
  core->GetBrushFlame()->mThreadCount = threads;
  core->GetLayerManager()->SetCompositionThreads(threads);
  LayerEditable* pLayer = core->GetLayerManager()->AddNewEditableLayer();
  MakeStroke(*core, *pLayer->GetEditorPath(), points);
  StrokeRepaintThread& thread = core->mStrokeRepaintThread;

  Clock::time_point started;
  double previewMs = 0.0;
  double fullMs = 0.0;
  QObject context;
  QObject::connect(&thread, &PaintingThread::RepaintStarted, &context, [&started] { started = Clock::now(); },
                   Qt::DirectConnection);
  QObject::connect(&thread, &PaintingThread::RepaintFinished, &context,
                   [&](bool hq, bool, bool restart, int) {
                     const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
                     if (restart)
                       return;
                     (hq ? fullMs : previewMs) += ms;
                   },
                   Qt::DirectConnection);
  bool cut = false;
  thread.mStepHook = [&thread, &cut](int step, bool hq) {
    if (hq && step == 3 && !cut) {
      cut = true;
      QMutexLocker lock(&thread.mMutex);
      thread.mRestart = true;
      thread.mHighQuality = false;
    }
  };

  for (auto _ : state) {
    cut = false;
    core->RepaintEditorFlameStroke_Process(true, pLayer->GetEditorPath(), pLayer->GetId(), false);
    while (thread.IsRunning() || thread.isRunning())
      QThread::msleep(1);
    QCoreApplication::processEvents();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["preview_ms"] = previewMs / n;
  state.counters["full_ms"] = fullMs / n;
}
} // namespace

BENCHMARK(BM_StrokeReRender)
  ->ArgNames({"points", "threads"})
  ->ArgsProduct({{100, 1000, 5000}, {2, 8}})
  ->Unit(benchmark::kMillisecond)
  ->UseRealTime()
  ->Iterations(2);

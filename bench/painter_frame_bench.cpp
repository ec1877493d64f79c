#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>

#include "bench_application.h"
#include "flame_stroke_ticks.h"
#include "glwidget.h"
#include "gradient.h"
#include "layer_bitmap.h"
#include "layer_manager.h"
#include "statistics.h"

// The painting loop's tick with drawing, in a real canvas widget on a real
// GL context, while a flame stroke is painted: the recorded pointer path of
// the brush tests, pressed on its first point, one point per tick, released
// at its end and ticked until the fade-out is over; every tick is the
// widget's own repaint (upload, canvas, overlays). The counters are the
// median, 95th percentile and largest tick in milliseconds from the tick's
// own timing key ("timer_main_loop", with or without "_d"). Run under
// xvfb-run (Mesa), and under `taskset -c 0,1` for two processors.
namespace
{
using namespace flame_stroke_ticks;

// A display is needed for GL.
bool EnsureApplication()
{
  return !qEnvironmentVariableIsEmpty("DISPLAY") && EnsureBenchApplication();
}

void BM_TickWithDrawingDuringFlameStroke(benchmark::State& state)
{
  const StrokeCase sizes(state);
  const std::vector<Coord2d<float>> path = PointerPathOrSkip(state);
  if (path.empty())
    return;
  if (!EnsureApplication()) {
    state.SkipWithError("no display for a widget application (run under xvfb-run)");
    return;
  }

  Gradient gradient(QColor(0, 0, 0, 0));
  auto pWidget = std::make_unique<GLWidget>();
  pWidget->mFunPtr_GetGradient = [&gradient] { return &gradient; };
  pWidget->mFunPtr_SetGradient = [&gradient](Gradient const& g) { gradient.Assign(g); };
  pWidget->mFunPtr_SetBasicColor = [](QColor const&) {};
  pWidget->mFunPtr_SelectCurrentLayer = [] {};
  pWidget->setFixedSize(1280, 1000);
  pWidget->show();
  QElapsedTimer wait;
  wait.start();
  while (!pWidget->GetCore()->mPainterCoreInitialized && wait.elapsed() < 10000)
    QCoreApplication::processEvents();
  if (!pWidget->GetCore()->mPainterCoreInitialized || pWidget->GetStartupError() != GLWidget::StartupError::NONE) {
    state.SkipWithError("the canvas widget could not start");
    return;
  }
  pWidget->mStartingUp = false;
  pWidget->StopPeriodicUpdate();
  pWidget->makeCurrent();
  pWidget->SetupPainterCore(sizes.width, sizes.height);
  pWidget->StopPeriodicUpdate();
  StackLayers(pWidget->GetLayerManager(), sizes.layers);
  PainterCore& c = *pWidget->GetCore();
  for (int i = 0; i < 3; ++i) {
    pWidget->repaint();
    QCoreApplication::processEvents();
  }

  std::vector<float> ticks;
  GLWidget* pRepainted = pWidget.get();
  for (auto _ : state)
    state.SetIterationTime(PaintStroke(c, [pRepainted] { pRepainted->repaint(); }, path, ticks));
  ReportTicks(state, ticks);
}

BENCHMARK(BM_TickWithDrawingDuringFlameStroke)->Apply(StrokeCases);
} // namespace

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>

#include "brush_flame.h"
#include "brush_manager.h"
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
std::vector<Coord2d<float>> PointerPath()
{
  std::ifstream in(std::string(BRENVIK_BENCH_DATA_DIR) + "/brush_engine/pointer_path.txt");
  std::vector<Coord2d<float>> path;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#')
      continue;
    std::istringstream fields(line);
    float x = 0.0f;
    float y = 0.0f;
    if (fields >> x >> y)
      path.emplace_back(x, y);
  }
  return path;
}

float LastTickSeconds(PainterCore& core)
{
  float seconds = 0.0f;
  for (char const* key : {"timer_main_loop", "timer_main_loop_d"}) {
    auto const& all = core.GetStatistics()->mStatistics;
    auto it = all.find(key);
    if (it != all.end())
      seconds += it->second.mAverage * static_cast<float>(it->second.mCount);
  }
  return seconds;
}

// A widget needs the widget application; a display is needed for GL.
bool EnsureApplication()
{
  if (qEnvironmentVariableIsEmpty("DISPLAY"))
    return false;
  if (QCoreApplication::instance())
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
  static int argc = 1;
  static char name[] = "brenvik_bench";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);  // lives as long as the process
  return true;
}

void BM_TickWithDrawingDuringFlameStroke(benchmark::State& state)
{
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  const int layers = static_cast<int>(state.range(2));
  const std::vector<Coord2d<float>> path = PointerPath();
  if (path.empty()) {
    state.SkipWithError("no pointer path");
    return;
  }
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
  pWidget->SetupPainterCore(width, height);
  pWidget->StopPeriodicUpdate();
  LayerManager* pLayers = pWidget->GetLayerManager();
  while (pLayers->GetLayersCount() < layers) {
    pLayers->AddLayer(pLayers->CreateBitmapLayer(ColorAuc(40, 90, 160, 128)), 1);
    pLayers->SetCurrentLayer(0);
  }
  pLayers->RenderWhole();
  PainterCore& c = *pWidget->GetCore();
  for (int i = 0; i < 3; ++i) {
    pWidget->repaint();
    QCoreApplication::processEvents();
  }

  std::vector<float> ticks;
  for (auto _ : state) {
    double total = 0.0;
    auto tick = [&](Coord2d<float> pos) {
      c.mEvents.mouseMove.Set([&c, pos] { c.OnMouseMove(static_cast<int>(pos.x), static_cast<int>(pos.y)); });
      c.GetStatistics()->Clear();
      pWidget->repaint();
      ticks.push_back(LastTickSeconds(c));
      total += static_cast<double>(ticks.back());
    };
    tick(path.front());
    c.mMouseGui.button_pressed = 1;
    c.GetBrushManager()->StartDrawing();
    for (Coord2d<float> const& pos : path)
      tick(pos);
    c.mMouseGui.button_pressed = 0;
    c.GetBrushManager()->FinishDrawing();
    for (int i = 0; i < 2000 && c.GetBrushFlame()->IsDrawing(); ++i)
      tick(path.back());
    state.SetIterationTime(total);
  }

  std::sort(ticks.begin(), ticks.end());
  auto at = [&ticks](double q) {
    return 1000.0 * static_cast<double>(ticks[static_cast<std::size_t>(q * static_cast<double>(ticks.size() - 1))]);
  };
  state.counters["ticks"] = static_cast<double>(ticks.size()) / static_cast<double>(state.iterations());
  state.counters["p50_ms"] = at(0.5);
  state.counters["p95_ms"] = at(0.95);
  state.counters["max_ms"] = at(1.0);
}

BENCHMARK(BM_TickWithDrawingDuringFlameStroke)
  ->Args({940, 740, 2})
  ->Args({940, 740, 10})
  ->Args({4000, 3000, 2})
  ->Args({4000, 3000, 10})
  ->UseManualTime()
  ->Iterations(3)
  ->Unit(benchmark::kMillisecond);
} // namespace

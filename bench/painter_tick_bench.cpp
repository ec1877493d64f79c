#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "brush_flame.h"
#include "brush_manager.h"
#include "canvas.h"
#include "headless_core.h"
#include "layer_bitmap.h"
#include "layer_manager.h"
#include "statistics.h"

// The painting loop's tick without drawing (no GL steps) while a flame
// stroke is painted: the recorded pointer path of the brush tests, pressed
// on its first point, one point per tick, released at its end and ticked
// until the fade-out is over. One iteration is the whole stroke; the
// counters are the median, 95th percentile and largest tick in
// milliseconds, from the tick's own timing key ("timer_main_loop", with or
// without "_d"). Run under `taskset -c 0,1` for two processors: every
// parallel part of the tick uses the processors it may run on.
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

// The tick's own measure of itself.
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

void BM_TickDuringFlameStroke(benchmark::State& state)
{
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  const int layers = static_cast<int>(state.range(2));
  const std::vector<Coord2d<float>> path = PointerPath();
  if (path.empty()) {
    state.SkipWithError("no pointer path");
    return;
  }

  HeadlessCore core(1280, 1000);
  core->SetupPainterCore(width, height);
  // Half-transparent layers under the one painted on, so every composed
  // pixel goes through the whole stack.
  LayerManager* pLayers = core->GetLayerManager();
  while (pLayers->GetLayersCount() < layers) {
    pLayers->AddLayer(pLayers->CreateBitmapLayer(ColorAuc(40, 90, 160, 128)), 1);
    pLayers->SetCurrentLayer(0);
  }
  pLayers->RenderWhole();
  core.Tick();
  core.Tick();

  std::vector<float> ticks;
  for (auto _ : state) {
    PainterCore& c = *core;
    double total = 0.0;
    auto tick = [&](Coord2d<float> pos) {
      c.mEvents.mouseMove.Set([&c, pos] { c.OnMouseMove(static_cast<int>(pos.x), static_cast<int>(pos.y)); });
      c.GetStatistics()->Clear();
      core.Tick();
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

BENCHMARK(BM_TickDuringFlameStroke)
  ->Args({940, 740, 2})
  ->Args({940, 740, 10})
  ->Args({4000, 3000, 2})
  ->Args({4000, 3000, 10})
  ->UseManualTime()
  ->Iterations(3)
  ->Unit(benchmark::kMillisecond);
} // namespace

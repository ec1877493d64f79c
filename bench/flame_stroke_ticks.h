#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "brush_flame.h"
#include "brush_manager.h"
#include "coord2d.h"
#include "layer_bitmap.h"
#include "layer_manager.h"
#include "painter_core.h"
#include "statistics.h"

// What the tick benchmarks share: the recorded pointer path of the brush
// tests, one flame stroke along it tick by tick, and the tick's own timing.
namespace flame_stroke_ticks
{
inline std::vector<Coord2d<float>> PointerPath()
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

// A case of StrokeCases: canvas width, height and layer count.
struct StrokeCase
{
  explicit StrokeCase(benchmark::State const& state)
    : width(static_cast<int>(state.range(0))), height(static_cast<int>(state.range(1))),
      layers(static_cast<int>(state.range(2)))
  {
  }
  int width;
  int height;
  int layers;
};

// The path, or empty with the benchmark skipped.
inline std::vector<Coord2d<float>> PointerPathOrSkip(benchmark::State& state)
{
  std::vector<Coord2d<float>> path = PointerPath();
  if (path.empty())
    state.SkipWithError("no pointer path");
  return path;
}

// Half-transparent layers under the one painted on, up to count, so every
// composed pixel goes through the whole stack; then the canvas composed.
inline void StackLayers(LayerManager* pLayers, int count)
{
  while (pLayers->GetLayersCount() < count) {
    pLayers->AddLayer(pLayers->CreateBitmapLayer(ColorAuc(40, 90, 160, 128)), 1);
    pLayers->SetCurrentLayer(0);
  }
  pLayers->RenderWhole();
}

// The tick's own measure of itself ("timer_main_loop", with or without "_d").
inline float LastTickSeconds(PainterCore& core)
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

// One stroke: pressed on the path's first point, one point per tick,
// released at its end and ticked until the fade-out is over. Each tick's
// seconds go to ticks; returns their sum.
inline double PaintStroke(PainterCore& c, std::function<void()> const& runTick,
                          std::vector<Coord2d<float>> const& path, std::vector<float>& ticks)
{
  double total = 0.0;
  auto tick = [&](Coord2d<float> pos) {
    c.mEvents.mouseMove.Set([&c, pos] { c.OnMouseMove(static_cast<int>(pos.x), static_cast<int>(pos.y)); });
    c.GetStatistics()->Clear();
    runTick();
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
  return total;
}

// Median, 95th percentile and largest tick in milliseconds.
inline void ReportTicks(benchmark::State& state, std::vector<float> ticks)
{
  std::sort(ticks.begin(), ticks.end());
  auto at = [&ticks](double q) {
    return 1000.0 * static_cast<double>(ticks[static_cast<std::size_t>(q * static_cast<double>(ticks.size() - 1))]);
  };
  state.counters["ticks"] = static_cast<double>(ticks.size()) / static_cast<double>(state.iterations());
  state.counters["p50_ms"] = at(0.5);
  state.counters["p95_ms"] = at(0.95);
  state.counters["max_ms"] = at(1.0);
}
// The canvases and stacks measured: 940 x 740 and 4000 x 3000, with 2 and
// 10 layers; three whole strokes each, timed by the ticks' own measure.
inline void StrokeCases(benchmark::internal::Benchmark* pBenchmark)
{
  pBenchmark->Args({940, 740, 2})
    ->Args({940, 740, 10})
    ->Args({4000, 3000, 2})
    ->Args({4000, 3000, 10})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
}
} // namespace flame_stroke_ticks

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "available_cores.h"
#include "brush_flame.h"
#include "flame_render.h"

// One painting pass of the flame brush per iteration, on a stroke that keeps
// moving over the canvas (a Lissajous path, about 3 % of the canvas width per
// tick), after a lead-in that gets the chain going and the fade-in done.
// Each pass includes mixing every run onto the layer (the hit buffer's
// drawing); composing the layer into the canvas is not part of it.
namespace {

enum PaintMode
{
  LINE = 0,
  FILL_DETAIL_1,
  FILL_DETAIL_4,
  POLYGON_DETAIL_1,
  POLYGON_DETAIL_2,
  POLYGON_DETAIL_3
};

Coord2d<float> PathPoint(int tick, int width, int height)
{
  const double t = tick * 0.01;
  const double x = 0.5 * width + 0.38 * width * std::sin(2.0 * M_PI * 1.0 * t);
  const double y = 0.5 * height + 0.38 * height * std::sin(2.0 * M_PI * 1.5 * t + 0.7);
  return Coord2d<float>(static_cast<float>(x), static_cast<float>(y));
}

std::vector<std::pair<std::string, std::string>> ModeParameters(int mode)
{
  switch (mode) {
    case LINE:
      return {{"BrushFlameParameterIds::DO_FILL", "0"}};
    case FILL_DETAIL_4:
      return {{"BrushFlameParameterIds::DETAIL", "4"}};
    case POLYGON_DETAIL_1:
    case POLYGON_DETAIL_2:
    case POLYGON_DETAIL_3:
      return {{"BrushFlameParameterIds::DO_FILL_POLYGONS", "1"},
              {"BrushFlameParameterIds::FILL_POLYGONS_DETAIL", std::to_string(mode - POLYGON_DETAIL_1 + 1)}};
    default:
      return {};
  }
}

FlameRenderSettings PassSettings(int mode, int partNum, bool gradient, bool large, int threads)
{
  FlameRenderSettings settings;
  settings.mWidth = large ? 4000 : 1920;
  settings.mHeight = large ? 3000 : 1080;
  settings.mThreads = threads;
  settings.mGradient = "rainbow";
  settings.mParameters = ModeParameters(mode);
  settings.mParameters.emplace_back("StringsParameterIds::PART_NUM", std::to_string(partNum));
  if (gradient)
    settings.mParameters.emplace_back("PaletteParameterIds::USE_GRADIENT", "1");
  return settings;
}

// Passes of the stroke, one per iteration, after the lead-in; the slowest
// pass goes into the counters too.
void RunPasses(benchmark::State& state, FlameRenderSettings const& settings)
{
  FlameRenderSession session(settings, PathPoint(0, settings.mWidth, settings.mHeight));
  session.Press();
  int tick = 0;
  for (; tick < 40; ++tick)
    session.Tick(PathPoint(tick, settings.mWidth, settings.mHeight));

  double slowest = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    session.Tick(PathPoint(tick++, settings.mWidth, settings.mHeight));
    slowest = std::max(slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    session.GetRuns().clear();
  }
  state.counters["threads"] = session.GetBrush().GetPassThreads();
  state.counters["slowest_ms"] = slowest * 1000.0;
}

void BM_FlamePass(benchmark::State& state)
{
  RunPasses(state, PassSettings(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                                state.range(2) != 0, state.range(3) != 0, static_cast<int>(state.range(4))));
}

void FlamePassArgs(benchmark::internal::Benchmark* b)
{
  b->ArgNames({"mode", "part_num", "gradient", "large", "threads"});
  for (int mode : {LINE, FILL_DETAIL_1, FILL_DETAIL_4, POLYGON_DETAIL_1, POLYGON_DETAIL_2, POLYGON_DETAIL_3})
    for (int partNum : {100, 300})
      for (int gradient : {0, 1})
        for (int large : {0, 1})
          for (int threads : {1, 2, 8, 0})
            b->Args({mode, partNum, gradient, large, threads});
}

// Threads that keep all but two of the process's cores busy, as other
// programs do while an artist paints.
class CompetingLoad
{
public:
  CompetingLoad()
  {
    const int busy = std::max(0, available_cores::Count() - 2);
    for (int i = 0; i < busy; ++i)
      mThreads.emplace_back([this, i] {
        uint32_t x = 1u + static_cast<uint32_t>(i);
        while (!mStop.load(std::memory_order_relaxed))
          x = x * 1664525u + 1013904223u;
        mSink.fetch_add(x, std::memory_order_relaxed);
      });
  }
  ~CompetingLoad()
  {
    mStop.store(true);
    for (std::thread& t : mThreads)
      t.join();
  }
  int GetBusyThreads() const { return static_cast<int>(mThreads.size()); }

private:
  std::atomic<bool> mStop{false};
  std::atomic<uint32_t> mSink{0};
  std::vector<std::thread> mThreads;
};

// The default pass (fill, DETAIL 1, PART_NUM 100, timed gradient, 1920 x
// 1080) and the heaviest fill (DETAIL 4, PART_NUM 300, 4000 x 3000) beside a
// competing load; each pass should stay within twice its one-thread time.
void BM_FlamePassUnderLoad(benchmark::State& state)
{
  const bool heavy = state.range(0) != 0;
  const CompetingLoad load;
  RunPasses(state, PassSettings(heavy ? FILL_DETAIL_4 : FILL_DETAIL_1, heavy ? 300 : 100, true, heavy,
                                static_cast<int>(state.range(1))));
  state.counters["busy_threads"] = load.GetBusyThreads();
}

}  // namespace

// mode: 0 line, 1 fill DETAIL 1, 2 fill DETAIL 4, 3..5 polygons detail 1..3;
// gradient: the timed gradient; large: 4000 x 3000 instead of 1920 x 1080;
// threads: 0 lets the pass size its team to its work within the process's
// thread budget (as the program does), N forces a team of N.
BENCHMARK(BM_FlamePass)->Apply(FlamePassArgs)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_FlamePassUnderLoad)
  ->ArgNames({"heavy", "threads"})
  ->ArgsProduct({{0, 1}, {1, 8, 0}})
  ->Unit(benchmark::kMillisecond)
  ->UseRealTime();

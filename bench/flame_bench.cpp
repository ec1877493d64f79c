#include <benchmark/benchmark.h>

#include <omp.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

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

void BM_FlamePass(benchmark::State& state)
{
  const int mode = static_cast<int>(state.range(0));
  const int partNum = static_cast<int>(state.range(1));
  const bool gradient = state.range(2) != 0;
  const bool large = state.range(3) != 0;
  const int threads = state.range(4) > 0 ? static_cast<int>(state.range(4)) : omp_get_num_procs();

  FlameRenderSettings settings;
  settings.mWidth = large ? 4000 : 1920;
  settings.mHeight = large ? 3000 : 1080;
  settings.mThreads = threads;
  settings.mGradient = "rainbow";
  settings.mParameters = ModeParameters(mode);
  settings.mParameters.emplace_back("StringsParameterIds::PART_NUM", std::to_string(partNum));
  if (gradient)
    settings.mParameters.emplace_back("PaletteParameterIds::USE_GRADIENT", "1");

  FlameRenderSession session(settings, PathPoint(0, settings.mWidth, settings.mHeight));
  session.Press();
  int tick = 0;
  for (; tick < 40; ++tick)
    session.Tick(PathPoint(tick, settings.mWidth, settings.mHeight));

  for (auto _ : state) {
    session.Tick(PathPoint(tick++, settings.mWidth, settings.mHeight));
    session.GetRuns().clear();
  }
  state.counters["threads"] = threads;
}

void FlamePassArgs(benchmark::internal::Benchmark* b)
{
  b->ArgNames({"mode", "part_num", "gradient", "large", "threads"});
  for (int mode : {LINE, FILL_DETAIL_1, FILL_DETAIL_4, POLYGON_DETAIL_1, POLYGON_DETAIL_2, POLYGON_DETAIL_3})
    for (int partNum : {100, 300})
      for (int gradient : {0, 1})
        for (int large : {0, 1})
          for (int threads : {1, 2, 0})
            b->Args({mode, partNum, gradient, large, threads});
}

}  // namespace

// mode: 0 line, 1 fill DETAIL 1, 2 fill DETAIL 4, 3..5 polygons detail 1..3;
// gradient: the timed gradient; large: 4000 x 3000 instead of 1920 x 1080;
// threads: 0 means one per processor.
BENCHMARK(BM_FlamePass)->Apply(FlamePassArgs)->Unit(benchmark::kMillisecond)->UseRealTime();

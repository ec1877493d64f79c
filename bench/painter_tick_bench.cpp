#include <benchmark/benchmark.h>

#include <vector>

#include "brush_flame.h"
#include "brush_manager.h"
#include "canvas.h"
#include "flame_stroke_ticks.h"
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
using namespace flame_stroke_ticks;

void BM_TickDuringFlameStroke(benchmark::State& state)
{
  const StrokeCase sizes(state);
  const std::vector<Coord2d<float>> path = PointerPathOrSkip(state);
  if (path.empty())
    return;

  HeadlessCore core(1280, 1000);
  core->SetupPainterCore(sizes.width, sizes.height);
  StackLayers(core->GetLayerManager(), sizes.layers);
  core.Tick();
  core.Tick();

  std::vector<float> ticks;
  for (auto _ : state)
    state.SetIterationTime(PaintStroke(*core, [&core] { core.Tick(); }, path, ticks));
  ReportTicks(state, ticks);
}

BENCHMARK(BM_TickDuringFlameStroke)->Apply(StrokeCases);
} // namespace

#include <benchmark/benchmark.h>

#include "parameter.h"

// The text of a float parameter, as presets and documents write about forty of
// them at a time: through the toolkit's text stream.
static void BM_FloatParameterText(benchmark::State& state)
{
  float target = 0.0f;
  ParameterFloat p(&target, 0, "Ids::F", 0.0f, 100.0f, 0.0f, 100.0f, 1.0f, 0.0f);
  float value = 0.1234567f;
  for (auto _ : state) {
    p.mValue = value;
    benchmark::DoNotOptimize(p.ValueToString());
    value += 1.0009765625f;
    if (value > 90.0f)
      value = 0.1234567f;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FloatParameterText);

/*
 * Times filling a whole layer with one premultiplied colour and an alpha round trip
 * (unpremultiply, then premultiply) on a 1920 x 1080 layer, each reported as bytes per second; it
 * also supplies the benchmark program's main.
 */
#include <benchmark/benchmark.h>

#include "image.h"

// Filling and converting a full-size layer: the floor under every brush pass.
static void BM_ImageFill(benchmark::State& state)
{
  Image img(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const ColorAucPremul c(10, 20, 30, 40);
  for (auto _ : state) {
    img.Fill(c);
    benchmark::ClobberMemory();
  }
  // Counted at four bytes a pixel, so one 1920 x 1080 fill adds 8,294,400 bytes.
  state.SetBytesProcessed(state.iterations() * int64_t(img.GetPixelsCount()) * 4);
}
BENCHMARK(BM_ImageFill)->Args({1920, 1080})->Args({4000, 3000});

static void BM_ImageUnpremultiply(benchmark::State& state)
{
  Image img(1920, 1080);
  img.Fill(ColorAucPremul(100, 50, 25, 200));
  for (auto _ : state) {
    img.UnpremultiplyAlpha();
    img.PremultiplyAlpha();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t(img.GetPixelsCount()) * 4);
}
BENCHMARK(BM_ImageUnpremultiply);

BENCHMARK_MAIN();

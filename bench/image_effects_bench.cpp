#include <cstdint>

#include <benchmark/benchmark.h>

#include "artwork_resizer.h"
#include "image.h"
#include "image_effects.h"
#include "image_noise.h"
#include "painter_core_rig.h"

// The blur and the glow on a 4000 x 3000 layer at radius 1, 10 and 50, in
// megapixels per second (the cost should not grow with the radius); and the
// image-size command on a 4000 x 3000 canvas with 10 layers.
namespace
{
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

void SetRate(benchmark::State& state, int64_t pixelsPerIteration)
{
  state.counters["MP/s"] = benchmark::Counter(static_cast<double>(pixelsPerIteration) * 1e-6 *
                                                static_cast<double>(state.iterations()),
                                              benchmark::Counter::kIsRate);
}

void BM_FastBlur(benchmark::State& state)
{
  Image image(kWidth, kHeight);
  FillPremultipliedNoise(image, 1);
  const int radius = static_cast<int>(state.range(0));
  ImageEffects::FastBlur(&image, radius);  // the work memory, as during a preview
  for (auto _ : state) {
    ImageEffects::FastBlur(&image, radius);
    benchmark::ClobberMemory();
  }
  SetRate(state, static_cast<int64_t>(kWidth) * kHeight);
  ImageEffects::FastBlur(nullptr, 0);
}
BENCHMARK(BM_FastBlur)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Glow(benchmark::State& state)
{
  Image image(kWidth, kHeight);
  FillPremultipliedNoise(image, 2);
  const int radius = static_cast<int>(state.range(0));
  ImageEffects::Glow(&image, 0.5f, radius);
  for (auto _ : state) {
    ImageEffects::Glow(&image, 0.5f, radius);
    benchmark::ClobberMemory();
  }
  SetRate(state, static_cast<int64_t>(kWidth) * kHeight);
  ImageEffects::Glow(nullptr, 0.0f, 0);
}
BENCHMARK(BM_Glow)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each run scales the ten layers up by a tenth or back down, so every run
// resizes a 4000 x 3000 stack (or one a tenth larger).
void BM_ResizeArtwork(benchmark::State& state)
{
  PainterCoreRig core(kWidth, kHeight, 0);
  for (int i = 0; i < 10; ++i) {
    LayerBitmap* layer = core.layers.AddNewBitmapLayer(ColorAuc(0, 0, 0, 0));
    FillPremultipliedNoise(*layer->GetImage(), static_cast<unsigned>(i + 3));
  }
  ArtworkResizer resizer(&core, ArtworkResizerHooks());
  bool larger = true;
  for (auto _ : state) {
    const int w = larger ? kWidth + kWidth / 10 : kWidth;
    const int h = larger ? kHeight + kHeight / 10 : kHeight;
    core.RunInPreLoop([&] { resizer.ResizeArtwork(w, h, 0); });
    larger = !larger;
  }
}
BENCHMARK(BM_ResizeArtwork)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);
}  // namespace

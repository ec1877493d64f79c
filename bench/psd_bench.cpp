/*
 * Paint fills a layer from its seed with no outside randomness, Artwork bundles a canvas, layer
 * manager, model, stub painter and PsdLayers with history recording off, and Fixture paints
 * kLayers layers once and exports them to a temporary file. A function-local static makes that
 * fixture on the first benchmark's first call, before its loop, so the painting is never timed.
 * Export is timed whole, while import is split into Read, which yields a PsdLayerStack, and
 * AddLayers, timed onto a second Artwork.
 */
#include <cstdint>
#include <memory>
#include <string>

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "actions.h"
#include "canvas.h"
#include "layer_bitmap.h"
#include "layer_manager.h"
#include "layers_model.h"
#include "mouse.h"
#include "psd_layers.h"
#include "stub_painter.h"
#include "viewport.h"

// Layered PSD export and import of a 4000 x 3000 artwork with 10 layers,
// each like a painted layer: a tenth of it noise (which no compression
// shrinks), four tenths smooth colour with soft alpha, the rest transparent.
// The file size is reported as a counter.
namespace
{
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kLayers = 10;

void Paint(Image& img, uint32_t seed)
{
  // Xorshift state derived from the seed; a state of zero would stay zero and give only
  // transparent black noise.
  uint32_t s = seed * 2654435761u + 1u;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      ColorAucPremul& p = img.GetPixel(x, y);
      // Each layer's rows are shifted by seed * 300, so its noise band sits elsewhere: seed 1 puts
      // it at rows 2700 to 2999, seed 2 at rows 2400 to 2699.
      const int band = (y + static_cast<int>(seed) * 300) % kHeight;
      // With kHeight 3000, bands 0 to 299 are noise, 300 to 1499 smooth colour, and the remaining
      // 1500 rows the third case.
      if (band < kHeight / 10) {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        const unsigned a = s & 255u;
        // Each channel is scaled by a / 255, keeping the premultiplied rule that no channel
        // exceeds alpha.
        p = ColorAucPremul(static_cast<unsigned char>(((s >> 8) & 255u) * a / 255u),
                           static_cast<unsigned char>(((s >> 16) & 255u) * a / 255u),
                           static_cast<unsigned char>(((s >> 24) & 255u) * a / 255u), static_cast<unsigned char>(a));
      } else if (band < kHeight / 2) {
        // Alpha runs 128 to 255 across x, and the blue of seed * 20 reaches 200 at most for seeds
        // 1 to 10.
        p = ColorAuc(static_cast<unsigned char>(x * 255 / kWidth), static_cast<unsigned char>(band & 255),
                     static_cast<unsigned char>(seed * 20), static_cast<unsigned char>(128 + (x & 127)));
      } else {
        p = ColorAucPremul();
      }
    }
}

struct Artwork
{
  Canvas canvas{kWidth, kHeight};
  Mouse mouse;
  Viewport viewport;
  LayerManager manager{&canvas, &mouse, &viewport};
  Actions history;
  LayersModel model{&manager, &history};
  StubPainter painter;
  PsdLayers psd{&painter};

  Artwork()
  {
    manager.mTopFirst = true;
    painter.mpCanvas = &canvas;
    painter.mpLayerManager = &manager;
    painter.mpLayersModel = &model;
    painter.mpActions = &history;
    history.SetRecording(false);
  }
};

// One painted artwork and its file, made once for both benchmarks.
struct Fixture
{
  Artwork painted;
  QTemporaryDir dir;
  QString path;

  Fixture()
  {
    for (int i = 0; i < kLayers; ++i) {
      LayerBitmap* layer = painted.manager.AddNewBitmapLayer(ColorAuc(0, 0, 0, 0));
      layer->mName = "Layer " + std::to_string(i + 1);
      Paint(*layer->GetImage(), static_cast<uint32_t>(i + 1));
    }
    painted.manager.RenderWhole();
    path = dir.filePath(QStringLiteral("bench.psd"));
    painted.psd.Export(path);
  }
};

Fixture& TheFixture()
{
  static Fixture fixture;
  return fixture;
}

void BM_PsdExport(benchmark::State& state)
{
  Fixture& f = TheFixture();
  // A path of its own, so the timed exports never overwrite the file the import benchmarks read.
  const QString path = f.dir.filePath(QStringLiteral("export.psd"));
  for (auto _ : state)
    f.painted.psd.Export(path);
  // The size of the file from the last iteration.
  state.counters["file_MB"] = static_cast<double>(QFileInfo(path).size()) / (1024.0 * 1024.0);
  // 4000 x 3000 is 12 Mpx, times 11 images is 132 Mpx per export, turned into a rate over time by
  // the flag.
  state.counters["Mpx_per_s"] = benchmark::Counter(double(kWidth) * kHeight * (kLayers + 1) / 1e6,
                                                   benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PsdExport)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Reading and checking the file, then making the layers, separately.
void BM_PsdImportRead(benchmark::State& state)
{
  Fixture& f = TheFixture();
  for (auto _ : state) {
    std::unique_ptr<PsdLayerStack> stack = f.painted.psd.Read(f.path);
    benchmark::DoNotOptimize(stack.get());
  }
}
BENCHMARK(BM_PsdImportRead)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_PsdImportAddLayers(benchmark::State& state)
{
  Fixture& f = TheFixture();
  // Read once outside the loop; the same stack is added on every iteration.
  std::unique_ptr<PsdLayerStack> stack = f.painted.psd.Read(f.path);
  Artwork target;
  for (auto _ : state) {
    // Clearing is untimed but needed, or each iteration would stack another 10 layers on the last
    // ones.
    state.PauseTiming();
    target.manager.Clear();
    state.ResumeTiming();
    target.psd.AddLayers(*stack);
  }
}
BENCHMARK(BM_PsdImportAddLayers)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
}  // namespace

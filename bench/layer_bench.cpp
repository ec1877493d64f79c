#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <omp.h>

#include <benchmark/benchmark.h>

#include "action_brush_stroke_bitmap.h"
#include "actions.h"
#include "canvas.h"
#include "layer_bitmap.h"
#include "layer_manager.h"
#include "layers_model.h"
#include "mouse.h"
#include "viewport.h"

// Composition of the layer stack into the canvas (a 512 x 512 dirty box and
// the whole 4000 x 3000 canvas, through 2 and 10 visible layers, NORMAL and
// a whole-colour mode, 1, 2 and 8 threads) in megapixels of canvas per
// second, beside a memcpy of the same bytes; and the bitmap undo step's
// Finish and Apply for a sparse and a dense change.
namespace
{
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kMaxLayers = 10;

// Random premultiplied pixels with every alpha, so no pixel takes a shortcut.
void FillRandom(Image& img, uint32_t seed)
{
  uint32_t s = seed * 2654435761u + 1u;
  for (int i = 0; i < img.GetPixelsCount(); ++i) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    const unsigned a = s & 255u;
    img.GetPixelByIndex(i) = ColorAucPremul(static_cast<unsigned char>(((s >> 8) & 255u) * a / 255u),
                                            static_cast<unsigned char>(((s >> 16) & 255u) * a / 255u),
                                            static_cast<unsigned char>(((s >> 24) & 255u) * a / 255u),
                                            static_cast<unsigned char>(a));
  }
}

struct StackData
{
  Canvas canvas{kWidth, kHeight};
  Mouse mouse;
  Viewport viewport;
  LayerManager manager{&canvas, &mouse, &viewport};
  std::vector<LayerBitmap*> layers;

  StackData()
  {
    manager.mTopFirst = true;
    for (int i = 0; i < kMaxLayers; ++i) {
      LayerBitmap* layer = manager.AddNewBitmapLayer(ColorAuc(0, 0, 0, 0));
      FillRandom(*layer->GetImage(), static_cast<uint32_t>(i + 1));
      layers.push_back(layer);
    }
  }

  // The top `count` layers visible in the mode, the rest hidden.
  void Configure(int count, ColorMixMode::Enum mode)
  {
    for (int i = 0; i < kMaxLayers; ++i) {
      LayerBitmap* layer = layers[static_cast<size_t>(i)];
      layer->GetParameters().GetBool(LayerParameterIds::VISIBLE)->mValue = i < count;
      layer->GetParameters().GetEnum(LayerParameterIds::BLENDING_MODE)->mValue =
        i == kMaxLayers - 1 ? ColorMixMode::NORMAL : mode;
      layer->UpdateParameters();
    }
    // The bottom visible layer is NORMAL, as in a real document.
    layers[static_cast<size_t>(count - 1)]->mBlendingMode = ColorMixMode::NORMAL;
  }
};

StackData& Data()
{
  static StackData data;
  return data;
}

BoundingBox<int> BoxOf(int64_t which)
{
  return which == 0 ? BoundingBox<int>(1700, 1200, 2211, 1711) : BoundingBox<int>(0, 0, kWidth - 1, kHeight - 1);
}

// Args: visible layers, mode, box (0: 512 x 512, 1: whole canvas), threads.
void BM_ComposeLayers(benchmark::State& state)
{
  StackData& d = Data();
  const int count = static_cast<int>(state.range(0));
  const auto mode = static_cast<ColorMixMode::Enum>(state.range(1));
  const BoundingBox<int> box = BoxOf(state.range(2));
  d.Configure(count, mode);
  d.manager.SetCompositionThreads(static_cast<int>(state.range(3)));
  state.SetLabel(std::string(ColorMixMode::GetIdentifier(mode)) + (state.range(2) == 0 ? " 512x512" : " whole"));
  for (auto _ : state) {
    d.manager.Render(box, nullptr);
    benchmark::ClobberMemory();
  }
  const double mpix = double(box.GetWidth()) * box.GetHeight() / 1e6;
  state.counters["canvas_Mpix/s"] = benchmark::Counter(double(state.iterations()) * mpix, benchmark::Counter::kIsRate);
  state.counters["blend_Mpix/s"] =
    benchmark::Counter(double(state.iterations()) * mpix * count, benchmark::Counter::kIsRate);
}

void ComposeArgs(benchmark::internal::Benchmark* b)
{
  for (int box : {0, 1})
    for (int layers : {2, 10})
      for (int mode : {int(ColorMixMode::NORMAL), int(ColorMixMode::COLOR)})
        for (int threads : {1, 2, 8})
          b->Args({layers, mode, box, threads});
}
BENCHMARK(BM_ComposeLayers)->Apply(ComposeArgs)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: each visible layer's box rows copied into the canvas, the bytes
// the composition reads and writes, on as many threads.
void BM_ComposeMemcpyFloor(benchmark::State& state)
{
  StackData& d = Data();
  const int count = static_cast<int>(state.range(0));
  const BoundingBox<int> box = BoxOf(state.range(1));
  const int threads = static_cast<int>(state.range(2));
  ColorAucPremul* canvas = d.canvas.GetImage()->GetPixels();
  const size_t rowBytes = size_t(box.GetWidth()) * sizeof(ColorAucPremul);
  for (auto _ : state) {
#pragma omp parallel for schedule(static) num_threads(threads)
    for (int y = box.minY; y <= box.maxY; ++y)
      for (int i = 0; i < count; ++i)
        std::memcpy(static_cast<void*>(canvas + size_t(y) * kWidth + box.minX),
                    d.layers[static_cast<size_t>(i)]->GetImage()->GetPixels() + size_t(y) * kWidth + box.minX, rowBytes);
    benchmark::ClobberMemory();
  }
  const double mpix = double(box.GetWidth()) * box.GetHeight() / 1e6;
  state.counters["canvas_Mpix/s"] = benchmark::Counter(double(state.iterations()) * mpix, benchmark::Counter::kIsRate);
}

void FloorArgs(benchmark::internal::Benchmark* b)
{
  for (int box : {0, 1})
    for (int layers : {2, 10})
      for (int threads : {1, 2, 8})
        b->Args({layers, box, threads});
}
BENCHMARK(BM_ComposeMemcpyFloor)->Apply(FloorArgs)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 1024 x 1024 change on a 1920 x 1080 layer: sparse (one pixel in a
// hundred) or dense (every pixel).
struct StrokeStep
{
  Canvas canvas{1920, 1080};
  Mouse mouse;
  Viewport viewport;
  LayerManager manager{&canvas, &mouse, &viewport};
  std::vector<ColorAucPremul> snapshot;
  LayerBitmap* layer;
  BoundingBox<int> box{400, 20, 1423, 1043};

  explicit StrokeStep(bool dense)
  {
    layer = manager.AddNewBitmapLayer(ColorAuc(0, 0, 0, 0));
    FillRandom(*layer->GetImage(), 99);
    snapshot.assign(layer->GetImage()->GetPixels(), layer->GetImage()->GetPixels() + layer->GetImage()->GetPixelsCount());
    uint32_t s = 12345;
    for (int y = box.minY; y <= box.maxY; ++y)
      for (int x = box.minX; x <= box.maxX; ++x) {
        s = s * 1664525u + 1013904223u;
        if (dense || (s >> 24) < 3)
          layer->GetImage()->GetPixel(x, y) = ColorAucPremul(static_cast<unsigned char>(s >> 8), 0, 0, 255);
      }
  }

  std::unique_ptr<ActionBrushStrokeBitmap> MakeStep()
  {
    auto step = std::make_unique<ActionBrushStrokeBitmap>(layer->GetId(), &manager, snapshot.data());
    step->ExtendBoundingBox(box);
    return step;
  }
};

void BM_StrokeStepFinish(benchmark::State& state)
{
  StrokeStep d(state.range(0) != 0);
  auto step = d.MakeStep();
  for (auto _ : state) {
    step->Finish();
    benchmark::DoNotOptimize(step->mSigns.data());
  }
  state.SetLabel(state.range(0) != 0 ? "dense" : "sparse");
  state.counters["stored_bytes"] = double(step->GetStoredSize());
  state.counters["raw_bytes"] = 4.0 * d.box.GetWidth() * d.box.GetHeight();
  state.counters["form_raw"] = step->mRaw ? 1.0 : 0.0;
}
BENCHMARK(BM_StrokeStepFinish)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Undo and redo in turn, snapshot refresh and current layer included.
void BM_StrokeStepApply(benchmark::State& state)
{
  StrokeStep d(state.range(0) != 0);
  auto step = d.MakeStep();
  step->Finish();
  bool redo = false;
  for (auto _ : state) {
    step->Apply(redo);
    redo = !redo;
  }
  state.SetLabel(state.range(0) != 0 ? "dense" : "sparse");
  state.counters["stored_bytes"] = double(step->GetStoredSize());
}
BENCHMARK(BM_StrokeStepApply)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A layer command on the 10-layer stack, followed by its undo, through the
// layers model: the cost is the whole-canvas compositions that the changes
// of the rows ask for.
void BM_LayerCommandAndUndo(benchmark::State& state)
{
  StackData& d = Data();
  d.Configure(kMaxLayers, ColorMixMode::NORMAL);
  d.manager.SetCompositionThreads(0);
  Actions history;
  LayersModel model(&d.manager, &history);
  static char const* const kLabels[] = {"delete 5", "merge 10", "duplicate 1", "move 1"};
  const int64_t command = state.range(0);
  for (auto _ : state) {
    switch (command) {
    case 0:
      model.DeleteLayers({1, 3, 5, 7, 9});
      break;
    case 1:
      model.CollapseLayers({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
      break;
    case 2:
      model.DuplicateLayers({4});
      break;
    default:
      model.MoveRow_Action(0, kMaxLayers);
      break;
    }
    history.Undo();
    history.Clear();
  }
  state.SetLabel(kLabels[command]);
}
BENCHMARK(BM_LayerCommandAndUndo)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

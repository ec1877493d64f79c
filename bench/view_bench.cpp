#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "canvas.h"
#include "pinned_threads.h"
#include "renderer.h"
#include "viewport.h"

namespace
{
// Sizes only: a 1920 x 1080 drawing area on a 1920 x 1080 screen.
class BenchRenderer : public Renderer
{
public:
  void DrawRect(float, float, float, float) override {}
  void DrawPoint(RenderPoints const&) override {}
  void DrawImage(Image const&, float, float) override {}
  void SetColor(unsigned char, unsigned char, unsigned char, unsigned char) override {}
  int GetScreenWidth() const override { return 1920; }
  int GetScreenHeight() const override { return 1080; }
  int GetDevicePixelRatio() const override { return 1; }
  int GetWidth() override { return 1920; }
  int GetHeight() override { return 1080; }
  float GetFrameRate() const override { return 40.0f; }
  int GetMaxTextureSize() override { return 8192; }
};

struct BigView
{
  Canvas canvas{4000, 3000};
  BenchRenderer renderer;
  std::unique_ptr<Viewport> viewport;

  BigView()
  {
    Image& image = *canvas.GetImage();
    std::mt19937 rng(1);
    for (int i = 0; i < image.GetPixelsCount(); ++i) {
      const auto a = static_cast<unsigned char>(rng() % 256);
      image.mpPixels[i] = ColorAucPremul(a / 2, a / 3, a / 4, a);
    }
    canvas.mSafeBoundary = 350;
    viewport = std::make_unique<Viewport>(&canvas, &renderer);
    viewport->FitToWindow();
    viewport->Update();
  }
};
} // namespace

// One zoom step's full re-render of the visible canvas (the view cleared to
// the background, then resampled), as after a change of scale or a resize.
// Arguments: zoom step index (0 = 8x ... 11 = 0.05x), threads.
static void BM_ViewFullRender(benchmark::State& state)
{
  static BigView view;
  Viewport& v = *view.viewport;
  const PinnedThreads pinned(static_cast<int>(state.range(1)));
  v.SetScaleVectorPos(static_cast<int>(state.range(0)));
  v.Update();
  for (auto _ : state) {
    v.InvalidateView(BoundingBox<int>());
    v.Update();
    benchmark::ClobberMemory();
  }
  state.SetLabel("scale " + std::to_string(v.GetScale()));
}
BENCHMARK(BM_ViewFullRender)
  ->ArgsProduct({benchmark::CreateDenseRange(0, 11, 1), {1, 2}})
  ->Unit(benchmark::kMillisecond)
  ->UseRealTime();

// A stroke's damage: a 64 x 64 canvas box re-rendered at 1.0 and 0.5.
static void BM_ViewRegionRender(benchmark::State& state)
{
  static BigView view;
  Viewport& v = *view.viewport;
  const PinnedThreads pinned(2);
  v.SetScaleVectorPos(static_cast<int>(state.range(0)));
  v.Update();
  Image& canvas = *view.canvas.GetImage();
  for (auto _ : state) {
    canvas.Update(BoundingBox<int>(1900, 1400, 1963, 1463));
    v.Update();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ViewRegionRender)->Arg(4)->Arg(6)->Unit(benchmark::kMicrosecond);

#include <benchmark/benchmark.h>

#include "brush_eraser.h"
#include "brush_simple.h"
#include "image.h"
#include "mouse.h"
#include "palette.h"
#include "viewport.h"

namespace
{

// Drives a dab brush along a horizontal zigzag: one tick per iteration, each
// painting one segment of about 200 pixels.
template <typename B>
void RunStroke(benchmark::State& state, B& brush, Mouse& mouse)
{
  mouse.pos = Coord2d<float>(100.0f, 300.0f);
  mouse.moved = false;
  brush.StartDrawing();
  brush.Update();
  float x = 100.0f;
  float dir = 200.0f;
  for (auto _ : state) {
    x += dir;
    if (x > 1700.0f || x < 100.0f) {
      dir = -dir;
      x += 2.0f * dir;
    }
    mouse.pos_prev = mouse.pos;
    mouse.pos = Coord2d<float>(x, 300.0f + (x > 900.0f ? 40.0f : -40.0f));
    mouse.moved = true;
    brush.Update();
    benchmark::ClobberMemory();
  }
  brush.FinishDrawing();
}

} // namespace

// One tick of the simple brush; range(0) is SIZE, range(1) the blend mode.
static void BM_SimpleBrushTick(benchmark::State& state)
{
  Mouse mouse;
  Viewport viewport;
  viewport.SetCanvasSize(1920, 1080);
  Image image(1920, 1080);
  image.Fill(ColorAucPremul(40, 60, 80, 255));
  Palette palette;
  palette.mBasicColor = ColorAuc(200, 100, 50, 255);
  BrushSimple brush(&mouse, &viewport, &palette);
  brush.SetImage(&image);
  brush.mParameters.GetFloat(BrushSimpleParameterIds::SIZE)->mValue = static_cast<float>(state.range(0));
  brush.mParameters.GetEnum(BrushSimpleParameterIds::BLENDING_MODE)->mValue = static_cast<int>(state.range(1));
  RunStroke(state, brush, mouse);
}
BENCHMARK(BM_SimpleBrushTick)
  ->Args({25, ColorMixMode::NORMAL})
  ->Args({100, ColorMixMode::NORMAL})
  ->Args({100, ColorMixMode::SOFT_LIGHT})
  ->Args({100, ColorMixMode::HUE});

static void BM_EraserTick(benchmark::State& state)
{
  Mouse mouse;
  Viewport viewport;
  viewport.SetCanvasSize(1920, 1080);
  Image image(1920, 1080);
  image.Fill(ColorAucPremul(40, 60, 80, 255));
  BrushEraser eraser(&mouse, &viewport);
  eraser.SetImage(&image);
  eraser.mParameters.GetFloat(BrushEraserParameterIds::SIZE)->mValue = static_cast<float>(state.range(0));
  RunStroke(state, eraser, mouse);
}
BENCHMARK(BM_EraserTick)->Arg(25)->Arg(100);

// Rebuilding the mask when SIZE changes, at the largest size the parameter allows.
static void BM_DabMaskBuild(benchmark::State& state)
{
  DabMask mask(DabMaskKind::COVERAGE);
  float opacity = 0.5f;
  for (auto _ : state) {
    opacity = opacity == 0.5f ? 0.6f : 0.5f;
    mask.Build(100.0f, 0.0f, opacity);
    benchmark::DoNotOptimize(mask.At(0, 0));
  }
}
BENCHMARK(BM_DabMaskBuild);

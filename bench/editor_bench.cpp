/*
 * Each benchmark builds its own EditorData holding `range(0)` points of Wave, so timings scale
 * with the stroke's length, and reports items as points per iteration, making the rate a per-point
 * figure. EditorData wires a canvas, mouse and viewport into a layer manager, adds one editable
 * layer, fills its path and hands that path with its two boxes to an Editor. The four loops then
 * call straight into the path or the editor, with no window involved.
 */
#include <cmath>
#include <memory>
#include <vector>

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include "actions.h"
#include "canvas.h"
#include "editor.h"
#include "layer_editable.h"
#include "layer_manager.h"
#include "mouse.h"
#include "painter_interface.h"
#include "viewport.h"

// The editable stroke's per-tick costs against its length: key-point
// detection after a captured point (which rebuilds the curve), one drag step
// of a point with its falloff, the point test of the frame's cursor update,
// and the point editor's overlay painted over a 1920 x 1080 view.
namespace
{

// A wavy stroke, two canvas pixels per point.
std::vector<EditorPoint> Wave(int n)
{
  std::vector<EditorPoint> points(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    // x steps 0.35 and wraps every 5000 points: i = 4999 gives x ≈ 1769.65, i = 5000 gives x = 20
    // again with y raised by 20, so long strokes stack in rows.
    points[static_cast<std::size_t>(i)].x = 20.0f + 0.35f * static_cast<float>(i % 5000);
    points[static_cast<std::size_t>(i)].y = 300.0f + 200.0f * std::sin(static_cast<float>(i) * 0.05f) +
                                            static_cast<float>(i / 5000) * 20.0f;
    points[static_cast<std::size_t>(i)].type = 1;
  }
  return points;
}

struct EditorData
{
  explicit EditorData(int n)
  {
    viewport.SetCanvas(&canvas);
    viewport.SetScaleAndOffset(1.0f, Coord2d<float>());
    layer = layers.AddNewEditableLayer();
    editor = std::make_unique<Editor>(nullptr, &mouse, &layers, &viewport);
    layer->GetEditorPath()->mPoints = Wave(n);
    // Key points are detected before the path is given to the editor, so the editor starts on a
    // path whose curve is already built.
    layer->GetEditorPath()->DetectKeyPoints();
    editor->SetPath(layer->GetEditorPath(), layer->GetStrokeBoxEditor(), layer->GetStartStateBoxEditor());
  }

  Canvas canvas{1920, 1080};
  Mouse mouse;
  Viewport viewport;
  // Declared after canvas, mouse and viewport, so those are constructed before the manager
  // receives their addresses.
  LayerManager layers{&canvas, &mouse, &viewport};
  LayerEditable* layer = nullptr;
  std::unique_ptr<Editor> editor;
};

void BM_EditorKeyPointsPerCapturedPoint(benchmark::State& state)
{
  EditorData data(static_cast<int>(state.range(0)));
  EditorPath& path = *data.layer->GetEditorPath();
  for (auto _ : state) {
    path.DetectKeyPoints();
    benchmark::DoNotOptimize(path.mCurve.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EditorKeyPointsPerCapturedPoint)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

void BM_EditorDragStep(benchmark::State& state)
{
  EditorData data(static_cast<int>(state.range(0)));
  EditorPath& path = *data.layer->GetEditorPath();
  std::vector<EditorPathDistPoint> list;
  // The middle point (500 of 1000), so the falloff can reach both sides.
  const int index = static_cast<int>(state.range(0)) / 2;
  float dy = 0.5f;
  for (auto _ : state) {
    path.BuildFalloffList(index, list);
    path.MoveWithFalloff(list, index, Coord2d<float>(0.0f, dy));
    // Alternating the sign moves the point down then back, keeping the path near its starting
    // shape over many iterations.
    dy = -dy;
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EditorDragStep)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

void BM_EditorHoverTest(benchmark::State& state)
{
  EditorData data(static_cast<int>(state.range(0)));
  data.editor->SetMod(EditorMods::EDIT);
  data.mouse.pos = Coord2d<float>(700, 301);
  for (auto _ : state)
    benchmark::DoNotOptimize(data.editor->GetCursorType());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EditorHoverTest)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

void BM_EditorOverlayPaint(benchmark::State& state)
{
  EditorData data(static_cast<int>(state.range(0)));
  data.editor->SetMod(EditorMods::EDIT);
  QImage view(1920, 1080, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    // Cleared each time so the overlay is drawn onto empty pixels; the painter is made inside the
    // loop so each iteration ends its painting on destruction.
    view.fill(Qt::transparent);
    QPainter painter(&view);
    data.editor->Paint(painter);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EditorOverlayPaint)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

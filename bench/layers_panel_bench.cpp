/*
 * PanelData wires a canvas, layer manager, layers model and stub painter into a shown PanelLayers
 * widget, and each benchmark builds one on the heap before its timed loop. The painter's pointers
 * are set before SetPainter and the two initialization calls, and posted events are drained so the
 * list is settled before timing starts. Both loops draw through the view's viewport into a
 * QPixmap, so what is timed is a render into a pixmap, not a screen update.
 */
#include <memory>

#include <QApplication>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include "actions.h"
#include "bench_application.h"
#include "canvas.h"
#include "layer_bitmap.h"
#include "layer_manager.h"
#include "layers_model.h"
#include "layers_view.h"
#include "mouse.h"
#include "panel_layers.h"
#include "stub_painter.h"
#include "viewport.h"

// The layers panel's list over 100 layers of 1024 x 768: a model reset with
// every row painted off-screen (the list after a document opens), and the
// repaint of one thumbnail cell that LayerChanged asks for after a stroke.
namespace
{
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kLayers = 100;

struct PanelData
{
  Canvas canvas{kWidth, kHeight};
  Mouse mouse;
  Viewport viewport;
  LayerManager manager{&canvas, &mouse, &viewport};
  Actions actions;
  LayersModel model{&manager, &actions};
  StubPainter painter;
  PanelLayers panel;

  PanelData()
  {
    manager.mTopFirst = true;
    for (int i = 0; i < kLayers; ++i) {
      // The red channel is i * 2, so the 100 layers get reds 0, 2, …, 198, which all fit in an
      // unsigned char.
      LayerBitmap* layer = manager.AddNewBitmapLayer(ColorAuc(static_cast<unsigned char>(i * 2), 90, 160, 255));
      Image* image = layer->GetImage();
      image->Update(image->GetWholeBox());
    }
    manager.SetCurrentLayer(0);
    painter.mpLayerManager = &manager;
    painter.mpLayersModel = &model;
    painter.mpActions = &actions;
    panel.SetPainter(&painter);
    panel.PainterInitializationFinished();
    panel.PainterArtworkInitialized();
    panel.resize(264, 3600);
    panel.show();
    // Drains the events queued by setup so they are not handled inside the first timed iteration.
    painter.RunPostedEvents();
  }
};

void BM_LayerListResetAndPaintAll(benchmark::State& state)
{
  if (!EnsureBenchApplication()) {
    state.SkipWithError("a widget application is needed");
    return;
  }
  auto data = std::make_unique<PanelData>();
  LayersView* pView = data->panel.GetLayersView();
  QPixmap target(pView->viewport()->size());
  for (auto _ : state) {
    // The reset pair makes the view drop and re-query every row, as after a document opens.
    data->model.beginResetModel();
    data->model.endResetModel();
    pView->viewport()->render(&target);
    // Events posted by the reset or the render are handled inside the iteration so they do not
    // pile up into the next one.
    data->painter.RunPostedEvents();
  }
  state.counters["rows"] = data->model.rowCount();
}
BENCHMARK(BM_LayerListResetAndPaintAll)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_LayerChangedThumbnailRepaint(benchmark::State& state)
{
  if (!EnsureBenchApplication()) {
    state.SkipWithError("a widget application is needed");
    return;
  }
  auto data = std::make_unique<PanelData>();
  LayersView* pView = data->panel.GetLayersView();
  // The layer id and its cell rectangle are taken once; nothing in the loop changes the layout.
  const int id = data->manager.GetLayerAt(3)->GetId();
  const QRect cell = pView->visualRect(data->model.index(3, LayersModel::COLUMN_THUMBNAIL));
  // The pixmap is the cell's size; rendering the cell region at QPoint() puts the cell's top-left
  // at the pixmap's origin.
  QPixmap target(cell.size());
  for (auto _ : state) {
    data->panel.LayerChanged(id);
    // The update asked for, painted at once, off-screen.
    pView->viewport()->render(&target, QPoint(), QRegion(cell));
  }
}
BENCHMARK(BM_LayerChangedThumbnailRepaint)->Unit(benchmark::kMicrosecond);
}  // namespace

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSlider>

#include "bench_application.h"
#include "brush_flame.h"
#include "editor.h"
#include "editor_path.h"
#include "headless_core.h"
#include "layer_editable.h"
#include "layer_manager.h"
#include "panel_controls.h"

namespace
{
// One step of the flame opacity slider while a vector layer is current and
// the editor idle, with every row bound: the write through the spin box,
// the parameter's listeners, the panel's ParametersChanged (wired to the
// core as the main window does) and the refresh of the highlighting. A drag
// makes one of these per pointer move; it stays well under a frame.
void BM_ToolsPanelSliderStep(benchmark::State& state)
{
  if (!EnsureBenchApplication()) {
    state.SkipWithError("another kind of application object exists");
    return;
  }
  HeadlessCore core(1024, 768);
  core->SetupPainterCore(1024, 768);
  core.Tick();
  core.Tick();
  LayerEditable* pLayer = core->GetLayerManager()->AddNewEditableLayer();
  EditorPath* pPath = pLayer->GetEditorPath();
  pPath->mPoints.resize(16);
  BrushFlame* pFlame = core->GetBrushFlame();
  pPath->mPaintParams.Set(pFlame->mParameters, pFlame->mStrings.mParameters, *core->GetGradient(),
                          QColor(Qt::black), false);

  PanelControls panel;
  panel.mPainter = core.mpCore.get();
  panel.PainterInitializationFinished();
  PainterCore* pCore = core.mpCore.get();
  QObject::connect(&panel, &PanelControls::ParametersChanged, [pCore] { pCore->OnParametersChanged(); });
  core.Tick();
  auto* pSlider = panel.findChild<QSlider*>(QStringLiteral("sliderBrushOpacity"));

  int value = 20;
  for (auto _ : state) {
    value = value == 20 ? 60 : 20;
    pSlider->setValue(value);
  }
  state.SetItemsProcessed(state.iterations());
  pPath->mPoints.clear();
  core->GetEditor()->SetToolsPanel(nullptr);
}
BENCHMARK(BM_ToolsPanelSliderStep)->Unit(benchmark::kMicrosecond);
} // namespace

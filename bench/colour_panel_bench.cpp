#include <benchmark/benchmark.h>

#include <memory>

#include <QApplication>
#include <QDial>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "bench_application.h"
#include "color_selector.h"
#include "gradient.h"
#include "gradient_library.h"
#include "headless_core.h"
#include "palette.h"
#include "panel_gradients.h"
#include "swatch_library.h"

// The colour panel's costs as the artist feels them: the colour field
// rebuilt at every value step, the swatch and gradient libraries read at
// start, a step of a relative dial, and the palette's colour-table job
// against the gradient painting it wraps. Widgets draw offscreen unless a
// display is given.
namespace
{
#define REQUIRE_WIDGETS(state)                                             \
  if (!EnsureBenchApplication()) {                                        \
    (state).SkipWithError("another application object is in the process"); \
    return;                                                                \
  }

// One value step of the 128 x 128 field: one HSV conversion per pixel.
void BM_ColorFieldRebuild128(benchmark::State& state)
{
  REQUIRE_WIDGETS(state);
  ColorSelector field;
  field.setFrameStyle(QFrame::NoFrame);
  field.setFixedSize(128, 128);
  int value = 0;
  for (auto _ : state) {
    value = (value + 1) % 256;
    field.SetValue(value);
    benchmark::DoNotOptimize(field.Field().cacheKey());
  }
}
BENCHMARK(BM_ColorFieldRebuild128)->Unit(benchmark::kMillisecond);

// A 1000-swatch file read into the model and shown by the view.
void BM_SwatchLibraryLoad1000(benchmark::State& state)
{
  REQUIRE_WIDGETS(state);
  QTemporaryDir dir;
  const QString path = dir.filePath("default.colors");
  {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    for (int i = 0; i < 1000; ++i)
      file.write(QColor::fromHsv(i * 7 % 360, 40 + i % 200, 30 + i * 13 % 220).name().toLatin1() + "\n");
  }
  for (auto _ : state) {
    ColorsModel model(path);
    ColorsView view;
    view.resize(200, 120);
    view.SetModel(&model);
    view.doItemsLayout();
    benchmark::DoNotOptimize(model.rowCount());
  }
}
BENCHMARK(BM_SwatchLibraryLoad1000)->Unit(benchmark::kMillisecond);

// 200 gradient files listed, with the preview of every row made.
void BM_GradientLibraryLoad200(benchmark::State& state)
{
  REQUIRE_WIDGETS(state);
  QTemporaryDir dir;
  {
    GradientsModel writer{QDir(dir.path())};
    for (int i = 0; i < 200; ++i)
      writer.SaveGradient(Gradient(QColor::fromHsv(i * 11 % 360, 200, 200)), true);
  }
  for (auto _ : state) {
    GradientsModel model{QDir(dir.path())};
    GradientsView view;
    view.resize(200, 120);
    view.SetModel(&model);
    for (int row = 0; row < model.rowCount(); ++row)
      benchmark::DoNotOptimize(model.data(model.index(row, 0), Qt::DecorationRole));
  }
}
BENCHMARK(BM_GradientLibraryLoad200)->Unit(benchmark::kMillisecond);

// The panel bound to a core without a window, on the gradient page.
struct BoundPanel
{
  QTemporaryDir data;
  QByteArray oldData = qgetenv("XDG_DATA_HOME");
  HeadlessCore core{320, 240};
  std::unique_ptr<PanelGradients> panel;
  bool ok = false;

  BoundPanel()
  {
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    if (!core.BuildSettled())
      return;
    panel = std::make_unique<PanelGradients>();
    panel->resize(220, 460);
    panel->show();
    panel->SetPainter(core.mpCore.get());
    panel->PainterInitializationFinished();
    panel->SwitchOnGradient();
    core->mMainLoopEvents.Process();
    ok = true;
  }
  ~BoundPanel()
  {
    panel.reset();
    qputenv("XDG_DATA_HOME", oldData);
  }
};

// One hue step: nine stops recoloured, the gradient page drawn, the table
// job run.
void BM_DialStep(benchmark::State& state)
{
  REQUIRE_WIDGETS(state);
  BoundPanel rig;
  if (!rig.ok) {
    state.SkipWithError("the painting core could not be built");
    return;
  }
  auto* pDial = rig.panel->findChild<QDial*>("dialHue");
  auto* pPage = rig.panel->findChild<QWidget*>("panelGradient");
  QImage canvas(pPage->size(), QImage::Format_ARGB32_Premultiplied);
  int step = 0;
  for (auto _ : state) {
    pDial->setValue(50 + (++step % 2));
    pPage->render(&canvas);
    rig.core->mMainLoopEvents.Process();
  }
}
BENCHMARK(BM_DialStep)->Unit(benchmark::kMillisecond);

// The colour-table job alone, and the gradient painting it wraps at the
// same size: the job should cost little more.
void BM_ColorTableJob(benchmark::State& state)
{
  REQUIRE_WIDGETS(state);
  BoundPanel rig;
  if (!rig.ok) {
    state.SkipWithError("the painting core could not be built");
    return;
  }
  for (auto _ : state)
    rig.panel->RunColorTableJob();
}
BENCHMARK(BM_ColorTableJob)->Unit(benchmark::kMicrosecond);

void BM_GradientPaintTableSize(benchmark::State& state)
{
  Gradient gradient(QColor(0, 0, 0, 0));
  for (auto _ : state) {
    QImage image(Palette::GRADIENT_COLORS_COUNT, 1, QImage::Format_ARGB32_Premultiplied);
    gradient.Paint(image, false);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_GradientPaintTableSize)->Unit(benchmark::kMicrosecond);
}  // namespace

#include <memory>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "bench_application.h"
#include "brush_presets_model.h"

// Reading a preset library of 200 presets (the six bundled ones, copied
// over and over): the model built from the folder and every grid icon made,
// beside decoding the same 200 PNG files with QImage alone in the same run.
// The library should cost at most 1.5 times the plain decode.
namespace
{
constexpr int kPresets = 200;

struct Library
{
  QTemporaryDir dir;
  QStringList files;

  Library()
  {
    const QDir bundled(QStringLiteral(BRENVIK_BENCH_SOURCE_DIR "/src/brenvik/resources/Brushes"));
    const QStringList sources = bundled.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    for (int i = 0; !sources.isEmpty() && i < kPresets; ++i) {
      const QString target = dir.filePath(QStringLiteral("preset_%1.png").arg(i, 3, 10, QLatin1Char('0')));
      QFile::copy(bundled.filePath(sources[i % sources.size()]), target);
      files << target;
    }
  }
};

Library& TheLibrary()
{
  static Library library;
  return library;
}

void BM_PresetLibraryLoad(benchmark::State& state)
{
  if (!EnsureBenchApplication() || TheLibrary().files.size() != kPresets) {
    state.SkipWithError("no GUI application or no bundled presets");
    return;
  }
  for (auto _ : state) {
    BrushPresetsModel model(QDir(TheLibrary().dir.path()), nullptr);
    for (int row = 0; row < model.rowCount(); ++row) {
      const QIcon icon = model.data(model.index(row), Qt::DecorationRole).value<QIcon>();
      benchmark::DoNotOptimize(icon.cacheKey());
    }
    if (model.rowCount() != kPresets)
      state.SkipWithError("not every preset was read");
  }
  state.SetItemsProcessed(state.iterations() * kPresets);
}
BENCHMARK(BM_PresetLibraryLoad)->Unit(benchmark::kMillisecond);

void BM_PresetPngDecodeOnly(benchmark::State& state)
{
  if (!EnsureBenchApplication() || TheLibrary().files.size() != kPresets) {
    state.SkipWithError("no GUI application or no bundled presets");
    return;
  }
  for (auto _ : state) {
    for (QString const& file : TheLibrary().files) {
      QImage image(file);
      benchmark::DoNotOptimize(image.constBits());
    }
  }
  state.SetItemsProcessed(state.iterations() * kPresets);
}
BENCHMARK(BM_PresetPngDecodeOnly)->Unit(benchmark::kMillisecond);
} // namespace

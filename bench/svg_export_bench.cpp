#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include <QFileInfo>
#include <QTemporaryDir>

#include "flame_render.h"

// The SVG export of a stroke: the whole stroke rendered with filled polygons
// into the file (every pass from press to release, closing tags, the file
// put in place), by the number of control points and the polygon detail.
// The counters give the file size. A chain of 20 particles keeps the file
// at detail 4 within tens of megabytes (each pass writes particles x 4^detail
// polygons).
namespace {

std::vector<Coord2d<float>> Stroke(int points, int width, int height)
{
  std::vector<Coord2d<float>> path;
  for (int i = 0; i < points; ++i) {
    const double t = i * 0.01;
    path.emplace_back(static_cast<float>(0.5 * width + 0.38 * width * std::sin(2.0 * M_PI * t)),
                      static_cast<float>(0.5 * height + 0.38 * height * std::sin(3.0 * M_PI * t + 0.7)));
  }
  return path;
}

void BM_SvgExport(benchmark::State& state)
{
  const int points = static_cast<int>(state.range(0));
  const int detail = static_cast<int>(state.range(1));
  QTemporaryDir dir;
  FlameRenderSettings settings;
  settings.mWidth = 1600;
  settings.mHeight = 1200;
  settings.mParameters = {{"BrushFlameParameterIds::DO_FILL_POLYGONS", "1"},
                          {"BrushFlameParameterIds::FILL_POLYGONS_DETAIL", std::to_string(detail)},
                          {"BrushFlameParameterIds::FADE", "0"},
                          {"StringsParameterIds::PART_NUM", "20"}};
  settings.mSvgPath = dir.filePath("stroke.svg").toStdString();
  const std::vector<Coord2d<float>> path = Stroke(points, settings.mWidth, settings.mHeight);
  for (auto _ : state)
    benchmark::DoNotOptimize(RenderFlameStroke(settings, path));
  const double bytes = static_cast<double>(QFileInfo(QString::fromStdString(settings.mSvgPath)).size());
  state.counters["file_MB"] = bytes / 1e6;
  state.counters["control_points"] = points;
}

}  // namespace

BENCHMARK(BM_SvgExport)
  ->ArgsProduct({{10, 30, 90}, {1, 4}})
  ->ArgNames({"points", "detail"})
  ->Unit(benchmark::kMillisecond)
  ->UseRealTime();

/*
 * StrokeData builds an EditorPath of n points carrying a flame brush's paint parameters. The write
 * benchmark times StrokeElement::ToText over it; the read benchmark makes the text once outside
 * the loop, then times parsing it into a QDomDocument and loading the root element into a fresh
 * EditorPath that shares the viewport.
 */
#include <cmath>
#include <memory>

#include <QDomDocument>
#include <QString>

#include <benchmark/benchmark.h>

#include "brush_flame.h"
#include "editor_path.h"
#include "mouse.h"
#include "palette.h"
#include "stroke_element.h"
#include "viewport.h"

// Saving and opening an editable layer's stroke against its length: the
// element's text, and parsing that text plus reading it into a stroke.
namespace
{

struct StrokeData
{
  explicit StrokeData(int n)
  {
    viewport.SetCanvasSize(1920, 1080);
    flame = std::make_unique<BrushFlame>(&mouse, &viewport, &palette, nullptr);
    for (int i = 0; i < n; ++i) {
      EditorPoint p;
      // x wraps every 5000 points, from 20 up to 20 + 0.35 * 4999 ≈ 1769.65, inside the 1920-wide
      // canvas.
      p.x = 20.0f + 0.35f * static_cast<float>(i % 5000);
      // y swings between 100 and 500, one full wave every 2π / 0.05 ≈ 126 points.
      p.y = 300.0f + 200.0f * std::sin(static_cast<float>(i) * 0.05f);
      p.pressure = 0.5f;
      p.type = 1;
      path.mPoints.push_back(p);
    }
    path.mPaintParams.Set(flame->mParameters, flame->mStrings.mParameters, Gradient(QColor(0, 0, 0, 0)),
                          QColor(200, 10, 10), false);
  }

  Mouse mouse;
  Viewport viewport;
  Palette palette;
  std::unique_ptr<BrushFlame> flame;
  // path is built with &viewport, so viewport must stay declared above it.
  EditorPath path{&viewport};
};

void BM_StrokeElementWrite(benchmark::State& state)
{
  StrokeData data(static_cast<int>(state.range(0)));
  qsizetype bytes = 0;
  for (auto _ : state) {
    // Written with a three-tab indent; chars reports the length of the last text.
    const QString text = StrokeElement::ToText(data.path, nullptr, QStringLiteral("\t\t\t"));
    bytes = text.size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["chars"] = static_cast<double>(bytes);
}

void BM_StrokeElementRead(benchmark::State& state)
{
  StrokeData data(static_cast<int>(state.range(0)));
  // Made without an indent, and once only, so the read loop times parsing and loading alone.
  const QString text = StrokeElement::ToText(data.path, nullptr, QString());
  for (auto _ : state) {
    QDomDocument doc;
    doc.setContent(text);
    EditorPath loaded(&data.viewport);
    StrokeElement::Load(&loaded, doc.documentElement(), *data.flame);
    benchmark::DoNotOptimize(loaded.mCurve.data());
  }
}

}  // namespace

BENCHMARK(BM_StrokeElementWrite)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrokeElementRead)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

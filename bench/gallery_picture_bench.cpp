#include <cmath>

#include <QImage>

#include <benchmark/benchmark.h>

#include "bench_application.h"
#include "gallery_picture.h"

// The picture a publish sends: a 4000 x 3000 artwork scaled down to the
// gallery's 2048 x 2048 limit (2048 x 1536), flattened onto white and
// encoded as JPEG at the default quality 99. This part runs off the GUI
// thread; the figure says how long an upload waits for its picture.
namespace
{
QImage Artwork()
{
  // Smooth colour fields with soft waves over them, partly translucent at
  // the top, as a painted canvas is.
  QImage picture(4000, 3000, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < picture.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < picture.width(); ++x) {
      const double wave = 0.5 + 0.5 * std::sin(x * 0.013 + std::sin(y * 0.007) * 3.0);
      const int a = y < 300 ? 128 + y * 127 / 300 : 255;
      const int r = int((x * 255 / 4000) * wave) * a / 255;
      const int g = int((y * 255 / 3000) * (1.0 - wave)) * a / 255;
      const int b = int(255 * wave) * a / 255;
      line[x] = qRgba(r, g, b, a);
    }
  }
  return picture;
}

void BM_GalleryPicture4000x3000To2048(benchmark::State& state)
{
  if (!EnsureBenchApplication()) {
    state.SkipWithError("no application");
    return;
  }
  const QImage artwork = Artwork();
  qint64 bytes = 0;
  for (auto _ : state) {
    const QByteArray jpeg = EncodeGalleryPicture(artwork, 2048, 2048, 99);
    bytes = jpeg.size();
    benchmark::DoNotOptimize(jpeg.constData());
  }
  state.counters["jpeg_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_GalleryPicture4000x3000To2048)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

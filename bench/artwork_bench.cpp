#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "artwork_file.h"
#include "artwork_image_encoder.h"
#include "artwork_png.h"
#include "core_painter.h"
#include "image_qimage.h"
#include "image_resolution.h"
#include "layer_bitmap.h"

// Saving and opening a 4000 x 3000 document of 10 layers, against encoding
// (and decoding) the same 11 PNG pictures alone on one thread with the
// toolkit's PNG coder at its defaults (what the document used before it had
// a coder of its own), and what several threads win.
namespace
{
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kLayers = 10;

// Painting-like content: each layer covers part of the canvas with soft-edged
// shapes of smooth colour and a little grain, the rest transparent.
void Paint(Image& image, int layer)
{
  std::vector<float> wave(kWidth), red(kWidth), green(kHeight), blue(kWidth + kHeight);
  for (int x = 0; x < kWidth; ++x) {
    wave[x] = 120.0f * std::sin(0.004f * x + layer);
    red[x] = 128 + 120 * std::sin(0.001f * x + layer);
  }
  for (int y = 0; y < kHeight; ++y)
    green[y] = 128 + 120 * std::sin(0.0013f * y);
  for (int i = 0; i < kWidth + kHeight; ++i)
    blue[i] = 128 + 120 * std::sin(0.0007f * i);
  uint32_t s = 2654435761u * static_cast<uint32_t>(layer + 1);
  const float cx = kWidth * (0.2f + 0.06f * layer);
  const float cy = kHeight * (0.3f + 0.04f * layer);
  const float radius = 900.0f + 80.0f * layer;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      s ^= s << 13;
      s ^= s >> 17;
      s ^= s << 5;
      const float dx = x - cx;
      const float dy = y - cy;
      const float d = std::sqrt(dx * dx + dy * dy) + wave[x];
      const float edge = std::clamp((radius - d) / 200.0f, 0.0f, 1.0f);
      const unsigned a = static_cast<unsigned>(edge * 255.0f);
      const int grain = static_cast<int>(s & 15u) - 8;
      auto channel = [&](float v) {
        return static_cast<unsigned char>(std::clamp(static_cast<int>(v) + grain, 0, 255) * a / 255);
      };
      image.GetPixel(x, y) =
        ColorAucPremul(channel(red[x]), channel(green[y]), channel(blue[x + y]), static_cast<unsigned char>(a));
    }
  image.Update(image.GetWholeBox());
}

struct Document
{
  Document() : painter(kWidth, kHeight)
  {
    painter.SetupNewArtwork(kWidth, kHeight, [this] {
      for (int i = 0; i < kLayers; ++i)
        painter.manager->AddNewBitmapLayer(ColorAuc(0, 0, 0, 0));
    }, false);
    for (int i = 0; i < kLayers; ++i)
      Paint(*dynamic_cast<LayerBitmap*>(painter.manager->GetLayerAt(i))->GetImage(), i);
    painter.manager->RenderWhole();
    path = dir.filePath("bench.bva");
    ArtworkFile(&painter).Save(path, painter.GetQImageSaveWithSafeBoundary());
    // The same pictures in the toolkit's form, and as PNG.
    for (int i = 0; i <= kLayers; ++i) {
      Image const* image = Source(i);
      QImage picture(kWidth, kHeight, QImage::Format_ARGB32);
      ImageToQImageReversible(image, &picture, BoundingBox<int>());
      picture.setDotsPerMeterX(DotsPerMeterFromDpi(72.0f));
      picture.setDotsPerMeterY(DotsPerMeterFromDpi(72.0f));
      pictures.push_back(picture);
    }
  }

  // The layers' images, then the composite.
  Image const* Source(int i)
  {
    return i < kLayers ? dynamic_cast<LayerBitmap*>(painter.manager->GetLayerAt(i))->GetImage()
                       : painter.canvas->GetImage();
  }

  static Document& Get()
  {
    static Document document;
    return document;
  }

  QTemporaryDir dir;
  CorePainter painter;
  QString path;
  std::vector<QImage> pictures;
};

QByteArray Encode(QImage const& picture)
{
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter(&buffer, "png").write(picture);
  return png;
}

void BM_PngEncodeElevenPictures(benchmark::State& state)
{
  Document& doc = Document::Get();
  int64_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (QImage const& picture : doc.pictures)
      bytes += Encode(picture).size();
  }
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_PngEncodeElevenPictures)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same eleven pictures through the document's own coder, straight from
// the premultiplied images.
void BM_DocumentPngEncodeElevenPictures(benchmark::State& state)
{
  Document& doc = Document::Get();
  ArtworkPngEncoder encoder;
  int64_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (int i = 0; i <= kLayers; ++i)
      bytes += encoder.Encode(*doc.Source(i), DotsPerMeterFromDpi(72.0f)).size();
  }
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_DocumentPngEncodeElevenPictures)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the archive adds per entry: deflating the PNG bytes once more.
void BM_DeflateElevenPngs(benchmark::State& state)
{
  Document& doc = Document::Get();
  std::vector<QByteArray> pngs;
  for (QImage const& picture : doc.pictures)
    pngs.push_back(Encode(picture));
  for (auto _ : state)
    for (QByteArray const& png : pngs)
      benchmark::DoNotOptimize(DeflateLikeArchive(png).size());
}
BENCHMARK(BM_DeflateElevenPngs)->Unit(benchmark::kMillisecond)->UseRealTime();

// The process's resident memory and its peak since the last reset, in bytes
// (0 where the system does not tell).
int64_t StatusBytes(char const* key)
{
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return 0;
  for (QByteArray const& line : status.readAll().split('\n'))
    if (line.startsWith(key))
      return line.mid(static_cast<int>(std::strlen(key))).trimmed().split(' ').front().toLongLong() * 1024;
  return 0;
}

void ResetPeakMemory()
{
  QFile refs(QStringLiteral("/proc/self/clear_refs"));
  if (refs.open(QIODevice::WriteOnly))
    refs.write("5");
}

// "peak_MB": the most the save held at once beyond what the process held
// before it (the artwork itself), from the resident peak.
void BM_ArtworkSave(benchmark::State& state)
{
  Document& doc = Document::Get();
  const QString path = doc.dir.filePath("saved.bva");
  int64_t peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QFile::remove(path);
    const int64_t before = StatusBytes("VmRSS:");
    ResetPeakMemory();
    state.ResumeTiming();
    ArtworkFile file(&doc.painter);
    file.SetThreads(static_cast<int>(state.range(0)));
    file.Save(path, doc.painter.GetQImageSaveWithSafeBoundary());
    peak = std::max(peak, StatusBytes("VmHWM:") - before);
  }
  state.counters["MB"] = static_cast<double>(QFileInfo(path).size()) / 1e6;
  state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
}
BENCHMARK(BM_ArtworkSave)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PngDecodeElevenPictures(benchmark::State& state)
{
  Document& doc = Document::Get();
  std::vector<QByteArray> pngs;
  for (QImage const& picture : doc.pictures)
    pngs.push_back(Encode(picture));
  for (auto _ : state)
    for (QByteArray const& png : pngs) {
      QImage picture;
      picture.loadFromData(png, "png");
      benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_PngDecodeElevenPictures)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reading and decoding the document, then adding its layers to an empty
// stack of the canvas.
void BM_ArtworkOpen(benchmark::State& state)
{
  Document& doc = Document::Get();
  static CorePainter target(kWidth, kHeight);
  for (auto _ : state) {
    state.PauseTiming();
    target.history.Clear();
    target.manager->Clear();
    state.ResumeTiming();
    // As inside a new artwork's set-up: no undo steps.
    RecordingLock recordingOff(&target.history);
    ArtworkFile file(&target);
    file.SetThreads(static_cast<int>(state.range(0)));
    if (!file.Load(doc.path))
      state.SkipWithError("the document did not load");
  }
}
BENCHMARK(BM_ArtworkOpen)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace

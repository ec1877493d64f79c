#include <cmath>
#include <cstring>
#include <vector>

#include <zlib.h>

#include <benchmark/benchmark.h>

#include "action_brush_stroke_bitmap.h"
#include "image_diff.h"
#include "rle_codec.h"

// The difference of a typical brush stroke on a 1920 x 1080 layer: a soft
// round brush of radius 24 drawn along a long curve over a painted layer.
// Encode and decode throughput (per byte of the raw differences, 4 per pixel
// of the stroke's box) and the stored size, beside zlib at level 1 on the
// same differences in the same run.
namespace
{
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

struct StrokeData
{
  Image before{kWidth, kHeight};
  Image after{kWidth, kHeight};
  BoundingBox<int> box;
  std::vector<unsigned char> diff, signs;

  StrokeData()
  {
    // A painted layer: smooth colour gradients, opaque.
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        before.GetPixel(x, y) = ColorAucPremul(x * 255 / kWidth, y * 255 / kHeight, (x + y) % 256, 255);
    after.CopyFrom(&before, before.GetWholeBox());
    const float radius = 24.0f;
    for (float t = 0.0f; t <= 1.0f; t += 0.0005f) {
      const float cx = 200.0f + 1400.0f * t;
      const float cy = 540.0f + 300.0f * std::sin(t * 9.0f);
      const BoundingBox<int> dab(int(cx - radius), int(cy - radius), int(cx + radius), int(cy + radius));
      box.Unite(dab);
      for (int y = dab.minY; y <= dab.maxY; ++y)
        for (int x = dab.minX; x <= dab.maxX; ++x) {
          const float d = std::hypot(float(x) - cx, float(y) - cy) / radius;
          if (d >= 1.0f)
            continue;
          const float a = 0.08f * (1.0f - d) * (1.0f - d); // soft edge, built up by overlapping dabs
          ColorAucPremul& p = after.GetPixel(x, y);
          p.R = static_cast<unsigned char>(p.R + (30 - p.R) * a);
          p.G = static_cast<unsigned char>(p.G + (60 - p.G) * a);
          p.B = static_cast<unsigned char>(p.B + (200 - p.B) * a);
        }
    }
    ImageDiffEncode(Bytes(before), Bytes(after), kWidth, box, diff, signs);
  }

  static unsigned char const* Bytes(Image const& img) { return reinterpret_cast<unsigned char const*>(img.GetPixels()); }
  size_t RawBytes() const { return diff.size(); }
};

StrokeData& Data()
{
  static StrokeData data;
  return data;
}

void Report(benchmark::State& state, size_t stored)
{
  StrokeData const& d = Data();
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(d.RawBytes()));
  state.counters["raw_bytes"] = double(d.RawBytes());
  state.counters["stored_bytes"] = double(stored);
  state.counters["box_px"] = double(d.box.GetWidth()) * d.box.GetHeight();
}

// The whole storing of the undo step: signs plus run-length differences.
void BM_StrokeStoreDifference(benchmark::State& state)
{
  StrokeData& d = Data();
  std::vector<ColorAucPremul> snapshot(d.before.mpPixels.get(), d.before.mpPixels.get() + d.before.GetPixelsCount());
  ActionBrushStrokeBitmap action(0, nullptr, snapshot.data());
  action.ExtendBoundingBox(d.box);
  for (auto _ : state) {
    action.StoreDifference(&d.after);
    benchmark::DoNotOptimize(action.mRleData.data());
  }
  Report(state, action.GetStoredSize());
  state.SetLabel(action.mRaw ? "raw" : "run-length");
}
BENCHMARK(BM_StrokeStoreDifference)->Unit(benchmark::kMillisecond);

void BM_RleEncodeDiff(benchmark::State& state)
{
  StrokeData& d = Data();
  std::vector<unsigned char> rle;
  for (auto _ : state) {
    ForwardImageDiff(RlePixel{{0, 0, 0, 0}}, d.RawBytes(), rle, StrokeData::Bytes(d.before), StrokeData::Bytes(d.after),
                     kWidth, d.box);
    benchmark::DoNotOptimize(rle.data());
  }
  Report(state, rle.size());
}
BENCHMARK(BM_RleEncodeDiff)->Unit(benchmark::kMillisecond);

void BM_RleDecode(benchmark::State& state)
{
  StrokeData& d = Data();
  std::vector<unsigned char> rle, out;
  ForwardPtr(RlePixel{{0, 0, 0, 0}}, d.diff, rle);
  RlePixel repeat;
  for (auto _ : state) {
    ReversePtr(rle, repeat, out);
    benchmark::DoNotOptimize(out.data());
  }
  Report(state, rle.size());
}
BENCHMARK(BM_RleDecode)->Unit(benchmark::kMillisecond);

// Undo and redo in turn: stream the run-length data into the layer, report
// the box and refresh the snapshot (the whole layer).
void BM_StrokeApplyDifference(benchmark::State& state)
{
  StrokeData& d = Data();
  std::vector<ColorAucPremul> snapshot(d.before.mpPixels.get(), d.before.mpPixels.get() + d.before.GetPixelsCount());
  ActionBrushStrokeBitmap action(0, nullptr, snapshot.data());
  action.ExtendBoundingBox(d.box);
  Image layer(kWidth, kHeight);
  layer.CopyFrom(&d.after, d.after.GetWholeBox());
  action.StoreDifference(&layer);
  bool redo = false;
  for (auto _ : state) {
    action.ApplyDifference(&layer, redo);
    redo = !redo;
  }
  Report(state, action.GetStoredSize());
}
BENCHMARK(BM_StrokeApplyDifference)->Unit(benchmark::kMillisecond);

void BM_ZlibLevel1Encode(benchmark::State& state)
{
  StrokeData& d = Data();
  std::vector<unsigned char> out(compressBound(uLong(d.RawBytes())));
  uLongf size = 0;
  for (auto _ : state) {
    size = uLongf(out.size());
    if (compress2(out.data(), &size, d.diff.data(), uLong(d.RawBytes()), 1) != Z_OK)
      state.SkipWithError("compress2 failed");
    benchmark::DoNotOptimize(out.data());
  }
  Report(state, size);
}
BENCHMARK(BM_ZlibLevel1Encode)->Unit(benchmark::kMillisecond);

void BM_ZlibLevel1Decode(benchmark::State& state)
{
  StrokeData& d = Data();
  std::vector<unsigned char> packed(compressBound(uLong(d.RawBytes())));
  uLongf packedSize = uLongf(packed.size());
  compress2(packed.data(), &packedSize, d.diff.data(), uLong(d.RawBytes()), 1);
  std::vector<unsigned char> out(d.RawBytes());
  for (auto _ : state) {
    uLongf size = uLongf(out.size());
    if (uncompress(out.data(), &size, packed.data(), packedSize) != Z_OK)
      state.SkipWithError("uncompress failed");
    benchmark::DoNotOptimize(out.data());
  }
  Report(state, packedSize);
}
BENCHMARK(BM_ZlibLevel1Decode)->Unit(benchmark::kMillisecond);
} // namespace

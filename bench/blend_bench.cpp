#include <chrono>
#include <cstring>
#include <random>

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include "color_mix_mode.h"
#include "image_mix.h"

// Box blend throughput of every mode on a 4000 x 3000 premultiplied image with
// random alphas and channels (no pixel takes a shortcut), and QPainter's
// composition modes with a counterpart on the same pixels in the same run.
namespace
{
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

struct BlendData
{
  Image bg{kWidth, kHeight};
  Image fg{kWidth, kHeight};
  Image bgCopy{kWidth, kHeight};
  QImage qtBg{kWidth, kHeight, QImage::Format_ARGB32_Premultiplied};
  QImage qtFg{kWidth, kHeight, QImage::Format_ARGB32_Premultiplied};
  QImage qtBgCopy{kWidth, kHeight, QImage::Format_ARGB32_Premultiplied};

  BlendData()
  {
    std::mt19937 rng(7);
    auto fill = [&](Image& img, QImage& q) {
      for (int y = 0; y < kHeight; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(q.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
          const unsigned a = rng() & 255;
          const unsigned r = rng() % (a + 1), g = rng() % (a + 1), b = rng() % (a + 1);
          img.GetPixel(x, y) = ColorAucPremul(r, g, b, a);
          line[x] = qRgba(int(r), int(g), int(b), int(a));
        }
      }
    };
    fill(bg, qtBg);
    fill(fg, qtFg);
  }

  void RestoreBackground()
  {
    std::memcpy(static_cast<void*>(bgCopy.mpPixels.get()), bg.mpPixels.get(), size_t(bg.GetPixelsCount()) * 4);
    std::memcpy(qtBgCopy.bits(), qtBg.constBits(), size_t(qtBg.sizeInBytes()));
  }
};

BlendData& Data()
{
  static BlendData data;
  return data;
}

void Blend(ColorMixMode::Enum mode, BlendData& d)
{
  ColorMixMode::EnumToFunctionTemplateArg<Mix_Impl_BBox, Image*, Image const*, BoundingBox<int> const&>(
    mode, &d.bgCopy, &d.fg, d.bgCopy.GetWholeBox());
}

void QtBlend(QPainter::CompositionMode mode, BlendData& d)
{
  QPainter p(&d.qtBgCopy);
  p.setCompositionMode(mode);
  p.drawImage(0, 0, d.qtFg);
}

void BM_Blend(benchmark::State& state)
{
  const auto mode = static_cast<ColorMixMode::Enum>(state.range(0));
  state.SetLabel(ColorMixMode::GetIdentifier(mode));
  BlendData& d = Data();
  for (auto _ : state) {
    state.PauseTiming();
    d.RestoreBackground();
    state.ResumeTiming();
    Blend(mode, d);
    benchmark::ClobberMemory();
  }
  state.counters["Mpix/s"] =
    benchmark::Counter(double(state.iterations()) * kWidth * kHeight / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Blend)->DenseRange(0, ColorMixMode::COUNT - 1)->Unit(benchmark::kMillisecond)->UseRealTime();

struct Counterpart
{
  ColorMixMode::Enum mode;
  QPainter::CompositionMode qt;
};

const Counterpart kCounterparts[] = {
  {ColorMixMode::NORMAL, QPainter::CompositionMode_SourceOver},
  {ColorMixMode::ADDITIVE, QPainter::CompositionMode_Plus},
  {ColorMixMode::MULTIPLY, QPainter::CompositionMode_Multiply},
  {ColorMixMode::SCREEN, QPainter::CompositionMode_Screen},
  {ColorMixMode::OVERLAY, QPainter::CompositionMode_Overlay},
  {ColorMixMode::DARKEN, QPainter::CompositionMode_Darken},
  {ColorMixMode::LIGHTEN, QPainter::CompositionMode_Lighten},
  {ColorMixMode::COLOR_DODGE, QPainter::CompositionMode_ColorDodge},
  {ColorMixMode::COLOR_BURN, QPainter::CompositionMode_ColorBurn},
  {ColorMixMode::HARD_LIGHT, QPainter::CompositionMode_HardLight},
  {ColorMixMode::SOFT_LIGHT, QPainter::CompositionMode_SoftLight},
  {ColorMixMode::DIFFERENCE, QPainter::CompositionMode_Difference},
  {ColorMixMode::EXCLUSION, QPainter::CompositionMode_Exclusion},
};

// Ours and QPainter's in alternation within one benchmark, so that both see
// the same machine load; the ratio is ours over QPainter's throughput.
void BM_BlendVsQPainter(benchmark::State& state)
{
  Counterpart const& c = kCounterparts[state.range(0)];
  state.SetLabel(ColorMixMode::GetIdentifier(c.mode));
  BlendData& d = Data();
  double ours = 0.0, qt = 0.0;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    d.RestoreBackground();
    auto t0 = Clock::now();
    Blend(c.mode, d);
    auto t1 = Clock::now();
    QtBlend(c.qt, d);
    auto t2 = Clock::now();
    ours += std::chrono::duration<double>(t1 - t0).count();
    qt += std::chrono::duration<double>(t2 - t1).count();
  }
  const double mpix = double(state.iterations()) * kWidth * kHeight / 1e6;
  state.counters["ours_Mpix/s"] = mpix / ours;
  state.counters["qpainter_Mpix/s"] = mpix / qt;
  state.counters["ratio"] = qt / ours;
}
BENCHMARK(BM_BlendVsQPainter)
  ->DenseRange(0, int(std::size(kCounterparts)) - 1)
  ->Unit(benchmark::kMillisecond)
  ->UseRealTime();
} // namespace

#include <atomic>
#include <chrono>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include "color_mix_mode.h"
#include "image_mix.h"
#include "pinned_threads.h"
#include "thread_budget.h"
#include "work_team.h"

// Box blend throughput of every mode on a 4000 x 3000 premultiplied image with
// random alphas and channels (no pixel takes a shortcut), on one thread and
// on every core, and QPainter's composition modes with a counterpart on the
// same pixels in the same run.
namespace
{
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

struct BlendData
{
  Image bg{kWidth, kHeight};
  Image fg{kWidth, kHeight};
  Image bgCopy{kWidth, kHeight};
  Image copyTarget{kWidth, kHeight};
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

  // Both backgrounds as they were, and nothing of either side's images left
  // in the caches: every blend starts from memory, as a layer composition
  // of a large image does.
  void RestoreBackground()
  {
    std::memcpy(static_cast<void*>(bgCopy.mpPixels.get()), bg.mpPixels.get(), size_t(bg.GetPixelsCount()) * 4);
    std::memcpy(qtBgCopy.bits(), qtBg.constBits(), size_t(qtBg.sizeInBytes()));
    for (std::size_t i = 0; i < evict.size(); i += 64)
      evict[i] = static_cast<char>(evict[i] + 1);
    benchmark::DoNotOptimize(evict.data());
  }

  std::vector<char> evict = std::vector<char>(std::size_t(256) << 20);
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
  const PinnedThreads pinned(static_cast<int>(state.range(1)));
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
  state.counters["threads"] = pinned.GetThreads();
}
BENCHMARK(BM_Blend)
  ->ArgNames({"mode", "threads"})
  ->ArgsProduct({benchmark::CreateDenseRange(0, ColorMixMode::COUNT - 1, 1), {1, 0}})
  ->Unit(benchmark::kMillisecond)
  ->UseRealTime();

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

// QPainter on several threads: the image in horizontal bands, each drawn by
// its own painter on a view of the band's rows, handed out by a team leased
// from the thread budget as our kernels lease theirs (so both get the same
// threads, also when the budget cuts down on a busy machine).
void QtBlendThreaded(QPainter::CompositionMode mode, BlendData& d, int threads)
{
  if (threads <= 1) {
    QtBlend(mode, d);
    return;
  }
  const int bands = threads * 4;
  std::atomic<int> next{0};
  WorkTeam team(ThreadBudget::Process().Acquire(threads));
  team.Run([&](int) {
    for (int b; (b = next.fetch_add(1)) < bands;) {
      const int y0 = kHeight * b / bands;
      const int y1 = kHeight * (b + 1) / bands;
      QImage dst(d.qtBgCopy.scanLine(y0), kWidth, y1 - y0, d.qtBgCopy.bytesPerLine(),
                 QImage::Format_ARGB32_Premultiplied);
      const QImage src(d.qtFg.constScanLine(y0), kWidth, y1 - y0, d.qtFg.bytesPerLine(),
                       QImage::Format_ARGB32_Premultiplied);
      QPainter p(&dst);
      p.setCompositionMode(mode);
      p.drawImage(0, 0, src);
    }
  });
}

// Ours and another's in alternation within one benchmark, so that both see
// the same machine load, each going first every other iteration (what ran
// last leaves part of its images in the cache); the counters give both
// throughputs and ours over the other's.
template <typename Ours, typename Other>
void Alternate(benchmark::State& state, char const* otherName, Ours&& ours, Other&& other)
{
  BlendData& d = Data();
  double oursSeconds = 0.0, otherSeconds = 0.0;
  using Clock = std::chrono::steady_clock;
  bool oursFirst = true;
  for (auto _ : state) {
    d.RestoreBackground();
    for (int k = 0; k < 2; ++k) {
      const auto t0 = Clock::now();
      if (oursFirst == (k == 0)) {
        ours(d);
        oursSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
      } else {
        other(d);
        otherSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
      }
    }
    oursFirst = !oursFirst;
    benchmark::ClobberMemory();
  }
  const double mpix = double(state.iterations()) * kWidth * kHeight / 1e6;
  state.counters["ours_Mpix/s"] = mpix / oursSeconds;
  state.counters[std::string(otherName) + "_Mpix/s"] = mpix / otherSeconds;
  state.counters["ratio"] = otherSeconds / oursSeconds;
}

// Ours against QPainter's counterpart on the same pixels. threads: 1, or 0
// for every core.
void BM_BlendVsQPainter(benchmark::State& state)
{
  Counterpart const& c = kCounterparts[state.range(0)];
  const PinnedThreads pinned(static_cast<int>(state.range(1)));
  state.SetLabel(ColorMixMode::GetIdentifier(c.mode));
  Alternate(
    state, "qpainter", [&](BlendData& d) { Blend(c.mode, d); },
    [&](BlendData& d) { QtBlendThreaded(c.qt, d, pinned.GetThreads()); });
  state.counters["threads"] = pinned.GetThreads();
}
BENCHMARK(BM_BlendVsQPainter)
  ->ArgNames({"counterpart", "threads"})
  ->ArgsProduct({benchmark::CreateDenseRange(0, int(std::size(kCounterparts)) - 1, 1), {1, 0}})
  ->Unit(benchmark::kMillisecond)
  ->UseRealTime();

// NORMAL against copying the same pixels (memcpy in bands, on a team leased
// as the blend's is); the ratio is NORMAL's throughput over the copy's.
void BM_NormalVsMemcpy(benchmark::State& state)
{
  const PinnedThreads pinned(static_cast<int>(state.range(0)));
  const int bands = pinned.GetThreads() * 4;
  Alternate(
    state, "memcpy", [](BlendData& d) { Blend(ColorMixMode::NORMAL, d); },
    [&](BlendData& d) {
      std::atomic<int> next{0};
      WorkTeam team(ThreadBudget::Process().Acquire(pinned.GetThreads()));
      team.Run([&](int) {
        for (int b; (b = next.fetch_add(1)) < bands;) {
          const size_t first = size_t(kWidth) * (size_t(kHeight) * b / bands);
          const size_t last = size_t(kWidth) * (size_t(kHeight) * (b + 1) / bands);
          std::memcpy(static_cast<void*>(d.copyTarget.mpPixels.get() + first), d.fg.mpPixels.get() + first,
                      (last - first) * 4);
        }
      });
    });
  state.counters["threads"] = pinned.GetThreads();
}
BENCHMARK(BM_NormalVsMemcpy)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

// The body that every member of one run's team executes: chain points are
// claimed one at a time and turned into hits.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "brush_flame.h"
#include "catmull_rom.h"
#include "palette.h"
#include "plane_geometry.h"
#include "svg_writer.h"

namespace {

// Whether value converts to int32 without being undefined.
inline bool FitsInt(float value)
{
  return value > -2147483648.0f && value < 2147483648.0f;
}

// One chain point's path between frame 1 (t = 0) and frame 2 (t = 1).
struct PointCurve
{
  CatmullRomCoefficients x;
  CatmullRomCoefficients y;
};

// Counter hits (mode 2), summed per pixel by the thread's own table.
struct CounterSink
{
  ImageOneFrame& frame;
  ParallelHits::Thread* pHits;

  void Add(int x, int y, int32_t w) { pHits->Add(x + y * frame.mWidth, static_cast<uint32_t>(w)); }
};

// Colour records of the thread's colour (mode 1, one thread).
struct ColorSink
{
  ImageOneFrame& frame;
  uint8_t r, g, b;

  void Add(int x, int y, int32_t w) { frame.AddColorHitAtIndex(x + y * frame.mWidth, w, r, g, b); }
};

// A pixel already known to lie inside the buffer (still wrapped when tiling
// is on).
template <typename Sink>
inline void AddInside(Sink& sink, int x, int y, int32_t w)
{
  if (sink.frame.mTiling && !sink.frame.MapPosition(x, y))
    return;
  sink.Add(x, y, w);
}

// Any pixel: wrapped when tiling is on, dropped when outside.
template <typename Sink>
inline void AddChecked(Sink& sink, int x, int y, int32_t w)
{
  if (sink.frame.MapPosition(x, y))
    sink.Add(x, y, w);
}

// Taps of successive samples that land on the same pixels are summed before
// they reach the sink: a stroke lays many samples per pixel, and adding once
// per stay is much cheaper. The sums, and the order in which pixels are first
// hit, are those of adding every tap on its own.
//
// Blocks of 2 x 2 pixels (anti-aliased taps) or single pixels. A block's
// pixels are tested against the buffer when any of its taps asked for it.
template <typename Sink, int Size>
class TapBlock
{
public:
  TapBlock(Sink& sink, int32_t const* kernel) : mSink(sink), mpKernel(kernel) {}
  ~TapBlock() { Flush(); }

  // Four kernel-weighted taps around a sub-pixel position: pixel (px, py)
  // with 5-bit fractions (fx, fy); tap (l, k) weighs
  // kernel[(31 - fy + 32 k) * 64 + (31 - fx + 32 l)].
  void AddSplat(int px, int py, int fx, int fy, bool checked)
  {
    static_assert(Size == 2, "splats need a 2 x 2 block");
    MoveTo(px, py, checked);
    int32_t const* row0 = mpKernel + (31 - fy) * 64 + (31 - fx);
    int32_t const* row1 = row0 + 32 * 64;
    mW[0] += static_cast<uint32_t>(row0[0]);
    mW[1] += static_cast<uint32_t>(row0[32]);
    mW[2] += static_cast<uint32_t>(row1[0]);
    mW[3] += static_cast<uint32_t>(row1[32]);
  }

  // One tap of weight 1 on pixel (px, py).
  void AddPixel(int px, int py, bool checked)
  {
    static_assert(Size == 1, "single taps need a 1 x 1 block");
    MoveTo(px, py, checked);
    mW[0] += 1u;
  }

  void Flush()
  {
    if (!mActive)
      return;
    for (int k = 0; k < Size; ++k) {
      for (int l = 0; l < Size; ++l) {
        const int32_t w = static_cast<int32_t>(mW[k * Size + l]);
        if (mChecked)
          AddChecked(mSink, mPx + l, mPy + k, w);
        else
          AddInside(mSink, mPx + l, mPy + k, w);
      }
    }
    mActive = false;
  }

private:
  void MoveTo(int px, int py, bool checked)
  {
    if (!mActive || px != mPx || py != mPy) {
      Flush();
      mActive = true;
      mPx = px;
      mPy = py;
      mChecked = checked;
      for (uint32_t& w : mW)
        w = 0;
    } else if (checked) {
      mChecked = true;
    }
  }

  Sink& mSink;
  int32_t const* mpKernel;
  bool mActive = false;
  bool mChecked = false;
  int mPx = 0;
  int mPy = 0;
  uint32_t mW[Size * Size] = {};
};

// Line mode: 1000 anti-aliased dots along the point's path per pass, placed
// in 1/32 pixel.
template <typename Sink>
void PaintDots(Sink& sink, int32_t const* kernel, PointCurve const& c, int dotBegin, int dotEnd, float dotStep)
{
  TapBlock<Sink, 2> block(sink, kernel);
  for (int u = dotBegin; u < dotEnd; ++u) {
    const float t = dotStep * static_cast<float>(u);
    const float fx32 = c.x.Evaluate(t) * 32.0f;
    const float fy32 = c.y.Evaluate(t) * 32.0f;
    if (!FitsInt(fx32) || !FitsInt(fy32))
      continue;
    const int X = static_cast<int>(fx32);
    const int Y = static_cast<int>(fy32);
    const int px = X >> 5;
    const int py = Y >> 5;
    block.AddSplat(px, py, X - 32 * px, Y - 32 * py, true);
  }
}

// Fill mode: for each mega iteration, S samples on the line from the point
// to its predecessor, stepped in 14-bit fixed point (B itself is not
// sampled).
template <bool AntiAliasing, typename Sink>
void PaintLines(Sink& sink, int32_t const* kernel, PointCurve const& a, PointCurve const& b, int j0, int j1,
                float invMega, float invSubsteps, int substeps, int width, int height)
{
  // The margin keeps the right and lower neighbour taps inside too.
  const int margin = AntiAliasing ? 1 : 0;
  TapBlock<Sink, 2> splats(sink, kernel);
  TapBlock<Sink, 1> pixels(sink, kernel);
  for (int j = j0; j < j1; ++j) {
    const float t = static_cast<float>(j) * invMega;
    const float ax = a.x.Evaluate(t);
    const float ay = a.y.Evaluate(t);
    const float bx = b.x.Evaluate(t);
    const float by = b.y.Evaluate(t);
    const float fX = ax * 16384.0f;
    const float fY = ay * 16384.0f;
    const float fdX = (bx - ax) * invSubsteps * 16384.0f;
    const float fdY = (by - ay) * invSubsteps * 16384.0f;
    if (!FitsInt(fX) || !FitsInt(fY) || !FitsInt(fdX) || !FitsInt(fdY))
      continue;
    // Positions go in 64 bits so that no step can overflow; inside int they
    // are the same numbers.
    int64_t X = static_cast<int32_t>(fX);
    int64_t Y = static_cast<int32_t>(fY);
    const int64_t dX = static_cast<int32_t>(fdX);
    const int64_t dY = static_cast<int32_t>(fdY);

    // Samples lie on a straight line, so the first and the last bound them.
    const int64_t lastX = X + dX * (substeps - 1);
    const int64_t lastY = Y + dY * (substeps - 1);
    const int64_t minPx = std::min(X, lastX) >> 14;
    const int64_t maxPx = std::max(X, lastX) >> 14;
    const int64_t minPy = std::min(Y, lastY) >> 14;
    const int64_t maxPy = std::max(Y, lastY) >> 14;
    const bool inside = minPx >= 0 && minPy >= 0 && maxPx + margin < width && maxPy + margin < height;

    for (int s = 0; s < substeps; ++s, X += dX, Y += dY) {
      // Beyond int the position has left every buffer (and would have
      // overflowed in 32 bits): the tap is dropped.
      if (!inside && (X < INT32_MIN || X > INT32_MAX || Y < INT32_MIN || Y > INT32_MAX))
        continue;
      const int px = static_cast<int>(X >> 14);
      const int py = static_cast<int>(Y >> 14);
      if (AntiAliasing)
        splats.AddSplat(px, py, static_cast<int>((X >> 9) & 31), static_cast<int>((Y >> 9) & 31), !inside);
      else
        pixels.AddPixel(px, py, !inside);
    }
  }
}

}  // namespace

void BrushFlame::PaintStringsParallel(PaintRun const* runs, int runCount, std::atomic<int>& next, int member)
{
  if (runCount <= 0)
    return;
  PaintRun const& first = runs[0];
  ImageOneFrame& frame = *mpImageOneFrame;
  Palette const& palette = *mpPalette;
  const bool polygons = mDoFillPolygons;
  const bool fill = mDoFill;
  const bool halfPixel = polygons || (fill && !mUseAntiAliasing);
  const bool colorPerPoint = palette.mUseGradient && !palette.mUseGradientTiming;
  const bool ribbon = GetFollowMode() == StringsMouseFollowMode::RIBBON;
  const bool counters = first.counters;
  const int32_t* kernel = frame.mpSplatKernel.get();
  SvgWriter* pSvg = mpSvgWriter;
  PolygonCanvas* pCanvas = nullptr;
  if (polygons && !pSvg)
    pCanvas = &mPolygonCanvases[static_cast<std::size_t>(member)];

  const float scaleInv = mScaleInv;
  const float offsetX = mOffset.x;
  const float offsetY = mOffset.y;
  StringVec const* frames = mStrings.mFrames;
  // Canvas coordinates of point i in the four frames, centred on pixels in
  // polygon mode and in fill mode without anti-aliasing.
  auto curveOf = [&](int i) {
    float x[4];
    float y[4];
    for (int f = 0; f < 4; ++f) {
      x[f] = frames[f].mX[i] * scaleInv - offsetX;
      y[f] = frames[f].mY[i] * scaleInv - offsetY;
      if (halfPixel) {
        x[f] = x[f] + 0.5f;
        y[f] = y[f] + 0.5f;
      }
    }
    return PointCurve{CatmullRomCoefficients(x[0], x[1], x[2], x[3]),
                      CatmullRomCoefficients(y[0], y[1], y[2], y[3])};
  };

  ColorAuc color = *first.pColor;
  CounterSink counterSink{frame, counters ? &mParallelHits.GetThread(member) : nullptr};
  const int gradientSize = static_cast<int>(palette.mGradientColors.size());

  // Points a few at a time, to whichever member is free: their costs differ
  // widely (a point far from its neighbour paints long lines), and a member
  // that comes late finds fewer or none left. Neighbouring points paint
  // over the same pixels, so a member's few share most of its sums. Runs
  // follow one another without a wait: a member that finds a run's points
  // taken goes on with the next run's.
  const int64_t step = std::max(1, first.pointStep);
  const int64_t perRun = RunPointsCount(first.pointsCount, first.firstPoint, first.pointStep);
  const int64_t items = perRun * runCount;
  const int chunk = std::max(1, first.claimChunk);
  int64_t item = 0;
  int64_t claimEnd = 0;
  for (;; ++item) {
    if (item >= claimEnd) {
      item = next.fetch_add(chunk, std::memory_order_relaxed);
      claimEnd = std::min(items, item + chunk);
    }
    if (item >= items)
      break;
    const int r = static_cast<int>(item / perRun);
    PaintRun const& run = runs[r];
    if (counters)
      counterSink.pHits->SetRun(r);
    const int i = static_cast<int>(run.firstPoint + (item % perRun) * step);
    if (i > 300 || ((fill || polygons) && i <= 0) || i < 0)
      continue;

    // An untimed gradient runs along the chain: from its end in Flame and
    // Follow, from its start in Ribbon.
    if (colorPerPoint) {
      const float position = ribbon ? static_cast<float>(i) * static_cast<float>(run.gradientStep)
                                    : static_cast<float>(run.pointsCount - 1 - i) *
                                        static_cast<float>(run.gradientStep);
      const int index = FitsInt(position) ? static_cast<int>(position) : -1;
      if (index >= 0 && index < gradientSize)
        color = palette.mGradientColors[static_cast<std::size_t>(index)];
    }

    const PointCurve a = curveOf(i);
    if (polygons) {
      const PointCurve b = curveOf(i - 1);
      Coord2d<float> prevA;
      Coord2d<float> prevD;
      for (int j = run.j0; j <= run.j1; ++j) {
        const float t = static_cast<float>(j) * run.invMega;
        const Coord2d<float> curA(a.x.Evaluate(t), a.y.Evaluate(t));
        const Coord2d<float> curD((b.x.Evaluate(t) - curA.x) * run.invSubsteps,
                                  (b.y.Evaluate(t) - curA.y) * run.invSubsteps);
        if (j > run.j0) {
          // S quads across the gap, corners advanced by repeated addition.
          Coord2d<float> p = curA;
          Coord2d<float> q = prevA;
          for (int k = 0; k < run.substeps; ++k) {
            const Coord2d<float> pNext(p.x + curD.x, p.y + curD.y);
            const Coord2d<float> qNext(q.x + prevD.x, q.y + prevD.y);
            if (pSvg) {
              const Coord2d<float> corners[4] = {p, pNext, qNext, q};
              const float area = std::fabs(PolygonArea(corners, 4));
              const float opacity = SvgQuadOpacity(area, run.weight, frame.mpSaturation.get(),
                                                   ImageOneFrame::SATURATION_SIZE);
              std::vector<Coord2d<float>> copy(corners, corners + 4);
              const std::lock_guard<std::mutex> lock(mSvgMutex);
              pSvg->WritePolygon(copy, &color.R, opacity, area);
            } else {
              const PolygonCanvasWindow window = DrawPolygonOnCanvas(*pCanvas, p, pNext, qNext, q);
              if (counters) {
                TakePolygonHits(*pCanvas, window, frame,
                                [&](int32_t, int x, int y, int32_t w) { counterSink.Add(x, y, w); });
              } else {
                ColorSink sink{frame, color.R, color.G, color.B};
                TakePolygonHits(*pCanvas, window, frame,
                                [&](int32_t, int x, int y, int32_t w) { sink.Add(x, y, w); });
              }
            }
            p = pNext;
            q = qNext;
          }
        }
        prevA = curA;
        prevD = curD;
      }
    } else if (fill) {
      const PointCurve b = curveOf(i - 1);
      auto paint = [&](auto& sink) {
        if (mUseAntiAliasing)
          PaintLines<true>(sink, kernel, a, b, run.j0, run.j1, run.invMega, run.invSubsteps, run.substeps,
                           frame.mWidth, frame.mHeight);
        else
          PaintLines<false>(sink, kernel, a, b, run.j0, run.j1, run.invMega, run.invSubsteps, run.substeps,
                            frame.mWidth, frame.mHeight);
      };
      if (counters) {
        paint(counterSink);
      } else {
        ColorSink sink{frame, color.R, color.G, color.B};
        paint(sink);
      }
    } else if (counters) {
      PaintDots(counterSink, kernel, a, run.dotBegin, run.dotEnd, run.dotStep);
    } else {
      ColorSink sink{frame, color.R, color.G, color.B};
      PaintDots(sink, kernel, a, run.dotBegin, run.dotEnd, run.dotStep);
    }
  }

  // What the thread's table still holds goes to its buckets.
  if (counters)
    counterSink.pHits->Finish();
}

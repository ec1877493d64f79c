// The body that every thread of one run of the flame brush's painting pass
// executes: chain points are claimed one at a time and turned into hits.

#include <omp.h>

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

// Adds hits in the run's mode: counters (any number of threads) or colour
// records of the thread's colour (one thread).
template <bool Counters>
struct HitSink
{
  ImageOneFrame& frame;
  uint8_t r, g, b;

  // A pixel already known to lie inside the buffer (still wrapped when
  // tiling is on).
  void AddInside(int x, int y, int32_t w) const
  {
    if (frame.mTiling) {
      AddChecked(x, y, w);
      return;
    }
    Add(x + y * frame.mWidth, w);
  }

  // Any pixel: wrapped when tiling is on, dropped when outside.
  void AddChecked(int x, int y, int32_t w) const
  {
    if (frame.MapPosition(x, y))
      Add(x + y * frame.mWidth, w);
  }

  void Add(int32_t q, int32_t w) const
  {
    if (Counters)
      frame.AddHitAtIndex(q, w);
    else
      frame.AddColorHitAtIndex(q, w, r, g, b);
  }
};

// Four kernel-weighted taps around a sub-pixel position: pixel (px, py) with
// 5-bit fractions (fx, fy).
template <bool Checked, typename Sink>
inline void SplatTap(Sink const& sink, int32_t const* kernel, int px, int py, int fx, int fy)
{
  for (int k = 0; k < 2; ++k) {
    for (int l = 0; l < 2; ++l) {
      const int32_t w = kernel[(31 - fy + 32 * k) * 64 + (31 - fx + 32 * l)];
      if (Checked)
        sink.AddChecked(px + l, py + k, w);
      else
        sink.AddInside(px + l, py + k, w);
    }
  }
}

// Line mode: 1000 anti-aliased dots along the point's path per pass, placed
// in 1/32 pixel.
template <typename Sink>
void PaintDots(Sink const& sink, int32_t const* kernel, PointCurve const& c, int dotBegin, int dotEnd, float dotStep)
{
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
    SplatTap<true>(sink, kernel, px, py, X - 32 * px, Y - 32 * py);
  }
}

// Fill mode: for each mega iteration, S samples on the line from the point
// to its predecessor, stepped in 14-bit fixed point (B itself is not
// sampled).
template <bool AntiAliasing, typename Sink>
void PaintLines(Sink const& sink, int32_t const* kernel, PointCurve const& a, PointCurve const& b, int j0, int j1,
                float invMega, float invSubsteps, int substeps, int width, int height)
{
  // The margin keeps the right and lower neighbour taps inside too.
  const int margin = AntiAliasing ? 1 : 0;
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
      if (AntiAliasing) {
        const int fx = static_cast<int>((X >> 9) & 31);
        const int fy = static_cast<int>((Y >> 9) & 31);
        if (inside)
          SplatTap<false>(sink, kernel, px, py, fx, fy);
        else
          SplatTap<true>(sink, kernel, px, py, fx, fy);
      } else if (inside) {
        sink.AddInside(px, py, 1);
      } else {
        sink.AddChecked(px, py, 1);
      }
    }
  }
}

}  // namespace

void BrushFlame::PaintStringsParallel(PaintRun const& run)
{
  ImageOneFrame& frame = *mpImageOneFrame;
  Palette const& palette = *mpPalette;
  const bool polygons = mDoFillPolygons;
  const bool fill = mDoFill;
  const bool halfPixel = polygons || (fill && !mUseAntiAliasing);
  const bool colorPerPoint = palette.mUseGradient && !palette.mUseGradientTiming;
  const bool ribbon = GetFollowMode() == StringsMouseFollowMode::RIBBON;
  const bool counters = frame.mMode == 2;
  const int32_t* kernel = frame.mpSplatKernel.get();
  SvgWriter* pSvg = mpSvgWriter;
  PolygonCanvas* pCanvas = nullptr;
  if (polygons && !pSvg)
    pCanvas = &mPolygonCanvases[static_cast<std::size_t>(omp_get_thread_num())];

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

  ColorAuc color = *run.pColor;
  const int gradientSize = static_cast<int>(palette.mGradientColors.size());

#pragma omp for schedule(guided, 1)
  for (int i = run.firstPoint; i < run.pointsCount; i += run.pointStep) {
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
#pragma omp critical
              pSvg->WritePolygon(copy, &color.R, opacity, area);
            } else {
              RenderPolygon(*pCanvas, &frame, frame.mMode, &color.R, p, pNext, qNext, q);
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
      if (counters) {
        const HitSink<true> sink{frame, color.R, color.G, color.B};
        if (mUseAntiAliasing)
          PaintLines<true>(sink, kernel, a, b, run.j0, run.j1, run.invMega, run.invSubsteps, run.substeps,
                           frame.mWidth, frame.mHeight);
        else
          PaintLines<false>(sink, kernel, a, b, run.j0, run.j1, run.invMega, run.invSubsteps, run.substeps,
                            frame.mWidth, frame.mHeight);
      } else {
        const HitSink<false> sink{frame, color.R, color.G, color.B};
        if (mUseAntiAliasing)
          PaintLines<true>(sink, kernel, a, b, run.j0, run.j1, run.invMega, run.invSubsteps, run.substeps,
                           frame.mWidth, frame.mHeight);
        else
          PaintLines<false>(sink, kernel, a, b, run.j0, run.j1, run.invMega, run.invSubsteps, run.substeps,
                            frame.mWidth, frame.mHeight);
      }
    } else if (counters) {
      PaintDots(HitSink<true>{frame, color.R, color.G, color.B}, kernel, a, run.dotBegin, run.dotEnd, run.dotStep);
    } else {
      PaintDots(HitSink<false>{frame, color.R, color.G, color.B}, kernel, a, run.dotBegin, run.dotEnd, run.dotStep);
    }
  }
}

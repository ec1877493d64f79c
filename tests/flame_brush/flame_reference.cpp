/*
 * Runs one painting pass of the flame brush outside the brush. CaptureInput copies the brush,
 * palette and frame state into a PassInput, and PaintPass runs a Pass over it onto a layer of the
 * same size. Pass::Run splits M iterations into runs of N. For each run it collects hits from
 * every chain point in a fresh Hits buffer, as dots, sampled lines or rasterised quads along each
 * point's Catmull-Rom curve, then Mix blends them into the layer through MixPixel. Fade and
 * gradient state change only in the Pass's working copies and come back in the PassResult, and any
 * broken precondition throws std::logic_error.
 */
#include "flame_reference.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include "brush_flame.h"
#include "image_one_frame.h"
#include "palette.h"
#include "polygon_rasterizer.h"

namespace flame_reference {

namespace {

constexpr float kPi = 3.1415927f;

// Every check here throws instead of going on with a value the later indexing or casts could not
// handle.
void Require(bool condition, char const* what)
{
  if (!condition)
    throw std::logic_error(std::string("flame reference: ") + what);
}

// int(v), for a value that must fit.
int Trunc(float v)
{
  // Both bounds are exact in float, and the open range leaves out 2^31, which int cannot hold; a
  // NaN fails both comparisons and throws too.
  Require(v > -2147483648.0f && v < 2147483648.0f, "a value beyond int");
  return static_cast<int>(v);
}

// ---------------------------------------------------------------------------
// The hits of one run

class Hits
{
public:
  // Mode 2 keeps one weight counter per pixel and takes the colour from the pass at mix time. Mode
  // 1 keeps four counters per pixel: the weight sum and the weighted R, G and B sums. Both buffers
  // are sized width x height whatever the mode.
  Hits(PassInput const& in, int mode)
    : mIn(in), mMode(mode), mCounters(Size(in), 0u), mRecords(Size(in) * 4, 0u), mListed(Size(in), 0)
  {
  }

  // A hit of weight w on pixel (x, y), of the colour c in colour records.
  // Wrapped into the tiling box when tiling is on, else dropped outside the
  // buffer.
  void Tap(int x, int y, int32_t w, ColorAuc const& c)
  {
    if (mIn.tiling) {
      Wrap(x, y);
    } else if (x < 0 || y < 0 || x >= mIn.width || y >= mIn.height) {
      return;
    }
    Add(x, y, w, c);
  }

  // A hit that needs no test (the whole line was found inside); still wrapped.
  void TapInside(int x, int y, int32_t w, ColorAuc const& c)
  {
    if (mIn.tiling)
      Wrap(x, y);
    // After any wrap the pixel must lie in the buffer, so a caller that wrongly skipped the test
    // throws rather than writing past the vectors.
    Require(x >= 0 && y >= 0 && x < mIn.width && y < mIn.height, "an untested tap outside the buffer");
    Add(x, y, w, c);
  }

  // Four kernel-weighted taps around pixel (px, py) with 5-bit fractions.
  void SplatTaps(int px, int py, int fx, int fy, ColorAuc const& c, bool inside)
  {
    std::vector<int32_t> const& kernel = SplatKernel();
    for (int k = 0; k < 2; ++k) {
      for (int l = 0; l < 2; ++l) {
        // Row 31 - fy + 32 k and column 31 - fx + 32 l of the kernel. At fraction 0 the taps read
        // (31,31), (31,63), (63,31) and (63,63), weights 64, 12, 12 and 1, so 89 in all. A larger
        // fraction moves the first tap off the kernel's centre and shifts weight to the right and
        // lower taps.
        const int32_t w = kernel[static_cast<std::size_t>((31 - fy + 32 * k) * 64 + (31 - fx + 32 * l))];
        if (inside)
          TapInside(px + l, py + k, w, c);
        else
          Tap(px + l, py + k, w, c);
      }
    }
  }

  // The mix of the run onto the layer; returns the touched box grown by 10
  // and clipped, empty without hits.
  BoundingBox<int> Mix(Image& layer, ColorAuc const& passColor, int intensity, bool fill, bool smooth, int mix)
  {
    BoundingBox<int> touched;
    // Pixels are mixed once each, in the order they were first hit.
    for (int q : mOrder) {
      const int x = q % mIn.width;
      const int y = q / mIn.width;
      touched.AddPoint(x, y);
      // A run whose intensity truncated below 1 still adds its pixels to the returned box but
      // leaves the layer as it was.
      if (intensity < 1)
        continue;
      uint32_t h;
      float col[3];
      if (mMode == 2) {
        h = mCounters[static_cast<std::size_t>(q)];
        col[0] = static_cast<float>(passColor.R);
        col[1] = static_cast<float>(passColor.G);
        col[2] = static_cast<float>(passColor.B);
      } else {
        uint32_t const* rec = &mRecords[static_cast<std::size_t>(q) * 4];
        h = rec[0];
        // The colour is the weight-averaged sum; a zero weight sum, reachable only by unsigned
        // wraparound, keeps the raw sum instead of dividing by zero.
        for (int c = 0; c < 3; ++c)
          col[c] = h > 0 ? static_cast<float>(rec[c + 1]) / static_cast<float>(h) : static_cast<float>(rec[c + 1]);
      }
      MixPixel(h, col, intensity, fill, smooth, mix, layer.GetPixel(x, y));
    }
    if (touched.IsEmpty())
      return touched;
    // Grown by 10 and clamped to the layer: a single hit at (3, 50) on 240 x 180 gives (0, 40) to
    // (13, 60).
    return BoundingBox<int>(std::max(0, touched.minX - 10), std::max(0, touched.minY - 10),
                            std::min(layer.GetWidth() - 1, touched.maxX + 10),
                            std::min(layer.GetHeight() - 1, touched.maxY + 10));
  }

private:
  static std::size_t Size(PassInput const& in) { return static_cast<std::size_t>(in.width) * in.height; }

  void Wrap(int& x, int& y) const
  {
    BoundingBox<int> const& box = mIn.tilingBox;
    // Inclusive box sizes: a box of 0..239 gives 240.
    const int tw = box.maxX - box.minX + 1;
    const int th = box.maxY - box.minY + 1;
    Require(tw > 0 && th > 0, "tiling without a tiling box");
    // Repeated steps rather than a modulo: x = 250 in a box of 0..239 becomes 10, and x = -5
    // becomes 235.
    while (x > box.maxX)
      x = x - tw;
    while (y > box.maxY)
      y = y - th;
    while (x < box.minX)
      x = x + tw;
    while (y < box.minY)
      y = y + th;
  }

  void Add(int x, int y, int32_t w, ColorAuc const& c)
  {
    const std::size_t q = static_cast<std::size_t>(x + y * mIn.width);
    // mListed makes sure mOrder holds each pixel only once.
    if (!mListed[q]) {
      mListed[q] = 1;
      mOrder.push_back(static_cast<int>(q));
    }
    // Sums are unsigned, so they wrap modulo 2^32 rather than overflow as signed values.
    const uint32_t uw = static_cast<uint32_t>(w);
    if (mMode == 2) {
      mCounters[q] += uw;
    } else {
      uint32_t* rec = &mRecords[q * 4];
      rec[0] += uw;
      rec[1] += uw * c.R;
      rec[2] += uw * c.G;
      rec[3] += uw * c.B;
    }
  }

  PassInput const& mIn;
  int mMode;
  std::vector<uint32_t> mCounters;
  std::vector<uint32_t> mRecords;
  std::vector<char> mListed;
  std::vector<int> mOrder;
};

// ---------------------------------------------------------------------------
// The curve of a chain point between frame 1 (t = 0) and frame 2 (t = 1)

struct Curve
{
  // Coefficients 2 p1, p2 - p0, 2 p0 - 5 p1 + 4 p2 - p3, 3 p1 - p0 - 3 p2 + p3
  // of each coordinate.
  float cx[4];
  float cy[4];

  // Catmull-Rom coefficients: At(c, 0) gives p1 and At(c, 1) gives p2, with p0 and p3 only shaping
  // the tangents.
  static void Coefficients(float const p[4], float c[4])
  {
    c[0] = 2.0f * p[1];
    c[1] = p[2] - p[0];
    c[2] = 2.0f * p[0] - 5.0f * p[1] + 4.0f * p[2] - p[3];
    c[3] = 3.0f * p[1] - p[0] - 3.0f * p[2] + p[3];
  }

  // 0.5 ((c0 + c1 t) + c2 t^2 + c3 t^3), summed in this order.
  static float At(float const c[4], float t)
  {
    const float t2 = t * t;
    const float t3 = t2 * t;
    // The grouping fixes the order of the float roundings, so a different grouping can give
    // slightly different positions.
    return 0.5f * (((c[0] + c[1] * t) + c[2] * t2) + c[3] * t3);
  }

  Coord2d<float> At(float t) const { return Coord2d<float>(At(cx, t), At(cy, t)); }
};

// Point i in canvas pixels in the four frames, on pixel centres when asked.
Curve CurveOf(PassInput const& in, int i, bool halfPixel)
{
  float px[4];
  float py[4];
  for (int f = 0; f < 4; ++f) {
    // Frame coordinates go to canvas pixels through scaleInv, then minus the offset.
    px[f] = in.x[f][i] * in.scaleInv - in.offset.x;
    py[f] = in.y[f][i] * in.scaleInv - in.offset.y;
    // Later truncation then rounds non-negative coordinates to the nearest pixel instead of
    // flooring them.
    if (halfPixel) {
      px[f] = px[f] + 0.5f;
      py[f] = py[f] + 0.5f;
    }
  }
  Curve c;
  Curve::Coefficients(px, c.cx);
  Curve::Coefficients(py, c.cy);
  return c;
}

// ---------------------------------------------------------------------------
// One quad: its coverage comes from the rasteriser's canvas, the rest is done
// here.

class QuadHits
{
public:
  // The canvas is cleared once here; each Render zeros what it drew, so every quad starts on an
  // empty canvas.
  QuadHits() { ResetPolygonCanvas(mCanvas); }

  void Render(Hits& hits, PassInput const& in, ColorAuc const& color, Coord2d<float> const (&p)[4])
  {
    // Area: half the sum of (previous x + x) (previous y - y), the last corner
    // before the first; below 1 its square root.
    float sum = 0.0f;
    // Shoelace sum: corners (0,0), (2,0), (2,2), (0,2) give -8, so the area is 4. Below 1 the
    // square root is taken, so 0.25 becomes 0.5.
    for (int c = 0; c < 4; ++c) {
      Coord2d<float> const& prev = p[(c + 3) % 4];
      sum += (prev.x + p[c].x) * (prev.y - p[c].y);
    }
    float area = std::fabs(sum * 0.5f);
    if (area < 1.0f)
      area = std::sqrt(area);

    const PolygonCanvasWindow drawn = DrawPolygonOnCanvas(mCanvas, p[0], p[1], p[2], p[3]);
    Require(drawn.mDrawn, "a quad the rasteriser could not place");

    // p1 lands at 300 plus its fraction; the window is the box of the moved
    // corners grown by 4, within the 600 x 600 canvas.
    const float ox = ((p[0].x - std::trunc(p[0].x)) + 300.0f) - p[0].x;
    const float oy = ((p[0].y - std::trunc(p[0].y)) + 300.0f) - p[0].y;
    float minX = p[0].x + ox, maxX = minX, minY = p[0].y + oy, maxY = minY;
    for (int c = 1; c < 4; ++c) {
      minX = std::min(minX, p[c].x + ox);
      maxX = std::max(maxX, p[c].x + ox);
      minY = std::min(minY, p[c].y + oy);
      maxY = std::max(maxY, p[c].y + oy);
    }
    // The read window is clamped to the 600 x 600 canvas.
    minX = std::max(0.0f, minX - 4.0f);
    minY = std::max(0.0f, minY - 4.0f);
    maxX = std::min(599.0f, maxX + 4.0f);
    maxY = std::min(599.0f, maxY + 4.0f);

    uint8_t* canvas = mCanvas.mpPixels.get();
    // Canvas column k maps back to k + Trunc(p0.x) - 300: with p0.x = 104.25, column 300 is pixel
    // 104, matching ox.
    const int shiftX = Trunc(p[0].x) - 300;
    const int shiftY = Trunc(p[0].y) - 300;
    for (int j = Trunc(minY); static_cast<float>(j) <= maxY; ++j) {
      for (int k = Trunc(minX); static_cast<float>(k) <= maxX; ++k) {
        // Coverage is read from the first byte of each three-byte canvas pixel.
        const int cov = canvas[static_cast<std::size_t>(j) * PolygonCanvas::STRIDE + static_cast<std::size_t>(k) * 3];
        if (cov <= 0)
          continue;
        const int X = k + shiftX;
        const int Y = j + shiftY;
        // Without tiling the last column and row take nothing.
        if (!in.tiling && !(X >= 0 && X < in.width - 1 && Y >= 0 && Y < in.height - 1))
          continue;
        // Weight is coverage x 256 / area: coverage 255 over area 4 gives 16320.
        const float quotient = static_cast<float>(cov * 256) / area;
        // A zero area gives an infinite quotient, and the negated test also drops a NaN, so
        // neither reaches the int cast.
        if (!(quotient < 2147483648.0f))
          continue;
        const int32_t w = static_cast<int32_t>(quotient);
        if (w <= 0)
          continue;
        hits.Tap(X, Y, w, color);
      }
    }

    // Zero again for the next quad: everything the rasteriser may have drawn.
    for (int j = drawn.mDirtyMinY; j <= drawn.mDirtyMaxY; ++j) {
      uint8_t* row = canvas + static_cast<std::size_t>(j) * PolygonCanvas::STRIDE;
      for (int k = drawn.mDirtyMinX; k <= drawn.mDirtyMaxX; ++k)
        std::memset(row + static_cast<std::size_t>(k) * 3, 0, 3);
    }
  }

private:
  PolygonCanvas mCanvas;
};

// ---------------------------------------------------------------------------
// The pass

struct Pass
{
  PassInput const& in;
  Image& layer;
  PassResult out;

  // Working copies of what the pass changes.
  bool doFill;
  bool antiAliasing;
  float fadeValue;
  int fadeIndex;
  // Stays 0 while no fade rate is set, since AdvanceFade then builds no ramp.
  int fadeRampLength = 0;
  bool drawing;
  float gradientTime;

  Pass(PassInput const& input, Image& target)
    : in(input), layer(target), doFill(input.doFill), antiAliasing(input.useAntiAliasing),
      fadeValue(input.fadeValue), fadeIndex(input.fadeIndex), drawing(input.drawing),
      gradientTime(input.gradientTime)
  {
  }

  // Follow modes outside 0..2 count as 0, so only 2 means Ribbon.
  int FollowMode() const { return in.followMode >= 0 && in.followMode <= 2 ? in.followMode : 0; }
  bool Ribbon() const { return FollowMode() == 2; }

  // Examples: fill detail 2 gives M 200 and S 15. Polygon detail 3 gives level 4, M 16 and S 4.
  // Polygon detail 0 gives level 0.5, M 2 and S 1. Line mode is always M 100 and S 10.
  void IterationCounts(float& M, int& S) const
  {
    if (!doFill) {
      M = 100.0f;
      S = 10;
    } else if (in.doFillPolygons) {
      const float level = std::pow(2.0f, static_cast<float>(in.fillPolygonsDetail - 1));
      M = std::max(1.0f, 4.0f * level);
      S = std::max(1, Trunc(level));
    } else if (in.highQuality) {
      M = static_cast<float>(100 * in.detail);
      S = Trunc(M / 20.0f + 5.0f);
    } else {
      M = static_cast<float>(in.previewMegaIterations);
      S = in.previewSubsteps;
    }
  }

  // N is the iterations per run: with M 100, no gradient gives 100 (one run), the timed gradient
  // 10 (ten runs) and the untimed one 5 (twenty runs).
  int StepIterations(float M) const
  {
    int N;
    if (!in.useGradient)
      N = Trunc(M);
    else if (in.useGradientTiming)
      N = Trunc(M / 10.0f);
    else
      N = Trunc(M / 20.0f);
    // The fade moves up while not finishing and below 1, and down while finishing and above 0.
    const bool fading =
      in.fadeRate > 0.0f && ((in.finishing && fadeValue > 0.0f) || (!in.finishing && fadeValue < 1.0f));
    // A fade splits the pass into at least about ten runs; with polygons M is 4, so 0.4 truncates
    // to 0 and becomes 1 below, giving four runs.
    if (fading && static_cast<float>(N) > M / 10.0f)
      N = Trunc(M / 10.0f);
    if (N <= 0)
      N = 1;
    return N;
  }

  void AdvanceFade(float step)
  {
    // With no fade rate only the drawing flag follows finishing, and the fade value is left alone.
    if (!(in.fadeRate > 0.0f)) {
      drawing = !in.finishing;
      return;
    }
    // T[0] = 0; T[k] = (cos(pi + g) + 1) / 2 with g = k step summed up, 1 once
    // g passes pi; the table ends at the first 1.
    std::vector<float> T{0.0f};
    float g = 0.0f;
    int k = 1;
    for (;; ++k) {
      g = g + step;
      if (g > kPi || k == BrushFlame::MAX_FADE_RAMP - 1) {
        T.push_back(1.0f);
        break;
      }
      const float value = static_cast<float>((std::cos(static_cast<double>(kPi + g)) + 1.0) * 0.5);
      T.push_back(value);
      if (value >= 1.0f)
        break;
    }
    // The ramp length is the index of the last entry, which is 1.
    fadeRampLength = k;

    if (in.finishing) {
      if (fadeValue <= 0.0f) {
        drawing = false;
        return;
      }
      fadeIndex = fadeIndex - 1;
      // An index outside the ramp, including one left over from a longer ramp, ends the fade at
      // once.
      if (fadeIndex <= 0 || fadeIndex >= fadeRampLength) {
        fadeValue = 0.0f;
        fadeIndex = 0;
        drawing = false;
      } else {
        fadeValue = T[static_cast<std::size_t>(fadeIndex)];
      }
    } else {
      if (fadeValue >= 1.0f)
        return;
      fadeIndex = fadeIndex + 1;
      // Fading in, the index climbs one step per run; reaching the end pins the value at 1 and the
      // index at the ramp length.
      if (fadeIndex <= 0 || fadeIndex >= fadeRampLength) {
        fadeValue = 1.0f;
        fadeIndex = fadeRampLength;
      } else {
        fadeValue = T[static_cast<std::size_t>(fadeIndex)];
      }
    }
  }

  float HitWeight(float M, float S) const
  {
    // The divisor Q: M 100, S 10 at scale 1 gives 1000; at scale 2 it gives 1000 x 2 x 1.5.
    const float A = M * S * in.scale;
    // (The brush's rig paints on no editable layer: no stroke scale.)
    const float Q = static_cast<float>(static_cast<double>(A) * (0.5 * static_cast<double>(in.scale) + 0.5));
    const float o = in.opacity * 100.0f;
    // At opacity 0.3, o = 30 and strength = 600 + 270 = 870; without fade W = 8.7e6, and over Q =
    // 1000 that is 8700.
    const double strength = static_cast<double>(20.0f * o) + static_cast<double>(o * o) * 0.3;
    const double fade = in.fadeRate > 0.0f ? static_cast<double>(100.0f * fadeValue) : 100.0;
    float W = static_cast<float>(fade * strength * 100.0);
    // For polygon detail 7 (M 256, S 64): 8.7e6 / 665.6 / 16384 is about 0.798, which truncates to
    // intensity 0. Detail 6 (M 128, S 32) gives about 3.19, so intensity 3.
    if (in.doFillPolygons)
      W = static_cast<float>(static_cast<double>(W) / 665.6);
    return W / Q;
  }

  void Run()
  {
    // The point stride is taken before the preview override below, so a line-mode preview keeps
    // STEP while painting filled lines.
    const int d = doFill ? 1 : in.step;
    if (!in.highQuality) {
      antiAliasing = false;
      doFill = true;
    }
    float M = 0.0f;
    int S = 0;
    IterationCounts(M, S);
    // This is 6 / M, so M 200 gives 0.03.
    out.gradientTimeScale = ((1.0f / M) / 5.0f) * 30.0f;

    // Fill mode needs a predecessor, so it starts at point 1, and Ribbon one later. Fill, Ribbon
    // and PART_NUM 50 give F 2 and P 52, which is 50 points. Line mode with PART_NUM 100 and STEP
    // 3 visits 0, 3, ..., 99, which is 34 points.
    const int F = (doFill ? 1 : 0) + (Ribbon() ? 1 : 0);
    const int P = std::min(301, std::max(1, (doFill ? 1 : 0) + in.partNum + (Ribbon() ? 1 : 0)));
    const int N = StepIterations(M);
    const float fadeStep =
      static_cast<float>(static_cast<double>((2.0f * in.fadeRate) / M) * (static_cast<double>(N) * 0.1));

    ColorAuc color;
    if (!in.useGradient)
      color = in.basicColor;
    // The largest gradient position is (P - 1) K, which stays below 3200.
    const int K = 3200 / P;

    const bool polygons = in.doFillPolygons;
    // Per-hit colour records are needed only when colours differ within a run: line mode or the
    // untimed gradient; otherwise one pass colour serves.
    const bool colorRecords = !doFill || (in.useGradient && !in.useGradientTiming);
    const int mode = colorRecords ? 1 : 2;
    const bool smooth = polygons || antiAliasing;
    const int mix = in.blendingMode >= 0 && in.blendingMode <= 2 ? in.blendingMode : 0;
    QuadHits quads;

    // Runs start at j0 = 0, N, 2N, ... while j0 < M: M 100 with N 10 gives ten runs.
    for (int j0 = 0; static_cast<float>(j0) < M; j0 += N) {
      Hits hits(in, mode);
      int dotBegin = 0;
      int dotEnd = 0;
      if (!doFill) {
        // The run's share of the 1000 dots: N = M covers dots 0 to 999 in one run.
        dotBegin = Trunc(std::floor(static_cast<float>(j0) / M * 1000.0f));
        dotEnd = Trunc(std::floor(static_cast<float>(j0 + N) / M * 1000.0f));
      }
      if (in.useGradient && in.useGradientTiming) {
        // The colour is chosen once per run, and the time then grows by N. With M 200 and N 20,
        // ten runs add 200 per tick.
        const int index = Trunc(in.gradientSpeed * gradientTime * out.gradientTimeScale) % in.gradientColorsCount;
        color = in.gradientColors[static_cast<std::size_t>(index)];
        gradientTime = gradientTime + static_cast<float>(N);
      }
      // The fade moves before the weight is taken, so the first run of a fade-in already uses
      // T[1].
      AdvanceFade(fadeStep);
      const float W = HitWeight(M, static_cast<float>(S));

      for (int i = F; i < P; i += d) {
        // Point 300 is the last one held in the frames. When polygons are on without fill F is 0,
        // so this skips point 0, which has no predecessor.
        if (i > 300 || ((doFill || polygons) && i <= 0))
          continue;
        ColorAuc pointColor = color;
        if (in.useGradient && !in.useGradientTiming) {
          // With the untimed gradient each point takes its own colour, counted from the head in
          // Ribbon and from the tail otherwise.
          const float position = Ribbon() ? static_cast<float>(i) * static_cast<float>(K)
                                          : static_cast<float>(P - 1 - i) * static_cast<float>(K);
          pointColor = in.gradientColors[static_cast<std::size_t>(Trunc(position))];
        }
        const bool halfPixel = polygons || (doFill && !antiAliasing);
        const Curve a = CurveOf(in, i, halfPixel);
        // Polygon mode wins over fill, and its predecessor curve is always on pixel centres.
        if (polygons)
          PaintQuads(hits, quads, a, CurveOf(in, i - 1, true), j0, N, M, S, pointColor);
        else if (doFill)
          PaintLine(hits, a, CurveOf(in, i - 1, halfPixel), j0, N, M, S, pointColor);
        else
          PaintDots(hits, a, dotBegin, dotEnd, pointColor);
      }

      const int intensity = Trunc(W);
      out.intensities.push_back(intensity);
      out.fadeValues.push_back(fadeValue);
      // The pass colour matters only in mode 2; mode 1 mixes each pixel's averaged record.
      const BoundingBox<int> box = hits.Mix(layer, color, intensity, doFill, smooth, mix);
      if (!box.IsEmpty())
        out.paintedBox.Unite(box);
      ++out.runs;
    }

    out.megaIterationsTimesTen = Trunc(M * 10.0f);
    out.stepIterations = N;
    out.fadeValue = fadeValue;
    out.fadeIndex = fadeIndex;
    out.fadeRampLength = fadeRampLength;
    out.drawing = drawing;
    out.gradientTime = gradientTime;
  }

  // Line mode: the dots u = dotBegin .. dotEnd - 1 at t = 0.001 u, placed in
  // 1/32 pixel, each an anti-aliased tap whose taps are tested one by one.
  void PaintDots(Hits& hits, Curve const& a, int dotBegin, int dotEnd, ColorAuc const& c) const
  {
    // Each run paints only its own slice of the dots, so a whole pass paints every dot once.
    for (int u = dotBegin; u < dotEnd; ++u) {
      const float t = 0.001f * static_cast<float>(u);
      const Coord2d<float> p = a.At(t);
      const int X = Trunc(p.x * 32.0f);
      const int Y = Trunc(p.y * 32.0f);
      // X packs 1/32 pixel: p.x = 10.5 gives X = 336, pixel 10 and fraction 16.
      const int px = X >> 5;
      const int py = Y >> 5;
      hits.SplatTaps(px, py, X - 32 * px, Y - 32 * py, c, false);
    }
  }

  // Fill mode: for j = j0 .. j0 + N - 1, S samples from A toward B in 1/16384
  // pixel; B itself is not sampled.
  void PaintLine(Hits& hits, Curve const& a, Curve const& b, int j0, int N, float M, int S, ColorAuc const& c) const
  {
    for (int j = j0; j < j0 + N; ++j) {
      const float t = static_cast<float>(j) * (1.0f / M);
      const Coord2d<float> A = a.At(t);
      const Coord2d<float> B = b.At(t);
      // Positions in 1/16384 pixel, so bits 9..13 hold the 5-bit splat fraction: A.x = 10.5 gives
      // X = 172032, pixel 10 and fraction 16.
      int64_t X = Trunc(A.x * 16384.0f);
      int64_t Y = Trunc(A.y * 16384.0f);
      const int64_t dX = Trunc((B.x - A.x) * (1.0f / static_cast<float>(S)) * 16384.0f);
      const int64_t dY = Trunc((B.y - A.y) * (1.0f / static_cast<float>(S)) * 16384.0f);
      const int64_t bx = Trunc(B.x * 16384.0f) >> 14;
      const int64_t by = Trunc(B.y * 16384.0f) >> 14;
      // Samples lie on the straight segment from A toward B, so both ends being inside (with room
      // for the splat's second column and row) lets every tap skip the bounds test.
      const bool inside = (X >> 14) >= 0 && (Y >> 14) >= 0 && bx >= 0 && by >= 0 && (X >> 14) < in.width - 1 &&
                          bx < in.width - 1 && (Y >> 14) < in.height - 1 && by < in.height - 1;
      for (int s = 0; s < S; ++s) {
        // The 64-bit accumulator is checked to fit int before it is narrowed to a pixel.
        Require(X >= INT32_MIN && X <= INT32_MAX && Y >= INT32_MIN && Y <= INT32_MAX, "a sample beyond int");
        const int px = static_cast<int>(X >> 14);
        const int py = static_cast<int>(Y >> 14);
        if (antiAliasing) {
          hits.SplatTaps(px, py, static_cast<int>((X >> 9) & 31), static_cast<int>((Y >> 9) & 31), c, inside);
        } else if (inside) {
          // Without anti-aliasing each sample is one hit of weight 1.
          hits.TapInside(px, py, 1, c);
        } else {
          hits.Tap(px, py, 1, c);
        }
        X += dX;
        Y += dY;
      }
    }
  }

  // Polygon mode: for j = j0 .. j0 + N, A_j on the point's curve and D_j an
  // S-th of the way from it to its predecessor's; S quads between rows j - 1
  // and j, corners advanced by repeated addition.
  void PaintQuads(Hits& hits, QuadHits& quads, Curve const& a, Curve const& b, int j0, int N, float M, int S,
                  ColorAuc const& c) const
  {
    Coord2d<float> prevA;
    Coord2d<float> prevD;
    // Rows j0 to j0 + N give N strips; the first row only seeds prevA and prevD.
    for (int j = j0; j <= j0 + N; ++j) {
      const float t = static_cast<float>(j) * (1.0f / M);
      const Coord2d<float> A = a.At(t);
      const Coord2d<float> B = b.At(t);
      const float invS = 1.0f / static_cast<float>(S);
      const Coord2d<float> D((B.x - A.x) * invS, (B.y - A.y) * invS);
      if (j > j0) {
        Coord2d<float> p = A;
        Coord2d<float> q = prevA;
        for (int k = 0; k < S; ++k) {
          const Coord2d<float> pNext(p.x + D.x, p.y + D.y);
          const Coord2d<float> qNext(q.x + prevD.x, q.y + prevD.y);
          // Corners run along row j, then back along row j - 1, giving a non-crossing quad.
          const Coord2d<float> corners[4] = {p, pNext, qNext, q};
          quads.Render(hits, in, c, corners);
          p = pNext;
          q = qNext;
        }
      }
      prevA = A;
      prevD = D;
    }
  }
};

} // namespace

// Takes a snapshot of everything the pass reads, so the pass never touches the brush, palette or
// frame.
PassInput CaptureInput(BrushFlame& brush, ImageOneFrame const& frame)
{
  PassInput in;
  in.scale = brush.GetScale();
  in.scaleInv = brush.GetScaleInv();
  in.offset = brush.GetOffset();
  in.doFill = brush.mDoFill;
  in.doFillPolygons = brush.mDoFillPolygons;
  in.fillPolygonsDetail = brush.mFillPolygonsDetail;
  in.detail = brush.mDetail;
  in.step = brush.mStep;
  in.useAntiAliasing = brush.mUseAntiAliasing;
  in.highQuality = brush.mHighQuality;
  in.previewMegaIterations = brush.mPreviewMegaIterations;
  in.previewSubsteps = brush.mPreviewSubsteps;
  in.opacity = brush.mOpacity;
  in.blendingMode = static_cast<int>(brush.mBlendingMode);
  in.followMode = static_cast<int>(brush.mStrings.mMouseFollowMode);
  in.partNum = brush.mStrings.mPartNum;
  in.fadeRate = brush.GetFadeRate();
  in.fadeValue = brush.GetFadeValue();
  in.fadeIndex = brush.GetFadeIndex();
  in.finishing = brush.IsFinishing();
  in.drawing = brush.IsDrawing();
  for (int f = 0; f < 4; ++f) {
    // Frames hold point indices 0..300, the range that P of at most 301 can reach.
    std::copy(brush.mStrings.mFrames[f].mX, brush.mStrings.mFrames[f].mX + 301, in.x[f]);
    std::copy(brush.mStrings.mFrames[f].mY, brush.mStrings.mFrames[f].mY + 301, in.y[f]);
  }
  Palette const& palette = *brush.GetPalette();
  in.useGradient = palette.mUseGradient;
  in.useGradientTiming = palette.mUseGradientTiming;
  in.gradientSpeed = palette.mGradientSpeed;
  in.gradientTime = palette.mGradientTime;
  in.gradientColors = palette.mGradientColors;
  in.gradientColorsCount = palette.mGradientColorsCount;
  in.basicColor = palette.mBasicColor;
  in.width = frame.mWidth;
  in.height = frame.mHeight;
  in.tiling = frame.mTiling != 0;
  // The tiling box is the frame's wrap bounds, used only when tiling is on.
  in.tilingBox = BoundingBox<int>(frame.mWrapMinX, frame.mWrapMinY, frame.mWrapMaxX, frame.mWrapMaxY);
  return in;
}

PassResult PaintPass(PassInput const& input, Image& layer)
{
  // Hit indices assume the layer is the buffer's size.
  Require(layer.GetWidth() == input.width && layer.GetHeight() == input.height, "a layer of another size");
  Pass pass(input, layer);
  pass.Run();
  // The input stays unchanged; the new fade and gradient state exist only in the result.
  return pass.out;
}

std::vector<float> const& SaturationCurve()
{
  // sat[0] = 0, sat[1] = 0.0001, sat[i] = sat[i - 1] 0.9999 + 0.0001 in double.
  static const std::vector<float> curve = [] {
    // Seeded so that sat[i] equals 1 - 0.9999^i up to rounding: sat[100] is about 0.00995, and the
    // curve climbs toward 1. It is built once, on first use.
    std::vector<float> s(100000);
    s[0] = 0.0f;
    s[1] = 0.0001f;
    for (std::size_t i = 2; i < s.size(); ++i)
      s[i] = static_cast<float>(static_cast<double>(s[i - 1]) * 0.9999 + 0.0001);
    return s;
  }();
  return curve;
}

std::vector<int32_t> const& SplatKernel()
{
  // k[a + 64 b] = trunc(64 (1 - sqrt((31 - a)^2 + (31 - b)^2) / 40)), at least 1.
  static const std::vector<int32_t> kernel = [] {
    std::vector<int32_t> k(64 * 64);
    for (int b = 0; b < 64; ++b) {
      for (int a = 0; a < 64; ++a) {
        const float da = static_cast<float>(31 - a);
        const float db = static_cast<float>(31 - b);
        // At the centre the distance is 0, so the weight is 64. At (63, 31) it is 64 x 0.2,
        // truncated to 12. Distances past 40 go negative and are raised to 1, so no tap weighs 0.
        const int value = static_cast<int>(64.0f * (1.0f - std::sqrt(da * da + db * db) / 40.0f));
        k[static_cast<std::size_t>(a + 64 * b)] = value < 1 ? 1 : value;
      }
    }
    return k;
  }();
  return kernel;
}

void MixPixel(uint32_t h, float const col[3], int intensity, bool fill, bool smooth, int mix, ColorAucPremul& px)
{
  // Line mode divides by 128, smoothed fill by 100, plain fill by 1.
  const float D = !fill ? 128.0f : (smooth ? 100.0f : 1.0f);
  const float v = static_cast<float>(h) * static_cast<float>(intensity) / D;
  float M;
  float N;
  // Above about 2^32 the uint32_t cast could not hold v, so M saturates at 1 and N takes a fixed
  // value.
  if (v > 4294966272.0f) {
    M = 1.0f;
    N = 6871.9458f;
  } else {
    const uint32_t P = static_cast<uint32_t>(v);
    N = static_cast<float>(static_cast<double>(P) * 0.0000016);
    // Past 3,200,000 the table ends and M is 1. A single splat's weight of 89 at intensity 3 in
    // smoothed fill gives v = 2.67, P = 2 and M = sat[0] = 0, so the normal mix changes nothing.
    M = P / 32 <= 99999 ? SaturationCurve()[P / 32] : 1.0f;
  }
  const float a = static_cast<float>(px.A) / 255.0f;
  // Source-over alpha: a = 0 with M = 0.5 gives Q = 0.5, so alpha becomes 127.
  const float Q = a * (1.0f - M) + M;
  const ColorAucPremul before = px;
  unsigned char* channel[3] = {&px.R, &px.G, &px.B};
  unsigned char const oldChannel[3] = {before.R, before.G, before.B};
  for (int c = 0; c < 3; ++c) {
    const float old = static_cast<float>(oldChannel[c]);
    int value;
    if (mix == 1) {
      // Additive mix: each channel gains at least 10 x N and is clamped at 255.
      value = std::min(255, static_cast<int>(old + std::max(col[c], 10.0f) * N));
    } else if (mix == 2) {
      float base;
      if (a != 0.0f) {
        // Subtractive mix: the channel is un-premultiplied, the darker of it and the colour is
        // blended in by M, 100 N is taken off, and the result is re-multiplied by Q and clamped at
        // 0. A fully transparent black pixel simply takes the colour.
        const float s = std::min(255.0f, old * (1.0f / a));
        base = (std::min(s, col[c]) * M + s * a * (1.0f - M)) * (1.0f / Q);
      } else if (before.R == 0 && before.G == 0 && before.B == 0) {
        base = col[c];
      } else {
        base = old;
      }
      value = std::max(0, static_cast<int>(static_cast<float>(static_cast<int>(base - 100.0f * N)) * Q));
    } else {
      // The normal mix blends the colour over the old channel by M.
      value = static_cast<int>(col[c] * M + old * (1.0f - M));
    }
    *channel[c] = static_cast<unsigned char>(value);
  }
  px.A = static_cast<unsigned char>(static_cast<int>(Q * 255.0f));
}

} // namespace flame_reference

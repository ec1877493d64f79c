#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "brush_eraser.h"
#include "dab_rig.h"
#include "pseudo_random.h"

namespace
{

using Ids = BrushEraserParameterIds;

// One dab at (cx, cy) from a fresh stroke: press, one tick.
void EraseOnce(DabRig& rig, BrushEraser& eraser, float cx, float cy)
{
  rig.StartStroke(eraser, cx, cy);
  eraser.FinishDrawing();
}

} // namespace

TEST(Eraser, CentreAlphaAfterOneDab)
{
  struct Case
  {
    float size, hardness, opacity;
    int lo, hi;
  };
  // 255 x (0.7 +- 0.002) and 255 x (0.85 +- 0.002), truncated.
  const Case cases[] = {{2.0f, 0.0f, 1.0f, 177, 179}, {25.0f, 3.0f, 1.0f, 177, 179}, {100.0f, 5.0f, 1.0f, 177, 179},
                        {25.0f, 0.0f, 0.5f, 216, 217}, {7.0f, 1.0f, 0.5f, 216, 217}};
  for (auto const& c : cases) {
    for (int seed = 1; seed <= 20; ++seed) {
      PseudoRandom::Seed(seed);
      DabRig rig(220, 220);
      rig.image.Fill(ColorAucPremul(255, 255, 255, 255));
      BrushEraser eraser(&rig.mouse, &rig.viewport);
      eraser.SetImage(&rig.image);
      SetFloat(eraser, Ids::SIZE, c.size);
      SetFloat(eraser, Ids::HARDNESS, c.hardness);
      SetFloat(eraser, Ids::OPACITY, c.opacity);
      EraseOnce(rig, eraser, 110.0f, 110.0f);
      const ColorAucPremul p = rig.image.GetPixel(110, 110);
      EXPECT_GE(p.A, c.lo) << c.size << " seed " << seed;
      EXPECT_LE(p.A, c.hi) << c.size << " seed " << seed;
      EXPECT_EQ(p.R, p.A);
      EXPECT_EQ(p.G, p.A);
      EXPECT_EQ(p.B, p.A);
    }
  }
}

// The whole image after one dab, against a plain per-pixel evaluation with the
// same random draws: footprint rows outer, columns inner, one draw per cell
// below 1 that lands in the image.
TEST(Eraser, ImageAfterOneDabMatchesTheDefinition)
{
  const float size = 6.5f;
  const float hardness = 2.0f;
  const float opacity = 0.9f;
  const float cx = 3.25f;  // near the left edge: some columns fall outside
  const float cy = 10.75f;
  const int w = 20, h = 24;

  DabRig rig(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x)
      rig.image.GetPixel(x, y) = ColorAucPremul(static_cast<unsigned char>(x * 7), static_cast<unsigned char>(y * 5),
                                                static_cast<unsigned char>(3 * x + y), 200);
  }
  std::vector<ColorAucPremul> expected(rig.image.GetPixels(), rig.image.GetPixels() + w * h);

  BrushEraser eraser(&rig.mouse, &rig.viewport);
  eraser.SetImage(&rig.image);
  SetFloat(eraser, Ids::SIZE, size);
  SetFloat(eraser, Ids::HARDNESS, hardness);
  SetFloat(eraser, Ids::OPACITY, opacity);
  eraser.Update(); // takes the parameters

  PseudoRandom::Seed(77);
  EraseOnce(rig, eraser, cx, cy);

  PseudoRandom::Seed(77);
  const float hEff = std::min(std::max(hardness, 1.0f), size * 0.5f);
  const int r2 = static_cast<int>(size * size);
  int touched = 0;
  for (int dy = static_cast<int>(-size); static_cast<float>(dy) <= size; ++dy) {
    for (int dx = static_cast<int>(-size); static_cast<float>(dx) <= size; ++dx) {
      const int col = static_cast<int>(cx + static_cast<float>(dx));
      const int row = static_cast<int>(cy + static_cast<float>(dy));
      if (col < 0 || col >= w || row < 0 || row >= h)
        continue;
      float m = 1.0f;
      if (dx * dx + dy * dy <= r2) {
        const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
        const float wv = (size - d) * hEff * hEff / size;
        const float v =
          wv < 1.0f ? static_cast<float>(0.5 - 0.5 * std::cos(static_cast<double>(3.1415927f * wv))) : 1.0f;
        m = 1.0f - v * (0.3f * opacity);
      }
      if (!(m < 1.0f))
        continue;
      const float noise = static_cast<float>(PseudoRandom::Next()) * (1.0f / 2147483648.0f) * 0.004f - 0.002f;
      float x = m + noise;
      x = std::min(std::max(x, 0.0f), 1.0f);
      ColorAucPremul& e = expected[static_cast<std::size_t>(row * w + col)];
      const int a = std::min(static_cast<int>(static_cast<float>(e.A) * x), 255);
      auto ch = [&](unsigned char c) { return static_cast<unsigned char>(std::min(static_cast<int>(c * x), a)); };
      e = ColorAucPremul(ch(e.R), ch(e.G), ch(e.B), static_cast<unsigned char>(a));
      ++touched;
    }
  }
  ASSERT_GT(touched, 50);
  for (int i = 0; i < w * h; ++i) {
    const ColorAucPremul got = rig.image.GetPixels()[i];
    const ColorAucPremul want = expected[static_cast<std::size_t>(i)];
    ASSERT_EQ(got, want) << "pixel (" << i % w << ", " << i / w << "): got " << int(got.R) << "," << int(got.G) << ","
                         << int(got.B) << "," << int(got.A) << " want " << int(want.R) << "," << int(want.G) << ","
                         << int(want.B) << "," << int(want.A);
  }
  // Both evaluations drew the same number of values.
  const int32_t next = PseudoRandom::Next();
  PseudoRandom::Seed(77);
  for (int i = 0; i < touched; ++i)
    PseudoRandom::Next();
  EXPECT_EQ(PseudoRandom::Next(), next);
}

TEST(Eraser, KeepsColourRemovesAlphaAndNeverAddsIt)
{
  const ColorAucPremul start[] = {{0, 0, 0, 0}, {200, 100, 50, 255}, {60, 30, 0, 128}, {1, 1, 1, 1}, {3, 0, 2, 3}};
  for (auto const& s : start) {
    DabRig rig(80, 80);
    rig.image.Fill(s);
    BrushEraser eraser(&rig.mouse, &rig.viewport);
    eraser.SetImage(&rig.image);
    SetFloat(eraser, Ids::OPACITY, 1.0f);
    // A stroke of overlapping dabs.
    rig.StartStroke(eraser, 10.0f, 40.0f);
    for (float x : {30.0f, 50.0f, 70.0f, 75.0f}) {
      rig.MoveTo(x, 40.0f);
      eraser.Update();
    }
    eraser.FinishDrawing();
    for (int i = 0; i < rig.image.GetPixelsCount(); ++i) {
      const ColorAucPremul p = rig.image.GetPixels()[i];
      ASSERT_LE(p.A, s.A);
      ASSERT_LE(p.R, p.A);
      ASSERT_LE(p.G, p.A);
      ASSERT_LE(p.B, p.A);
      ASSERT_LE(p.R, s.R);
      ASSERT_LE(p.G, s.G);
      ASSERT_LE(p.B, s.B);
      if (s.A == 0) {
        ASSERT_EQ(p, ColorAucPremul(0, 0, 0, 0));
      }
    }
    if (s == ColorAucPremul(200, 100, 50, 255)) {
      // Under several dabs the removal compounds far beyond the 30 % of a
      // single one, while the straight colour survives up to truncation.
      const ColorAucPremul p = rig.image.GetPixel(40, 40);
      ASSERT_LT(p.A, 120);
      ASSERT_GT(p.A, 0);
      const float f = 255.0f / p.A;
      EXPECT_NEAR(p.R * f, 200.0f, 12.0f);
      EXPECT_NEAR(p.G * f, 100.0f, 12.0f);
      EXPECT_NEAR(p.B * f, 50.0f, 12.0f);
      // Far from the stroke nothing changes.
      EXPECT_EQ(rig.image.GetPixel(5, 5), s);
    }
  }
}

TEST(Eraser, ZeroOpacityTouchesNothingAndDrawsNoRandomNumbers)
{
  DabRig rig(60, 60);
  rig.image.Fill(ColorAucPremul(90, 80, 70, 200));
  BrushEraser eraser(&rig.mouse, &rig.viewport);
  eraser.SetImage(&rig.image);
  SetFloat(eraser, Ids::OPACITY, 0.0f);
  PseudoRandom::Seed(5);
  rig.StartStroke(eraser, 30.0f, 30.0f);
  rig.MoveTo(40.0f, 30.0f);
  eraser.Update();
  rig.MoveTo(50.0f, 35.0f);
  eraser.Update();
  const int32_t next = PseudoRandom::Next();
  PseudoRandom::Seed(5);
  EXPECT_EQ(PseudoRandom::Next(), next);
  for (int i = 0; i < rig.image.GetPixelsCount(); ++i)
    ASSERT_EQ(rig.image.GetPixels()[i], ColorAucPremul(90, 80, 70, 200));
}

// What one straight stroke clears against the brush's outline (a ring of
// radius SIZE): nothing outside it changes, and inside each pixel keeps the
// product of the transmittances of the dabs that reached it. A full-strength
// dab removes at most 30 % at its centre and its coverage falls as a raised
// cosine to nothing at the ring, so one pass leaves part of the paint, most
// of it away from the line; compounded dabs clear the line itself most.
TEST(Eraser, StrokeClearsWithinItsOutlineAsTheDabsCompound)
{
  DabRig rig(300, 120);
  rig.image.Fill(ColorAucPremul(255, 255, 255, 255));
  RecordingEraser eraser(&rig.mouse, &rig.viewport);
  eraser.SetImage(&rig.image);
  SetFloat(eraser, Ids::OPACITY, 1.0f);
  const float size = 25.0f;
  rig.StartStroke(eraser, 40.0f, 60.0f);
  for (float x : {140.0f, 240.0f, 260.0f, 280.0f}) {
    rig.MoveTo(x, 60.0f);
    eraser.Update();
  }
  eraser.FinishDrawing();
  ASSERT_GT(eraser.mDabs.size(), 10u);

  int touchedOutside = 0;
  int worstLevels = 0;
  for (int y = 0; y < rig.image.GetHeight(); ++y) {
    for (int x = 0; x < rig.image.GetWidth(); ++x) {
      // The plain reference: each dab whose ring holds the pixel multiplies
      // it by 1 - 0.3 v, v the raised cosine of its distance.
      double kept = 1.0;
      int dabs = 0;
      bool inside = false;
      for (Coord2d<float> const& c : eraser.mDabs) {
        // The footprint puts cell (dx, dy) on pixel (trunc(cx + dx), trunc(cy + dy)).
        const int dx = x - static_cast<int>(c.x);
        const int dy = y - static_cast<int>(c.y);
        const int column = static_cast<int>(c.x + static_cast<float>(dx));
        const int row = static_cast<int>(c.y + static_cast<float>(dy));
        if (column != x || row != y || dx * dx + dy * dy > static_cast<int>(size * size))
          continue;
        inside = true;
        const double d = std::sqrt(static_cast<double>(dx * dx + dy * dy));
        const double w = (size - d) / size;
        const double v = w < 1.0 ? 0.5 - 0.5 * std::cos(3.14159265358979 * w) : 1.0;
        kept *= 1.0 - 0.3 * v;
        ++dabs;
      }
      const int alpha = rig.image.GetPixel(x, y).A;
      if (!inside) {
        touchedOutside += alpha != 255 ? 1 : 0;
        continue;
      }
      // Each dab truncates and dithers by up to a level.
      const int levels = std::abs(alpha - static_cast<int>(255.0 * kept));
      if (levels > dabs + 1)
        worstLevels = std::max(worstLevels, levels);
    }
  }
  EXPECT_EQ(0, touchedOutside) << "pixels changed outside the outline";
  EXPECT_EQ(0, worstLevels) << "pixels off the product of their dabs";
  // On the line five dabs reach a pixel (at 0, 10 and 20 pixels): about
  // 0.7 x 0.80^2 x 0.97^2, some 57 % gone, more than one dab's 30 %; half the
  // outline away from the line about 30 % goes.
  const int onLine = rig.image.GetPixel(150, 60).A;
  EXPECT_LT(onLine, 178);
  EXPECT_GT(onLine, 90);
  EXPECT_GT(rig.image.GetPixel(150, 72).A, onLine);
}

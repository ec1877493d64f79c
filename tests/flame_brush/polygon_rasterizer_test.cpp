// The quad rasteriser: weights by coverage and area, the buffer's edges and
// tiling, and a scratch canvas that is cleared only where a quad drew.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

// Before the rasteriser, as in every file that uses the toolkit's signals:
// its "emit" macro must not reach the read-back.
#include <QObject>

#include <gtest/gtest.h>

#include "image_one_frame.h"
#include "palette.h"
#include "polygon_rasterizer.h"

namespace {

using P = Coord2d<float>;

struct Quad
{
  P a, b, c, d;
};

class PolygonRasterizerTest : public ::testing::Test
{
protected:
  PolygonRasterizerTest() : frame(64, 48, &palette)
  {
    frame.SetMode(2);
    ResetPolygonCanvas(canvas);
  }

  void Render(Quad const& q, int mode = 2)
  {
    const uint8_t rgb[3] = {10, 20, 30};
    RenderPolygon(canvas, &frame, mode, rgb, q.a, q.b, q.c, q.d);
  }

  uint32_t At(int x, int y) const { return frame.mpScene[static_cast<std::size_t>(x + y * frame.mWidth)]; }

  uint64_t Total() const
  {
    uint64_t sum = 0;
    for (int q = 0; q < frame.mWidth * frame.mHeight; ++q)
      sum += frame.mpScene[static_cast<std::size_t>(q)];
    return sum;
  }

  bool CanvasIsClear() const
  {
    // Every byte zero: the first is, and each equals the next (one library
    // compare instead of a byte loop, which the sanitizer makes slow).
    uint8_t const* p = canvas.GetPixels();
    return p[0] == 0 && std::memcmp(p, p + 1, PolygonCanvas::BYTES - 1) == 0;
  }

  Palette palette;
  ImageOneFrame frame;
  PolygonCanvas canvas;
};

}  // namespace

TEST_F(PolygonRasterizerTest, NewCanvasIsZero)
{
  ASSERT_TRUE(canvas.IsAllocated());
  EXPECT_TRUE(CanvasIsClear());
}

// Every quad of area 1 or more deposits about 255 x 256 in all.
TEST_F(PolygonRasterizerTest, WeightIsCoverageOverArea)
{
  Render({{10, 10}, {11, 10}, {11, 11}, {10, 11}});
  EXPECT_EQ(65280u, At(10, 10));
  EXPECT_EQ(65280u, Total());
  EXPECT_EQ(2, frame.GetLength());
  EXPECT_TRUE(CanvasIsClear());

  frame.mpScene[10 + 10 * 64] = 0;
  frame.SetMode(2);
  Render({{20, 20}, {22, 20}, {22, 22}, {20, 22}});
  for (int y = 20; y < 22; ++y)
    for (int x = 20; x < 22; ++x)
      EXPECT_EQ(16320u, At(x, y));
  EXPECT_EQ(4u * 16320u, Total());
}

// The read-back hands every covered pixel to the caller, also in files where
// the toolkit's signal keywords are macros.
TEST_F(PolygonRasterizerTest, ReadBackReachesTheCaller)
{
  const PolygonCanvasWindow window = DrawPolygonOnCanvas(canvas, {12, 7}, {13, 7}, {13, 8}, {12, 8});
  struct Hit
  {
    int32_t q;
    int x, y;
    int32_t w;
  };
  std::vector<Hit> hits;
  TakePolygonHits(canvas, window, frame, [&hits](int32_t q, int x, int y, int32_t w) { hits.push_back({q, x, y, w}); });
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].q, 12 + 7 * 64);
  EXPECT_EQ(hits[0].x, 12);
  EXPECT_EQ(hits[0].y, 7);
  EXPECT_EQ(hits[0].w, 65280);
  EXPECT_TRUE(CanvasIsClear());
}

// Below an area of 1 the weight divides by the square root of the area.
TEST_F(PolygonRasterizerTest, SmallQuadDividesBySquareRootOfArea)
{
  Render({{30.25f, 30.25f}, {30.75f, 30.25f}, {30.75f, 30.75f}, {30.25f, 30.75f}});
  const uint32_t w = At(30, 30);
  EXPECT_EQ(w, Total());
  // coverage x 256 / 0.5, the coverage about a quarter of 255
  EXPECT_EQ(0u, w % 512u);
  EXPECT_GE(w / 512u, 60u);
  EXPECT_LE(w / 512u, 68u);
}

// A self-crossing quad whose halves cancel has area 0: its coverage gives no
// finite weight and nothing is added; the canvas is clean all the same.
TEST_F(PolygonRasterizerTest, BowTieAddsNothing)
{
  Render({{10, 10}, {14, 14}, {14, 10}, {10, 14}});
  EXPECT_EQ(0u, Total());
  EXPECT_EQ(1, frame.GetLength());
  EXPECT_TRUE(CanvasIsClear());
}

TEST_F(PolygonRasterizerTest, LastColumnAndRowTakeNothingWithoutTiling)
{
  Render({{60, 40}, {64, 40}, {64, 48}, {60, 48}});
  for (int y = 40; y < 48; ++y) {
    EXPECT_EQ(0u, At(63, y));
    EXPECT_EQ(y < 47 ? 2040u : 0u, At(62, y));
  }
  for (int x = 60; x < 64; ++x)
    EXPECT_EQ(0u, At(x, 47));
  EXPECT_EQ(3u * 7u * 2040u, Total());
}

TEST_F(PolygonRasterizerTest, TilingWrapsAcrossTheBox)
{
  frame.SetWrapBounds(BoundingBox<int>(4, 4, 59, 43));
  frame.mTiling = 1;
  // Crosses the box's right edge (x 59) by two columns.
  Render({{58, 10}, {62, 10}, {62, 11}, {58, 11}});
  EXPECT_EQ(16320u, At(58, 10));
  EXPECT_EQ(16320u, At(59, 10));
  EXPECT_EQ(16320u, At(4, 10));
  EXPECT_EQ(16320u, At(5, 10));
  EXPECT_EQ(0u, At(60, 10));
  EXPECT_EQ(4u * 16320u, Total());
}

TEST_F(PolygonRasterizerTest, ColourRecords)
{
  frame.SetMode(1);
  Render({{10, 10}, {11, 10}, {11, 11}, {10, 11}}, 1);
  Render({{10, 10}, {11, 10}, {11, 11}, {10, 11}}, 1);
  ASSERT_EQ(2, frame.GetLength());
  EXPECT_EQ(static_cast<int32_t>(10 + 10 * 64), frame.mpPixels[1]);
  EXPECT_EQ(2u * 65280u, frame.mpColors[4]);
  EXPECT_EQ(2u * 65280u * 10u, frame.mpColors[5]);
  EXPECT_EQ(2u * 65280u * 30u, frame.mpColors[7]);
}

// Corners that are not numbers or lie beyond what the canvas can place are
// dropped as a whole, and leave the canvas clean.
TEST_F(PolygonRasterizerTest, WildQuadsAreDropped)
{
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const Quad quads[] = {
    {{nan, 10}, {11, 10}, {11, 11}, {10, 11}},
    {{10, 10}, {inf, 10}, {11, 11}, {10, 11}},
    {{10, 10}, {11, 10}, {11, -inf}, {10, 11}},
    {{10, 10}, {11, 10}, {11, 11}, {1.0e9f, 11}},
    {{3.0e9f, 10}, {3.0e9f + 1, 10}, {3.0e9f + 1, 11}, {3.0e9f, 11}},
  };
  for (Quad const& q : quads) {
    Render(q);
    EXPECT_EQ(0u, Total());
    EXPECT_TRUE(CanvasIsClear());
  }
}

// Clearing only where the last quad drew gives the same hits as clearing the
// whole canvas before every quad, for quads of every size, also those cut off
// at the canvas's edges.
TEST_F(PolygonRasterizerTest, PartialClearingGivesTheSameHits)
{
  Palette palette2;
  ImageOneFrame fresh(64, 48, &palette2);
  fresh.SetMode(2);
  uint32_t s = 12345u;
  auto next = [&s](float range) {
    s = s * 1664525u + 1013904223u;
    return static_cast<float>(s >> 8) / 16777216.0f * range;
  };
  for (int i = 0; i < 300; ++i) {
    const float size = i % 10 == 0 ? 900.0f : (i % 3 == 0 ? 40.0f : 6.0f);
    const P a(next(64.0f), next(48.0f));
    const Quad q{a, P(a.x + next(size) - size / 2, a.y + next(size) - size / 2),
                 P(a.x + next(size) - size / 2, a.y + next(size) - size / 2),
                 P(a.x + next(size) - size / 2, a.y + next(size) - size / 2)};
    Render(q);
    ASSERT_TRUE(CanvasIsClear()) << "quad " << i;
    PolygonCanvas own;
    ResetPolygonCanvas(own);
    const uint8_t rgb[3] = {0, 0, 0};
    RenderPolygon(own, &fresh, 2, rgb, q.a, q.b, q.c, q.d);
  }
  ASSERT_GT(Total(), 0u);
  for (int q = 0; q < 64 * 48; ++q)
    ASSERT_EQ(fresh.mpScene[static_cast<std::size_t>(q)], frame.mpScene[static_cast<std::size_t>(q)]) << q;
}

/*
 * Checks several small brush-engine helpers on their own: scalar Catmull-Rom interpolation and its
 * precomputed-coefficient form, a fixed-capacity mouse position history, the seeded pseudo-random
 * generator, the starting limits of an empty bounding box, and the viewport's paired scale and
 * inverse scale. Each test builds its object directly and compares against exact values, so a
 * change in arithmetic order or in initial values fails at once. PseudoRandom keeps static state,
 * so seeding it here also affects any later caller in the same process.
 */
#include <cfloat>
#include <climits>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "bounding_box.h"
#include "catmull_rom.h"
#include "mouse_pos_buffer.h"
#include "pseudo_random.h"
#include "viewport.h"

TEST(CatmullRom, PassesThroughTheInnerPointsAndHalvesAsDocumented)
{
  struct Case
  {
    float p0, p1, p2, p3;
  };
  const Case cases[] = {{0, 1, 2, 3}, {-5, 10, 3, 40}, {7, 7, 7, 7}, {1e3f, -2e3f, 5e2f, 0}};
  for (Case const& c : cases) {
    EXPECT_EQ(CatmullRom(c.p0, c.p1, c.p2, c.p3, 0.0f), c.p1);
    EXPECT_NEAR(CatmullRom(c.p0, c.p1, c.p2, c.p3, 1.0f), c.p2, 1e-3f);
    // At t = 0.5 the cubic reduces to (-p0 + 9 p1 + 9 p2 - p3) / 16; for 0, 1, 2, 3 that is (0 + 9
    // + 18 - 3) / 16 = 1.5.
    EXPECT_NEAR(CatmullRom(c.p0, c.p1, c.p2, c.p3, 0.5f), (-c.p0 + 9 * c.p1 + 9 * c.p2 - c.p3) / 16, 1e-3f);
    const CatmullRomCoefficients k(c.p0, c.p1, c.p2, c.p3);
    // Exact equality, because the coefficient form must round exactly like the direct call; steps
    // of 0.125 are exact in float, so the loop also reaches t = 1.
    for (float t = 0.0f; t <= 1.0f; t += 0.125f)
      EXPECT_EQ(k.Evaluate(t), CatmullRom(c.p0, c.p1, c.p2, c.p3, t));
  }
  for (float t : {0.0f, 0.3f, 0.77f, 1.0f})
    EXPECT_EQ(CatmullRom(7, 7, 7, 7, t), 7.0f);
  // Summed in the stated order: (2 p1 + (p2 - p0) t) first, then the t^2 and
  // t^3 terms.
  const float p0 = 0.1f, p1 = 0.7f, p2 = 1.3f, p3 = 2.9f, t = 0.37f;
  const float expected =
    0.5f * (((2.0f * p1 + (p2 - p0) * t) + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * (t * t)) +
            (3.0f * p1 - p0 - 3.0f * p2 + p3) * (t * t * t));
  // Exact equality pins the summation order, since regrouping the terms can change the last bit of
  // the result.
  EXPECT_EQ(CatmullRom(p0, p1, p2, p3, t), expected);
}

TEST(MousePosBuffer, KeepsItsCapacityOldestFirst)
{
  MousePosBuffer b(3);
  // A new buffer already holds its full capacity of zero positions before any push.
  ASSERT_EQ(b.GetSize(), 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(b[i], Coord2d<float>(0, 0));
  b.Push(Coord2d<float>(1, 1));
  b.Push(Coord2d<float>(2, 2));
  EXPECT_EQ(b.GetSize(), 3);
  EXPECT_EQ(b[0], Coord2d<float>(0, 0));
  EXPECT_EQ(b[1], Coord2d<float>(1, 1));
  EXPECT_EQ(b[2], Coord2d<float>(2, 2));
  // The fourth and fifth pushes evict the two oldest entries, so index 0 is the oldest kept and
  // index 2 the newest.
  b.Push(Coord2d<float>(3, 3));
  b.Push(Coord2d<float>(4, 4));
  EXPECT_EQ(b[0], Coord2d<float>(2, 2));
  EXPECT_EQ(b[2], Coord2d<float>(4, 4));

  // With capacity zero a push is accepted and the size stays zero.
  MousePosBuffer none(0);
  none.Push(Coord2d<float>(1, 1));
  EXPECT_EQ(none.GetSize(), 0);
}

TEST(PseudoRandom, SeededSequencesRepeatAndStayInRange)
{
  PseudoRandom::Seed(123);
  std::vector<int32_t> a;
  for (int i = 0; i < 1000; ++i)
    a.push_back(PseudoRandom::Next());
  PseudoRandom::Seed(123);
  std::set<int32_t> distinct;
  for (int i = 0; i < 1000; ++i) {
    const int32_t v = PseudoRandom::Next();
    ASSERT_EQ(v, a[i]);
    ASSERT_GE(v, 0);
    distinct.insert(v);
  }
  // At least 991 of 1000 values must differ, which catches a generator stuck in a short cycle.
  EXPECT_GT(distinct.size(), 990u);
  PseudoRandom::Seed(124);
  EXPECT_NE(PseudoRandom::Next(), a[0]);

  // The algorithm is part of every stored stroke: pin its first values.
  PseudoRandom::Seed(123);
  const int32_t first = PseudoRandom::Next();
  const int32_t second = PseudoRandom::Next();
  // Literal values catch a changed generator even when two runs in this test would still agree
  // with each other.
  EXPECT_EQ(first, 1458444818);
  EXPECT_EQ(second, 1832489830);

}

TEST(BoundingBox, EmptyFloatBoxStartsAtTheLowestValue)
{
  BoundingBox<float> box;
  // The minimum starts at the largest value and the maximum at the lowest, so the first point
  // added sets both; for float the lowest is -FLT_MAX, not FLT_MIN.
  EXPECT_EQ(box.minX, FLT_MAX);
  EXPECT_EQ(box.maxX, -FLT_MAX);
  EXPECT_TRUE(box.IsEmpty());
  BoundingBox<int> ibox;
  EXPECT_EQ(ibox.maxY, INT_MIN);
}

TEST(Viewport, ScaleAndInverseAreSetTogether)
{
  Viewport v;
  EXPECT_EQ(v.GetScale(), 1.0f);
  EXPECT_EQ(v.GetScaleInv(), 1.0f);
  EXPECT_EQ(v.GetViewImage(), nullptr);
  v.SetScaleAndOffset(0.25f, Coord2d<float>(3.0f, -4.0f));
  EXPECT_EQ(v.GetScale(), 0.25f);
  // Setting the scale also sets its inverse: 1 / 0.25 = 4.
  EXPECT_EQ(v.GetScaleInv(), 4.0f);
  EXPECT_EQ(v.GetOffset(), Coord2d<float>(3.0f, -4.0f));
  v.SetCanvasSize(940, 740);
  EXPECT_EQ(v.GetCanvasSize(), Coord2d<int>(940, 740));
}

/*
 * Table tests for the plane geometry helpers on float coordinates: signed polygon area, distance
 * from a point to a line, the line's coefficients and a same-side test. Values are compared
 * exactly, so each expected value is the single-precision result, and each row's name is printed
 * when it fails.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "plane_geometry.h"

namespace
{
using P = Coord2d<float>;
} // namespace

TEST(PolygonArea, SignedAreasTable)
{
  struct Case
  {
    const char* what;
    std::vector<P> corners;
    float area;
  };
  // Fewer than three corners give 0. The sign follows corner order: the unit square listed
  // (0,0),(1,0),(1,1),(0,1) gives -1, the 4 by 3 triangle gives -6 and the 2.25 by 0.75 rectangle
  // gives -1.6875.
  const Case cases[] = {
    {"no corners", {}, 0.0f},
    {"one corner", {{3, 4}}, 0.0f},
    {"two corners", {{0, 0}, {5, 5}}, 0.0f},
    {"unit square clockwise on screen", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, -1.0f},
    {"unit square the other way", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1.0f},
    {"triangle", {{0, 0}, {4, 0}, {0, 3}}, -6.0f},
    {"fractional rectangle", {{0.5f, 0.5f}, {2.75f, 0.5f}, {2.75f, 1.25f}, {0.5f, 1.25f}}, -1.6875f},
    {"self-intersecting bow tie cancels", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, 0.0f},
    // Far from the origin the float sums lose digits; double would give -4.8000183.
    {"single precision far out",
     {{1000.1f, 2000.2f}, {1003.3f, 2000.2f}, {1003.3f, 2001.7f}, {1000.1f, 2001.7f}},
     -4.800048828125f},
  };
  for (Case const& c : cases)
    EXPECT_EQ(PolygonArea(c.corners), c.area) << c.what;
}

TEST(DistancePointToLine, DistancesTable)
{
  struct Case
  {
    const char* what;
    P a, b, p;
    float distance;
  };
  // Distance is to the whole line through a and b, not the segment: (20, -3) gives 3. The last two
  // values are hexadecimal float literals, so the exact float result is compared.
  const Case cases[] = {
    {"above a horizontal line", {0, 0}, {10, 0}, {3, 4}, 4.0f},
    {"on the line", {0, 0}, {10, 0}, {5, 0}, 0.0f},
    {"on the line beyond the segment", {0, 0}, {10, 0}, {25, 0}, 0.0f},
    {"foot beyond the segment", {0, 0}, {10, 0}, {20, -3}, 3.0f},
    {"diagonal", {0, 0}, {1, 1}, {1, 0}, 0.70710677f},
    {"vertical, points reversed", {2, 9}, {2, 1}, {-1.5f, 4}, 3.5f},
    // Single precision through foot and square root; double gives 12.909514 and 88.018919.
    {"float rounding 1", {1000.3f, -20.7f}, {1010.9f, -5.1f}, {1001.0f, 3.3f}, 0x1.9d1a9cp+3f},
    {"float rounding 2", {12345.6f, 789.1f}, {12400.2f, 800.9f}, {12350.0f, 700.0f}, 0x1.60135p+6f},
  };
  for (Case const& c : cases) {
    EXPECT_EQ(DistancePointToLine(c.a, c.b, c.p), c.distance) << c.what;
    // The overload taking six scalars must give the same result as the one taking points.
    EXPECT_EQ(DistancePointToLine(c.a.x, c.a.y, c.b.x, c.b.y, c.p.x, c.p.y), c.distance) << c.what;
  }
}

TEST(DistancePointToLine, CoincidentEndsGiveNotANumber)
{
  const float d = DistancePointToLine(P(2, 2), P(2, 2), P(5, 6));
  EXPECT_TRUE(std::isnan(d));
  // Every hit test against it fails.
  EXPECT_FALSE(d < 100.0f);
  EXPECT_FALSE(d >= 0.0f);
}

TEST(LineCoefficients, DescribeTheLine)
{
  float k1 = 0, k2 = 0, k3 = 0;
  LineCoefficients(P(1, 2), P(4, 6), k1, k2, k3);
  // The values equal -(6 - 2), 4 - 1 and -(k1 * 1 + k2 * 2); with small integers every point on
  // the line, even (-2,-2) before the first end, sums to exactly 0.
  EXPECT_EQ(k1, -4.0f);
  EXPECT_EQ(k2, 3.0f);
  EXPECT_EQ(k3, -2.0f);
  for (P q : {P(1, 2), P(4, 6), P(7, 10), P(-2, -2)})
    EXPECT_EQ(k1 * q.x + k2 * q.y + k3, 0.0f);
}

TEST(SameSideOfLine, CasesTable)
{
  struct Case
  {
    const char* what;
    P p, q, a, b;
    bool same;
  };
  // A point on the line, a point at an end, and a line whose two ends coincide all count as the
  // same side.
  const Case cases[] = {
    {"both above", {1, 1}, {5, 3}, {0, 0}, {10, 0}, true},
    {"both below, beyond the segment", {-7, -1}, {30, -2}, {0, 0}, {10, 0}, true},
    {"opposite sides", {1, 1}, {2, -1}, {0, 0}, {10, 0}, false},
    {"opposite sides of a diagonal", {0, 1}, {1, 0}, {0, 0}, {3, 3}, false},
    {"first on the line", {3, 0}, {2, -1}, {0, 0}, {10, 0}, true},
    {"second on the line", {2, 5}, {-4, 0}, {0, 0}, {10, 0}, true},
    {"both on the line", {3, 0}, {-4, 0}, {0, 0}, {10, 0}, true},
    {"at an end point", {0, 0}, {2, -1}, {0, 0}, {10, 0}, true},
    {"on a diagonal line", {2, 2}, {0, 1}, {0, 0}, {3, 3}, true},
    {"degenerate line", {1, 1}, {2, -1}, {4, 4}, {4, 4}, true},
  };
  for (Case const& c : cases) {
    EXPECT_EQ(SameSideOfLine(c.p, c.q, c.a, c.b), c.same) << c.what;
    // Swapping p and q must not change the answer.
    EXPECT_EQ(SameSideOfLine(c.q, c.p, c.a, c.b), c.same) << c.what << " (swapped)";
  }
}

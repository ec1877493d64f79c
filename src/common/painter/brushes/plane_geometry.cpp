/*
 * Implements the float plane helpers: point-to-line distance by projection onto the line, implicit
 * line coefficients with a side test built on them, and the shoelace area.
 */
#include "plane_geometry.h"

#include <cmath>
#include <cstddef>

float DistancePointToLine(float x1, float y1, float x2, float y2, float px, float py)
{
  // t = ((P - A) . d) / |d|^2, foot = A + t*d
  const float dx = x2 - x1;
  const float dy = y2 - y1;
  // Example: A = (0, 0), B = (2, 0), P = (1, 3) give t = 2 / 4 = 0.5, foot (1, 0) and distance 3.
  const float t = ((px - x1) * dx + (py - y1) * dy) / (dx * dx + dy * dy);
  const float fx = x1 + t * dx;
  const float fy = y1 + t * dy;
  const float ex = fx - px;
  const float ey = fy - py;
  return std::sqrt(ex * ex + ey * ey);
}

float DistancePointToLine(Coord2d<float> const& a, Coord2d<float> const& b, Coord2d<float> const& p)
{
  return DistancePointToLine(a.x, a.y, b.x, b.y, p.x, p.y);
}

void LineCoefficients(Coord2d<float> const& a, Coord2d<float> const& b, float& k1, float& k2, float& k3)
{
  k1 = a.y - b.y;
  k2 = b.x - a.x;
  k3 = a.x * b.y - b.x * a.y;
}

bool SameSideOfLine(Coord2d<float> const& p, Coord2d<float> const& q, Coord2d<float> const& a, Coord2d<float> const& b)
{
  float k1, k2, k3;
  LineCoefficients(a, b, k1, k2, k3);
  const float sp = k1 * p.x + k2 * p.y + k3;
  const float sq = k1 * q.x + k2 * q.y + k3;
  // A product of zero means a point lies on the line and counts as the same side; for the line
  // through (0, 0) and (1, 0), k = (0, 1, 0), so P = (0, 2) and Q = (5, 1) give 2 and 1, which are
  // on the same side.
  return sp * sq >= 0.0f;
}

float PolygonArea(Coord2d<float> const* corners, std::size_t n)
{
  // 0.5 * sum over i of (x_j + x_i) * (y_j - y_i), j the predecessor of i
  if (n == 0)
    return 0.0f;
  float sum = 0.0f;
  std::size_t j = n - 1;
  for (std::size_t i = 0; i < n; ++i) {
    // Example: the square (0, 0), (1, 0), (1, 1), (0, 1) adds 0, 0, -2 and 0, so the area is -1.
    sum += (corners[j].x + corners[i].x) * (corners[j].y - corners[i].y);
    j = i;
  }
  return sum * 0.5f;
}

float PolygonArea(std::vector<Coord2d<float>> const& corners)
{
  return PolygonArea(corners.data(), corners.size());
}

#pragma once

#include <cmath>

#include "bounding_box.h"
#include "coord2d.h"

// An object that a bounding-box editor can report, move, scale and rotate:
// strokes, chain frames and placed pictures. Boxes and points are in canvas
// pixels; R(a) turns a vector by a radians: (x cos a - y sin a, x sin a + y cos a).
class BoundingBoxEditableObject
{
public:
  virtual ~BoundingBoxEditableObject() = default;

  // Axis-aligned box of the object; the empty box when it has no points.
  virtual BoundingBox<float> GetBoundingBox() = 0;

  // Box of the points after each p becomes R(angle)(p - pivot); when centred,
  // shifted so that its middle lies at (0, 0).
  virtual BoundingBox<float> GetBoundingBoxRotated(float angle, Coord2d<int> pivot, bool centred) = 0;

  // Every point p becomes p + delta.
  virtual void Move(Coord2d<float> delta) = 0;

  // Every point p becomes pivot + R(angle)((p - pivot) / divisor); a negative
  // divisor mirrors through the pivot.
  virtual void ScaleRotate(float divisor, float angle, Coord2d<float> pivot) = 0;

  // q = R(-angle)(p - pivot); axis 0 divides q.x by the divisor, axis 1 q.y,
  // axis -1 both; p becomes pivot + R(angle) q.
  virtual void ScaleAxes(int axis, float divisor, float angle, Coord2d<float> pivot) = 0;
};

// The box of count points after each p becomes R(angle)(p - pivot), turned in
// double; when centred, shifted so that its middle lies at (0, 0). at(i)
// gives point i as Coord2d<float>.
template <typename PointAt>
BoundingBox<float> RotatedPointsBox(int count, PointAt at, float angle, Coord2d<int> pivot, bool centred)
{
  const double c = std::cos(static_cast<double>(angle));
  const double s = std::sin(static_cast<double>(angle));
  BoundingBox<float> box;
  for (int i = 0; i < count; ++i) {
    const Coord2d<float> p = at(i);
    const double dx = static_cast<double>(p.x - static_cast<float>(pivot.x));
    const double dy = static_cast<double>(p.y - static_cast<float>(pivot.y));
    box.AddPoint(static_cast<float>(dx * c - dy * s), static_cast<float>(dx * s + dy * c));
  }
  if (centred && !box.IsEmpty()) {
    const float midX = (box.minX + box.maxX) * 0.5f;
    const float midY = (box.minY + box.maxY) * 0.5f;
    box.minX -= midX;
    box.maxX -= midX;
    box.minY -= midY;
    box.maxY -= midY;
  }
  return box;
}

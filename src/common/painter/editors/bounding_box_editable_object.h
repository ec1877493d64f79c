#pragma once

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

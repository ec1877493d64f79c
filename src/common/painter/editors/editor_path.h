#pragma once

#include <type_traits>
#include <vector>

class Viewport;

// One control point of an editable stroke, in canvas pixels. A plain value:
// strokes are copied, stored and replayed point by point.
struct EditorPoint
{
  float x = 0.0f;
  float y = 0.0f;
  float pressure = 0.0f;    // tablet pressure of the sample
  float angle = 0.0f;       // corner angle at the point in degrees, 180 straight
  float wide_angle = 0.0f;  // smaller corner angle over the first and second neighbours
  bool is_snap = false;     // key point: anchors falloff moves
  bool is_helper = false;
  int mbut = 0;  // pointer button of the sample
  int type = 0;  // 1 for captured and inserted points
};

static_assert(sizeof(EditorPoint) == 32, "a control point is 32 bytes");
static_assert(std::is_trivially_copyable<EditorPoint>::value, "control points are copied as values");

// The flame stroke of an editable layer, kept as replayable input: the pointer
// path sampled while it was drawn, as control points in drawing order.
class EditorPath
{
public:
  explicit EditorPath(Viewport* pViewport) : mViewport(pViewport) {}

  // A copy of a stroke takes its state but never its viewport.
  EditorPath(EditorPath const&) = delete;
  EditorPath& operator=(EditorPath const&) = delete;

  // Turns canvas lengths into screen lengths; not owned.
  Viewport* mViewport;
  std::vector<EditorPoint> mPoints;
};

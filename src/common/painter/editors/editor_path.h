#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "coord2d.h"
#include "editor_path_paint_params.h"
#include "mouse.h"
#include "strings_chain.h"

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
// path sampled while it was drawn, as control points in drawing order, and
// what a replay starts from: the chain and the pointer at the stroke's first
// tick (in canvas pixels), the chain's seed, the view scale of that moment and
// the paint settings.
class EditorPath
{
public:
  explicit EditorPath(Viewport* pViewport);
  ~EditorPath();

  // A copy of a stroke takes its state but never its viewport.
  EditorPath(EditorPath const&) = delete;
  EditorPath& operator=(EditorPath const&) = delete;

  // Copies the whole chain frame (every particle and the count), then turns
  // the copy from view into canvas pixels.
  void SetFirstFrameStrings(StringVec const& frame, float scale, Coord2d<float> offset);
  // Copies the pointer state, then turns its four positions into canvas
  // pixels: p / scale - offset.
  void SetFirstFrameMouse(Mouse const& mouse, float scale, Coord2d<float> offset);

  // Turns canvas lengths into screen lengths; not owned.
  Viewport* mViewport;
  std::vector<EditorPoint> mPoints;
  std::unique_ptr<StringVec> mFirstFrameStrings;
  std::unique_ptr<Mouse> mFirstFrameMouse;
  bool mHighQuality = true;
  uint32_t mStringSeed = 0;
  float mViewportScale = 1.0f;
  EditorPathPaintParams mPaintParams;
};

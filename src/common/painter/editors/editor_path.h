#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <type_traits>
#include <vector>

#include "bounding_box_editable_object.h"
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

// One entry of a falloff list: a point and its distance along the control
// polygon, in screen pixels, from the point being moved.
struct EditorPathDistPoint
{
  int index;
  float distance;
};

// The flame stroke of an editable layer, kept as replayable input: the
// pointer path sampled while it was drawn (control points in drawing order),
// the chain frame and pointer state at its first tick (canvas pixels), the
// chain's seed, the view scale of that moment and the paint settings. Also
// the geometry that editing needs: the sampled curve, corner angles, key
// points and distance-weighted moves.
class EditorPath : public BoundingBoxEditableObject
{
public:
  static constexpr int kSamplesPerSegment = 10;

  explicit EditorPath(Viewport* pViewport);
  ~EditorPath() override;

  // A copy gets a viewport at construction; assignment takes everything else.
  EditorPath(EditorPath const&) = delete;
  EditorPath& operator=(EditorPath const& other);

  // The chain frame, converted from view to canvas pixels.
  void SetFirstFrameStrings(StringVec const& frame, float scale, Coord2d<float> offset);
  // The chain frame as it is (already in canvas pixels).
  void CopyFirstFrameStrings(StringVec const& frame);
  // The pointer state with its four positions converted to canvas pixels.
  void SetFirstFrameMouse(Mouse const& mouse, float scale, Coord2d<float> offset);

  // Uniform Catmull-Rom through the points (only the key points when asked),
  // ten samples per segment plus the last point: sample s lies on the
  // segment that starts at point s / 10. Fewer than two points: no curve.
  static void RebuildCurve(std::vector<EditorPoint> const& points, std::vector<Coord2d<float>>& curve,
                           bool keyPointsOnly);
  // The same with another number of samples per segment (at least 1).
  static void RebuildCurve(int samplesPerSegment, std::vector<EditorPoint> const& points,
                           std::vector<Coord2d<float>>& curve);
  // This stroke's own curve.
  void RebuildCurve() { RebuildCurve(mPoints, mCurve, false); }

  // Corner angles of the inner points (ends 180); NaN next to a zero-length
  // segment. Nothing for fewer than three points.
  void ComputeAngles();
  // Wide angles of the points 4 .. n - 5.
  void ComputeWideAngles();
  // Marks the ends, sharp corners and at least every 150 screen pixels a key
  // point, then rebuilds the curve.
  void DetectKeyPoints();

  // The points between the key points around index, with their distances
  // from it; empty for an index that names no point.
  void BuildFalloffList(int index, std::vector<EditorPathDistPoint>& list);
  // Moves index by delta and the other inner entries of the list by a cosine
  // falloff of it; the anchors stay.
  void MoveWithFalloff(std::vector<EditorPathDistPoint> const& list, int index, Coord2d<float> delta);
  static float CosineFalloff(float v, float t);

  // Indexes of the points (key points only, when asked) whose screen
  // position lies within radius of the pointer.
  static void CollectPointsInRadius(Coord2d<float> pointer, float scale, Coord2d<float> offset, int radius,
                                    bool keyPointsOnly, std::vector<EditorPoint> const& points,
                                    std::vector<int>& indexes);

  // Fits the stroke to a resized canvas (see LayerEditable::Resize).
  void Resize(int oldWidth, int oldHeight, int newWidth, int newHeight, bool scale, int oldMargin, int newMargin);

  // Empties the points and what is derived from them.
  void ClearPoints();
  // Exchanges the geometry (points, curve, segment lengths, view scale,
  // start state)
  // with another stroke without allocating; the objects of the start state
  // stay where they are, so pointers to them stay valid.
  void SwapGeometry(EditorPath& other) noexcept;
  // Moves the chain frame and the four pointer positions of the start state.
  void MoveStartState(Coord2d<float> delta);

  BoundingBox<float> GetBoundingBox() override;
  BoundingBox<float> GetBoundingBoxRotated(float angle, Coord2d<int> pivot, bool centred) override;
  void Move(Coord2d<float> delta) override;
  void ScaleRotate(float divisor, float angle, Coord2d<float> pivot) override;
  void ScaleAxes(int axis, float divisor, float angle, Coord2d<float> pivot) override;

  // Turns canvas lengths into screen lengths; not owned, never copied.
  Viewport* mViewport;
  std::vector<EditorPoint> mPoints;
  std::vector<Coord2d<float>> mCurve;
  // Screen length of each control-polygon segment, as of the last key-point
  // detection or falloff list.
  std::vector<float> mSegmentLengths;
  std::unique_ptr<StringVec> mFirstFrameStrings;
  std::unique_ptr<Mouse> mFirstFrameMouse;
  bool mHighQuality = true;
  uint32_t mStringSeed = 0;
  float mViewportScale = 1.0f;
  EditorPathPaintParams mPaintParams;

private:
  void ComputeSegmentLengths();
};

// Diagnostic text: point count, seed and paint parameters.
std::ostream& operator<<(std::ostream& os, EditorPath const& path);

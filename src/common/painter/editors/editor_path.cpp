/*
 * Keeps an editable stroke's control points and derives from them a sampled Catmull-Rom curve,
 * corner angles, screen-space segment lengths and key points. DetectKeyPoints runs the angle
 * passes, then the length pass, then marks the key points and rebuilds the curve. BuildFalloffList
 * and MoveWithFalloff then drag one point and bend its neighbours up to the nearest key points
 * with a cosine weight. Move, ScaleRotate, ScaleAxes and Resize change the points together with
 * the stored start state, and each ends by rebuilding mCurve, so any direct change to mPoints
 * needs a RebuildCurve afterwards. The viewport, which may be null, only supplies the scale and
 * offset for screen lengths.
 */
#include "editor_path.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "catmull_rom.h"
#include "viewport.h"

namespace {

// Turns acos results into degrees, with pi at float precision.
constexpr double kDegreesPerRadian = 180.0 / 3.1415927;

// Corner angle at p between the segments to a and to b, in degrees (180 for a
// straight run, 0 for a full reversal). A zero-length segment gives NaN.
float CornerAngle(EditorPoint const& a, EditorPoint const& p, EditorPoint const& b)
{
  const double ux = static_cast<double>(a.x) - static_cast<double>(p.x);
  const double uy = static_cast<double>(a.y) - static_cast<double>(p.y);
  const double vx = static_cast<double>(b.x) - static_cast<double>(p.x);
  const double vy = static_cast<double>(b.y) - static_cast<double>(p.y);
  // Cosine of the corner from the dot product over both lengths. With a=(0,0), p=(1,0), b=(2,0) it
  // is -1, so the angle is 180; with b=(1,1) it is 0, so the angle is 90.
  double c = (ux * vx + uy * vy) / (std::sqrt(ux * ux + uy * uy) * std::sqrt(vx * vx + vy * vy));
  // Rounding can push a straight run just past -1, where acos has no value;
  // NaN (a zero-length segment) passes through.
  if (c > 1.0)
    c = 1.0;
  else if (c < -1.0)
    c = -1.0;
  return static_cast<float>(std::acos(c) * kDegreesPerRadian);
}

// p = pivot + R(angle)((p - pivot) / divisor), the rotation in double as the
// chain frame does it.
void ScaleRotatePoint(float& x, float& y, float divisor, double c, double s, Coord2d<float> pivot)
{
  // The offset from the pivot is divided in float before the double rotation, so a divisor above 1
  // shrinks. With divisor 2, angle 0 and pivot (0,0), the point (4,0) becomes (2,0).
  const double u = static_cast<double>((x - pivot.x) / divisor);
  const double v = static_cast<double>((y - pivot.y) / divisor);
  x = static_cast<float>(static_cast<double>(pivot.x) + (u * c - v * s));
  y = static_cast<float>(static_cast<double>(pivot.y) + (u * s + v * c));
}

// q = R(-angle)(p - pivot), q divided along the chosen axes, p = pivot + R(angle) q.
void ScaleAxesPoint(float& x, float& y, bool divideU, bool divideV, float divisor, double c, double s,
                    Coord2d<float> pivot)
{
  const double dx = static_cast<double>(x - pivot.x);
  const double dy = static_cast<double>(y - pivot.y);
  // u and v are the point's coordinates in the frame turned by angle, rounded to float before
  // dividing. At angle 0, c=1 and s=0, so u is dx and axis 0 divides only x.
  float u = static_cast<float>(dx * c + dy * s);
  float v = static_cast<float>(-dx * s + dy * c);
  if (divideU)
    u = u / divisor;
  if (divideV)
    v = v / divisor;
  x = static_cast<float>(static_cast<double>(pivot.x) + (static_cast<double>(u) * c - static_cast<double>(v) * s));
  y = static_cast<float>(static_cast<double>(pivot.y) + (static_cast<double>(u) * s + static_cast<double>(v) * c));
}

void MovePosition(Coord2d<float>& p, Coord2d<float> d)
{
  p.x += d.x;
  p.y += d.y;
}

}  // namespace

// Both start-state objects exist from construction on, so the setters and assignment can fill them
// in place.
EditorPath::EditorPath(Viewport* pViewport)
  : mViewport(pViewport), mFirstFrameStrings(std::make_unique<StringVec>()), mFirstFrameMouse(std::make_unique<Mouse>())
{
}

EditorPath::~EditorPath() = default;

EditorPath& EditorPath::operator=(EditorPath const& other)
{
  if (this == &other)
    return *this;
  mPoints = other.mPoints;
  mCurve = other.mCurve;
  mSegmentLengths = other.mSegmentLengths;
  // Copied into the objects this stroke already has: a box editor pointed at
  // the start state stays valid across copies.
  if (other.mFirstFrameStrings)
    CopyFirstFrameStrings(*other.mFirstFrameStrings);
  // The pointer state follows the same rule as the strings: it is written in place when present
  // and allocated only when this stroke has none.
  if (other.mFirstFrameMouse) {
    if (mFirstFrameMouse)
      *mFirstFrameMouse = *other.mFirstFrameMouse;
    else
      mFirstFrameMouse = std::make_unique<Mouse>(*other.mFirstFrameMouse);
  }
  mHighQuality = other.mHighQuality;
  mStringSeed = other.mStringSeed;
  mViewportScale = other.mViewportScale;
  mPaintParams = other.mPaintParams;
  return *this;
}

// The seed, quality flag, paint settings and viewport stay with each stroke.
void EditorPath::SwapGeometry(EditorPath& other) noexcept
{
  mPoints.swap(other.mPoints);
  mCurve.swap(other.mCurve);
  mSegmentLengths.swap(other.mSegmentLengths);
  std::swap(mViewportScale, other.mViewportScale);
  // When both sides hold an object, only the contents swap, so every object stays at its address.
  // When either side lacks one, the owning pointers swap instead.
  if (mFirstFrameStrings && other.mFirstFrameStrings)
    std::swap(*mFirstFrameStrings, *other.mFirstFrameStrings);
  else
    mFirstFrameStrings.swap(other.mFirstFrameStrings);
  if (mFirstFrameMouse && other.mFirstFrameMouse)
    std::swap(*mFirstFrameMouse, *other.mFirstFrameMouse);
  else
    mFirstFrameMouse.swap(other.mFirstFrameMouse);
}

void EditorPath::SetFirstFrameStrings(StringVec const& frame, float scale, Coord2d<float> offset)
{
  CopyFirstFrameStrings(frame);
  // The copy is made first and converted in place, so the caller's frame keeps its view
  // coordinates.
  mFirstFrameStrings->ScreenToCanvas(scale, offset);
}

void EditorPath::CopyFirstFrameStrings(StringVec const& frame)
{
  if (!mFirstFrameStrings)
    mFirstFrameStrings = std::make_unique<StringVec>();
  *mFirstFrameStrings = frame;
}

void EditorPath::SetFirstFrameMouse(Mouse const& mouse, float scale, Coord2d<float> offset)
{
  if (!mFirstFrameMouse)
    mFirstFrameMouse = std::make_unique<Mouse>();
  Mouse& m = *mFirstFrameMouse;
  m = mouse;
  // Each of the four positions maps view to canvas as v / scale - offset, the inverse of (c +
  // offset) * scale used for screen lengths. With scale 2 and offset 10, view 200 gives canvas 90,
  // and (90 + 10) * 2 gives 200 back.
  for (Coord2d<float>* p : {&m.pos, &m.pos_prev, &m.pos_press, &m.pos_release}) {
    p->x = p->x / scale - offset.x;
    p->y = p->y / scale - offset.y;
  }
}

void EditorPath::RebuildCurve(std::vector<EditorPoint> const& points, std::vector<Coord2d<float>>& curve,
                              bool keyPointsOnly)
{
  if (!keyPointsOnly) {
    RebuildCurve(kSamplesPerSegment, points, curve);
    return;
  }
  // Only snap points feed the curve here; with fewer than two of them the curve is left empty.
  std::vector<EditorPoint> keys;
  for (EditorPoint const& p : points) {
    if (p.is_snap)
      keys.push_back(p);
  }
  RebuildCurve(kSamplesPerSegment, keys, curve);
}

void EditorPath::RebuildCurve(int samplesPerSegment, std::vector<EditorPoint> const& points,
                              std::vector<Coord2d<float>>& curve)
{
  curve.clear();
  // Three points with ten samples per segment give 2 * 10 + 1 = 21 samples.
  const int m = static_cast<int>(points.size());
  if (m < 2 || samplesPerSegment < 1)
    return;
  curve.reserve(static_cast<std::size_t>(samplesPerSegment) * static_cast<std::size_t>(m - 1) + 1);
  // 1 / 10 is the same float as 0.1, so ten samples per segment give t = j * 0.1.
  const float step = 1.0f / static_cast<float>(samplesPerSegment);
  // Indexes are clamped, so the first and last segments reuse their end point as the missing outer
  // neighbour.
  auto at = [&](int i) -> EditorPoint const& { return points[static_cast<std::size_t>(std::min(std::max(i, 0), m - 1))]; };
  for (int i = 0; i + 1 < m; ++i) {
    EditorPoint const& q0 = at(i - 1);
    EditorPoint const& q1 = at(i);
    EditorPoint const& q2 = at(i + 1);
    EditorPoint const& q3 = at(i + 2);
    const CatmullRomCoefficients cx(q0.x, q1.x, q2.x, q3.x);
    const CatmullRomCoefficients cy(q0.y, q1.y, q2.y, q3.y);
    for (int j = 0; j < samplesPerSegment; ++j) {
      // t runs from 0 to (s - 1) / s and never reaches 1. The next segment's t = 0 sample is that
      // same point, so no sample is duplicated.
      const float t = static_cast<float>(j) * step;
      curve.emplace_back(cx.Evaluate(t), cy.Evaluate(t));
    }
  }
  // Closes the curve exactly on the last point, which no segment samples.
  curve.emplace_back(points.back().x, points.back().y);
}

void EditorPath::ComputeAngles()
{
  const int n = static_cast<int>(mPoints.size());
  if (n < 3)
    return;
  // An end has one neighbour only, so it counts as straight.
  mPoints.front().angle = 180.0f;
  mPoints.back().angle = 180.0f;
  for (int i = 1; i + 1 < n; ++i)
    mPoints[i].angle = CornerAngle(mPoints[i - 1], mPoints[i], mPoints[i + 1]);
}

void EditorPath::ComputeWideAngles()
{
  const int n = static_cast<int>(mPoints.size());
  if (n < 3)
    return;
  mPoints.front().angle = 180.0f;
  mPoints.back().angle = 180.0f;
  // The range keeps i - 2 and i + 2 inside the vector. Points 1 to 3 and n - 4 to n - 2 keep their
  // earlier wide_angle, and fewer than nine points change none. With n = 9 only point 4 is
  // computed.
  for (int i = 4; i <= n - 5; ++i) {
    EditorPoint& p = mPoints[i];
    const float w = CornerAngle(mPoints[i - 2], p, mPoints[i + 2]);
    // A corner angle that is no number counts as 180; so does a wide one.
    const float r = p.angle < 180.0f ? p.angle : 180.0f;
    // The smaller of the two wins, so a point sharp at either spacing counts as sharp.
    p.wide_angle = w < r ? w : r;
  }
}

void EditorPath::ComputeSegmentLengths()
{
  // Without a viewport, canvas lengths serve as screen lengths (scale 1, offset 0).
  const float s = mViewport ? mViewport->GetScale() : 1.0f;
  const Coord2d<float> off = mViewport ? mViewport->GetOffset() : Coord2d<float>();
  const std::size_t n = mPoints.size();
  mSegmentLengths.assign(n > 1 ? n - 1 : 0, 0.0f);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    // Both ends go through the full screen mapping; the offset cancels, so two points 10 canvas
    // pixels apart at scale 2 give 20.
    const float dx = (mPoints[i + 1].x + off.x) * s - (mPoints[i].x + off.x) * s;
    const float dy = (mPoints[i + 1].y + off.y) * s - (mPoints[i].y + off.y) * s;
    mSegmentLengths[i] = std::sqrt(dx * dx + dy * dy);
  }
}

void EditorPath::DetectKeyPoints()
{
  const int n = static_cast<int>(mPoints.size());
  if (n < 3)
    return;
  ComputeAngles();
  ComputeWideAngles();
  ComputeSegmentLengths();
  // Inner flags are cleared so that only this pass decides them; the ends are set again at the
  // close.
  for (int i = 1; i + 1 < n; ++i)
    mPoints[i].is_snap = false;
  // Sharp corners.
  if (n > 7) {
    // A wide angle below 130 degrees marks a corner, since 180 is a straight run.
    for (int i = 3; i <= n - 5; ++i) {
      if (std::fabs(mPoints[i].wide_angle) < 130.0f)
        mPoints[i].is_snap = true;
    }
  }
  // At least one key point every 150 screen pixels along the polygon.
  float run = 0.0f;
  // The walk covers segments 0 to n - 3 and skips the last, whose far end is always a key point.
  // With 60-pixel segments and no corners, run goes 60, 120, 180, so point 3 becomes a key point
  // and run restarts.
  for (int i = 0; i <= n - 3; ++i) {
    if (mPoints[i + 1].is_snap) {
      run = 0.0f;
      continue;
    }
    run += mSegmentLengths[i];
    if (run >= 150.0f) {
      mPoints[i + 1].is_snap = true;
      run = 0.0f;
    }
  }
  // Points that (almost) coincide on screen both anchor.
  for (int k = 0; k <= n - 3; ++k) {
    // A segment of at most one screen pixel marks both its ends.
    if (mSegmentLengths[k] <= 1.0f) {
      mPoints[k].is_snap = true;
      mPoints[k + 1].is_snap = true;
    }
  }
  mPoints.front().is_snap = true;
  mPoints.back().is_snap = true;
  // The curve passes through all points, not only the key points.
  RebuildCurve();
}

void EditorPath::BuildFalloffList(int index, std::vector<EditorPathDistPoint>& list)
{
  // Lengths are refreshed first, so distances match the current view.
  ComputeSegmentLengths();
  list.clear();
  const int n = static_cast<int>(mPoints.size());
  // An index left over from an older (or emptied) stroke names no point.
  if (index < 0 || index >= n)
    return;

  // left stays -1 when no key point precedes index, and the backward walk then runs down to point
  // 0.
  int left = -1;
  if (index == 0) {
    left = 0;
  } else {
    for (int j = index - 1; j >= 0; --j) {
      if (mPoints[j].is_snap) {
        left = j;
        break;
      }
    }
  }
  int right = -1;
  // The last point is its own right bound, so nothing follows it in the list; right stays -1 when
  // no later key point exists.
  if (index == n - 1) {
    right = index;
  } else {
    for (int j = index + 1; j < n; ++j) {
      if (mPoints[j].is_snap) {
        right = j;
        break;
      }
    }
  }

  float distance = 0.0f;
  // The backward walk includes the left anchor itself. With index 5, left 2 and segments of 10, it
  // yields (4,10), (3,20), (2,30).
  for (int j = index; j > left && j >= 1; --j) {
    distance += mSegmentLengths[j - 1];
    list.push_back({j - 1, distance});
  }
  // Reversed into point order, so the list's front is the left anchor and, after the right walk,
  // its back is the right anchor.
  std::reverse(list.begin(), list.end());
  list.push_back({index, 0.0f});
  if (right >= 0) {
    distance = 0.0f;
    for (int j = index; j < n - 1 && j < right; ++j) {
      distance += mSegmentLengths[j];
      list.push_back({j + 1, distance});
    }
  }
}

float EditorPath::CosineFalloff(float v, float t)
{
  // The weight falls from 1 at t = 0 through 0.5 at t = 0.5 to 0 at t = 1.
  return v * (1.0f - (0.5f - 0.5f * std::cos(t * 3.1415927f)));
}

void EditorPath::MoveWithFalloff(std::vector<EditorPathDistPoint> const& list, int index, Coord2d<float> delta)
{
  const int n = static_cast<int>(mPoints.size());
  if (list.empty() || index < 0 || index >= n)
    return;
  // The anchors' distances are the spans of the left and right sides.
  const float d0 = list.front().distance;
  const float d1 = list.back().distance;
  // The first and last entries are the anchors and stay still. The dragged point lies at distance
  // 0, so t = 0 and it gets the whole delta. A neighbour 10 into a span of 30 has t = 1/3 and
  // weight 0.75.
  for (std::size_t k = 1; k + 1 < list.size(); ++k) {
    EditorPathDistPoint const& e = list[k];
    if (e.index < 0 || e.index >= n)
      continue;
    // Entries after index use the right span; entries before it, and index itself, use the left
    // span. A zero span gives t = 0 instead of a division by zero.
    const float span = e.index > index ? d1 : d0;
    const float t = span == 0.0f ? 0.0f : e.distance / span;
    mPoints[e.index].x += CosineFalloff(delta.x, t);
    mPoints[e.index].y += CosineFalloff(delta.y, t);
  }
  // An end of the stroke is an entry at the list's end, but moves whole.
  if (index == 0 || index == n - 1) {
    mPoints[index].x += delta.x;
    mPoints[index].y += delta.y;
  }
  RebuildCurve();
}

void EditorPath::CollectPointsInRadius(Coord2d<float> pointer, float scale, Coord2d<float> offset, int radius,
                                       bool keyPointsOnly, std::vector<EditorPoint> const& points,
                                       std::vector<int>& indexes)
{
  indexes.clear();
  // Squared distances save the square root; a point exactly on the radius is excluded.
  const float r2 = static_cast<float>(radius) * static_cast<float>(radius);
  for (std::size_t i = 0; i < points.size(); ++i) {
    EditorPoint const& p = points[i];
    if (keyPointsOnly && !p.is_snap)
      continue;
    const float dx = (p.x + offset.x) * scale - pointer.x;
    const float dy = (p.y + offset.y) * scale - pointer.y;
    if (dx * dx + dy * dy < r2)
      indexes.push_back(static_cast<int>(i));
  }
}

void EditorPath::Resize(int oldWidth, int oldHeight, int newWidth, int newHeight, bool scale, int oldMargin,
                        int newMargin)
{
  if (!scale) {
    // Centre on centre: the new canvas is the new inner size plus its margin
    // on both sides.
    const float dx = static_cast<float>(newWidth + 2 * newMargin) * 0.5f - static_cast<float>(oldWidth) * 0.5f;
    const float dy = static_cast<float>(newHeight + 2 * newMargin) * 0.5f - static_cast<float>(oldHeight) * 0.5f;
    Move(Coord2d<float>(dx, dy));
    return;
  }
  const int innerW = oldWidth - 2 * oldMargin;
  const int innerH = oldHeight - 2 * oldMargin;
  // Without an old inner area there is nothing to scale by; the layer refuses
  // such a resize anyway.
  if (innerW <= 0 || innerH <= 0 || newWidth <= 0 || newHeight <= 0)
    return;
  // The factors compare against the old inner area and are passed inverted, because ScaleAxes
  // divides. An old width of 120 with margin 10 gives an inner width of 100; a new width of 200
  // gives sx = 2 and divisor 0.5, which doubles x about the origin.
  const float sx = static_cast<float>(newWidth) / static_cast<float>(innerW);
  const float sy = static_cast<float>(newHeight) / static_cast<float>(innerH);
  ScaleAxes(0, 1.0f / sx, 0.0f, Coord2d<float>());
  ScaleAxes(1, 1.0f / sy, 0.0f, Coord2d<float>());
  // The stored view scale takes the mean of both divisors, so sx = sy = 2 halves it.
  mViewportScale *= (1.0f / sx + 1.0f / sy) * 0.5f;
  // Scaling also scaled the old margin, so the shift is newMargin - oldMargin * s, truncated
  // toward zero. A new margin of 15, an old margin of 10 and s = 2 give -5.
  Move(Coord2d<float>(std::trunc(static_cast<float>(newMargin) - static_cast<float>(oldMargin) * sx),
                      std::trunc(static_cast<float>(newMargin) - static_cast<float>(oldMargin) * sy)));
}

void EditorPath::ClearPoints()
{
  mPoints.clear();
  mCurve.clear();
  // The start state and the paint settings stay as they are.
  mSegmentLengths.clear();
}

void EditorPath::MoveStartState(Coord2d<float> delta)
{
  // Each part of the start state moves only if it exists.
  if (mFirstFrameStrings)
    mFirstFrameStrings->Move(delta);
  if (mFirstFrameMouse) {
    Mouse& m = *mFirstFrameMouse;
    for (Coord2d<float>* p : {&m.pos, &m.pos_prev, &m.pos_press, &m.pos_release})
      MovePosition(*p, delta);
  }
}

BoundingBox<float> EditorPath::GetBoundingBox()
{
  BoundingBox<float> box;
  // An empty stroke returns the box as default-constructed.
  for (EditorPoint const& p : mPoints)
    box.AddPoint(p.x, p.y);
  return box;
}

BoundingBox<float> EditorPath::GetBoundingBoxRotated(float angle, Coord2d<int> pivot, bool centred)
{
  auto at = [this](int i) {
    EditorPoint const& p = mPoints[static_cast<std::size_t>(i)];
    return Coord2d<float>(p.x, p.y);
  };
  return RotatedPointsBox(static_cast<int>(mPoints.size()), at, angle, pivot, centred);
}

void EditorPath::Move(Coord2d<float> delta)
{
  for (EditorPoint& p : mPoints) {
    p.x += delta.x;
    p.y += delta.y;
  }
  for (Coord2d<float>& c : mCurve)
    MovePosition(c, delta);
  // The start state shifts with the points, so it keeps its place relative to the stroke.
  MoveStartState(delta);
  RebuildCurve();
}

// The points and the chain frame take this transform; the pointer state is left as it is.
void EditorPath::ScaleRotate(float divisor, float angle, Coord2d<float> pivot)
{
  const double c = std::cos(static_cast<double>(angle));
  const double s = std::sin(static_cast<double>(angle));
  for (EditorPoint& p : mPoints)
    ScaleRotatePoint(p.x, p.y, divisor, c, s, pivot);
  if (mFirstFrameStrings)
    mFirstFrameStrings->ScaleRotate(divisor, angle, pivot);
  RebuildCurve();
}

void EditorPath::ScaleAxes(int axis, float divisor, float angle, Coord2d<float> pivot)
{
  const double c = std::cos(static_cast<double>(angle));
  const double s = std::sin(static_cast<double>(angle));
  // Axis 0 divides u, axis 1 divides v and -1 divides both; any other value divides neither.
  const bool divideU = axis == 0 || axis == -1;
  const bool divideV = axis == 1 || axis == -1;
  for (EditorPoint& p : mPoints)
    ScaleAxesPoint(p.x, p.y, divideU, divideV, divisor, c, s, pivot);
  if (mFirstFrameStrings)
    mFirstFrameStrings->ScaleAxes(axis, divisor, angle, pivot);
  RebuildCurve();
}

std::ostream& operator<<(std::ostream& os, EditorPath const& path)
{
  // The paint parameters print through their own multi-line operator<<.
  os << "points count:" << path.mPoints.size() << " string seed:" << path.mStringSeed << " paint params:"
     << path.mPaintParams;
  return os;
}

/*
 * Keeps nine handles in canvas pixels around a BoundingBoxEditableObject: corners 0 to 3
 * (minX/minY, maxX/minY, minX/maxY, maxX/maxY), the centre 4 and the edge middles 5 to 8 (top,
 * right, bottom, left), plus a rotation ring around the centre. MouseMove hit-tests the hovered
 * handle in screen space and, while button 1 is held and the pointer moved, sends the active
 * handle to a drag. Corners scale and may rotate, the centre moves with sticky snapping, edges
 * scale one axis in the box's turned frame, and the ring only re-fits the box at a new angle. Each
 * drag that changes the object changes the handles by the same rule, so both stay aligned. mAngle,
 * mScaleX, mScaleY and mMirrorSign build up over drags until ResetTransform.
 */
#include "bounding_box_editor.h"

#include <cmath>

#include "float_to_int.h"
#include "mouse.h"
#include "plane_geometry.h"
#include "viewport.h"

// Shared by every editor; GetCursorType rewrites it only while button 1 is up, so a drag keeps the
// cursor class of its last hover.
int BoundingBoxEditor::sCursorClass = 0;

namespace {

float Length(Coord2d<float> a, Coord2d<float> b)
{
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

// R(angle) v, in double.
Coord2d<float> Rotate(Coord2d<float> v, double c, double s)
{
  const double x = static_cast<double>(v.x);
  const double y = static_cast<double>(v.y);
  return Coord2d<float>(static_cast<float>(x * c - y * s), static_cast<float>(x * s + y * c));
}

// Sticky snapping of one axis of a drag to the canvas edges and the safe
// boundary lines (see SnapDelta).
float SnapAxis(float lo, float hi, float d, float& carry, int size, int boundary, float band)
{
  // Targets are both canvas edges and both safe boundary lines; lo is tested before hi, and the
  // first match wins. carry holds the drag swallowed while snapped. Example with band 5, edge 97
  // and target 100: d=1 returns 3 with carry 1; d=2 gives v=101, returns 0 with carry 3; d=3 gives
  // v=103, carry 6; d=1 gives v=106, out of band, returns 7 and clears carry.
  const float targets[4] = {0.0f, static_cast<float>(boundary), static_cast<float>(size - 1),
                            static_cast<float>(size - boundary - 1)};
  for (float edge : {lo, hi}) {
    const float v = edge + carry;
    for (float target : targets) {
      if (v > target - band && v < target + band) {
        carry += d;
        return target - edge;
      }
    }
  }
  d += carry;
  carry = 0.0f;
  return d;
}

}  // namespace

BoundingBoxEditor::BoundingBoxEditor(Mouse* pMouse, Viewport* pViewport) : mpMouse(pMouse), mpViewport(pViewport) {}

BoundingBoxEditor::~BoundingBoxEditor() = default;

Coord2d<float> BoundingBoxEditor::ToScreen(Coord2d<float> p) const
{
  // screen = (canvas + offset) * scale, and ToCanvas inverts it; with scale 2 and offset (10, 0),
  // canvas (5, 5) maps to (30, 10). Without a viewport, scale is 1 and offset 0.
  const float s = mpViewport ? mpViewport->GetScale() : 1.0f;
  const Coord2d<float> off = mpViewport ? mpViewport->GetOffset() : Coord2d<float>();
  return Coord2d<float>((p.x + off.x) * s, (p.y + off.y) * s);
}

Coord2d<float> BoundingBoxEditor::ToCanvas(Coord2d<float> q) const
{
  const float s = mpViewport ? mpViewport->GetScale() : 1.0f;
  const Coord2d<float> off = mpViewport ? mpViewport->GetOffset() : Coord2d<float>();
  return Coord2d<float>(q.x / s - off.x, q.y / s - off.y);
}

BoundingBox<float> BoundingBoxEditor::GetObjectBoundingBox() const
{
  return mpObject ? mpObject->GetBoundingBox() : BoundingBox<float>();
}

void BoundingBoxEditor::SetBox(Coord2d<float> min, Coord2d<float> max)
{
  // An empty box given falls back to the object's own box; the order filled below fixes the handle
  // indices every other method relies on.
  BoundingBox<float> box(min.x, min.y, max.x, max.y);
  if (box.IsEmpty())
    box = GetObjectBoundingBox();
  mHandles.clear();
  // An object without points has no box: no handles rather than handles at
  // the ends of the float range.
  if (box.IsEmpty())
    return;
  const float cx = (box.minX + box.maxX) * 0.5f;
  const float cy = (box.minY + box.maxY) * 0.5f;
  mHandles = {{box.minX, box.minY}, {box.maxX, box.minY}, {box.minX, box.maxY}, {box.maxX, box.maxY}, {cx, cy},
              {cx, box.minY},       {box.maxX, cy},       {cx, box.maxY},       {box.minX, cy}};
}

void BoundingBoxEditor::SetBoxRotated(Coord2d<float> pivot)
{
  if (!mpObject) {
    mHandles.clear();
    return;
  }
  // GetBoundingBoxRotated takes an int pivot, hence the truncation. b1 is relative to the pivot,
  // and m is the distance of its middle from the pivot. b2 is the same box centred on the origin,
  // grown by m on each side. After rotating back and shifting to the pivot, handle 4 sits on the
  // pivot and the box still covers the object.
  const Coord2d<int> pi(TruncateToIntSaturated(pivot.x), TruncateToIntSaturated(pivot.y));
  const BoundingBox<float> b1 = mpObject->GetBoundingBoxRotated(-mAngle, pi, false);
  if (b1.IsEmpty()) {
    mHandles.clear();
    return;
  }
  const float mx = (b1.minX + b1.maxX) / 2.0f;
  const float my = (b1.minY + b1.maxY) / 2.0f;
  const float m = std::sqrt(mx * mx + my * my);
  const BoundingBox<float> b2 = mpObject->GetBoundingBoxRotated(-mAngle, pi, true);
  SetBox(Coord2d<float>(b2.minX - m, b2.minY - m), Coord2d<float>(b2.maxX + m, b2.maxY + m));
  const double c = std::cos(static_cast<double>(mAngle));
  const double s = std::sin(static_cast<double>(mAngle));
  for (Coord2d<float>& h : mHandles) {
    const Coord2d<float> r = Rotate(h, c, s);
    h = Coord2d<float>(r.x + pivot.x, r.y + pivot.y);
  }
}

void BoundingBoxEditor::Reset()
{
  // The default box is empty, so SetBox takes the object's axis-aligned box; that box's middle
  // then becomes the pivot for re-fitting at the current mAngle.
  const BoundingBox<float> own;  // empty: the object's box
  SetBox(Coord2d<float>(own.minX, own.minY), Coord2d<float>(own.maxX, own.maxY));
  if (HasBox())
    SetBoxRotated(mHandles[4]);
}

void BoundingBoxEditor::ResetTransform()
{
  mAngle = 0.0f;
  mMirrorSign = 1;
  mScale = 1.0f;
  mScaleX = 1.0f;
  mScaleY = 1.0f;
}

void BoundingBoxEditor::Move(Coord2d<float> delta)
{
  for (Coord2d<float>& h : mHandles) {
    h.x += delta.x;
    h.y += delta.y;
  }
  if (mpObject)
    mpObject->Move(delta);
}

// r is in screen pixels. The nearest handle within r wins. Next comes the ring: the squared
// distance to the centre must lie within kRingRadius² ± (5r)², so the band is measured on squares.
// Next, a point inside the corners counts as the centre (move). Otherwise the result is -1.
int BoundingBoxEditor::HitTest(int r) const
{
  if (!HasBox() || !mpMouse)
    return -1;
  const Coord2d<float> p = mpMouse->pos;
  Coord2d<float> screen[kHandlesCount];
  int nearest = -1;
  float nearest2 = 0.0f;
  for (int i = 0; i < kHandlesCount; ++i) {
    screen[i] = ToScreen(mHandles[static_cast<std::size_t>(i)]);
    const float dx = screen[i].x - p.x;
    const float dy = screen[i].y - p.y;
    const float d2 = dx * dx + dy * dy;
    if (nearest < 0 || d2 < nearest2) {
      nearest = i;
      nearest2 = d2;
    }
  }
  const float rf = static_cast<float>(r);
  if (nearest2 < rf * rf)
    return nearest;

  if (!mNoRotationRing) {
    const float dx = screen[4].x - p.x;
    const float dy = screen[4].y - p.y;
    const float d2 = dx * dx + dy * dy;
    const float ring2 = static_cast<float>(kRingRadius * kRingRadius);
    const float tolerance2 = (5.0f * rf) * (5.0f * rf);
    if (ring2 - tolerance2 <= d2 && d2 <= ring2 + tolerance2)
      return kRing;
  }

  // Inside the quadrilateral of the corners 0, 1, 3, 2 (even-odd rule).
  const int order[4] = {0, 1, 3, 2};
  bool inside = false;
  for (int k = 0, j = 3; k < 4; j = k++) {
    const Coord2d<float> ci = screen[order[k]];
    const Coord2d<float> cj = screen[order[j]];
    // The first test makes ci.y and cj.y differ, so the division is defined; corners 3 and 2 are
    // swapped in the order to walk around the box.
    if ((p.y <= ci.y) != (p.y <= cj.y) && p.x <= ci.x + (cj.x - ci.x) * (p.y - ci.y) / (cj.y - ci.y))
      inside = !inside;
  }
  return inside ? 4 : -1;
}

int BoundingBoxEditor::MouseMove(int hitRadius)
{
  if (!mpMouse)
    return mActiveHandle;
  // Only button 1 counts. On hover the drag state and snap carry are cleared, so each new drag
  // starts unsnapped.
  mPressed = mpMouse->button_pressed == 1;
  if (!mPressed) {
    mActiveHandle = HitTest(hitRadius);
    mDragging = false;
    mSnapCarry = Coord2d<float>();
    return mActiveHandle;
  }
  // The handles may have gone since the hover (the stroke was emptied).
  if (mActiveHandle < 0 || !mpMouse->moved || !HasBox())
    return mActiveHandle;

  mDragging = true;
  // The pivot is the centre by default; kOpposite maps each corner to its diagonal, 5 to 7, 6 to 8
  // and back, and the centre to itself.
  mPivot = mHandles[4];
  static const int kOpposite[kHandlesCount] = {3, 2, 1, 0, 4, 7, 8, 5, 6};
  const bool corner = mActiveHandle <= 3;
  const bool edge = mActiveHandle >= 5 && mActiveHandle <= 8;
  if ((corner && !mScaleAboutCentre) || (edge && !EdgesScaleAboutCentre()))
    mPivot = mHandles[static_cast<std::size_t>(kOpposite[mActiveHandle])];

  if (corner) {
    DragScaleRotate(true, !mCornersScaleOnly, true);
  } else if (mActiveHandle == 4) {
    DragCentre();
  } else if (edge) {
    DragEdge();
  } else if (mActiveHandle == kRing) {
    // apply is false: the object is not turned; mAngle changes and SetBoxRotated re-fits the box
    // at the new angle around the pivot.
    DragScaleRotate(false, true, false);
    mDragging = false;
  }
  return mActiveHandle;
}

void BoundingBoxEditor::DragCentre()
{
  Coord2d<float> const& h0 = mHandles[0];
  Coord2d<float> const& h3 = mHandles[3];
  // fmin and fmax keep the extent right after a mirror has swapped corners 0 and 3; the screen
  // delta divided by scale is the canvas delta.
  const Coord2d<float> boxMin(std::fmin(h0.x, h3.x), std::fmin(h0.y, h3.y));
  const Coord2d<float> boxMax(std::fmax(h0.x, h3.x), std::fmax(h0.y, h3.y));
  const float s = mpViewport ? mpViewport->GetScale() : 1.0f;
  const Coord2d<float> d((mpMouse->pos.x - mpMouse->pos_prev.x) / s, (mpMouse->pos.y - mpMouse->pos_prev.y) / s);
  Move(SnapDelta(boxMin, boxMax, d));
}

Coord2d<float> BoundingBoxEditor::SnapDelta(Coord2d<float> boxMin, Coord2d<float> boxMax, Coord2d<float> d)
{
  const Coord2d<int> size = mpViewport ? mpViewport->GetCanvasSize() : Coord2d<int>();
  const int b = mpViewport ? mpViewport->GetSafeBoundary() : 0;
  // 5 screen pixels in canvas units: at scale 2 the band is 2.5 canvas pixels.
  const float band = 5.0f / (mpViewport ? mpViewport->GetScale() : 1.0f);
  return Coord2d<float>(SnapAxis(boxMin.x, boxMax.x, d.x, mSnapCarry.x, size.x, b, band),
                        SnapAxis(boxMin.y, boxMax.y, d.y, mSnapCarry.y, size.y, b, band));
}

void BoundingBoxEditor::UpdateScales(float top, float right)
{
  // A side of zero length has no factor to measure: that scale stays.
  const float newTop = Length(mHandles[0], mHandles[1]);
  // Sides 0–1 and 1–3 measured after the drag against their lengths before it; a top shrinking
  // from 100 to 50 halves mScaleX.
  const float newRight = Length(mHandles[1], mHandles[3]);
  if (right > 0.0f && std::isfinite(newRight / right))
    mScaleY *= newRight / right;
  if (top > 0.0f && std::isfinite(newTop / top))
    mScaleX *= newTop / top;
  mScale = mScaleY * mScaleX;
}

void BoundingBoxEditor::DragScaleRotate(bool apply, bool rotate, bool scale)
{
  const Coord2d<float> p = mPivot;
  const Coord2d<float> a = ToCanvas(mpMouse->pos_prev);
  const Coord2d<float> b = ToCanvas(mpMouse->pos);

  float delta = 0.0f;
  if (rotate) {
    // The change in direction from the pointer to the pivot between the previous and current
    // samples.
    const float angleB = static_cast<float>(std::atan2(static_cast<double>(p.y - b.y), static_cast<double>(p.x - b.x)));
    const float angleA = static_cast<float>(std::atan2(static_cast<double>(p.y - a.y), static_cast<double>(p.x - a.x)));
    delta = angleB - angleA;
    // A pivot that is no number turns nothing: the angle is painted and must
    // stay a number.
    if (!std::isfinite(delta))
      delta = 0.0f;
    mAngle += delta;
  }
  float divisor = 1.0f;
  if (scale) {
    float dA = Length(p, a);
    float dB = Length(p, b);
    // The floor also catches NaN, since the comparison is false. divisor = dA/dB: a pointer moving
    // from 50 to 100 away gives 0.5, putting handles twice as far from the pivot.
    if (!(dA > 0.1f))
      dA = 0.1f;
    if (!(dB > 0.1f))
      dB = 0.1f;
    float sign = 1.0f;
    // Crossing the pivot horizontally mirrors (corners that only scale).
    if (!rotate && ((a.x - p.x < 0.0f) != (b.x - p.x < 0.0f)))
      sign = -1.0f;
    divisor = sign * (dA / dB);
  }

  const float top = Length(mHandles[0], mHandles[1]);
  const float right = Length(mHandles[1], mHandles[3]);
  const double c = std::cos(static_cast<double>(delta));
  const double s = std::sin(static_cast<double>(delta));
  for (Coord2d<float>& h : mHandles) {
    // p + R(delta)((h - p) / divisor), the same rule ScaleRotate applies to the object.
    const Coord2d<float> r = Rotate(Coord2d<float>((h.x - p.x) / divisor, (h.y - p.y) / divisor), c, s);
    h = Coord2d<float>(p.x + r.x, p.y + r.y);
  }
  UpdateScales(top, right);

  if (apply) {
    if (mpObject)
      mpObject->ScaleRotate(divisor, delta, p);
  } else {
    SetBoxRotated(p);
  }
}

void BoundingBoxEditor::DragEdge()
{
  const int h = mActiveHandle;
  const float s = mpViewport ? mpViewport->GetScale() : 1.0f;
  const Coord2d<float> a = ToCanvas(mpMouse->pos_prev);
  const Coord2d<float> handle = mHandles[static_cast<std::size_t>(h)];
  // Only the handle point is snapped; b is the previous pointer plus the snapped delta, so
  // snapping moves the measured end of the drag.
  const Coord2d<float> d =
    SnapDelta(handle, handle,
              Coord2d<float>((mpMouse->pos.x - mpMouse->pos_prev.x) / s, (mpMouse->pos.y - mpMouse->pos_prev.y) / s));
  const Coord2d<float> b(a.x + d.x, a.y + d.y);

  // The line the drag is measured from: the centre line, or the opposite edge.
  const bool centre = EdgesScaleAboutCentre();
  int axis;
  int l0;
  int l1;
  // The top and bottom handles scale axis 1, and the right and left handles scale axis 0. The line
  // runs through the two perpendicular edge handles (centre line) or through the two corners of
  // the opposite edge.
  switch (h) {
  case 5:
    axis = 1;
    l0 = centre ? 6 : 2;
    l1 = centre ? 8 : 3;
    break;
  case 7:
    axis = 1;
    l0 = centre ? 6 : 0;
    l1 = centre ? 8 : 1;
    break;
  case 6:
    axis = 0;
    l0 = centre ? 5 : 2;
    l1 = centre ? 7 : 0;
    break;
  default:  // 8
    axis = 0;
    l0 = centre ? 5 : 3;
    l1 = centre ? 7 : 1;
    break;
  }
  const Coord2d<float> line0 = mHandles[static_cast<std::size_t>(l0)];
  const Coord2d<float> line1 = mHandles[static_cast<std::size_t>(l1)];
  // A box flat across the axis has no line (its ends coincide): the distances
  // are no number and count as the floor, so nothing scales.
  float dB = DistancePointToLine(line0, line1, b);
  float dA = DistancePointToLine(line0, line1, a);
  if (!(dB > 0.01f))
    dB = 0.01f;
  if (!(dA > 0.01f))
    dA = 0.01f;
  // A pointer that crossed the line between samples gives -1, which mirrors; mMirrorSign keeps the
  // parity of such crossings.
  const int side = SameSideOfLine(a, b, line0, line1) ? 1 : -1;
  mMirrorSign *= side;
  const float divisor = static_cast<float>(side) * (dA / dB);

  const float top = Length(mHandles[0], mHandles[1]);
  const float right = Length(mHandles[1], mHandles[3]);
  const Coord2d<float> p = mPivot;
  const double c = std::cos(static_cast<double>(mAngle));
  const double sn = std::sin(static_cast<double>(mAngle));
  for (Coord2d<float>& hp : mHandles) {
    // Turned into the box's frame by -mAngle, one axis divided, then turned back: the rule
    // ScaleAxes applies to the object.
    Coord2d<float> q = Rotate(Coord2d<float>(hp.x - p.x, hp.y - p.y), c, -sn);
    if (axis == 0)
      q.x /= divisor;
    else
      q.y /= divisor;
    const Coord2d<float> r = Rotate(q, c, sn);
    hp = Coord2d<float>(p.x + r.x, p.y + r.y);
  }
  UpdateScales(top, right);
  if (mpObject)
    mpObject->ScaleAxes(axis, divisor, mAngle, p);
}

int BoundingBoxEditor::GetCursorType() const
{
  const bool down = mpMouse && mpMouse->button_pressed == 1;
  // Recomputed only with button 1 up. Unrotated, the top and bottom handles have the extreme
  // screen y among 5 to 8, so they get class 3 and the right and left handles get class 4.
  if (!down) {
    int cls = 0;
    if (mActiveHandle >= 0 && mActiveHandle <= 3) {
      cls = 1;
    } else if (mActiveHandle == 4) {
      cls = 2;
    } else if (mActiveHandle >= 5 && mActiveHandle <= 8) {
      cls = 4;
      if (HasBox()) {
        // On screen at the top or the bottom of the edge handles: a vertical
        // scale.
        const float s = mpViewport ? mpViewport->GetScale() : 1.0f;
        const float offY = mpViewport ? mpViewport->GetOffset().y : 0.0f;
        float lo = 999999.0f;
        float hi = -99999.0f;
        for (int i = 5; i <= 8; ++i) {
          const float v = mHandles[static_cast<std::size_t>(i)].y * s + offY;
          lo = std::fmin(lo, v);
          hi = std::fmax(hi, v);
        }
        const float v = mHandles[static_cast<std::size_t>(mActiveHandle)].y * s + offY;
        if (std::fabs(v - lo) <= 0.01f || std::fabs(v - hi) <= 0.01f)
          cls = 3;
      }
    } else if (mActiveHandle == kRing) {
      cls = 5;
    }
    sCursorClass = cls;
  }
  switch (sCursorClass) {
  case 0:
    return 2;
  case 1:
    // With rotation allowed, corners share the ring's cursor; scale-only corners pick by diagonal,
    // 1 and 2 apart from 0 and 3.
    if (!mCornersScaleOnly)
      return 12;
    return (mActiveHandle == 1 || mActiveHandle == 2) ? 16 : 15;
  case 2:
    return 11;
  case 3:
    return 13;
  case 4:
    return 14;
  case 5:
    return 12;
  default:
    return 2;
  }
}

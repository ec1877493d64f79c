#pragma once

#include <vector>

#include "bounding_box.h"
#include "bounding_box_editable_object.h"
#include "coord2d.h"

class QPainter;
class Viewport;
struct Mouse;

// The handle box through which the user moves, scales, mirrors and rotates a
// box-editable object (a stroke, a stroke's start state, a placed picture).
// It hit-tests in screen pixels, edits in canvas pixels, and hands every
// change it makes to its handles to the object as well.
//
// Handles, in index order: corners 0 top-left, 1 top-right, 2 bottom-left,
// 3 bottom-right; 4 the centre (moves); edges 5 top, 6 right, 7 bottom,
// 8 left (scale along one axis of the box's frame). 9 is the rotation ring.
// No handles means no box yet: nothing is hit, dragged or painted.
class BoundingBoxEditor
{
public:
  static constexpr int kHandlesCount = 9;
  static constexpr int kRing = 9;
  static constexpr int kRingRadius = 50;

  BoundingBoxEditor(Mouse* pMouse, Viewport* pViewport);
  virtual ~BoundingBoxEditor();

  // Copies every field, the handles and the object pointer included; the
  // owner points a copy at its own object afterwards.
  BoundingBoxEditor(BoundingBoxEditor const&) = default;
  BoundingBoxEditor& operator=(BoundingBoxEditor const&) = default;
  // Moves never fail, so a layer can swap prepared editors in during a resize.
  BoundingBoxEditor(BoundingBoxEditor&&) noexcept = default;
  BoundingBoxEditor& operator=(BoundingBoxEditor&&) noexcept = default;

  // Handles of the box; an empty box stands for the object's own box. The
  // angle stays.
  void SetBox(Coord2d<float> min, Coord2d<float> max);
  // The object's box in the frame turned by mAngle, grown to enclose the
  // object when centred on pivot.
  void SetBoxRotated(Coord2d<float> pivot);
  // The object's box in the box's frame, about the centre.
  void Reset();
  // Back to the start values: no angle, unit scales, no mirror.
  void ResetTransform();
  // Handles and object by delta (canvas pixels).
  void Move(Coord2d<float> delta);
  BoundingBox<float> GetObjectBoundingBox() const;

  // The pointer moved: hover hit-tests, a move with the left button held
  // drags the active handle. Returns the active handle.
  int MouseMove(int hitRadius);
  // The handle (0-8), the ring (9), the inside of the box (4) or nothing (-1)
  // under the pointer.
  int HitTest(int r) const;
  // Cursor kind for the active handle; during a drag the class found while
  // hovering.
  int GetCursorType() const;

  // Outline, ring and handles with the painter's current pen.
  void Paint(QPainter& painter) const;
  void PaintOutline(QPainter& painter) const;
  void PaintRing(QPainter& painter, int radius) const;
  void PaintHandles(QPainter& painter) const;

  bool HasBox() const { return static_cast<int>(mHandles.size()) == kHandlesCount; }
  Coord2d<float> ToScreen(Coord2d<float> p) const;
  Coord2d<float> ToCanvas(Coord2d<float> screen) const;

  // The pieces of a drag, one per kind of handle.
  void DragCentre();
  Coord2d<float> SnapDelta(Coord2d<float> boxMin, Coord2d<float> boxMax, Coord2d<float> d);
  void DragScaleRotate(bool apply, bool rotate, bool scale);
  void DragEdge();

  Mouse* mpMouse;
  BoundingBoxEditableObject* mpObject = nullptr;
  Viewport* mpViewport;
  // A drag step changed the object since the frame drawing last looked.
  bool mDragging = false;
  bool mPressed = false;
  int mActiveHandle = -1;
  // Rotation of the box frame in radians, accumulated over drags.
  float mAngle = 0.0f;
  std::vector<Coord2d<float>> mHandles;
  int mMirrorSign = 1;
  // mScaleY * mScaleX: how much the box's area has been scaled.
  float mScale = 1.0f;
  float mScaleX = 1.0f;
  float mScaleY = 1.0f;
  Coord2d<float> mPivot;
  bool mCornersScaleOnly = false;
  bool mNoRotationRing = false;
  bool mScaleAboutCentre = true;
  // Drag distance swallowed by snapping, per axis.
  Coord2d<float> mSnapCarry;
  // Held by the user (Control during a placement): edge drags scale about
  // the centre line instead of the opposite edge.
  bool mModifier = false;

private:
  // Edge drags pivot on the centre.
  bool EdgesScaleAboutCentre() const { return mScaleAboutCentre || mModifier; }
  void UpdateScales(float top, float right);
  // The cursor class of the last hover, shared by every editor so that the
  // cursor stays put during a drag.
  static int sCursorClass;
};

#pragma once

#include <QMetaType>
#include <QVariant>
#include <QVector>

// One frame of the hand tracker, as the Leap client reads it: plain records
// copied by value.
namespace Leap {

struct Vector
{
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

struct InteractionBox
{
  Vector center;
  Vector size;

  // A position in the box as 0..1 on each axis, y counted downward (upward
  // in the box is downward on the screen). Not clamped: outside the box
  // gives values below 0 or above 1. Every size must be nonzero.
  Vector Normalize(Vector const& p) const;
};

// A finger or a tool.
struct Pointable
{
  Vector stabilizedTipPosition;
  Vector tipPosition;
  Vector tipVelocity;
  Vector direction;
  float length = 0.0f;
  int id = 0;
  int handId = 0;
};

struct Hand
{
  Vector direction;
  Vector palmNormal;
  Vector palmPosition;
  Vector stabilizedPalmPosition;
  Vector palmVelocity;
  Vector sphereCenter;
  float sphereRadius = 0.0f;
  int id = 0;
  // How many of the frame's pointables name this hand.
  int pointableCount = 0;
};

struct Frame
{
  InteractionBox interactionBox;
  QVector<Pointable> pointables;  // in the order of the message
  int frontmostPointable = -1;    // index into pointables; -1 when none
  QVector<Hand> hands;
  int twoPointables = 0;          // 1 when the frame holds exactly two
};

// A vector of the service's JSON: an array of three numbers x, y, z. A
// missing element, or one that is not a finite number of float range,
// reads as 0.
Vector VectorFromVariant(QVariant const& value);
// A number of the JSON as float: 0 when absent, not a number, not finite or
// beyond float's range.
float FloatFromVariant(QVariant const& value);
// An id: the number truncated toward zero; 0 when absent or not a number,
// -1 when not finite or beyond int's range.
int IdFromVariant(QVariant const& value);

} // namespace Leap

Q_DECLARE_METATYPE(Leap::Frame)

#pragma once

#include <QMetaType>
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

} // namespace Leap

Q_DECLARE_METATYPE(Leap::Frame)

#pragma once

#include <cmath>
#include <cstdint>

#include "bounding_box_editable_object.h"
#include "coord2d.h"
#include "mouse.h"
#include "parameters.h"

// The chain's follow modes, shown as "Flame", "Follow" and "Ribbon".
struct StringsMouseFollowMode
{
  enum Enum
  {
    FLAME = 0,
    FOLLOW = 1,
    RIBBON = 2
  };
  // Tells enum parameters the valid range: stored values index per-mode sets.
  friend constexpr int ParameterEnumValueCount(Enum) { return 3; }
};

// One state (frame) of the chain: positions, velocities and masses of all
// particles, index 0 the head. Also a box-editable object, so that the stored
// start state of a stroke moves, scales and rotates with it.
class StringVec : public BoundingBoxEditableObject
{
public:
  static constexpr int MAX_PARTICLES = 301;

  StringVec();
  StringVec(StringVec const&) = default;
  StringVec& operator=(StringVec const&) = default;
  ~StringVec() override = default;

  // Box of the first mCount particles.
  BoundingBox<float> GetBoundingBox() override;
  BoundingBox<float> GetBoundingBoxRotated(float angle, Coord2d<int> pivot, bool centred) override;
  // These act on all particles, whatever the count.
  void Move(Coord2d<float> delta) override;
  void ScaleRotate(float divisor, float angle, Coord2d<float> pivot) override;
  void ScaleAxes(int axis, float divisor, float angle, Coord2d<float> pivot) override;

  // View pixels to canvas pixels and back (positions and velocities).
  void ScreenToCanvas(float scale, Coord2d<float> offset);
  void CanvasToScreen(float scale, Coord2d<float> offset);

  float mX[MAX_PARTICLES];
  float mY[MAX_PARTICLES];
  float mVx[MAX_PARTICLES];
  float mVy[MAX_PARTICLES];
  float mMass[MAX_PARTICLES];
  int32_t mCount;
};

// Parameter ids of the chain; their qualified names are the parameters' names.
struct StringsParameterIds
{
  enum Enum : int
  {
    MOUSE_FOLLOW_MODE = 0,
    PART_NUM = 1,
    MASS_1 = 2,
    MASS_2 = 3,
    RANDD = 4,
    SLOW_1 = 5,
    NORM_LEN = 6,
    VEL_INF = 7,
    DIST_Z = 8
  };
};

// The particle chain that drives the flame brush: 301 particles, each tied by
// springs to its ten nearest neighbours along the chain, pulled toward the
// pointer, damped and integrated once per tick. It keeps the last four
// states (frame 0 the oldest, 3 the newest) and the pointer samples of the
// last four ticks. Coordinates are view pixels.
//
// Replaying a stroke must reproduce it, so every operation is deterministic
// for a given state, seed, parameters and pointer path: single precision
// except where a comment says double, and a fixed order of operations.
class Strings
{
public:
  static constexpr int FRAMES = 4;
  static constexpr int PARTICLES = StringVec::MAX_PARTICLES;

  explicit Strings(Mouse const* pMouse);
  ~Strings();

  Strings(Strings const&) = delete;
  Strings& operator=(Strings const&) = delete;

  // Puts every particle of every frame on the truncated pointer position, stops
  // the newest frame and recomputes its masses.
  void Reset();
  // Reseeds the process-wide generator with mSeed and sets the newest frame's
  // masses.
  void ComputeMasses();
  // Copies the parameter values into the working variables, recomputing the
  // masses when one of them depends on a changed value.
  void UpdateParameters();
  // One tick: parameters, pointer sample, one step toward (x, y). The previous
  // position is accepted for the caller's convenience and not used.
  void Update(int x, int y, int prevX, int prevY);
  void Step(int x, int y);
  // Rest length of a spring over r links: trunc(|r * normLen|) * normLen (the
  // product is truncated before the second multiplication).
  static float RestLength(int r, float normLen)
  {
    return static_cast<float>(static_cast<int>(std::fabs(static_cast<float>(r) * normLen))) * normLen;
  }
  // Frames 0..2 and samples 0..2 take the values of the next newer ones.
  void ShiftFrames();

  StringVec& GetFrame(int i) { return mFrames[i]; }
  StringVec const& GetFrame(int i) const { return mFrames[i]; }
  Mouse const& GetMouseSample(int i) const { return mMouseSamples[i]; }
  Parameters<StringsParameterIds::Enum>& GetParameters() { return mParameters; }

  StringVec mFrames[FRAMES];
  Mouse mMouseSamples[FRAMES];
  Mouse const* mpMouse;
  int mPartNum = 100;
  float mMass1 = 50.0f;
  float mMass2 = 1.0f;
  float mRandD = 0.0f;
  float mSlow1 = 0.9f;
  float mDistZ = 90.0f;
  float mVelInf = 0.2f;
  float mDt = 0.01f;
  float mNormLen = 1.0f;
  StringsMouseFollowMode::Enum mMouseFollowMode = StringsMouseFollowMode::FLAME;
  Parameters<StringsParameterIds::Enum> mParameters;
  int mSeed = 123;

private:
  void SetCount(int count);
};

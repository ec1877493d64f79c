/*
 * Simulates a chain of particles pulled toward the pointer, kept in an array of frames. StringVec
 * holds one frame as separate arrays of positions, velocities and masses, and supplies the
 * bounding box, moving, scaling, rotation and screen/canvas conversion over them. Strings binds
 * its parameters to members, places every particle on the pointer in Reset, and recomputes the
 * masses when the mass parameters change. On Update it pushes the parameter values, records the
 * pointer and runs one Step from frame 2 into frame 3. ShiftFrames then moves every frame and
 * pointer sample one slot toward the start.
 */
#include "strings_chain.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "float_to_int.h"
#include "pseudo_random.h"

namespace {

// Index of the last particle; Step folds spring neighbours past it onto it.
constexpr int kLast = StringVec::MAX_PARTICLES - 1;

}  // namespace

// ---------------------------------------------------------------------------
// StringVec

StringVec::StringVec() : mX(), mY(), mVx(), mVy(), mMass(), mCount(MAX_PARTICLES) {}

BoundingBox<float> StringVec::GetBoundingBox()
{
  BoundingBox<float> box;
  // Only the first mCount particles count, capped at MAX_PARTICLES.
  for (int i = 0; i < mCount && i < MAX_PARTICLES; ++i)
    box.AddPoint(mX[i], mY[i]);
  return box;
}

BoundingBox<float> StringVec::GetBoundingBoxRotated(float angle, Coord2d<int> pivot, bool centred)
{
  auto at = [this](int i) { return Coord2d<float>(mX[i], mY[i]); };
  // The count is capped the same way; turning the points and boxing them is left to
  // RotatedPointsBox.
  return RotatedPointsBox(mCount < MAX_PARTICLES ? mCount : MAX_PARTICLES, at, angle, pivot, centred);
}

void StringVec::Move(Coord2d<float> delta)
{
  // Unlike the boxes, the transforms move all MAX_PARTICLES entries whatever mCount is, so
  // particles beyond the count stay consistent if the count grows again.
  for (int i = 0; i < MAX_PARTICLES; ++i) {
    mX[i] += delta.x;
    mY[i] += delta.y;
  }
}

void StringVec::ScaleRotate(float divisor, float angle, Coord2d<float> pivot)
{
  // Positions are divided about the pivot and then turned; velocities get the same division and
  // turn without the pivot. Example: pivot (0, 0), divisor 2 and angle pi/2 turn (4, 0) into about
  // (0, 2).
  const double c = std::cos(static_cast<double>(angle));
  const double s = std::sin(static_cast<double>(angle));
  for (int i = 0; i < MAX_PARTICLES; ++i) {
    const double u = static_cast<double>((mX[i] - pivot.x) / divisor);
    const double v = static_cast<double>((mY[i] - pivot.y) / divisor);
    mX[i] = static_cast<float>(static_cast<double>(pivot.x) + (u * c - v * s));
    mY[i] = static_cast<float>(static_cast<double>(pivot.y) + (u * s + v * c));
    const double vu = static_cast<double>(mVx[i] / divisor);
    const double vv = static_cast<double>(mVy[i] / divisor);
    mVx[i] = static_cast<float>(vu * c - vv * s);
    mVy[i] = static_cast<float>(vu * s + vv * c);
  }
}

void StringVec::ScaleAxes(int axis, float divisor, float angle, Coord2d<float> pivot)
{
  const double c = std::cos(static_cast<double>(angle));
  const double s = std::sin(static_cast<double>(angle));
  // Axis 0 divides along the turned x axis, 1 along the turned y axis and -1 along both; any other
  // value divides neither, leaving only the rounding of the two turns.
  const bool divideU = axis == 0 || axis == -1;
  const bool divideV = axis == 1 || axis == -1;
  // Offsets in the frame turned by the angle, divided along the chosen axes,
  // turned back.
  auto transform = [&](float dx, float dy, double& outX, double& outY) {
    float u = static_cast<float>(static_cast<double>(dx) * c + static_cast<double>(dy) * s);
    float v = static_cast<float>(-static_cast<double>(dx) * s + static_cast<double>(dy) * c);
    if (divideU)
      u = u / divisor;
    if (divideV)
      v = v / divisor;
    outX = static_cast<double>(u) * c - static_cast<double>(v) * s;
    outY = static_cast<double>(u) * s + static_cast<double>(v) * c;
  };
  for (int i = 0; i < MAX_PARTICLES; ++i) {
    double x;
    double y;
    transform(mX[i] - pivot.x, mY[i] - pivot.y, x, y);
    mX[i] = static_cast<float>(static_cast<double>(pivot.x) + x);
    mY[i] = static_cast<float>(static_cast<double>(pivot.y) + y);
    transform(mVx[i], mVy[i], x, y);
    mVx[i] = static_cast<float>(x);
    mVy[i] = static_cast<float>(y);
  }
}

void StringVec::ScreenToCanvas(float scale, Coord2d<float> offset)
{
  for (int i = 0; i < MAX_PARTICLES; ++i) {
    // This undoes CanvasToScreen: x / scale - offset reverses (x + offset) * scale, while
    // velocities are only divided.
    mX[i] = mX[i] / scale - offset.x;
    mY[i] = mY[i] / scale - offset.y;
    mVx[i] = mVx[i] / scale;
    mVy[i] = mVy[i] / scale;
  }
}

void StringVec::CanvasToScreen(float scale, Coord2d<float> offset)
{
  for (int i = 0; i < MAX_PARTICLES; ++i) {
    mX[i] = (mX[i] + offset.x) * scale;
    mY[i] = (mY[i] + offset.y) * scale;
    mVx[i] = mVx[i] * scale;
    mVy[i] = mVy[i] * scale;
  }
}

// ---------------------------------------------------------------------------
// Strings

Strings::Strings(Mouse const* pMouse) : mMouseSamples(), mpMouse(pMouse)
{
  using Ids = StringsParameterIds;
  // Each parameter is bound to the member it feeds; UpdateParameters pushes the values into those
  // members.
  mParameters.Add(new ParameterEnumTarget<StringsMouseFollowMode::Enum>(
    &mMouseFollowMode, Ids::MOUSE_FOLLOW_MODE, "StringsParameterIds::MOUSE_FOLLOW_MODE",
    StringsMouseFollowMode::FLAME));
  // The pointer is kept for the count callback below.
  ParameterInt* pPartNum = mParameters.Add(
    new ParameterInt(&mPartNum, Ids::PART_NUM, "StringsParameterIds::PART_NUM", 1.0f, 300.0f, 1.0f, 300.0f, 1.0f, 100));
  mParameters.Add(
    new ParameterFloat(&mMass1, Ids::MASS_1, "StringsParameterIds::MASS_1", 0.0f, 250.0f, 0.0f, 250.0f, 1.0f, 50.0f));
  mParameters.Add(
    new ParameterFloat(&mMass2, Ids::MASS_2, "StringsParameterIds::MASS_2", 0.001f, 4.0f, 0.001f, 4.0f, 1.0f, 1.0f));
  mParameters.Add(
    new ParameterFloat(&mRandD, Ids::RANDD, "StringsParameterIds::RANDD", 0.0f, 100.0f, 0.0f, 100.0f, 1.0f, 0.0f));
  mParameters.Add(
    new ParameterFloat(&mSlow1, Ids::SLOW_1, "StringsParameterIds::SLOW_1", 0.1f, 0.97f, 0.1f, 0.97f, 1.0f, 0.9f));
  mParameters.Add(
    new ParameterFloat(&mNormLen, Ids::NORM_LEN, "StringsParameterIds::NORM_LEN", 0.0f, 2.5f, 0.0f, 2.5f, 1.0f, 1.0f));
  // VEL_INF and DIST_Z run downward: the ends stay in this order.
  mParameters.Add(
    new ParameterFloat(&mVelInf, Ids::VEL_INF, "StringsParameterIds::VEL_INF", 1.0f, 0.002f, 1.0f, 0.002f, 1.0f, 0.2f));
  mParameters.Add(
    new ParameterFloat(&mDistZ, Ids::DIST_Z, "StringsParameterIds::DIST_Z", 300.0f, 0.0f, 300.0f, 0.0f, 1.0f, 90.0f));

  // The particle count follows PART_NUM at once; the simulation itself always
  // moves all particles.
  auto setCount = [this](ParameterInt* p) { SetCount(p->mValue); };
  pPartNum->mOnChangeCallbacksTyped.Add(setCount);
  // Called once here so that every frame's count matches PART_NUM before any change arrives.
  setCount(pPartNum);
}

Strings::~Strings() = default;

void Strings::SetCount(int count)
{
  // Every frame gets the count, so a frame shifted into another slot keeps it.
  for (StringVec& frame : mFrames)
    frame.mCount = count;
}

void Strings::Reset()
{
  // A pointer beyond int (or not a number) puts the chain on the nearest
  // position that is one, as the chain's steps take it.
  const float x = static_cast<float>(TruncateToIntSaturated(mpMouse->pos.x));
  const float y = static_cast<float>(TruncateToIntSaturated(mpMouse->pos.y));
  // Every frame is put on the pointer, so the previous frame that Step reads starts there too.
  for (StringVec& frame : mFrames) {
    for (int i = 0; i < PARTICLES; ++i) {
      frame.mX[i] = x;
      frame.mY[i] = y;
    }
  }
  // Only the newest frame's velocities are zeroed.
  StringVec& newest = mFrames[FRAMES - 1];
  for (int i = 0; i < PARTICLES; ++i) {
    newest.mVx[i] = 0.0f;
    newest.mVy[i] = 0.0f;
  }
  ComputeMasses();
}

void Strings::ComputeMasses()
{
  // Reseeding before every pass means the random terms start from the same seed each time the
  // masses are rebuilt.
  PseudoRandom::Seed(mSeed);
  StringVec& newest = mFrames[FRAMES - 1];
  for (int i = 0; i < PARTICLES; ++i) {
    const float r = static_cast<float>(PseudoRandom::Next());
    // Example: i = 0 with MASS_2 = 1, MASS_1 = 50 and RANDD = 0 gives 1 * 1 + 50 = 51; each later
    // particle adds another MASS_2.
    newest.mMass[i] = (static_cast<float>(i + 1) * mMass2 + mMass1) + r * 0x1p-31f * mRandD;
  }
}

void Strings::UpdateParameters()
{
  using Ids = StringsParameterIds;
  // The changes are read before the values are pushed and the masses are rebuilt after, so
  // ComputeMasses sees the new MASS_1, MASS_2 and RANDD.
  const bool massesChanged = mParameters.GetInt(Ids::PART_NUM)->Changed() ||
                             mParameters.GetFloat(Ids::MASS_1)->Changed() ||
                             mParameters.GetFloat(Ids::MASS_2)->Changed() ||
                             mParameters.GetFloat(Ids::RANDD)->Changed();
  for (auto& entry : mParameters)
    entry.second->UpdateTargetVar();
  if (massesChanged)
    ComputeMasses();
}

void Strings::Update(int x, int y, int /*prevX*/, int /*prevY*/)
{
  UpdateParameters();
  // The pointer sample goes into the newest slot; prevX and prevY are not used.
  mMouseSamples[FRAMES - 1] = *mpMouse;
  Step(x, y);
}

void Strings::Step(int x, int y)
{
  // Positions are read from frame 2 and written to frame 3; the velocities of frame 3 are added
  // to, not replaced, so they build on what that frame already held.
  StringVec const& prev = mFrames[2];
  StringVec& next = mFrames[3];
  const float px = static_cast<float>(x);
  const float py = static_cast<float>(y);
  static constexpr int kOffsets[10] = {-5, -4, -3, -2, -1, 1, 2, 3, 4, 5};

  // 1. Springs, from the previous positions. Near the ends the offsets fold
  // onto the end particle, whose spring then counts once per folded offset.
  // The rest length is trunc(|r * NORM_LEN|) * NORM_LEN; no mass division.
  for (int i = 0; i < PARTICLES; ++i) {
    float fx = 0.0f;
    float fy = 0.0f;
    for (int d : kOffsets) {
      int n;
      int r;
      // Example: for i = 1, offsets -1 to -5 all reach particle 0 with r = 1, so that one spring
      // counts five times.
      if (i + d < 0) {
        n = 0;
        r = i;
      } else if (i + d > kLast) {
        n = kLast;
        r = kLast - i;
      } else {
        n = i + d;
        r = std::abs(d);
      }
      const float dx = prev.mX[n] - prev.mX[i];
      const float dy = prev.mY[n] - prev.mY[i];
      float len = std::sqrt(dx * dx + dy * dy);
      const float rest = RestLength(r, mNormLen);
      const float stretch = len - rest;
      // The length is replaced only after the stretch is taken; two coincident particles have dx =
      // dy = 0 and so add no force instead of dividing by zero.
      if (len == 0.0f)
        len = 0.000001f;
      fx = fx + dx * (stretch / len);
      fy = fy + dy * (stretch / len);
    }
    next.mVx[i] = next.mVx[i] + fx * mDt;
    next.mVy[i] = next.mVy[i] + fy * mDt;
  }

  // 2. Attraction toward the pointer, from the newest positions.
  for (int i = 0; i < PARTICLES; ++i) {
    const float ex = px - next.mX[i];
    const float ey = py - next.mY[i];
    // DIST_Z softens the pull, which scales the offset by mass * VEL_INF / (DIST_Z + distance).
    // With DIST_Z = 90, a distance of 10 gives 10 / 100 = 0.1 of that pull and a distance of 90
    // gives 0.5; far away it nears mass * VEL_INF.
    float den = mDistZ + std::sqrt(ex * ex + ey * ey);
    // Only a zero DIST_Z with the particle on the pointer gets here; the tiny divisor then meets
    // ex = ey = 0, so there is no pull.
    if (den == 0.0f)
      den = 0.000001f;
    next.mVx[i] = next.mVx[i] + ex * next.mMass[i] / den * mVelInf;
    next.mVy[i] = next.mVy[i] + ey * next.mMass[i] / den * mVelInf;
  }

  // 3. Damping and 4. integration (a fixed factor 2).
  for (int i = 0; i < PARTICLES; ++i) {
    next.mVx[i] = next.mVx[i] * mSlow1;
    next.mVy[i] = next.mVy[i] * mSlow1;
  }
  for (int i = 0; i < PARTICLES; ++i) {
    // Positions advance from the previous frame, not from next's own, by twice the damped
    // velocity.
    next.mX[i] = prev.mX[i] + 2.0f * next.mVx[i];
    next.mY[i] = prev.mY[i] + 2.0f * next.mVy[i];
  }

  // 5. Follow modes.
  if (mMouseFollowMode == StringsMouseFollowMode::FOLLOW) {
    // The centroid of all particles is put on the pointer.
    float sumX = 0.0f;
    float sumY = 0.0f;
    for (int i = 0; i < PARTICLES; ++i) {
      sumX = sumX + next.mX[i];
      sumY = sumY + next.mY[i];
    }
    // Example: two particles at x 0 and 10 with the pointer at 20 have a mean of 5, so the shift
    // is 15, giving 15 and 25.
    const float shiftX = px - sumX / static_cast<float>(PARTICLES);
    const float shiftY = py - sumY / static_cast<float>(PARTICLES);
    for (int i = 0; i < PARTICLES; ++i) {
      next.mX[i] = next.mX[i] + shiftX;
      next.mY[i] = next.mY[i] + shiftY;
    }
  } else if (mMouseFollowMode == StringsMouseFollowMode::RIBBON) {
    // Each velocity takes a little of its successor's (already updated one),
    // in double precision; then the head is put on the pointer, and the rest
    // move only by the residue that rounding leaves.
    for (int i = kLast - 1; i >= 0; --i) {
      // Example with three particles whose velocities are 0, 0 and 10: index 1 becomes 0.25, then
      // index 0 becomes 0.025 * 0.25 = 0.00625.
      next.mVx[i] = static_cast<float>(static_cast<double>(next.mVx[i]) + 0.025 * static_cast<double>(next.mVx[i + 1]));
      next.mVy[i] = static_cast<float>(static_cast<double>(next.mVy[i]) + 0.025 * static_cast<double>(next.mVy[i + 1]));
    }
    next.mX[0] = next.mX[0] + (px - next.mX[0]);
    next.mY[0] = next.mY[0] + (py - next.mY[0]);
    for (int i = 1; i < PARTICLES; ++i) {
      next.mX[i] = next.mX[i] + (px - next.mX[0]);
      next.mY[i] = next.mY[i] + (py - next.mY[0]);
    }
  }
}

void Strings::ShiftFrames()
{
  // Each slot takes the next one's frame and pointer sample, so the oldest is dropped. The last
  // slot is left as it was, so it still holds the newest state.
  for (int f = 0; f < FRAMES - 1; ++f) {
    mFrames[f] = mFrames[f + 1];
    mMouseSamples[f] = mMouseSamples[f + 1];
  }
}

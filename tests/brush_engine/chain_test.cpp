/*
 * Tests the Strings particle chain the flame brush drives: parameter defaults and when changes
 * take effect, rest lengths, spring and attraction forces, seeded masses, reset and frame
 * shifting, and the geometry helpers of StringVec. The chain keeps four frames with the newest at
 * index 3; Update writes a step into it and ShiftFrames moves each frame one older. Parameters are
 * written through their Parameter objects and reach the chain's fields only on UpdateParameters,
 * except the particle count. Replays of a recorded pointer path, hashed each tick, check that runs
 * repeat and match stored fingerprints.
 */
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "pseudo_random.h"
#include "strings_chain.h"

namespace {

using Ids = StringsParameterIds;

// Writes the value, then runs its change handling, which is what lets a new particle count reach
// the frames at once.
void SetFloat(Strings& s, Ids::Enum id, float v)
{
  ParameterFloat* p = s.mParameters.GetFloat(id);
  p->mValue = v;
  p->ProcessOnChange();
}

void SetInt(Strings& s, Ids::Enum id, int v)
{
  ParameterInt* p = s.mParameters.GetInt(id);
  p->mValue = v;
  p->ProcessOnChange();
}

void SetMode(Strings& s, StringsMouseFollowMode::Enum mode)
{
  ParameterEnum* p = s.mParameters.GetEnum(Ids::MOUSE_FOLLOW_MODE);
  p->mValue = mode;
  p->ProcessOnChange();
}

// One tick as the flame brush drives the chain: step toward the truncated
// pointer, then shift the frames.
void Tick(Strings& s, Mouse& mouse, float x, float y)
{
  // The previous position is saved before the new one is written; both are truncated toward zero
  // for Update.
  mouse.pos_prev = mouse.pos;
  mouse.pos = Coord2d<float>(x, y);
  s.Update(static_cast<int>(mouse.pos.x), static_cast<int>(mouse.pos.y), static_cast<int>(mouse.pos_prev.x),
           static_cast<int>(mouse.pos_prev.y));
  s.ShiftFrames();
}

std::vector<std::pair<float, float>> LoadPath()
{
  // Blank lines and lines starting with # are skipped; a missing file gives an empty path, which
  // the callers reject by asserting more than 100 points.
  std::ifstream in(std::string(BRENVIK_TEST_DATA_DIR) + "/brush_engine/pointer_path.txt");
  std::vector<std::pair<float, float>> path;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#')
      continue;
    std::istringstream fields(line);
    float x = 0;
    float y = 0;
    // A field that does not parse leaves 0, so a bad line becomes (0, 0).
    fields >> x >> y;
    path.emplace_back(x, y);
  }
  return path;
}

// FNV-1a over the bytes of all four frames.
uint64_t Fingerprint(Strings const& s, uint64_t h = 1469598103934665603ULL)
{
  // Every slot up to MAX_PARTICLES is hashed, past mCount too, so particles outside the count
  // still change the result.
  for (int f = 0; f < Strings::FRAMES; ++f) {
    StringVec const& v = s.GetFrame(f);
    for (void const* block : {static_cast<void const*>(v.mX), static_cast<void const*>(v.mY),
                              static_cast<void const*>(v.mVx), static_cast<void const*>(v.mVy),
                              static_cast<void const*>(v.mMass)}) {
      auto const* p = static_cast<unsigned char const*>(block);
      for (std::size_t i = 0; i < sizeof(float) * StringVec::MAX_PARTICLES; ++i)
        h = (h ^ p[i]) * 1099511628211ULL;
    }
  }
  return h;
}

struct PathRun
{
  std::vector<uint64_t> perTick;
};

PathRun RunPath(StringsMouseFollowMode::Enum mode, std::vector<std::pair<float, float>> const& path)
{
  Mouse mouse;
  mouse.pos = Coord2d<float>(path[0].first, path[0].second);
  Strings s(&mouse);
  // A fixed seed and a nonzero RANDD make the masses random but repeatable; Reset comes after the
  // parameters are set.
  s.mSeed = 4711;
  SetMode(s, mode);
  SetFloat(s, Ids::RANDD, 60.0f);
  s.Reset();
  PathRun run;
  for (auto const& p : path) {
    Tick(s, mouse, p.first, p.second);
    run.perTick.push_back(Fingerprint(s));
  }
  return run;
}

bool FramesEqual(StringVec const& a, StringVec const& b)
{
  // Whole arrays are compared, past mCount too.
  return a.mCount == b.mCount && std::memcmp(a.mX, b.mX, sizeof a.mX) == 0 &&
         std::memcmp(a.mY, b.mY, sizeof a.mY) == 0 && std::memcmp(a.mVx, b.mVx, sizeof a.mVx) == 0 &&
         std::memcmp(a.mVy, b.mVy, sizeof a.mVy) == 0 && std::memcmp(a.mMass, b.mMass, sizeof a.mMass) == 0;
}

}  // namespace

// Three modes, so a value of 3 is refused, as the defaults test checks.
static_assert(parameter_detail::EnumValueCount<StringsMouseFollowMode::Enum>::value == 3,
              "follow mode parameters refuse values outside the three modes");

TEST(Chain, ConstructionDefaultsAndParameters)
{
  Mouse mouse;
  Strings s(&mouse);
  EXPECT_EQ(s.mSeed, 123);
  EXPECT_EQ(s.mDt, 0.01f);
  for (int f = 0; f < Strings::FRAMES; ++f)
    EXPECT_EQ(s.GetFrame(f).mCount, 100);

  struct Case
  {
    Ids::Enum id;
    char const* name;
    float outMin, outMax, value;
  };
  // In and out ranges are the same; VEL_INF and DIST_Z run from the larger value to the smaller.
  const Case floats[] = {
    {Ids::MASS_1, "StringsParameterIds::MASS_1", 0.0f, 250.0f, 50.0f},
    {Ids::MASS_2, "StringsParameterIds::MASS_2", 0.001f, 4.0f, 1.0f},
    {Ids::RANDD, "StringsParameterIds::RANDD", 0.0f, 100.0f, 0.0f},
    {Ids::SLOW_1, "StringsParameterIds::SLOW_1", 0.1f, 0.97f, 0.9f},
    {Ids::NORM_LEN, "StringsParameterIds::NORM_LEN", 0.0f, 2.5f, 1.0f},
    {Ids::VEL_INF, "StringsParameterIds::VEL_INF", 1.0f, 0.002f, 0.2f},
    {Ids::DIST_Z, "StringsParameterIds::DIST_Z", 300.0f, 0.0f, 90.0f},
  };
  for (Case const& c : floats) {
    SCOPED_TRACE(c.name);
    ParameterFloat* p = dynamic_cast<ParameterFloat*>(s.mParameters.Get(c.id));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->mName, c.name);
    EXPECT_EQ(p->mOutMin, c.outMin);
    EXPECT_EQ(p->mOutMax, c.outMax);
    EXPECT_EQ(p->mInMin, c.outMin);
    EXPECT_EQ(p->mInMax, c.outMax);
    EXPECT_EQ(p->mInStep, 1.0f);
    EXPECT_EQ(p->mValue, c.value);
    // mpTargetVar points at the chain's own field, which holds the default.
    EXPECT_EQ(*p->mpTargetVar, c.value);
  }
  ParameterInt* partNum = dynamic_cast<ParameterInt*>(s.mParameters.Get(Ids::PART_NUM));
  ASSERT_NE(partNum, nullptr);
  EXPECT_EQ(partNum->mName, "StringsParameterIds::PART_NUM");
  EXPECT_EQ(partNum->mOutMax, 300.0f);
  EXPECT_EQ(s.mPartNum, 100);
  ParameterEnum* mode = dynamic_cast<ParameterEnum*>(s.mParameters.Get(Ids::MOUSE_FOLLOW_MODE));
  ASSERT_NE(mode, nullptr);
  EXPECT_TRUE(mode->IsEnum(typeid(StringsMouseFollowMode::Enum)));
  EXPECT_FALSE(mode->ValueFromString("3"));
}

TEST(Chain, PartNumSetsCountsAtOnceButValuesReachTheStepOnlyOnUpdate)
{
  Mouse mouse;
  Strings s(&mouse);
  // The count changes all four frames at once, but mPartNum, like mSlow1, changes only on
  // UpdateParameters.
  SetInt(s, Ids::PART_NUM, 7);
  for (int f = 0; f < Strings::FRAMES; ++f)
    EXPECT_EQ(s.GetFrame(f).mCount, 7);
  EXPECT_EQ(s.mPartNum, 100);
  SetFloat(s, Ids::SLOW_1, 0.5f);
  EXPECT_EQ(s.mSlow1, 0.9f);
  s.UpdateParameters();
  EXPECT_EQ(s.mPartNum, 7);
  EXPECT_EQ(s.mSlow1, 0.5f);
}

TEST(Chain, RestLengthsTruncateTheProductBeforeTheSecondMultiplication)
{
  struct Case
  {
    int r;
    float normLen;
    float rest;
  };
  // rest = trunc(r * normLen) * normLen: r 3 at 2.5 is trunc(7.5) = 7, times 2.5 = 17.5; r 1 at
  // 0.5 truncates to 0.
  const Case cases[] = {
    {1, 0.5f, 0.0f}, {2, 0.5f, 0.5f}, {3, 0.5f, 0.5f}, {4, 0.5f, 1.0f}, {5, 0.5f, 1.0f},
    {1, 0.0f, 0.0f}, {5, 0.0f, 0.0f}, {1, 1.0f, 1.0f}, {5, 1.0f, 5.0f}, {1, 2.5f, 5.0f},
    {3, 2.5f, 17.5f}, {2, 0.7f, 0.7f}, {0, 1.0f, 0.0f},
  };
  for (Case const& c : cases)
    EXPECT_EQ(Strings::RestLength(c.r, c.normLen), c.rest) << "r " << c.r << " normLen " << c.normLen;
}

TEST(Chain, ParticlesSpacedAtRestFeelNoSprings)
{
  // Particles one pixel apart along x with NORM_LEN 1 sit at their rest
  // lengths; folded end springs see a zero offset. Only the attraction toward
  // the pointer is left, which is the same computed alone.
  Mouse mouse;
  Strings s(&mouse);
  s.UpdateParameters();
  // ComputeMasses fills the mass arrays the step reads.
  s.ComputeMasses();
  for (int f = 0; f < Strings::FRAMES; ++f) {
    for (int i = 0; i < Strings::PARTICLES; ++i) {
      s.mFrames[f].mX[i] = static_cast<float>(i);
      s.mFrames[f].mY[i] = 10.0f;
    }
  }
  // The pointer at (150, 10) is on the particles' line, so there is no y force.
  s.Step(150, 10);
  StringVec const& n = s.GetFrame(3);
  for (int i = 0; i < Strings::PARTICLES; ++i) {
    const float ex = 150.0f - static_cast<float>(i);
    float den = s.mDistZ + std::sqrt(ex * ex);
    // Compared exactly, so the expression follows the step's order: attraction ex * mass / (DIST_Z
    // + |ex|), scaled by VEL_INF, then damped by SLOW_1.
    const float vx = (ex * n.mMass[i] / den * s.mVelInf) * s.mSlow1;
    ASSERT_EQ(n.mVx[i], vx) << i;
    ASSERT_EQ(n.mVy[i], 0.0f) << i;
    ASSERT_EQ(n.mX[i], static_cast<float>(i) + 2.0f * vx) << i;
  }
}

TEST(Chain, SpringsPullAndPush)
{
  // NORM_LEN 0: every rest length is 0 and the springs pull neighbours
  // together; a chain squeezed to half its rest spacing is pushed apart.
  for (float normLen : {0.0f, 2.0f}) {
    Mouse mouse;
    mouse.pos = Coord2d<float>(150.0f, 0.0f);
    Strings s(&mouse);
    SetFloat(s, Ids::NORM_LEN, normLen);
    SetFloat(s, Ids::VEL_INF, 0.002f);
    SetFloat(s, Ids::DIST_Z, 300.0f);
    s.UpdateParameters();
    for (int f = 0; f < Strings::FRAMES; ++f)
      for (int i = 0; i < Strings::PARTICLES; ++i)
        s.mFrames[f].mX[i] = static_cast<float>(i);
    s.Step(150, 0);
    // Particle 100's neighbours lie symmetric about it, so look at particle 1:
    // its lower neighbours fold onto particle 0.
    const float v = s.GetFrame(3).mVx[1];
    if (normLen == 0.0f)
      EXPECT_GT(v, 0.0f) << "pulled toward the longer side of the chain";
    else
      EXPECT_LT(v, 0.0f) << "pushed away from the longer side";
  }
}

TEST(Chain, MassesFromSeedAndParameters)
{
  Mouse mouse;
  Strings s(&mouse);
  // With RANDD 0, mass[i] = MASS_1 + (i + 1) * MASS_2: particle 0 gets 12.5 + 0.25 = 12.75.
  SetFloat(s, Ids::MASS_1, 12.5f);
  SetFloat(s, Ids::MASS_2, 0.25f);
  s.UpdateParameters();
  for (int i = 0; i < Strings::PARTICLES; ++i)
    ASSERT_EQ(s.GetFrame(3).mMass[i], 12.5f + static_cast<float>(i + 1) * 0.25f) << i;

  // RANDD 100 adds up to 100 to each mass from the seeded generator; at least one mass has to
  // differ from its base.
  SetFloat(s, Ids::RANDD, 100.0f);
  s.UpdateParameters();
  std::vector<float> first(s.GetFrame(3).mMass, s.GetFrame(3).mMass + Strings::PARTICLES);
  bool anyRandom = false;
  for (int i = 0; i < Strings::PARTICLES; ++i) {
    const float base = 12.5f + static_cast<float>(i + 1) * 0.25f;
    EXPECT_GE(first[i], base);
    EXPECT_LE(first[i], base + 100.0f);
    anyRandom = anyRandom || first[i] != base;
  }
  EXPECT_TRUE(anyRandom);

  // The dab brushes draw from the same generator; reseeding makes the masses
  // independent of what was drawn in between.
  PseudoRandom::Next();
  PseudoRandom::Next();
  s.ComputeMasses();
  EXPECT_TRUE(std::equal(first.begin(), first.end(), s.GetFrame(3).mMass));

  // Another seed gives other masses.
  s.mSeed = 124;
  s.ComputeMasses();
  EXPECT_FALSE(std::equal(first.begin(), first.end(), s.GetFrame(3).mMass));
}

TEST(Chain, OnlyMassParametersTriggerRecomputation)
{
  Mouse mouse;
  Strings s(&mouse);
  s.UpdateParameters();
  s.mFrames[3].mMass[0] = -1.0f;  // a marker the recomputation would overwrite
  SetFloat(s, Ids::SLOW_1, 0.5f);
  s.UpdateParameters();
  EXPECT_EQ(s.GetFrame(3).mMass[0], -1.0f);
  // The unary plus turns each captureless lambda into a function pointer, so the list has one
  // element type.
  for (auto change : {+[](Strings& c) { SetInt(c, Ids::PART_NUM, 40); },
                      +[](Strings& c) { SetFloat(c, Ids::MASS_1, 3.0f); },
                      +[](Strings& c) { SetFloat(c, Ids::MASS_2, 2.0f); },
                      +[](Strings& c) { SetFloat(c, Ids::RANDD, 5.0f); }}) {
    s.mFrames[3].mMass[0] = -1.0f;
    change(s);
    s.UpdateParameters();
    EXPECT_NE(s.GetFrame(3).mMass[0], -1.0f);
  }
}

TEST(Chain, ResetPutsEveryParticleOnTheTruncatedPointer)
{
  Mouse mouse;
  // Positions truncate toward zero: -10.7 to -10, 33.9 to 33.
  mouse.pos = Coord2d<float>(-10.7f, 33.9f);
  Strings s(&mouse);
  s.mFrames[0].mVx[5] = 3.0f;
  s.mFrames[3].mVx[5] = 3.0f;
  s.Reset();
  for (int f = 0; f < Strings::FRAMES; ++f) {
    for (int i = 0; i < Strings::PARTICLES; ++i) {
      ASSERT_EQ(s.GetFrame(f).mX[i], -10.0f);
      ASSERT_EQ(s.GetFrame(f).mY[i], 33.0f);
    }
  }
  EXPECT_EQ(s.GetFrame(3).mVx[5], 0.0f);
  EXPECT_EQ(s.GetFrame(0).mVx[5], 3.0f) << "older frames keep their velocities";
  // 51 = MASS_1 of 50 + 1 * MASS_2 of 1, with RANDD 0.
  EXPECT_EQ(s.GetFrame(3).mMass[0], 51.0f);
}

// A pointer sample beyond int (a path read from a file, a broken device) puts
// the chain on the nearest whole position that is an int, as a step would.
TEST(Chain, ResetWithAPointerBeyondIntClampsIt)
{
  struct Case
  {
    float x, y;
    float expectX, expectY;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Past int, the result is the int limit as a float: 2147483647 rounds to 2147483648.0f; NaN
  // becomes 0. 2147483520 is the largest float below 2^31.
  const Case cases[] = {
    {3e9f, -3e9f, 2147483648.0f, -2147483648.0f},
    {inf, -inf, 2147483648.0f, -2147483648.0f},
    {nan, 12.5f, 0.0f, 12.0f},
    {2147483520.0f, -2147483520.0f, 2147483520.0f, -2147483520.0f},  // the largest that fit
  };
  for (const Case& c : cases) {
    Mouse mouse;
    mouse.pos = Coord2d<float>(c.x, c.y);
    Strings s(&mouse);
    s.Reset();
    for (int f = 0; f < Strings::FRAMES; ++f) {
      ASSERT_EQ(s.GetFrame(f).mX[0], c.expectX) << c.x;
      // mY[300] checks a particle far from the first.
      ASSERT_EQ(s.GetFrame(f).mY[300], c.expectY) << c.y;
    }
  }
}

TEST(Chain, ChainAtRestOnThePointerStaysThere)
{
  Mouse mouse;
  mouse.pos = Coord2d<float>(200.0f, 100.0f);
  Strings s(&mouse);
  s.Reset();
  // Ticks at the same position keep the chain exactly on the pointer, with no drift.
  for (int t = 0; t < 5; ++t)
    Tick(s, mouse, 200.0f, 100.0f);
  for (int i = 0; i < Strings::PARTICLES; ++i) {
    ASSERT_EQ(s.GetFrame(3).mX[i], 200.0f);
    ASSERT_EQ(s.GetFrame(3).mY[i], 100.0f);
  }
}

TEST(Chain, UpdateStoresTheSampleAndShiftMovesFramesAndSamples)
{
  Mouse mouse;
  Strings s(&mouse);
  s.Reset();
  mouse.pos = Coord2d<float>(5.0f, 6.0f);
  mouse.button_pressed = 1;
  // Update records the mouse state as sample 3 and leaves sample 2 as it was.
  s.Update(5, 6, 0, 0);
  EXPECT_EQ(s.GetMouseSample(3).pos, mouse.pos);
  EXPECT_EQ(s.GetMouseSample(3).button_pressed, 1);
  EXPECT_EQ(s.GetMouseSample(2).button_pressed, 0);
  StringVec newest = s.GetFrame(3);
  StringVec f1 = s.GetFrame(1);
  // Shifting copies each frame one place older, 3 to 2 and 1 to 0, while frame 3 keeps its
  // content; the samples move the same way.
  s.ShiftFrames();
  EXPECT_TRUE(FramesEqual(s.GetFrame(2), newest));
  EXPECT_TRUE(FramesEqual(s.GetFrame(3), newest));
  EXPECT_TRUE(FramesEqual(s.GetFrame(0), f1));
  EXPECT_EQ(s.GetMouseSample(2).button_pressed, 1);
  EXPECT_EQ(s.GetMouseSample(3).button_pressed, 1);
}

TEST(Chain, PartNumOneStillSimulatesAllParticles)
{
  Mouse mouse;
  Strings s(&mouse);
  SetInt(s, Ids::PART_NUM, 1);
  s.Reset();
  Tick(s, mouse, 120.0f, 80.0f);
  EXPECT_EQ(s.GetFrame(3).mCount, 1);
  // Particle 300, past a count of 1, has still moved off x = 0.
  EXPECT_NE(s.GetFrame(3).mX[300], 0.0f);
}

TEST(Chain, FollowModesKeepTheirInvariants)
{
  const auto path = LoadPath();
  ASSERT_GT(path.size(), 100u);
  for (auto mode : {StringsMouseFollowMode::FOLLOW, StringsMouseFollowMode::RIBBON}) {
    Mouse mouse;
    mouse.pos = Coord2d<float>(path[0].first, path[0].second);
    Strings s(&mouse);
    SetMode(s, mode);
    s.Reset();
    for (auto const& p : path) {
      mouse.pos = Coord2d<float>(p.first, p.second);
      // ShiftFrames comes only after the check, so frame 3 is the step just taken; the previous
      // position passed is (0, 0).
      s.Update(static_cast<int>(p.first), static_cast<int>(p.second), 0, 0);
      StringVec const& n = s.GetFrame(3);
      if (mode == StringsMouseFollowMode::FOLLOW) {
        double sx = 0;
        double sy = 0;
        for (int i = 0; i < Strings::PARTICLES; ++i) {
          sx += n.mX[i];
          sy += n.mY[i];
        }
        // FOLLOW keeps the chain's centre on the pointer to within 0.01; RIBBON keeps particle 0
        // on it.
        ASSERT_NEAR(sx / Strings::PARTICLES, p.first, 0.01);
        ASSERT_NEAR(sy / Strings::PARTICLES, p.second, 0.01);
      } else {
        ASSERT_NEAR(n.mX[0], p.first, 1e-3);
        ASSERT_NEAR(n.mY[0], p.second, 1e-3);
      }
      s.ShiftFrames();
    }
  }
}

TEST(Chain, RecordedPathGivesIdenticalFramesOnEveryRun)
{
  const auto path = LoadPath();
  ASSERT_GT(path.size(), 100u);
  for (auto mode : {StringsMouseFollowMode::FLAME, StringsMouseFollowMode::FOLLOW, StringsMouseFollowMode::RIBBON}) {
    SCOPED_TRACE(mode);
    const PathRun a = RunPath(mode, path);
    // Reseeding and drawing between runs shows that a run depends only on its own seed, not on the
    // generator's state.
    PseudoRandom::Seed(99);  // whatever else used the generator in between
    PseudoRandom::Next();
    const PathRun b = RunPath(mode, path);
    ASSERT_EQ(a.perTick, b.perTick);
  }
}

TEST(Chain, RecordedPathMatchesTheStoredResult)
{
  // The chain's arithmetic is fixed: these fingerprints of the last tick's
  // frames change only when the simulation does, which breaks stored strokes.
  const auto path = LoadPath();
  const uint64_t expected[3] = {0xbf5ea6a289e7fb47ULL, 0xca878e5da70c743fULL, 0x1b8106be8eec22f5ULL};
  for (int mode = 0; mode < 3; ++mode) {
    // Modes are indexed by their numeric value, so the expected array follows the enum's order.
    const PathRun run = RunPath(static_cast<StringsMouseFollowMode::Enum>(mode), path);
    EXPECT_EQ(run.perTick.back(), expected[mode]) << "mode " << mode << ": 0x" << std::hex << run.perTick.back();
  }
}

TEST(Chain, FrameBoxes)
{
  StringVec v;
  v.mCount = 3;
  const float xs[] = {-10.0f, -4.0f, -7.0f};
  const float ys[] = {-2.0f, -9.0f, -5.0f};
  for (int i = 0; i < 3; ++i) {
    v.mX[i] = xs[i];
    v.mY[i] = ys[i];
  }
  v.mX[3] = 1000.0f;  // beyond the count
  // The box is minX, minY, maxX, maxY over the first mCount particles; the 1000 past the count is
  // ignored.
  EXPECT_EQ(v.GetBoundingBox(), BoundingBox<float>(-10.0f, -9.0f, -4.0f, -2.0f));

  v.mCount = 0;
  EXPECT_TRUE(v.GetBoundingBox().IsEmpty());
  EXPECT_TRUE(v.GetBoundingBoxRotated(0.5f, Coord2d<int>(1, 1), true).IsEmpty());

  v.mCount = 2;
  v.mX[0] = 10.0f;
  v.mY[0] = 0.0f;
  v.mX[1] = 14.0f;
  v.mY[1] = 2.0f;
  const float quarter = static_cast<float>(M_PI / 2);
  // Offsets from the pivot (10, 0) are (0, 0) and (4, 2); a quarter turn maps them to (0, 0) and
  // (-2, 4), so x runs -2 to 0 and y 0 to 4. Centred, the same 2 by 4 box sits around the origin.
  const BoundingBox<float> r = v.GetBoundingBoxRotated(quarter, Coord2d<int>(10, 0), false);
  EXPECT_NEAR(r.minX, -2.0f, 1e-5);
  EXPECT_NEAR(r.maxX, 0.0f, 1e-5);
  EXPECT_NEAR(r.minY, 0.0f, 1e-5);
  EXPECT_NEAR(r.maxY, 4.0f, 1e-5);
  const BoundingBox<float> c = v.GetBoundingBoxRotated(quarter, Coord2d<int>(10, 0), true);
  EXPECT_NEAR(c.minX, -1.0f, 1e-5);
  EXPECT_NEAR(c.maxX, 1.0f, 1e-5);
  EXPECT_NEAR(c.minY, -2.0f, 1e-5);
  EXPECT_NEAR(c.maxY, 2.0f, 1e-5);
}

TEST(Chain, FrameTransformsMoveAllParticles)
{
  StringVec v;
  v.mCount = 1;
  for (int i = 0; i < StringVec::MAX_PARTICLES; ++i) {
    v.mX[i] = 10.0f + i;
    v.mY[i] = 20.0f;
    v.mVx[i] = 2.0f;
    v.mVy[i] = -4.0f;
  }
  StringVec moved = v;
  // Move shifts positions only: particle 300 goes from 310 to 311.5 and its velocity stays.
  moved.Move(Coord2d<float>(1.5f, -2.0f));
  EXPECT_EQ(moved.mX[300], 311.5f);
  EXPECT_EQ(moved.mY[300], 18.0f);
  EXPECT_EQ(moved.mVx[300], 2.0f);

  // Halving about (10, 20) without rotation; a negative divisor mirrors.
  StringVec scaled = v;
  // Particle 300 lies 300 from the pivot in x; halved to 150 that gives 160, and velocities are
  // halved too.
  scaled.ScaleRotate(2.0f, 0.0f, Coord2d<float>(10.0f, 20.0f));
  EXPECT_EQ(scaled.mX[300], 160.0f);
  EXPECT_EQ(scaled.mVx[300], 1.0f);
  EXPECT_EQ(scaled.mVy[300], -2.0f);
  StringVec mirrored = v;
  mirrored.ScaleRotate(-1.0f, 0.0f, Coord2d<float>(10.0f, 20.0f));
  // A divisor of -1 turns +300 into -300: 10 - 300 = -290.
  EXPECT_EQ(mirrored.mX[300], -290.0f);

  // A quarter turn about (10, 20): (300, 0) offset becomes (0, 300).
  StringVec turned = v;
  turned.ScaleRotate(1.0f, static_cast<float>(M_PI / 2), Coord2d<float>(10.0f, 20.0f));
  EXPECT_NEAR(turned.mX[300], 10.0f, 1e-4);
  EXPECT_NEAR(turned.mY[300], 320.0f, 1e-4);
  // Velocities turn as well: (2, -4) becomes (4, 2).
  EXPECT_NEAR(turned.mVx[300], 4.0f, 1e-5);
  EXPECT_NEAR(turned.mVy[300], 2.0f, 1e-5);

  struct AxisCase
  {
    int axis;
    float x, y;
  };
  // Offset (300, 0) and (0, 0) for particle 0, divisor 2, no angle.
  for (AxisCase const& c : {AxisCase{0, 160.0f, 20.0f}, AxisCase{1, 310.0f, 20.0f}, AxisCase{-1, 160.0f, 20.0f},
                            AxisCase{7, 310.0f, 20.0f}}) {
    StringVec a = v;
    a.mY[300] = 30.0f;
    // Axis 0 scales x only, 1 y only, -1 both and 7 neither; the y offset of 10 halves to 5,
    // giving 25.
    a.ScaleAxes(c.axis, 2.0f, 0.0f, Coord2d<float>(10.0f, 20.0f));
    EXPECT_EQ(a.mX[300], c.x) << c.axis;
    const float expectedY = (c.axis == 1 || c.axis == -1) ? 25.0f : 30.0f;
    EXPECT_EQ(a.mY[300], expectedY) << c.axis;
  }
  // Along the axis turned by a quarter, axis 0 is the screen's y.
  StringVec a = v;
  a.mY[300] = 30.0f;
  // x stays at 310 and the y offset halves to give 25.
  a.ScaleAxes(0, 2.0f, static_cast<float>(M_PI / 2), Coord2d<float>(10.0f, 20.0f));
  EXPECT_NEAR(a.mX[300], 310.0f, 1e-3);
  EXPECT_NEAR(a.mY[300], 25.0f, 1e-3);
}

TEST(Chain, ScreenAndCanvasConversionsAreInverse)
{
  StringVec v;
  for (int i = 0; i < StringVec::MAX_PARTICLES; ++i) {
    v.mX[i] = 4.0f * i;
    v.mY[i] = 2.0f * i;
    v.mVx[i] = 8.0f;
    v.mVy[i] = -2.0f;
    v.mMass[i] = 7.0f;
  }
  StringVec c = v;
  // Canvas = screen / scale - offset: 12 / 2 - 10 for x, 6 / 2 + 6 for y; velocities are divided
  // by the scale and masses kept.
  c.ScreenToCanvas(2.0f, Coord2d<float>(10.0f, -6.0f));
  EXPECT_EQ(c.mX[3], 12.0f / 2.0f - 10.0f);
  EXPECT_EQ(c.mY[3], 6.0f / 2.0f + 6.0f);
  EXPECT_EQ(c.mVx[3], 4.0f);
  EXPECT_EQ(c.mMass[3], 7.0f);
  c.CanvasToScreen(2.0f, Coord2d<float>(10.0f, -6.0f));
  // The chosen values are exact in binary floats, so the round trip is bit for bit.
  EXPECT_TRUE(FramesEqual(c, v));
}

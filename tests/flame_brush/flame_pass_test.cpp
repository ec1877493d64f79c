// The painting pass: samples per chain point, runs per pass, hit weights and
// discarded runs, checked through what reaches the hit buffer.

#include <cmath>
#include <map>

#include <gtest/gtest.h>

#include "brush_flame.h"
#include "flame_test_helpers.h"
#include "image_one_frame.h"
#include "palette.h"
#include "viewport.h"

using namespace flame_test;

namespace {

// The summed kernel weights of one splat at a whole-pixel position.
uint32_t SplatWeight()
{
  Palette palette;
  ImageOneFrame frame(1, 1, &palette);
  uint32_t sum = 0;
  for (int k = 0; k < 2; ++k)
    for (int l = 0; l < 2; ++l)
      sum += static_cast<uint32_t>(frame.GetKernel((31 + 32 * k) * 64 + (31 + 32 * l)));
  return sum;
}

FlameRenderSettings StillSettings(ParameterList parameters)
{
  FlameRenderSettings s;
  s.mWidth = 240;
  s.mHeight = 180;
  s.mThreads = 3;
  s.mRecordWeights = true;
  s.mParameters = std::move(parameters);
  return s;
}

// Weight that reached the hit buffer in each tick's pass.
std::map<int, uint64_t> WeightPerTick(FlameRenderResult const& r)
{
  std::map<int, uint64_t> sums;
  for (FlameRenderRun const& run : r.mRuns)
    sums[run.mTick] += run.mWeightSum;
  return sums;
}

std::map<int, int> RunsPerTick(FlameRenderResult const& r)
{
  std::map<int, int> runs;
  for (FlameRenderRun const& run : r.mRuns)
    ++runs[run.mTick];
  return runs;
}

// A small brush without a harness, for the pieces of a pass.
struct BrushRig
{
  Viewport viewport;
  Mouse mouse;
  Palette palette;
  BrushFlame brush{&mouse, &viewport, &palette, nullptr};
};

}  // namespace

// With the pointer still the chain stays on one whole pixel, so every sample
// of a pass lands on the same splat and the pass's weight tells how many
// samples each chain point gave: 1000 dots per point in line mode (every
// STEP-th point), M x S samples per point pair in fill mode.
TEST(FlamePass, SamplesPerPointAndPass)
{
  const uint64_t splat = SplatWeight();
  ASSERT_EQ(89u, splat);  // 64 + 12 + 12 + 1

  struct Case
  {
    char const* name;
    ParameterList parameters;
    uint64_t perPass;
  };
  const Case cases[] = {
    {"line", {{kDoFill, "0"}, {kFade, "0"}}, 100ull * 1000 * splat},
    {"line STEP 3", {{kDoFill, "0"}, {kFade, "0"}, {kStep, "3"}}, 34ull * 1000 * splat},
    {"line PART_NUM 7", {{kDoFill, "0"}, {kFade, "0"}, {kPartNum, "7"}}, 7ull * 1000 * splat},
    {"line ribbon", {{kFollowMode, "2"}, {kDoFill, "0"}, {kFade, "0"}, {kPartNum, "100"}}, 100ull * 1000 * splat},
    {"fill", {{kFade, "0"}}, 100ull * 100 * 10 * splat},
    {"fill DETAIL 4", {{kFade, "0"}, {kDetail, "4"}}, 100ull * 400 * 25 * splat},
    {"fill without anti-aliasing", {{kFade, "0"}, {kAntiAliasing, "0"}}, 100ull * 100 * 10},
    // Ribbon's saved settings bring DETAIL 2 (M 200, S 15); its first point is 2.
    {"fill ribbon", {{kFollowMode, "2"}, {kFade, "0"}, {kPartNum, "50"}}, 50ull * 200 * 15 * splat},
  };
  for (Case const& c : cases) {
    const FlameRenderResult r = RenderFlameStroke(StillSettings(c.parameters), StillPath(100.0f, 80.0f, 3));
    const std::map<int, uint64_t> sums = WeightPerTick(r);
    ASSERT_EQ(4u, sums.size()) << c.name;  // three ticks and the release's
    for (auto const& [tick, sum] : sums)
      EXPECT_EQ(c.perPass, sum) << c.name << ", tick " << tick;
  }
}

// One run per pass without gradient and fade; 10 with the timed gradient, 20
// with the untimed one; while a fade is under way at least 10.
TEST(FlamePass, RunsPerPass)
{
  const std::vector<Coord2d<float>> path = RecordedPath(6);
  struct Case
  {
    char const* name;
    ParameterList parameters;
    std::vector<int> runs;  // per tick
  };
  const Case cases[] = {
    {"basic colour", {{kFade, "0"}}, {1, 1, 1, 1, 1, 1, 1}},
    {"timed gradient", {{kFade, "0"}, {kUseGradient, "1"}}, {10, 10, 10, 10, 10, 10, 10}},
    {"untimed gradient", {{kFade, "0"}, {kUseGradient, "1"}, {kGradientTiming, "0"}}, {20, 20, 20, 20, 20, 20, 20}},
    // FADE 1: a ramp of 16 steps of 0.2 rad, one step per run; in and out.
    {"fade", {{kFade, "1"}}, {10, 10, 1, 1, 1, 1, 10, 10}},
    {"polygons", {{kFade, "0"}, {kDoFillPolygons, "1"}, {kPolygonsDetail, "3"}}, {1, 1, 1, 1, 1, 1, 1}},
    // M = 4: while fading a tenth of it truncates to 0, so one iteration per
    // run; a ramp of 7 steps of 0.5 rad.
    {"polygons with fade", {{kFade, "1"}, {kDoFillPolygons, "1"}}, {4, 4, 1, 1, 1, 1, 4, 4}},
  };
  for (Case const& c : cases) {
    FlameRenderSettings s = StillSettings(c.parameters);
    s.mRecordWeights = false;
    s.mViewScale = 3.0f;
    const FlameRenderResult r = RenderFlameStroke(s, path);
    std::vector<int> runs;
    for (auto const& [tick, count] : RunsPerTick(r))
      runs.push_back(count);
    EXPECT_EQ(c.runs, runs) << c.name;
  }
}

// A run whose hit weight is below 1 is discarded (intensity 0): with OPACITY
// 0.3, no fade and view scale 1 that happens in polygon mode from detail 7 on.
TEST(FlamePass, FaintRunsAreDiscarded)
{
  for (int detail : {6, 7}) {
    FlameRenderSettings s = StillSettings(
      {{kFade, "0"}, {kDoFillPolygons, "1"}, {kPolygonsDetail, std::to_string(detail)}, {kPartNum, "2"}});
    // The pointer moves a little, so that the quads have an area.
    const std::vector<Coord2d<float>> path = {{100.0f, 80.0f}, {104.0f, 83.0f}};
    const FlameRenderResult r = RenderFlameStroke(s, path);
    ASSERT_FALSE(r.mRuns.empty());
    for (FlameRenderRun const& run : r.mRuns)
      EXPECT_EQ(detail == 6 ? 3 : 0, run.mIntensity) << "detail " << detail;
    if (detail == 7) {
      Image blank(240, 180);
      blank.Fill(ColorAucPremul(0, 0, 0, 255));
      EXPECT_EQ(ImageFingerprint(blank), ImageFingerprint(*r.mpImage));
    }
  }
}

// W = fade x (20 o + 0.3 o^2) x 100 / (M S scale (0.5 scale + 0.5)), o the
// opacity in percent, divided by 665.6 in polygon mode.
TEST(FlamePass, HitWeight)
{
  BrushRig rig;
  BrushFlame& b = rig.brush;
  b.RefreshParameters();  // FADE 1: fade rate 10, fade value still 0
  EXPECT_EQ(0.0f, b.ComputeHitWeight(100.0f, 10.0f)) << "faded out";

  b.mParameters.GetFloat(BrushFlameParameterIds::FADE)->mValue = 0.0f;
  b.RefreshParameters();  // no fade: full strength
  EXPECT_NEAR(8700.0f, b.ComputeHitWeight(100.0f, 10.0f), 0.001f);
  b.mOpacity = 1.0f;
  EXPECT_NEAR(50000.0f, b.ComputeHitWeight(100.0f, 10.0f), 0.01f);
  // View scale 2: M S scale (0.5 scale + 0.5) = 1000 x 2 x 1.5.
  rig.viewport.SetScaleAndOffset(2.0f, Coord2d<float>());
  b.RefreshViewScale();
  EXPECT_NEAR(50000.0f / 3.0f, b.ComputeHitWeight(100.0f, 10.0f), 0.01f);
  rig.viewport.SetScaleAndOffset(1.0f, Coord2d<float>());
  b.RefreshViewScale();
  b.mDoFillPolygons = true;
  b.mOpacity = 0.3f;
  EXPECT_NEAR(0.798f, b.ComputeHitWeight(256.0f, 64.0f), 0.001f);
}

TEST(FlamePass, IterationCounts)
{
  BrushRig rig;
  BrushFlame& b = rig.brush;
  struct Case
  {
    bool fill, polygons, highQuality;
    int detail, polygonsDetail;
    float mega;
    int substeps;
  };
  const Case cases[] = {
    {false, false, true, 1, 1, 100.0f, 10},  {false, true, true, 3, 5, 100.0f, 10},
    {true, false, true, 1, 1, 100.0f, 10},   {true, false, true, 2, 1, 200.0f, 15},
    {true, false, true, 4, 1, 400.0f, 25},   {true, true, true, 1, 1, 4.0f, 1},
    {true, true, true, 1, 3, 16.0f, 4},      {true, true, true, 1, 10, 2048.0f, 512},
    {true, false, false, 4, 1, 40.0f, 2},    {true, true, false, 1, 2, 8.0f, 2},
  };
  for (Case const& c : cases) {
    b.mDoFill = c.fill;
    b.mDoFillPolygons = c.polygons;
    b.mHighQuality = c.highQuality;
    b.mDetail = c.detail;
    b.mFillPolygonsDetail = c.polygonsDetail;
    float mega = 0.0f;
    int substeps = 0;
    b.GetIterationCounts(mega, substeps);
    EXPECT_EQ(c.mega, mega);
    EXPECT_EQ(c.substeps, substeps);
  }
}

// P is DO_FILL + PART_NUM + (1 in Ribbon), within 1..301.
TEST(FlamePass, PointCountBounds)
{
  BrushRig rig;
  BrushFlame& b = rig.brush;
  Strings& chain = b.mStrings;
  chain.mPartNum = 300;
  b.mDoFill = true;
  chain.mMouseFollowMode = StringsMouseFollowMode::RIBBON;
  EXPECT_EQ(301, b.GetPointsCount());
  EXPECT_EQ(2, b.GetFirstPointIndex());
  chain.mPartNum = 1;
  b.mDoFill = false;
  chain.mMouseFollowMode = StringsMouseFollowMode::FLAME;
  EXPECT_EQ(1, b.GetPointsCount());
  EXPECT_EQ(0, b.GetFirstPointIndex());
  chain.mPartNum = -40;  // written from outside, past the parameter
  EXPECT_EQ(1, b.GetPointsCount());
  chain.mPartNum = 2147483647;
  EXPECT_EQ(301, b.GetPointsCount());
}

// The timed walk advances by N for every run: M per pass.
TEST(FlamePass, TimedGradientAdvancesByTheRunsIterations)
{
  FlameRenderSettings s = StillSettings({{kFade, "0"}, {kUseGradient, "1"}, {kDetail, "2"}});
  s.mRecordWeights = false;
  FlameRenderSession session(s, Coord2d<float>(50.0f, 50.0f));
  session.Press();
  session.Tick();
  Palette* pPalette = session.GetBrush().GetPalette();
  EXPECT_EQ(200.0f, pPalette->mGradientTime);
  EXPECT_FLOAT_EQ((1.0f / 200.0f) / 5.0f * 30.0f, pPalette->mGradientTimeScale);
  session.Tick();
  EXPECT_EQ(400.0f, pPalette->mGradientTime);
  session.Press();  // a new stroke starts the walk again
  EXPECT_EQ(0.0f, pPalette->mGradientTime);
}

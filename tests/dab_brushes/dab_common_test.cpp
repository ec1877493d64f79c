#include <cmath>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "brush_eraser.h"
#include "brush_simple.h"
#include "dab_rig.h"
#include "palette.h"
#include "pseudo_random.h"

namespace
{

using Ids = BrushEraserParameterIds;

// Coverage (v) of a mask cell written straight from the definition, for the
// cells where w < 1.
float RaisedCosine(float s, float hEff, int dx, int dy)
{
  const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
  const float w = (s - d) * hEff * hEff / s;
  if (!(w < 1.0f))
    return std::min(s, 1.0f);
  return static_cast<float>(0.5 - 0.5 * std::cos(static_cast<double>(3.1415927f * w)));
}

} // namespace

// ---------------------------------------------------------------------------
// Dab mask

TEST(DabMask, CellValuesForSizeHardnessAndOpacity)
{
  struct Case
  {
    DabMaskKind::Enum kind;
    float size, hardness, opacity;
    int dx, dy;
    float expected;
  };
  const float rim24 = RaisedCosine(25.0f, 1.0f, 24, 0); // 0.5 - 0.5 cos(0.04 pi)
  const Case cases[] = {
    // Below size 2 even the centre stays below full coverage.
    {DabMaskKind::COVERAGE, 1.0f, 0.0f, 1.0f, 0, 0, 0.146447f},
    {DabMaskKind::TRANSMITTANCE, 1.0f, 0.0f, 1.0f, 0, 0, 0.956066f},
    {DabMaskKind::COVERAGE, 1.0f, 4.0f, 1.0f, 0, 0, 0.146447f},
    // Size 1.5: effective hardness 0.75.
    {DabMaskKind::COVERAGE, 1.5f, 0.0f, 1.0f, 0, 0, RaisedCosine(1.5f, 0.75f, 0, 0)},
    // Defaults: the centre at half opacity; the eraser removes at most 30 %.
    {DabMaskKind::COVERAGE, 25.0f, 0.0f, 0.5f, 0, 0, 0.5f},
    {DabMaskKind::TRANSMITTANCE, 25.0f, 0.0f, 0.5f, 0, 0, 0.85f},
    {DabMaskKind::TRANSMITTANCE, 25.0f, 0.0f, 1.0f, 0, 0, 0.7f},
    // The raised cosine near the rim and zero on it.
    {DabMaskKind::COVERAGE, 25.0f, 0.0f, 1.0f, 24, 0, rim24},
    {DabMaskKind::COVERAGE, 25.0f, 0.0f, 1.0f, 0, -24, rim24},
    {DabMaskKind::COVERAGE, 25.0f, 0.0f, 1.0f, 25, 0, 0.0f},
    {DabMaskKind::TRANSMITTANCE, 25.0f, 0.0f, 1.0f, 24, 0, 1.0f - rim24 * 0.3f},
    // Outside the radius (d2 = 648 > 625) in the corner of the footprint.
    {DabMaskKind::COVERAGE, 25.0f, 0.0f, 1.0f, 18, 18, 0.0f},
    {DabMaskKind::TRANSMITTANCE, 25.0f, 0.0f, 1.0f, -18, 18, 1.0f},
    // Hardness 5 keeps full coverage out to d = 24 and falls off in the last pixel.
    {DabMaskKind::COVERAGE, 25.0f, 5.0f, 1.0f, 24, 0, 1.0f},
    {DabMaskKind::COVERAGE, 25.0f, 5.0f, 1.0f, 15, 19, RaisedCosine(25.0f, 5.0f, 15, 19)},
    // Opacity is clamped into 0..1 (not-a-number gives 0).
    {DabMaskKind::COVERAGE, 25.0f, 0.0f, 3.0f, 0, 0, 1.0f},
    {DabMaskKind::COVERAGE, 25.0f, 0.0f, -1.0f, 0, 0, 0.0f},
    {DabMaskKind::TRANSMITTANCE, 25.0f, 0.0f, std::numeric_limits<float>::quiet_NaN(), 0, 0, 1.0f},
  };
  for (auto const& c : cases) {
    DabMask mask(c.kind);
    mask.Build(c.size, c.hardness, c.opacity);
    EXPECT_NEAR(mask.At(c.dx, c.dy), c.expected, 1e-6f)
      << "kind " << c.kind << " size " << c.size << " hardness " << c.hardness << " opacity " << c.opacity
      << " at (" << c.dx << ", " << c.dy << ")";
  }
  EXPECT_LT(RaisedCosine(25.0f, 5.0f, 15, 19), 1.0f);
}

TEST(DabMask, HardnessZeroAndOneAgreeAndTheMaskIsSymmetric)
{
  DabMask soft(DabMaskKind::COVERAGE);
  DabMask one(DabMaskKind::COVERAGE);
  soft.Build(30.5f, 0.0f, 0.8f);
  one.Build(30.5f, 1.0f, 0.8f);
  for (int dx = -31; dx <= 31; ++dx) {
    for (int dy = -31; dy <= 31; ++dy) {
      ASSERT_EQ(soft.At(dx, dy), one.At(dx, dy)) << dx << "," << dy;
      ASSERT_EQ(soft.At(dx, dy), soft.At(dy, dx)) << dx << "," << dy;
      ASSERT_EQ(soft.At(dx, dy), soft.At(-dx, dy)) << dx << "," << dy;
    }
  }
}

TEST(DabMask, FullSizeReachesTheMaskEdge)
{
  DabMask mask(DabMaskKind::TRANSMITTANCE);
  mask.Build(dab_detail::MAX_SIZE, 0.0f, 1.0f);
  EXPECT_NEAR(mask.At(0, 0), 0.7f, 1e-6f);
  EXPECT_EQ(mask.At(DabMask::RADIUS, 0), 1.0f);
  EXPECT_EQ(mask.At(-DabMask::RADIUS, -DabMask::RADIUS), 1.0f);
  EXPECT_LT(mask.At(248, 0), 1.0f);
}

TEST(DabSize, ClampedBelowTheMaskLimit)
{
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case
  {
    float in, out;
  };
  const Case cases[] = {{25.0f, 25.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {-3.0f, 1.0f}, {nan, 1.0f},
                        {-inf, 1.0f},   {249.0f, 249.0f}, {250.0f, 249.0f}, {1e9f, 249.0f}, {inf, 249.0f}};
  for (auto const& c : cases)
    EXPECT_EQ(dab_detail::ClampDabSize(c.in), c.out) << c.in;
}

// A preset or a direct write can put any value into SIZE; the brush keeps the
// dab inside its mask and paints as with the largest size it can hold.
TEST(DabSize, OutOfRangeSizeParameterPaintsWithinTheMask)
{
  for (float size : {1000.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                     -5.0f}) {
    DabRig rig(600, 600);
    rig.image.Fill(ColorAucPremul(255, 255, 255, 255));
    RecordingEraser eraser(&rig.mouse, &rig.viewport);
    eraser.SetImage(&rig.image);
    eraser.mParameters.GetFloat(Ids::SIZE)->mValue = size;
    eraser.mParameters.GetFloat(Ids::OPACITY)->mValue = 1.0f;
    rig.StartStroke(eraser, 300.0f, 300.0f);
    const float expected = std::isnan(size) || size < 1.0f ? 1.0f : 249.0f;
    EXPECT_EQ(eraser.GetSize(), expected) << size;
    ASSERT_EQ(eraser.mDabs.size(), 1u) << size;
    EXPECT_LT(rig.image.GetPixel(300, 300).A, 255) << size;
    if (expected == 249.0f) {
      EXPECT_LT(rig.image.GetPixel(300 + 200, 300).A, 250);
      EXPECT_EQ(rig.image.GetPixel(300 + 251, 300).A, 255);
    }
  }
}

// ---------------------------------------------------------------------------
// Cursor

TEST(DabCursor, RingPointCountAndRadius)
{
  struct Case
  {
    float size, scale;
    int points;
  };
  const Case cases[] = {{25.0f, 2.0f, 51}, {10.0f, 1.0f, 21}, {1.0f, 1.0f, 3}};
  for (auto const& c : cases) {
    DabRig rig(100, 100);
    rig.viewport.SetScaleAndOffset(c.scale, Coord2d<float>(0.0f, 0.0f));
    BrushEraser eraser(&rig.mouse, &rig.viewport);
    eraser.SetImage(&rig.image);
    SetFloat(eraser, Ids::SIZE, c.size);
    eraser.Update(); // picks up size and scale
    rig.mouse.pos = Coord2d<float>(40.7f, 30.2f);
    RenderPoints* ring = eraser.GenerateCursor();
    ASSERT_NE(ring, nullptr);
    ASSERT_EQ(ring->mCount, c.points) << c.size;
    ASSERT_EQ(ring->mPoints.size(), 2u * c.points);
    ASSERT_EQ(ring->mColors.size(), 4u * c.points);
    const float r = c.size * c.scale;
    for (int i = 0; i < ring->mCount; ++i) {
      // Centred on the truncated pointer position.
      const float dx = ring->mPoints[2 * i] - 40.0f;
      const float dy = ring->mPoints[2 * i + 1] - 30.0f;
      EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), r, 1e-3f * r);
    }
    // The first point lies at angle 0 and the last closes the ring.
    EXPECT_FLOAT_EQ(ring->mPoints[0], 40.0f + r);
    EXPECT_NEAR(ring->mPoints[2 * (c.points - 1)], 40.0f + r, 1e-3f * r);
  }
}

TEST(DabCursor, PointColourFollowsTheViewImage)
{
  DabRig rig(100, 100);
  auto view = std::make_unique<Image>(100, 100);
  // Left half R + G + B = 500 (white points), right half 501 (black points).
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x)
      view->GetPixel(x, y) = x < 50 ? ColorAucPremul(200, 200, 100, 255) : ColorAucPremul(200, 200, 101, 255);
  }
  rig.viewport.SetViewImage(std::move(view));
  BrushEraser eraser(&rig.mouse, &rig.viewport);
  eraser.SetImage(&rig.image);
  SetFloat(eraser, Ids::SIZE, 10.0f);
  eraser.Update();
  rig.mouse.pos = Coord2d<float>(50.0f, 95.0f); // the lower part of the ring leaves the view
  RenderPoints* ring = eraser.GenerateCursor();
  ASSERT_EQ(ring->mCount, 21);
  int black = 0;
  for (int i = 0; i < ring->mCount; ++i) {
    const float x = ring->mPoints[2 * i];
    const float y = ring->mPoints[2 * i + 1];
    const bool inside = x > 0.0f && x < 100.0f && y > 0.0f && y < 100.0f;
    const unsigned char expected = inside && static_cast<int>(x) >= 50 ? 0 : 255;
    EXPECT_EQ(ring->mColors[4 * i], expected) << x << "," << y;
    EXPECT_EQ(ring->mColors[4 * i + 1], expected);
    EXPECT_EQ(ring->mColors[4 * i + 2], expected);
    EXPECT_EQ(ring->mColors[4 * i + 3], 255);
    black += expected == 0;
  }
  EXPECT_GT(black, 0);
  EXPECT_LT(black, ring->mCount);
}

TEST(DabCursor, UnusablePointerPositionGivesAnEmptyRing)
{
  DabRig rig(100, 100);
  BrushEraser eraser(&rig.mouse, &rig.viewport);
  eraser.SetImage(&rig.image);
  eraser.Update();
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 3e9f, -3e9f}) {
    rig.mouse.pos = Coord2d<float>(bad, 10.0f);
    EXPECT_EQ(eraser.GenerateCursor()->mCount, 0) << bad;
    rig.mouse.pos = Coord2d<float>(10.0f, bad);
    EXPECT_EQ(eraser.GenerateCursor()->mCount, 0) << bad;
  }
  rig.mouse.pos = Coord2d<float>(10.0f, 10.0f);
  EXPECT_EQ(eraser.GenerateCursor()->mCount, 51);
}

// ---------------------------------------------------------------------------
// Size steps

TEST(DabSizeSteps, StepAndClampAndNotify)
{
  struct Case
  {
    float from;
    bool increase;
    float to;
  };
  const Case cases[] = {{95.0f, true, 100.0f}, {25.0f, true, 28.5f}, {1.0f, false, 1.0f}, {25.0f, false, 21.727272f}};
  for (auto const& c : cases) {
    DabRig rig(10, 10);
    BrushEraser eraser(&rig.mouse, &rig.viewport);
    SetFloat(eraser, Ids::SIZE, c.from);
    int notified = 0;
    eraser.mParameters.GetFloat(Ids::SIZE)->mOnChangeCallbacks.Add([&](Parameter*) { ++notified; });
    if (c.increase)
      eraser.IncreaseBrushSize();
    else
      eraser.DecreaseBrushSize();
    EXPECT_FLOAT_EQ(eraser.mParameters.GetFloat(Ids::SIZE)->mValue, c.to) << c.from;
    EXPECT_EQ(notified, c.to != c.from ? 1 : 0) << c.from;
    // The working variable follows at the next tick only.
    EXPECT_EQ(eraser.GetSize(), 25.0f);
  }
}

// ---------------------------------------------------------------------------
// Parameters and their backup

// The painting loop hands the brushes its copy of the pointer state, which
// they only read.
static_assert(std::is_constructible_v<BrushEraser, Mouse const*, Viewport*>);
static_assert(std::is_constructible_v<BrushSimple, Mouse const*, Viewport*, Palette*>);

TEST(DabParameters, NamesRangesAndDefaults)
{
  DabRig rig(10, 10);
  Mouse const& loopCopy = rig.mouse;
  BrushEraser eraser(&loopCopy, &rig.viewport);
  struct Case
  {
    Ids::Enum id;
    const char* name;
    float inMin, inMax, def;
  };
  const Case cases[] = {{Ids::SIZE, "BrushEraserParameterIds::SIZE", 1, 100, 25},
                        {Ids::OPACITY, "BrushEraserParameterIds::OPACITY", 0, 1, 0.5f},
                        {Ids::HARDNESS, "BrushEraserParameterIds::HARDNESS", 0, 5, 0},
                        {Ids::STEP, "BrushEraserParameterIds::STEP", 1, 100, 20}};
  EXPECT_EQ(eraser.mParameters.mMap.size(), 4u);
  for (auto const& c : cases) {
    ParameterFloat* p = eraser.mParameters.GetFloat(c.id);
    EXPECT_EQ(p->mName, c.name);
    EXPECT_EQ(p->mId, c.id);
    EXPECT_EQ(p->mInMin, c.inMin);
    EXPECT_EQ(p->mInMax, c.inMax);
    EXPECT_EQ(p->mOutMin, c.inMin);
    EXPECT_EQ(p->mOutMax, c.inMax);
    EXPECT_EQ(p->mInStep, 1.0f);
    EXPECT_EQ(p->mValue, c.def);
    EXPECT_EQ(*p->mpTargetVar, c.def);
  }
  EXPECT_TRUE(eraser.Finished());
  EXPECT_TRUE(eraser.mParametersBackup.mMap.empty());
}

// What the tablet controller does with a brush: scale from the stroke-start
// values, never from values it already scaled.
TEST(DabParameters, BackupHoldsStrokeStartValuesForPressure)
{
  DabRig rig(50, 50);
  BrushEraser eraser(&rig.mouse, &rig.viewport);
  eraser.SetImage(&rig.image);
  int liveNotified = 0;
  eraser.mParameters.GetFloat(Ids::SIZE)->mOnChangeCallbacks.Add([&](Parameter*) { ++liveNotified; });
  SetFloat(eraser, Ids::SIZE, 40.0f);
  liveNotified = 0;

  eraser.StartDrawing();
  ASSERT_EQ(eraser.mParametersBackup.mMap.size(), 4u);
  for (auto const& entry : eraser.mParameters) {
    Parameter* copy = eraser.mParametersBackup.mMap.at(entry.first);
    EXPECT_NE(copy, entry.second);
    EXPECT_EQ(copy->mName, entry.second->mName);
    EXPECT_TRUE(copy->HasSameValueAs(entry.second));
    EXPECT_TRUE(copy->mOnChangeCallbacks.mCallbacks.empty());
  }
  EXPECT_EQ(eraser.mParametersBackup.GetFloat(Ids::SIZE)->mValue, 40.0f);

  // Apply pressure twice the way the controller does: backup value on the
  // input side plus amount x pressure, mapped back and clamped.
  auto applyPressure = [&](Ids::Enum id, float amount, float pressure) {
    ParameterFloat* backup = eraser.mParametersBackup.GetFloat(id);
    ParameterFloat* live = eraser.mParameters.GetFloat(id);
    live->mValue = live->ToOutput(backup->ToInput(backup->mValue) + amount * pressure);
    live->ProcessOnChange();
  };
  for (int i = 0; i < 2; ++i) {
    applyPressure(Ids::SIZE, -30.0f, 0.5f);
    applyPressure(Ids::OPACITY, 0.4f, 0.5f);
    EXPECT_FLOAT_EQ(eraser.mParameters.GetFloat(Ids::SIZE)->mValue, 25.0f);
    EXPECT_FLOAT_EQ(eraser.mParameters.GetFloat(Ids::OPACITY)->mValue, 0.7f);
  }
  EXPECT_EQ(liveNotified, 1);
  // The backup's copies are untouched and silent.
  EXPECT_EQ(eraser.mParametersBackup.GetFloat(Ids::SIZE)->mValue, 40.0f);
  EXPECT_EQ(eraser.mParametersBackup.GetFloat(Ids::OPACITY)->mValue, 0.5f);

  // The brush applies the scaled values at its next tick.
  eraser.Update();
  EXPECT_EQ(eraser.GetSize(), 25.0f);
  EXPECT_FLOAT_EQ(eraser.GetOpacity(), 0.7f);
  EXPECT_NEAR(eraser.GetMask().At(0, 0), 1.0f - 0.7f * 0.3f, 1e-6f);

  // Restoring the stroke-start values.
  eraser.mParameters.SetValuesFrom(eraser.mParametersBackup);
  EXPECT_EQ(eraser.mParameters.GetFloat(Ids::SIZE)->mValue, 40.0f);
  EXPECT_EQ(eraser.mParameters.GetFloat(Ids::OPACITY)->mValue, 0.5f);
  EXPECT_EQ(liveNotified, 2);

  // A new backup replaces the old copies.
  SetFloat(eraser, Ids::STEP, 50.0f);
  eraser.StoreParametersBackup();
  EXPECT_EQ(eraser.mParametersBackup.mMap.size(), 4u);
  EXPECT_EQ(eraser.mParametersBackup.GetFloat(Ids::STEP)->mValue, 50.0f);
}

// ---------------------------------------------------------------------------
// Stroke lifecycle and path

TEST(DabStroke, ClickWithoutMovementPaintsOneDabAtThePressPosition)
{
  DabRig rig(100, 100);
  rig.viewport.SetScaleAndOffset(2.0f, Coord2d<float>(5.0f, -3.0f));
  RecordingEraser eraser(&rig.mouse, &rig.viewport);
  eraser.SetImage(&rig.image);
  rig.PressAt(100.0f, 60.0f); // canvas (45, 33)
  eraser.StartDrawing();
  EXPECT_FALSE(eraser.Finished());
  for (int i = 0; i < 3; ++i) {
    rig.Stay();
    eraser.Update();
  }
  ASSERT_EQ(eraser.mDabs.size(), 1u);
  EXPECT_EQ(eraser.mDabs[0], Coord2d<float>(45.0f, 33.0f));
  eraser.FinishDrawing();
  EXPECT_TRUE(eraser.Finished());
  EXPECT_FALSE(eraser.IsDrawing());
}

TEST(DabStroke, ReleaseBeforeTheFirstTickPaintsNothing)
{
  DabRig rig(100, 100);
  rig.image.Fill(ColorAucPremul(10, 20, 30, 255));
  RecordingEraser eraser(&rig.mouse, &rig.viewport);
  eraser.SetImage(&rig.image);
  rig.PressAt(50.0f, 50.0f);
  eraser.StartDrawing();
  eraser.FinishDrawing();
  eraser.Update();
  EXPECT_TRUE(eraser.mDabs.empty());
  EXPECT_FALSE(rig.image.mChanged);

  // FinishDrawingImmediately ends the stroke but leaves it unfinished.
  eraser.StartDrawing();
  eraser.FinishDrawingImmediately();
  EXPECT_FALSE(eraser.IsDrawing());
  EXPECT_FALSE(eraser.Finished());
}

// STEP is the gap between dab centres in percent of the diameter; the path
// trails the pointer by one position.
TEST(DabStroke, StraightStrokeSpacing)
{
  DabRig rig(400, 200);
  RecordingEraser eraser(&rig.mouse, &rig.viewport);
  eraser.SetImage(&rig.image);
  rig.StartStroke(eraser, 100.0f, 100.0f);
  ASSERT_EQ(eraser.mDabs.size(), 1u);

  rig.MoveTo(200.0f, 100.0f);
  eraser.Update(); // segment 100 -> 100: nothing new
  EXPECT_EQ(eraser.mDabs.size(), 1u);
  rig.Stay();
  eraser.Update(); // no move event: no position added
  EXPECT_EQ(eraser.mDabs.size(), 1u);
  rig.MoveTo(300.0f, 100.0f);
  eraser.Update(); // segment 100 -> 200
  // Default SIZE 25, STEP 20: a dab every 10 pixels, the last one short of 200.
  ASSERT_EQ(eraser.mDabs.size(), 10u);
  for (std::size_t i = 1; i < eraser.mDabs.size(); ++i) {
    EXPECT_EQ(eraser.mDabs[i].y, 100.0f);
    const float gap = eraser.mDabs[i].x - eraser.mDabs[i - 1].x;
    EXPECT_GE(gap, 10.0f) << i;
    EXPECT_LT(gap, 10.5f) << i;
  }
  EXPECT_GT(eraser.mDabs.back().x, 189.0f);
  EXPECT_LT(eraser.mDabs.back().x, 200.0f);

  // STEP 50 at SIZE 10: gaps of 10 again.
  SetFloat(eraser, Ids::SIZE, 10.0f);
  SetFloat(eraser, Ids::STEP, 50.0f);
  eraser.mDabs.clear();
  rig.MoveTo(300.0f, 100.0f);
  eraser.Update(); // segment 200 -> 300
  ASSERT_EQ(eraser.mDabs.size(), 10u);
  for (std::size_t i = 1; i < eraser.mDabs.size(); ++i) {
    const float gap = eraser.mDabs[i].x - eraser.mDabs[i - 1].x;
    EXPECT_GE(gap, 10.0f);
    EXPECT_LT(gap, 10.5f);
  }
}

TEST(DabStroke, SmallestSpacingStampsEverySample)
{
  DabRig rig(400, 200);
  RecordingEraser eraser(&rig.mouse, &rig.viewport);
  eraser.SetImage(&rig.image);
  SetFloat(eraser, Ids::SIZE, 1.0f);
  SetFloat(eraser, Ids::STEP, 1.0f);
  rig.StartStroke(eraser, 10.0f, 10.0f);
  for (float x : {110.0f, 210.0f}) {
    rig.MoveTo(x, 10.0f);
    eraser.Update();
  }
  // Segment 110 -> 210 between evenly spaced points: samples 0.1 apart, each
  // of them at least 0.02 from the last dab.
  eraser.mDabs.clear();
  rig.MoveTo(310.0f, 10.0f);
  eraser.Update();
  ASSERT_EQ(eraser.mDabs.size(), 1000u);
  EXPECT_NEAR(eraser.mDabs.front().x, 110.0f, 1e-4f);
  EXPECT_NEAR(eraser.mDabs.back().x, 209.9f, 1e-3f);
}

TEST(DabStroke, PaintedBoxOfADabIsClampedToTheImage)
{
  DabRig rig(100, 80);
  rig.image.Fill(ColorAucPremul(255, 255, 255, 255));
  BrushEraser eraser(&rig.mouse, &rig.viewport);
  eraser.SetImage(&rig.image);
  std::vector<BoundingBox<int>> reported;
  rig.image.AddUpdateCallback([&](BoundingBox<int> const& box) { reported.push_back(box); }, false);
  rig.StartStroke(eraser, 10.5f, 70.25f);
  // trunc(10.5 - 26) = -15 -> 0, trunc(10.5 + 26) = 36; trunc(70.25 - 26) = 44,
  // trunc(70.25 + 26) = 96 -> 79.
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0], BoundingBox<int>(0, 44, 36, 79));
  EXPECT_EQ(eraser.GetPaintedBox(), BoundingBox<int>(0, 44, 36, 79));
}

// Positions from outside (a broken pointer sample, a far-away view) must not
// reach an int conversion.
TEST(DabStroke, UnusablePositionsPaintNothing)
{
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (Coord2d<float> pos : {Coord2d<float>(nan, 10.0f), Coord2d<float>(10.0f, inf), Coord2d<float>(-inf, 0.0f),
                             Coord2d<float>(3e9f, 10.0f), Coord2d<float>(10.0f, -3e9f),
                             Coord2d<float>(-27.5f, 10.0f), Coord2d<float>(10.0f, 80.0f + 27.0f)}) {
    DabRig rig(100, 80);
    rig.image.Fill(ColorAucPremul(255, 255, 255, 255));
    RecordingEraser eraser(&rig.mouse, &rig.viewport);
    eraser.SetImage(&rig.image);
    SetFloat(eraser, Ids::OPACITY, 1.0f);
    rig.StartStroke(eraser, pos.x, pos.y);
    rig.MoveTo(50.0f, 40.0f);
    eraser.Update();
    EXPECT_TRUE(eraser.mDabs.empty()) << pos.x << "," << pos.y;
    EXPECT_FALSE(rig.image.mChanged) << pos.x << "," << pos.y;
  }
}

TEST(DabStroke, EmptyTargetImagePaintsNothing)
{
  DabRig rig(0, 0);
  RecordingEraser eraser(&rig.mouse, &rig.viewport);
  eraser.SetImage(&rig.image);
  rig.StartStroke(eraser, 0.0f, 0.0f);
  rig.MoveTo(3.0f, 1.0f);
  eraser.Update();
  EXPECT_TRUE(eraser.mDabs.empty());
  EXPECT_FALSE(rig.image.mChanged);
}

// A working variable written behind the brush's back (UpdateTargetVar called
// from outside) is clamped before the mask or the cursor use it.
TEST(DabSize, SizeWrittenFromOutsideIsClampedBeforeUse)
{
  DabRig rig(100, 100);
  BrushEraser eraser(&rig.mouse, &rig.viewport);
  eraser.SetImage(&rig.image);
  ParameterFloat* size = eraser.mParameters.GetFloat(Ids::SIZE);
  size->mValue = -40.0f;
  size->UpdateTargetVar();
  rig.mouse.pos = Coord2d<float>(50.0f, 50.0f);
  EXPECT_EQ(eraser.GenerateCursor()->mCount, 3);
  size->mValue = 900.0f;
  size->UpdateTargetVar();
  rig.PressAt(50.0f, 50.0f);
  eraser.StartDrawing();
  EXPECT_EQ(eraser.GetSize(), 249.0f);
}

TEST(DabStroke, DabJustOutsideTheLeftEdgeStillPaintsColumnZero)
{
  DabRig rig(50, 50);
  rig.image.Fill(ColorAucPremul(255, 255, 255, 255));
  BrushEraser eraser(&rig.mouse, &rig.viewport);
  eraser.SetImage(&rig.image);
  SetFloat(eraser, Ids::SIZE, 3.0f);
  SetFloat(eraser, Ids::HARDNESS, 5.0f);
  SetFloat(eraser, Ids::OPACITY, 1.0f);
  rig.StartStroke(eraser, -2.5f, 20.0f);
  // Offsets 2 and 3 land at -0.5 and 0.5, which both truncate to column 0.
  EXPECT_LT(rig.image.GetPixel(0, 20).A, 255);
  EXPECT_EQ(rig.image.GetPixel(1, 20).A, 255);
}

TEST(DabStroke, OpacityChangeWhileIdleReachesTheMaskAtTheNextTick)
{
  DabRig rig(10, 10);
  BrushEraser eraser(&rig.mouse, &rig.viewport);
  eraser.SetImage(&rig.image);
  SetFloat(eraser, Ids::OPACITY, 1.0f);
  EXPECT_NEAR(eraser.GetMask().At(0, 0), 0.85f, 1e-6f);
  eraser.Update();
  EXPECT_NEAR(eraser.GetMask().At(0, 0), 0.7f, 1e-6f);
}

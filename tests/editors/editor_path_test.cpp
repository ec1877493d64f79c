#include <cmath>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "editor_path.h"
#include "editors_test_support.h"
#include "viewport.h"
#include "math_constants.h"

using editors_test::Point;

namespace {


std::vector<EditorPoint> Line(std::vector<std::pair<float, float>> const& xy)
{
  std::vector<EditorPoint> points;
  for (auto const& p : xy)
    points.push_back(Point(p.first, p.second));
  return points;
}

std::vector<int> KeyPoints(EditorPath const& path)
{
  std::vector<int> keys;
  for (std::size_t i = 0; i < path.mPoints.size(); ++i)
    if (path.mPoints[i].is_snap)
      keys.push_back(static_cast<int>(i));
  return keys;
}

struct PathRig
{
  PathRig() : path(&viewport) { viewport.SetScaleAndOffset(1.0f, Coord2d<float>()); }
  Viewport viewport;
  EditorPath path;
};

}  // namespace

TEST(EditorPathCurve, SamplesTheUniformCatmullRomTenTimesPerSegment)
{
  // Two points: the outer control points repeat the ends, so along x
  // c(t) = 5t + 15t^2 - 10t^3 (times the length 10 / 10).
  std::vector<Coord2d<float>> curve;
  EditorPath::RebuildCurve(Line({{0, 0}, {10, 0}}), curve, false);
  ASSERT_EQ(curve.size(), 11u);
  struct Case
  {
    int sample;
    float x;
  } const cases[] = {{0, 0.0f}, {1, 0.64f}, {3, 2.58f}, {5, 5.0f}, {9, 9.36f}, {10, 10.0f}};
  for (Case const& c : cases) {
    EXPECT_NEAR(curve[c.sample].x, c.x, 1e-5f) << "sample " << c.sample;
    EXPECT_EQ(curve[c.sample].y, 0.0f) << "sample " << c.sample;
  }

  // A corner: (0,0) (10,0) (10,10). Segment 0 bends away from the corner
  // (y = -5t^2 + 5t^3), segment 1 overshoots it (x = 10 + 5t - 10t^2 + 5t^3).
  EditorPath::RebuildCurve(Line({{0, 0}, {10, 0}, {10, 10}}), curve, false);
  ASSERT_EQ(curve.size(), 21u);
  EXPECT_NEAR(curve[5].x, 5.0f, 1e-5f);
  EXPECT_NEAR(curve[5].y, -0.625f, 1e-5f);
  EXPECT_NEAR(curve[10].x, 10.0f, 1e-5f);
  EXPECT_NEAR(curve[10].y, 0.0f, 1e-5f);
  EXPECT_NEAR(curve[15].x, 10.625f, 1e-5f);
  EXPECT_NEAR(curve[15].y, 5.0f, 1e-5f);
  EXPECT_EQ(curve[20].x, 10.0f);
  EXPECT_EQ(curve[20].y, 10.0f);
}

TEST(EditorPathCurve, EdgeCountsKeyPointsOnlyAndOtherSampleCounts)
{
  std::vector<Coord2d<float>> curve{{1, 1}};
  EditorPath::RebuildCurve(Line({{3, 4}}), curve, false);
  EXPECT_TRUE(curve.empty()) << "one point has no curve";

  // Only the two key points: one segment straight from (0,0) to (10,10).
  std::vector<EditorPoint> points{Point(0, 0, true), Point(10, 0), Point(10, 10, true)};
  EditorPath::RebuildCurve(points, curve, true);
  ASSERT_EQ(curve.size(), 11u);
  EXPECT_NEAR(curve[5].x, 5.0f, 1e-5f);
  EXPECT_NEAR(curve[5].y, 5.0f, 1e-5f);

  // Eleven samples per segment (as a loaded stroke is sampled): t = j / 11.
  EditorPath::RebuildCurve(11, Line({{0, 0}, {10, 0}}), curve);
  ASSERT_EQ(curve.size(), 12u);
  const float t = 1.0f / 11.0f;
  EXPECT_NEAR(curve[1].x, 5 * t + 15 * t * t - 10 * t * t * t, 1e-5f);
  EXPECT_EQ(curve[11].x, 10.0f);
}

TEST(EditorPathAngles, CornerAnglesInDegrees)
{
  struct Case
  {
    std::vector<std::pair<float, float>> points;
    float angle;  // at the middle point; NaN: no number
  } const cases[] = {
    {{{0, 0}, {10, 0}, {10, 10}}, 90.0f},
    {{{0, 0}, {10, 0}, {20, 0}}, 180.0f},
    {{{0, 0}, {10, 0}, {0, 0}}, 0.0f},
    {{{10, 0}, {0, 0}, {10, 10}}, 45.0f},
    // Straight runs whose cosine rounds just past -1 in double.
    {{{116, 6}, {241, 41}, {366, 76}}, 180.0f},
    {{{68, 291}, {96, 317}, {180, 395}}, 180.0f},
    {{{0, 0}, {0, 0}, {5, 5}}, NAN},
  };
  for (auto const& c : cases) {
    PathRig rig;
    rig.path.mPoints = Line(c.points);
    rig.path.ComputeAngles();
    const float a = rig.path.mPoints[1].angle;
    if (std::isnan(c.angle))
      EXPECT_TRUE(std::isnan(a)) << a;
    else
      EXPECT_NEAR(a, c.angle, 1e-3f);
    EXPECT_EQ(rig.path.mPoints.front().angle, 180.0f);
    EXPECT_EQ(rig.path.mPoints.back().angle, 180.0f);
  }
}

TEST(EditorPathAngles, WideAnglesOverTheSecondNeighbours)
{
  // At point 4 the corner is straight (180), but over points 2 and 6 it
  // bends: cos = (-400 + 100) / 500, 126.87 degrees. Only points 4 .. n - 5
  // get a wide angle.
  PathRig rig;
  rig.path.mPoints =
    Line({{0, 0}, {10, 0}, {20, 10}, {30, 0}, {40, 0}, {50, 0}, {60, 10}, {70, 0}, {80, 0}});
  rig.path.ComputeAngles();
  rig.path.ComputeWideAngles();
  EXPECT_NEAR(rig.path.mPoints[4].wide_angle, 126.8699f, 1e-3f);
  for (int i : {0, 1, 2, 3, 5, 6, 7, 8})
    EXPECT_EQ(rig.path.mPoints[i].wide_angle, 0.0f) << i;

  // A corner angle that is no number counts as 180, and so does a wide one.
  rig.path.mPoints[4].angle = NAN;
  rig.path.mPoints[4].wide_angle = 0.0f;
  rig.path.mPoints[2] = Point(40, 0);
  rig.path.mPoints[6] = Point(40, 0);
  rig.path.ComputeWideAngles();
  EXPECT_EQ(rig.path.mPoints[4].wide_angle, 180.0f);
}

TEST(EditorPathKeyPoints, EndsSharpCornersSpacingAndNearPoints)
{
  struct Case
  {
    char const* what;
    std::vector<std::pair<float, float>> points;
    float viewScale;
    std::vector<int> keys;
  };
  std::vector<std::pair<float, float>> straight40;
  std::vector<std::pair<float, float>> straight20;
  for (int i = 0; i < 20; ++i) {
    straight40.push_back({40.0f * static_cast<float>(i), 0.0f});
    straight20.push_back({20.0f * static_cast<float>(i), 0.0f});
  }
  Case const cases[] = {
    // Point 3 keeps the wide angle 0 it was captured with; then a key point
    // wherever the run since the last one reaches 150 screen pixels.
    {"40 px apart", straight40, 1.0f, {0, 3, 7, 11, 15, 19}},
    {"20 canvas px at scale 2", straight20, 2.0f, {0, 3, 7, 11, 15, 19}},
    {"20 px apart", straight20, 1.0f, {0, 3, 11, 19}},
    {"half a pixel apart", {{0, 0}, {0.5f, 0}, {40, 0}, {80, 0}}, 1.0f, {0, 1, 3}},
    // Two screen pixels apart; the run then reaches 150 at point 2.
    {"two pixels apart at scale 4", {{0, 0}, {0.5f, 0}, {40, 0}, {80, 0}}, 4.0f, {0, 2, 3}},
    {"sharp over the second neighbours",
     {{0, 0}, {10, 0}, {20, 10}, {30, 0}, {40, 0}, {50, 0}, {60, 10}, {70, 0}, {80, 0}},
     1.0f,
     {0, 3, 4, 8}},
  };
  for (Case const& c : cases) {
    PathRig rig;
    rig.viewport.SetScaleAndOffset(c.viewScale, Coord2d<float>(7.0f, -3.0f));
    rig.path.mPoints = Line(c.points);
    for (EditorPoint& p : rig.path.mPoints)
      p.is_snap = true;  // detection decides afresh
    rig.path.DetectKeyPoints();
    EXPECT_EQ(KeyPoints(rig.path), c.keys) << c.what;
    EXPECT_EQ(rig.path.mCurve.size(), 10 * (c.points.size() - 1) + 1) << c.what;
  }
}

TEST(EditorPathFalloff, ListSpansTheKeyPointsAroundTheIndex)
{
  PathRig rig;
  rig.viewport.SetScaleAndOffset(2.0f, Coord2d<float>(3.0f, 3.0f));
  rig.path.mPoints = {Point(0, 0, true), Point(15, 0), Point(30, 0), Point(45, 0), Point(75, 0), Point(90, 0, true)};
  std::vector<EditorPathDistPoint> list;
  rig.path.BuildFalloffList(2, list);
  // Distances in screen pixels: twice the canvas ones at scale 2.
  std::vector<std::pair<int, float>> expected{{0, 60}, {1, 30}, {2, 0}, {3, 30}, {4, 90}, {5, 120}};
  ASSERT_EQ(list.size(), expected.size());
  for (std::size_t k = 0; k < list.size(); ++k) {
    EXPECT_EQ(list[k].index, expected[k].first) << k;
    EXPECT_FLOAT_EQ(list[k].distance, expected[k].second) << k;
  }

  rig.path.BuildFalloffList(-1, list);
  EXPECT_TRUE(list.empty());
  // An index from a stroke that had more points names nothing.
  rig.path.BuildFalloffList(6, list);
  EXPECT_TRUE(list.empty());
}

TEST(EditorPathFalloff, MovesWithACosineOfTheDistance)
{
  // Anchors 30 px left and 60 px right of point 2: a point 15 px to its left
  // moves by half the delta, one 15 px right by 0.5 + 0.5 cos(pi / 4), one
  // 45 px right by 0.5 + 0.5 cos(3 pi / 4).
  struct Case
  {
    int index;
    std::vector<float> dy;  // per point, for a delta of (0, 10)
  } const cases[] = {
    {2, {0.0f, 5.0f, 10.0f, 8.5355339f, 1.4644661f, 0.0f}},
    // The first point moves whole and the rest up to the next key point follow.
    {0, {10.0f, 9.3301270f, 7.5f, 5.0f, 0.6698730f, 0.0f}},
    // So does the last one, with the distances measured from it.
    {5, {0.0f, 0.6698730f, 2.5f, 5.0f, 9.3301270f, 10.0f}},
  };
  for (auto const& c : cases) {
    PathRig rig;
    rig.path.mPoints = {Point(0, 0, true), Point(15, 0), Point(30, 0), Point(45, 0), Point(75, 0), Point(90, 0, true)};
    std::vector<EditorPathDistPoint> list;
    rig.path.BuildFalloffList(c.index, list);
    rig.path.MoveWithFalloff(list, c.index, Coord2d<float>(0.0f, 10.0f));
    for (std::size_t i = 0; i < c.dy.size(); ++i) {
      EXPECT_NEAR(rig.path.mPoints[i].y, c.dy[i], 1e-5f) << "index " << c.index << ", point " << i;
      EXPECT_EQ(rig.path.mPoints[i].x, std::vector<float>({0, 15, 30, 45, 75, 90})[i]);
    }
    EXPECT_EQ(rig.path.mCurve.size(), 51u) << "the curve follows";
  }
}

TEST(EditorPathFalloff, ListsFromAnotherStrokeMoveNothingOutsideThisOne)
{
  PathRig rig;
  rig.path.mPoints = {Point(0, 0, true), Point(10, 0), Point(20, 0, true)};
  std::vector<EditorPathDistPoint> stale{{0, 30}, {4, 10}, {5, 0}, {7, 20}};
  rig.path.MoveWithFalloff(stale, 5, Coord2d<float>(3, 3));
  rig.path.MoveWithFalloff(stale, 1, Coord2d<float>(3, 3));
  for (EditorPoint const& p : rig.path.mPoints)
    EXPECT_EQ(p.y, 0.0f);
}

TEST(EditorPathSelection, PointsWithinTheRadiusOnScreen)
{
  // Screen positions at scale 2, offset (5, 5): (30,30), (50,30), (90,90).
  std::vector<EditorPoint> points{Point(10, 10, true), Point(20, 10), Point(40, 40, true)};
  std::vector<int> found{42};
  EditorPath::CollectPointsInRadius(Coord2d<float>(40, 30), 2.0f, Coord2d<float>(5, 5), 25, false, points, found);
  EXPECT_EQ(found, (std::vector<int>{0, 1}));
  EditorPath::CollectPointsInRadius(Coord2d<float>(40, 30), 2.0f, Coord2d<float>(5, 5), 25, true, points, found);
  EXPECT_EQ(found, (std::vector<int>{0}));
  // Exactly 25 px away is outside.
  EditorPath::CollectPointsInRadius(Coord2d<float>(55, 30), 2.0f, Coord2d<float>(5, 5), 25, false, points, found);
  EXPECT_EQ(found, (std::vector<int>{1}));
}

TEST(EditorPathBoxObject, BoxesOfThePoints)
{
  PathRig rig;
  EXPECT_TRUE(rig.path.GetBoundingBox().IsEmpty());
  rig.path.mPoints = Line({{-30, -5}, {-10, 7}});
  EXPECT_EQ(rig.path.GetBoundingBox(), BoundingBox<float>(-30, -5, -10, 7)) << "negative maxima stay negative";

  // Turned a quarter about (10, 0): (12,0) -> (0,2), (10,3) -> (-3,0).
  rig.path.mPoints = Line({{12, 0}, {10, 3}});
  BoundingBox<float> box = rig.path.GetBoundingBoxRotated(kPi / 2, Coord2d<int>(10, 0), false);
  EXPECT_NEAR(box.minX, -3.0f, 1e-5f);
  EXPECT_NEAR(box.minY, 0.0f, 1e-5f);
  EXPECT_NEAR(box.maxX, 0.0f, 1e-5f);
  EXPECT_NEAR(box.maxY, 2.0f, 1e-5f);
  box = rig.path.GetBoundingBoxRotated(kPi / 2, Coord2d<int>(10, 0), true);
  EXPECT_NEAR(box.minX, -1.5f, 1e-5f);
  EXPECT_NEAR(box.minY, -1.0f, 1e-5f);
  EXPECT_NEAR(box.maxX, 1.5f, 1e-5f);
  EXPECT_NEAR(box.maxY, 1.0f, 1e-5f);
}

TEST(EditorPathBoxObject, MoveTakesPointsCurveAndStartState)
{
  PathRig rig;
  rig.path.mPoints = Line({{0, 0}, {10, 0}});
  rig.path.RebuildCurve();
  rig.path.mFirstFrameStrings->mX[300] = 4.0f;
  rig.path.mFirstFrameMouse->pos_release = Coord2d<float>(1, 1);
  rig.path.Move(Coord2d<float>(2, -3));
  EXPECT_EQ(rig.path.mPoints[1].x, 12.0f);
  EXPECT_EQ(rig.path.mPoints[1].y, -3.0f);
  EXPECT_NEAR(rig.path.mCurve[5].x, 7.0f, 1e-5f);
  EXPECT_EQ(rig.path.mFirstFrameStrings->mX[300], 6.0f) << "every particle, whatever the count";
  EXPECT_EQ(rig.path.mFirstFrameMouse->pos_release, Coord2d<float>(3, -2));
  EXPECT_EQ(rig.path.mFirstFrameMouse->pos, Coord2d<float>(2, -3));
}

TEST(EditorPathBoxObject, ScaleRotateAndScaleAxes)
{
  PathRig rig;
  rig.path.mPoints = Line({{12, 0}, {10, 4}});
  rig.path.mFirstFrameStrings->mX[0] = 14.0f;
  rig.path.mFirstFrameStrings->mVx[0] = 2.0f;
  rig.path.mFirstFrameMouse->pos = Coord2d<float>(50, 50);

  // Halved and turned a quarter about (10, 0).
  rig.path.ScaleRotate(2.0f, kPi / 2, Coord2d<float>(10, 0));
  EXPECT_NEAR(rig.path.mPoints[0].x, 10.0f, 1e-5f);
  EXPECT_NEAR(rig.path.mPoints[0].y, 1.0f, 1e-5f);
  EXPECT_NEAR(rig.path.mPoints[1].x, 8.0f, 1e-5f);
  EXPECT_NEAR(rig.path.mPoints[1].y, 0.0f, 1e-5f);
  EXPECT_NEAR(rig.path.mFirstFrameStrings->mX[0], 10.0f, 1e-5f);
  EXPECT_NEAR(rig.path.mFirstFrameStrings->mY[0], 2.0f, 1e-5f);
  EXPECT_NEAR(rig.path.mFirstFrameStrings->mVy[0], 1.0f, 1e-5f);
  EXPECT_EQ(rig.path.mFirstFrameMouse->pos, Coord2d<float>(50, 50)) << "the pointer state stays";
  EXPECT_EQ(rig.path.mCurve.size(), 11u);

  // Axis 0 of a frame turned a quarter is the screen's y: (10,4) about
  // (10,0) halves to (10,2); (12,0) lies on the other axis and stays.
  rig.path.mPoints = Line({{12, 0}, {10, 4}});
  rig.path.ScaleAxes(0, 2.0f, kPi / 2, Coord2d<float>(10, 0));
  EXPECT_NEAR(rig.path.mPoints[0].x, 12.0f, 1e-5f);
  EXPECT_NEAR(rig.path.mPoints[0].y, 0.0f, 1e-5f);
  EXPECT_NEAR(rig.path.mPoints[1].x, 10.0f, 1e-5f);
  EXPECT_NEAR(rig.path.mPoints[1].y, 2.0f, 1e-5f);

  // Axis -1 divides both; a negative divisor mirrors through the pivot.
  rig.path.mPoints = Line({{12, 3}});
  rig.path.ScaleAxes(-1, -1.0f, 0.0f, Coord2d<float>(10, 0));
  EXPECT_EQ(rig.path.mPoints[0].x, 8.0f);
  EXPECT_EQ(rig.path.mPoints[0].y, -3.0f);
}

TEST(EditorPathStartState, ConvertedFromScreenToCanvas)
{
  PathRig rig;
  StringVec frame;
  frame.mX[7] = 50.0f;
  frame.mY[7] = 30.0f;
  frame.mVx[7] = 4.0f;
  frame.mVy[7] = -2.0f;
  frame.mMass[7] = 9.5f;
  frame.mCount = 57;
  rig.path.SetFirstFrameStrings(frame, 2.0f, Coord2d<float>(10, 5));
  StringVec const& stored = *rig.path.mFirstFrameStrings;
  EXPECT_EQ(stored.mX[7], 15.0f);
  EXPECT_EQ(stored.mY[7], 10.0f);
  EXPECT_EQ(stored.mVx[7], 2.0f);
  EXPECT_EQ(stored.mVy[7], -1.0f);
  EXPECT_EQ(stored.mMass[7], 9.5f);
  EXPECT_EQ(stored.mCount, 57);

  rig.path.CopyFirstFrameStrings(frame);
  EXPECT_EQ(rig.path.mFirstFrameStrings->mX[7], 50.0f);

  Mouse mouse;
  mouse.pos = Coord2d<float>(50, 30);
  mouse.pos_press = Coord2d<float>(20, 10);
  mouse.button_pressed = 1;
  mouse.moved = true;
  rig.path.SetFirstFrameMouse(mouse, 2.0f, Coord2d<float>(10, 5));
  Mouse const& m = *rig.path.mFirstFrameMouse;
  EXPECT_EQ(m.pos, Coord2d<float>(15, 10));
  EXPECT_EQ(m.pos_prev, Coord2d<float>(-10, -5));
  EXPECT_EQ(m.pos_press, Coord2d<float>(0, 0));
  EXPECT_EQ(m.button_pressed, 1);
  EXPECT_TRUE(m.moved);
}

TEST(EditorPathCopy, AssignmentCopiesEverythingButTheViewport)
{
  Viewport other;
  PathRig rig;
  EditorPath copy(&other);
  StringVec* const copyFrame = copy.mFirstFrameStrings.get();
  rig.path.mPoints = Line({{1, 2}, {3, 4}});
  rig.path.RebuildCurve();
  rig.path.mSegmentLengths = {2.8f};
  rig.path.mFirstFrameStrings->mY[3] = 7.0f;
  rig.path.mFirstFrameStrings->mCount = 12;
  rig.path.mFirstFrameMouse->pos_press = Coord2d<float>(5, 6);
  rig.path.mHighQuality = false;
  rig.path.mStringSeed = 99;
  rig.path.mViewportScale = 0.5f;
  int target = 0;
  rig.path.mPaintParams.mBrushFlameParameters.Add(new ParameterInt(&target, 4, "P", 0, 10, 0, 10, 1, 6));
  rig.path.mPaintParams.mValid = true;

  copy = rig.path;
  EXPECT_EQ(copy.mViewport, &other);
  EXPECT_EQ(copy.mPoints.size(), 2u);
  EXPECT_EQ(copy.mCurve.size(), 11u);
  EXPECT_EQ(copy.mSegmentLengths, std::vector<float>{2.8f});
  EXPECT_EQ(copy.mFirstFrameStrings->mY[3], 7.0f);
  EXPECT_EQ(copy.mFirstFrameStrings->mCount, 12);
  EXPECT_EQ(copy.mFirstFrameStrings.get(), copyFrame) << "a box editor on the start state stays valid";
  EXPECT_EQ(copy.mFirstFrameMouse->pos_press, Coord2d<float>(5, 6));
  EXPECT_FALSE(copy.mHighQuality);
  EXPECT_EQ(copy.mStringSeed, 99u);
  EXPECT_EQ(copy.mViewportScale, 0.5f);
  EXPECT_TRUE(copy.mPaintParams.mValid);
  Parameter* cloned = copy.mPaintParams.mBrushFlameParameters.Get(BrushFlameParameterIds::DETAIL);
  ASSERT_NE(cloned, nullptr);
  EXPECT_NE(cloned, rig.path.mPaintParams.mBrushFlameParameters.Get(BrushFlameParameterIds::DETAIL));

  // Deep: changing the source afterwards leaves the copy alone.
  rig.path.mPoints[0].x = 100.0f;
  rig.path.mFirstFrameStrings->mY[3] = 0.0f;
  EXPECT_EQ(copy.mPoints[0].x, 1.0f);
  EXPECT_EQ(copy.mFirstFrameStrings->mY[3], 7.0f);

  EditorPath& same = copy;
  copy = same;
  EXPECT_EQ(copy.mPoints.size(), 2u);
}

TEST(EditorPathResize, ScaledWithTheInnerAreaOrKeptCentred)
{
  struct Case
  {
    char const* what;
    int oldW, oldH, newW, newH;
    bool scale;
    int oldMargin, newMargin;
    Coord2d<float> from, to;
    float viewScale;
  } const cases[] = {
    // sx = 1600 / 800 = 2, sy = 1200 / 600: the old inner edge lands on the new.
    {"doubled", 1000, 800, 1600, 1200, true, 100, 200, {100, 100}, {200, 200}, 0.5f},
    {"doubled, inside", 1000, 800, 1600, 1200, true, 100, 200, {300, 250}, {600, 500}, 0.5f},
    // 800 x 600 inner from 1000 x 800 with margin 100: unchanged.
    {"same canvas", 1000, 800, 800, 600, false, 100, 100, {10, 20}, {10, 20}, 1.0f},
    // The canvas grows from 940 x 740 to 1100 x 800: centre on centre.
    {"centred", 940, 740, 1000, 700, false, 70, 50, {10, 20}, {90, 50}, 1.0f},
    // No old inner area: nothing to scale by, the stroke stays.
    {"no inner area", 200, 200, 100, 100, true, 100, 0, {10, 20}, {10, 20}, 1.0f},
  };
  for (Case const& c : cases) {
    PathRig rig;
    rig.path.mPoints = {Point(c.from.x, c.from.y)};
    rig.path.Resize(c.oldW, c.oldH, c.newW, c.newH, c.scale, c.oldMargin, c.newMargin);
    EXPECT_NEAR(rig.path.mPoints[0].x, c.to.x, 1e-4f) << c.what;
    EXPECT_NEAR(rig.path.mPoints[0].y, c.to.y, 1e-4f) << c.what;
    EXPECT_EQ(rig.path.mViewportScale, c.viewScale) << c.what;
    EXPECT_TRUE(std::isfinite(rig.path.mFirstFrameStrings->mX[0])) << c.what;
  }
}

TEST(EditorPathText, NamesCountSeedAndParameters)
{
  PathRig rig;
  rig.path.mPoints = Line({{1, 2}, {3, 4}});
  rig.path.mStringSeed = 77;
  std::ostringstream os;
  os << rig.path;
  EXPECT_EQ(os.str().rfind("points count:2 string seed:77 paint params:  brush flame params:", 0), 0u) << os.str();
}

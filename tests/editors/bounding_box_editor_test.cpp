#include <cfloat>
#include <cmath>
#include <vector>

#include <QPainter>
#include <QPen>

#include <gtest/gtest.h>

#include "bounding_box_editor.h"
#include "canvas.h"
#include "editor_path.h"
#include "editors_test_support.h"
#include "mouse.h"
#include "viewport.h"
#include "math_constants.h"

using editors_test::Point;
using editors_test::Rgba;
using editors_test::Transparent;

namespace {


// A stroke in a box editor over a canvas with a safe boundary, viewed at
// scale 1 without offset unless a test changes it.
struct BoxRig
{
  explicit BoxRig(std::vector<EditorPoint> const& points, int width = 1000, int height = 1000, int boundary = 0)
    : canvas(width, height), path(&viewport), box(&mouse, &viewport)
  {
    canvas.mSafeBoundary = boundary;
    viewport.SetCanvas(&canvas);
    viewport.SetScaleAndOffset(1.0f, Coord2d<float>());
    path.mPoints = points;
    path.RebuildCurve();
    box.mpObject = &path;
    SetOwnBox();
  }

  void SetOwnBox()
  {
    const BoundingBox<float> own;
    box.SetBox(Coord2d<float>(own.minX, own.minY), Coord2d<float>(own.maxX, own.maxY));
  }

  void Hover(float x, float y)
  {
    mouse.button_pressed = 0;
    Step(x, y);
  }
  void Press() { mouse.button_pressed = 1; }
  void Drag(float x, float y)
  {
    mouse.button_pressed = 1;
    Step(x, y);
  }

  Mouse mouse;
  Viewport viewport;
  Canvas canvas;
  EditorPath path;
  BoundingBoxEditor box;

private:
  void Step(float x, float y)
  {
    mouse.pos_prev = mouse.pos;
    mouse.pos = Coord2d<float>(x, y);
    mouse.moved = mouse.pos != mouse.pos_prev;
    box.MouseMove(4);
  }
};

void ExpectNear(Coord2d<float> actual, float x, float y, char const* what, float tolerance = 1e-3f)
{
  EXPECT_NEAR(actual.x, x, tolerance) << what;
  EXPECT_NEAR(actual.y, y, tolerance) << what;
}

}  // namespace

TEST(BoundingBoxEditorBox, NineHandlesFromABoxOrTheObject)
{
  BoxRig rig({Point(100, 100), Point(200, 160)});
  ASSERT_TRUE(rig.box.HasBox());
  const float expected[9][2] = {{100, 100}, {200, 100}, {100, 160}, {200, 160}, {150, 130},
                                {150, 100}, {200, 130}, {150, 160}, {100, 130}};
  for (int i = 0; i < 9; ++i)
    ExpectNear(rig.box.mHandles[i], expected[i][0], expected[i][1], "handle");

  rig.box.SetBox(Coord2d<float>(0, 0), Coord2d<float>(10, 20));
  ExpectNear(rig.box.mHandles[4], 5, 10, "given box");

  // An object without points has no box: no handles, nothing hit or dragged.
  rig.path.mPoints.clear();
  rig.SetOwnBox();
  EXPECT_FALSE(rig.box.HasBox());
  rig.box.Reset();
  EXPECT_FALSE(rig.box.HasBox());
  rig.Hover(150, 130);
  EXPECT_EQ(rig.box.mActiveHandle, -1);
  rig.box.mActiveHandle = 4;  // left over from before the stroke was emptied
  rig.Drag(160, 140);
  EXPECT_TRUE(rig.path.mPoints.empty());
  rig.mouse.button_pressed = 0;
  EXPECT_EQ(rig.box.GetCursorType(), 11);
  QImage image = Transparent(50, 50);
  QPainter painter(&image);
  rig.box.Paint(painter);
}

TEST(BoundingBoxEditorBox, ResetFitsTheObjectInTheBoxFrame)
{
  // Unturned, centred on a whole pixel: the object's own box.
  BoxRig rig({Point(100, 100), Point(200, 160)});
  rig.box.Reset();
  ExpectNear(rig.box.mHandles[0], 100, 100, "h0");
  ExpectNear(rig.box.mHandles[3], 200, 160, "h3");

  // A centre at (150.5, 130.5) is turned about (150, 130): the box grows by
  // the distance between the two, sqrt(0.5), on every side.
  rig.path.mPoints = {Point(100, 100), Point(201, 161)};
  rig.box.Reset();
  const float m = std::sqrt(0.5f);
  ExpectNear(rig.box.mHandles[0], 150.5f - 50.5f - m, 130.5f - 30.5f - m, "h0 grown");
  ExpectNear(rig.box.mHandles[3], 150.5f + 50.5f + m, 130.5f + 30.5f + m, "h3 grown");

  // A quarter turn: the same rectangle, its handles named in the turned frame.
  rig.path.mPoints = {Point(400, 450), Point(600, 550)};
  rig.box.mAngle = kPi / 2;
  rig.box.Reset();
  ExpectNear(rig.box.mHandles[0], 600, 450, "h0 turned");
  ExpectNear(rig.box.mHandles[3], 400, 550, "h3 turned");
  ExpectNear(rig.box.mHandles[5], 600, 500, "h5 turned");
  ExpectNear(rig.box.mHandles[4], 500, 500, "h4 turned");
}

TEST(BoundingBoxEditorHitTest, HandlesRingAndInside)
{
  // Box (100,100)-(200,160), centre (150,130); hit radius 4, ring 45.8 to
  // 53.9 px from the centre.
  struct Case
  {
    float x, y;
    int hit;
    int hitWithoutRing;
  } const cases[] = {
    {100, 100, 0, 0},
    {103, 102, 0, 0},        // 3^2 + 2^2 < 16
    {198, 158, 3, 3},
    {150, 130, 4, 4},        // the centre handle
    {120, 140, 4, 4},        // inside, away from handles and ring
    {195.8f, 130, 4, 4},     // 45.8 px: just inside the ring's band
    {195.9f, 130, 9, 4},
    {150, 183.8f, 9, -1},
    {150, 183.9f, -1, -1},   // 53.9 px: past the band
    {104, 100, -1, -1},      // 4 px from handle 0, on the top edge
    {250, 250, -1, -1},
  };
  BoxRig rig({Point(100, 100), Point(200, 160)});
  for (Case const& c : cases) {
    rig.mouse.pos = Coord2d<float>(c.x, c.y);
    rig.box.mNoRotationRing = false;
    EXPECT_EQ(rig.box.HitTest(4), c.hit) << c.x << ", " << c.y;
    rig.box.mNoRotationRing = true;
    EXPECT_EQ(rig.box.HitTest(4), c.hitWithoutRing) << c.x << ", " << c.y << " without ring";
  }

  // Screen pixels: at scale 2 with offset (10, 20), handle 0 shows at (220, 240).
  rig.viewport.SetScaleAndOffset(2.0f, Coord2d<float>(10, 20));
  rig.mouse.pos = Coord2d<float>(221, 241);
  EXPECT_EQ(rig.box.HitTest(4), 0);
  rig.mouse.pos = Coord2d<float>(104, 104);
  EXPECT_EQ(rig.box.HitTest(4), -1) << "the canvas position of handle 0 is off the box on screen";
}

TEST(BoundingBoxEditorHitTest, InsideTheTurnedQuadrilateral)
{
  // A square turned an eighth: the box is the diamond (50,-50) (150,50)
  // (50,150) (-50,50).
  BoxRig rig({Point(0, 0), Point(100, 0), Point(100, 100), Point(0, 100)});
  rig.box.mAngle = kPi / 4;
  rig.box.Reset();
  ExpectNear(rig.box.mHandles[0], 50, -50, "h0");
  rig.mouse.pos = Coord2d<float>(50, -10);
  EXPECT_EQ(rig.box.HitTest(4), 4) << "inside the diamond, outside the square";
  rig.mouse.pos = Coord2d<float>(120, -10);
  EXPECT_EQ(rig.box.HitTest(4), -1) << "inside the upright box of the diamond only";
}

TEST(BoundingBoxEditorDrag, PressAloneStartsNothing)
{
  BoxRig rig({Point(400, 450), Point(600, 550)});
  rig.Hover(600, 500);
  EXPECT_EQ(rig.box.mActiveHandle, 6);
  EXPECT_FALSE(rig.box.mDragging);
  rig.Press();
  rig.mouse.moved = false;  // a move event without motion
  rig.box.MouseMove(4);
  EXPECT_FALSE(rig.box.mDragging);
  ExpectNear(rig.box.mHandles[6], 600, 500, "not dragged");
  rig.Drag(650, 500);
  EXPECT_TRUE(rig.box.mDragging);
  EXPECT_EQ(rig.box.mActiveHandle, 6);
}

TEST(BoundingBoxEditorDrag, MoveSnapsStickilyToTheCanvasEdge)
{
  // Canvas 400 x 300 with a 20 px safe boundary; at scale 1 the band is
  // 5 px. The left edge goes 10 -> 7 -> 4, snaps to 0 (4 lies within the
  // band), is held while the carried motion stays in the band, then is let
  // go with all of it: -9.
  BoxRig rig({Point(10, 100), Point(50, 140)}, 400, 300, 20);
  rig.Hover(30, 120);
  ASSERT_EQ(rig.box.mActiveHandle, 4);
  rig.Press();
  const float lefts[] = {7, 4, 0, 0, -9};
  float x = 30;
  for (float left : lefts) {
    x -= 3;
    rig.Drag(x, 120);
    EXPECT_FLOAT_EQ(rig.box.mHandles[0].x, left) << "pointer at " << x;
    EXPECT_FLOAT_EQ(rig.path.mPoints[0].x, left) << "the stroke moves with the box";
    EXPECT_FLOAT_EQ(rig.box.mHandles[0].y, 100.0f);
  }
  EXPECT_FLOAT_EQ(rig.box.mSnapCarry.x, 0.0f);
}

TEST(BoundingBoxEditorDrag, SnapsToTheSafeBoundaryAndTheFarEdge)
{
  BoxRig rig({Point(100, 100), Point(150, 150)}, 400, 300, 20);
  struct Case
  {
    Coord2d<float> boxMin, boxMax, d, result;
  } const cases[] = {
    {{23, 100}, {60, 140}, {-1, 0}, {-3, 0}},    // the left edge onto the boundary line at 20
    {{100, 100}, {396, 140}, {1, 0}, {3, 0}},    // the right edge onto 399
    {{100, 100}, {200, 283}, {0, 2}, {0, -4}},   // the bottom onto 300 - 20 - 1 = 279
    {{100, 100}, {200, 200}, {2, 2}, {2, 2}},    // nowhere near a line
  };
  for (Case const& c : cases) {
    rig.box.mSnapCarry = Coord2d<float>();
    const Coord2d<float> r = rig.box.SnapDelta(c.boxMin, c.boxMax, c.d);
    EXPECT_FLOAT_EQ(r.x, c.result.x);
    EXPECT_FLOAT_EQ(r.y, c.result.y);
  }
  // The band is 5 screen pixels: 2.5 canvas pixels at scale 2.
  rig.viewport.SetScaleAndOffset(2.0f, Coord2d<float>());
  rig.box.mSnapCarry = Coord2d<float>();
  const Coord2d<float> r = rig.box.SnapDelta(Coord2d<float>(23, 100), Coord2d<float>(60, 140), Coord2d<float>(-1, 0));
  EXPECT_FLOAT_EQ(r.x, -1.0f);
}

TEST(BoundingBoxEditorDrag, CornerRotatesAndScalesAboutTheCentre)
{
  // Handle 3 from (550,550) to (500,600) about (500,500): a turn by
  // -pi/2 - (-3 pi/4) = pi/4 and a scale by 100 / 70.71.
  BoxRig rig({Point(450, 450), Point(550, 550)});
  rig.Hover(550, 550);
  ASSERT_EQ(rig.box.mActiveHandle, 3);
  rig.Press();
  rig.Drag(500, 600);
  ExpectNear(rig.box.mHandles[3], 500, 600, "handle 3 follows the pointer");
  ExpectNear(rig.box.mHandles[0], 500, 400, "handle 0");
  ExpectNear(rig.box.mHandles[4], 500, 500, "the centre stays");
  EXPECT_NEAR(rig.path.mPoints[1].x, 500.0f, 1e-3f);
  EXPECT_NEAR(rig.path.mPoints[1].y, 600.0f, 1e-3f);
  EXPECT_NEAR(rig.path.mPoints[0].x, 500.0f, 1e-3f);
  EXPECT_NEAR(rig.path.mPoints[0].y, 400.0f, 1e-3f);
  EXPECT_NEAR(rig.box.mAngle, kPi / 4, 1e-5f);
  EXPECT_NEAR(rig.box.mScaleX, std::sqrt(2.0f), 1e-4f);
  EXPECT_NEAR(rig.box.mScaleY, std::sqrt(2.0f), 1e-4f);
  EXPECT_NEAR(rig.box.mScale, 2.0f, 1e-4f);
  EXPECT_EQ(rig.box.mMirrorSign, 1);
}

TEST(BoundingBoxEditorDrag, EdgeAcrossItsLineMirrors)
{
  struct Case
  {
    char const* what;
    bool aboutCentre;
    bool modifier;
    float toX;
    float h6x, h8x, pointX;  // after the drag; the point started at x = 550
    int mirror;
    float scaleX;
  } const cases[] = {
    // About the centre line x = 500: 50 px before, 25 px after, other side.
    {"across the centre", true, false, 475, 475, 525, 475, -1, 0.5f},
    // From the left edge x = 450: 100 px before, 200 after.
    {"from the opposite edge", false, false, 650, 650, 450, 650, 1, 2.0f},
    // The modifier scales about the centre however the box is set.
    {"modifier", false, true, 600, 600, 400, 600, 1, 2.0f},
  };
  for (Case const& c : cases) {
    BoxRig rig({Point(450, 450), Point(550, 550)});
    rig.box.mScaleAboutCentre = c.aboutCentre;
    rig.box.mModifier = c.modifier;
    rig.Hover(550, 500);
    ASSERT_EQ(rig.box.mActiveHandle, 6);
    rig.Press();
    rig.Drag(c.toX, 500);
    EXPECT_NEAR(rig.box.mHandles[6].x, c.h6x, 1e-3f) << c.what;
    EXPECT_NEAR(rig.box.mHandles[8].x, c.h8x, 1e-3f) << c.what;
    EXPECT_NEAR(rig.path.mPoints[1].x, c.pointX, 1e-3f) << c.what;
    EXPECT_NEAR(rig.path.mPoints[1].y, 550.0f, 1e-3f) << c.what << ": the other axis stays";
    EXPECT_EQ(rig.box.mMirrorSign, c.mirror) << c.what;
    EXPECT_NEAR(rig.box.mScaleX, c.scaleX, 1e-4f) << c.what;
    EXPECT_NEAR(rig.box.mScaleY, 1.0f, 1e-6f) << c.what;
  }
}

TEST(BoundingBoxEditorDrag, CornersThatOnlyScaleMirrorWhenCrossingThePivot)
{
  // A placed picture's settings: scale about the opposite corner, no turn.
  BoxRig rig({Point(450, 450), Point(550, 550)});
  rig.box.mCornersScaleOnly = true;
  rig.box.mScaleAboutCentre = false;
  rig.box.mNoRotationRing = true;
  rig.Hover(550, 550);
  EXPECT_EQ(rig.box.GetCursorType(), 15) << "the frame's cursor choice while hovering corner 3";
  rig.Press();
  rig.Drag(650, 650);
  ExpectNear(rig.box.mHandles[3], 650, 650, "doubled about handle 0");
  ExpectNear(rig.box.mHandles[0], 450, 450, "the pivot stays");
  EXPECT_EQ(rig.box.mAngle, 0.0f);
  // Across x = 450: dA = 282.84, dB = |(450,450) - (350,650)| = 223.61.
  rig.Drag(350, 650);
  const float divisor = -282.8427f / 223.6068f;
  ExpectNear(rig.box.mHandles[3], 450 + 200 / divisor, 450 + 200 / divisor, "mirrored", 1e-2f);
  EXPECT_LT(rig.path.mPoints[1].x, 450.0f);
  EXPECT_EQ(rig.box.GetCursorType(), 15) << "kept while dragging";
}

TEST(BoundingBoxEditorDrag, RingTurnsOnlyTheFrame)
{
  BoxRig rig({Point(400, 450), Point(600, 550)});
  const float r = 50.0f / std::sqrt(2.0f);
  rig.Hover(500 + r, 500 + r);
  ASSERT_EQ(rig.box.mActiveHandle, 9);
  rig.Press();
  rig.Drag(500 - r, 500 + r);
  EXPECT_NEAR(rig.box.mAngle, kPi / 2, 1e-4f);
  EXPECT_FALSE(rig.box.mDragging) << "the object did not change";
  EXPECT_EQ(rig.path.mPoints[0].x, 400.0f);
  EXPECT_EQ(rig.path.mPoints[1].y, 550.0f);
  ExpectNear(rig.box.mHandles[0], 600, 450, "refitted in the turned frame");
  ExpectNear(rig.box.mHandles[3], 400, 550, "refitted in the turned frame");
  EXPECT_NEAR(rig.box.mScale, 1.0f, 1e-5f);
}

TEST(BoundingBoxEditorDrag, FlatBoxesKeepNumbers)
{
  // A straight horizontal stroke: the box has no height. Its right corner
  // (handles 1, 3 and 6 coincide; 1 is found first) scales the width only.
  BoxRig rig({Point(400, 500), Point(600, 500)});
  rig.Hover(600, 500);
  ASSERT_EQ(rig.box.mActiveHandle, 1);
  rig.Press();
  rig.Drag(650, 500);
  EXPECT_NEAR(rig.path.mPoints[1].x, 650.0f, 1e-3f);
  EXPECT_NEAR(rig.box.mScaleX, 1.5f, 1e-5f);
  EXPECT_EQ(rig.box.mScaleY, 1.0f) << "no height to measure a factor by";
  EXPECT_NEAR(rig.box.mScale, 1.5f, 1e-5f);

  // An edge whose reference line has no length (handles 5 and 7 coincide):
  // the distances are no number and scale nothing.
  BoxRig flat({Point(400, 500), Point(600, 500)});
  flat.Hover(700, 700);
  flat.box.mActiveHandle = 6;
  flat.Press();
  flat.Drag(720, 700);
  for (EditorPoint const& p : flat.path.mPoints) {
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    EXPECT_EQ(p.y, 500.0f);
  }
  EXPECT_TRUE(std::isfinite(flat.box.mScale));
}

TEST(BoundingBoxEditorDrag, AnAngleThatIsNoNumberNeverReachesThePainting)
{
  BoxRig rig({Point(400, 450), Point(600, 550)});
  for (Coord2d<float>& h : rig.box.mHandles)
    h = Coord2d<float>(NAN, NAN);
  rig.Hover(10, 10);
  rig.box.mActiveHandle = 0;
  rig.Press();
  rig.Drag(20, 30);
  EXPECT_TRUE(std::isfinite(rig.box.mAngle));
  QImage image = Transparent(100, 100);
  QPainter painter(&image);
  rig.box.Paint(painter);  // whole pixels of positions that are no number
}

TEST(BoundingBoxEditorCursor, KindsByHandleAndFrame)
{
  BoxRig rig({Point(400, 450), Point(600, 550)});
  struct Case
  {
    int handle;
    int kind;
    int scaleOnlyKind;
  } const cases[] = {{-1, 2, 2}, {0, 12, 15}, {1, 12, 16}, {2, 12, 16}, {3, 12, 15}, {4, 11, 11},
                     {5, 13, 13}, {7, 13, 13}, {6, 14, 14}, {8, 14, 14}, {9, 12, 12}};
  for (Case const& c : cases) {
    rig.box.mActiveHandle = c.handle;
    rig.box.mCornersScaleOnly = false;
    EXPECT_EQ(rig.box.GetCursorType(), c.kind) << c.handle;
    rig.box.mCornersScaleOnly = true;
    EXPECT_EQ(rig.box.GetCursorType(), c.scaleOnlyKind) << c.handle;
  }
  rig.box.mCornersScaleOnly = false;

  // Turned a quarter, handle 5 lies at the side: horizontal; 6 at the bottom.
  rig.box.mAngle = kPi / 2;
  rig.box.Reset();
  rig.box.mActiveHandle = 5;
  EXPECT_EQ(rig.box.GetCursorType(), 14);
  rig.box.mActiveHandle = 6;
  EXPECT_EQ(rig.box.GetCursorType(), 13);

  // While the button is held the hover's class stays.
  rig.mouse.button_pressed = 1;
  rig.box.mActiveHandle = 4;
  EXPECT_EQ(rig.box.GetCursorType(), 13);
  rig.mouse.button_pressed = 0;
  EXPECT_EQ(rig.box.GetCursorType(), 11);
}

TEST(BoundingBoxEditorPaint, OutlineRingAndHandlesAtTheirPixels)
{
  // Box (100,100)-(200,160), centre (150,130), painted without smoothing so
  // that every pixel is exact.
  BoxRig rig({Point(100, 100), Point(200, 160)});
  QImage image = Transparent(300, 250);
  {
    QPainter painter(&image);
    painter.setPen(QPen(QColor(0, 0, 255), 1));
    rig.box.Paint(painter);
  }
  struct Probe
  {
    int x, y;
    std::vector<int> rgba;
    char const* what;
  } const probes[] = {
    {125, 100, {0, 0, 255, 255}, "top edge"},
    {202, 115, {0, 0, 255, 255}, "right edge, 2 px out"},
    {201, 115, {0, 0, 0, 0}, "inside the right edge"},
    {125, 162, {0, 0, 255, 255}, "bottom edge, 2 px down"},
    {97, 97, {40, 40, 40, 255}, "handle 0 marker's edge at (97, 97)"},
    {100, 100, {255, 210, 0, 255}, "handle 0 marker's fill"},
    {204, 134, {40, 40, 40, 255}, "handle 6 marker's far corner"},
    {146, 126, {40, 40, 40, 255}, "centre marker's corner (146, 126)"},
    {150, 130, {255, 210, 0, 255}, "centre marker's dot"},
    {148, 128, {0, 0, 0, 0}, "centre marker is hollow"},
    {150, 180, {0, 0, 255, 255}, "ring step 0, 50 px below the centre"},
    {184, 166, {0, 0, 255, 255}, "ring step 5: (trunc(sin 0.75 * 50), trunc(cos 0.75 * 50))"},
    {147, 78, {40, 40, 40, 255}, "ring grip marker's corner: (150 - 4 + 0 + 1, 130 - 4 - 49 + 1)"},
    {150, 81, {255, 210, 0, 255}, "ring grip marker's fill"},
  };
  for (Probe const& p : probes)
    EXPECT_EQ(Rgba(image, p.x, p.y), p.rgba) << p.what;

  QImage noRing = Transparent(300, 250);
  rig.box.mNoRotationRing = true;
  {
    QPainter painter(&noRing);
    painter.setPen(QPen(QColor(0, 0, 255), 1));
    rig.box.Paint(painter);
  }
  EXPECT_EQ(Rgba(noRing, 150, 180), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(Rgba(noRing, 150, 81), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(Rgba(noRing, 100, 100), (std::vector<int>{255, 210, 0, 255}));
}

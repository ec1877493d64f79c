/*
 * Checks, pixel by pixel, what the editor's Paint draws in each editing mode. Each test fills an
 * EditorRig with points, picks a mode with SetMod, renders through PaintEditor into a fresh
 * transparent image and compares probed RGBA values with the colour constants below.
 * ExpectGreyLine accepts the antialiased grey of curves and circles without pinning their exact
 * coverage. Viewport scale and offset, the press-off flag and the attached box editors all change
 * what lands where.
 */
#include <vector>

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "editor.h"
#include "editors_test_support.h"

using editors_test::EditorRig;
using editors_test::Point;
using editors_test::Rgba;
using editors_test::Transparent;

namespace {

// A new transparent image per call means every probed pixel comes from this one Paint; the default
// 300 x 250 holds the strokes most tests use.
QImage PaintEditor(EditorRig& rig, int width = 300, int height = 250)
{
  QImage image = Transparent(width, height);
  QPainter painter(&image);
  rig.editor->Paint(painter);
  return image;
}

// A pixel of the overlay's grey lines: neutral, near 128, partly covered.
void ExpectGreyLine(QImage const& image, int x, int y, char const* what)
{
  // The channels come back as red, green, blue, alpha; requiring equal channels near 128 with some
  // alpha tolerates antialiasing.
  const std::vector<int> c = Rgba(image, x, y);
  EXPECT_GT(c[3], 60) << what;
  EXPECT_EQ(c[0], c[1]) << what;
  EXPECT_EQ(c[1], c[2]) << what;
  EXPECT_NEAR(c[0], 128, 3) << what;
}

// Clear means untouched; the key fill marks key points and box handles, and the edge is the
// markers' dark outline.
const std::vector<int> kClear{0, 0, 0, 0};
const std::vector<int> kKeyFill{255, 210, 0, 255};
const std::vector<int> kEdge{40, 40, 40, 255};

}  // namespace

TEST(EditorPaint, MarkersAndCurveOfThePointModes)
{
  // Markers are 8 x 8 at (trunc(x - 4) + 1, trunc(y - 4) + 1): the point's
  // own pixel is inside the fill.
  EditorRig rig;
  // A third argument of true makes a key point, filled kKeyFill; the plain middle point is filled
  // white.
  rig.SetPoints({Point(50, 50, true), Point(150, 50), Point(250, 50, true)});
  rig.editor->SetMod(EditorMods::EDIT);
  QImage image = PaintEditor(rig);
  EXPECT_EQ(Rgba(image, 50, 50), kKeyFill) << "key point";
  // trunc(50 - 4) + 1 = 47, so this marker's outline runs from 47 to 47 + 7 = 54.
  EXPECT_EQ(Rgba(image, 47, 47), kEdge) << "its marker's corner";
  EXPECT_EQ(Rgba(image, 54, 54), kEdge) << "its marker's far corner";
  EXPECT_EQ(Rgba(image, 150, 50), (std::vector<int>{255, 255, 255, 255})) << "other point";
  ExpectGreyLine(image, 100, 50, "the curve between the markers");
  // Ten pixels under the curve and past the markers' bottom edge at 54, nothing is drawn.
  EXPECT_EQ(Rgba(image, 100, 60), kClear);

  // In the add-and-remove mode the markers say "delete".
  rig.editor->SetMod(EditorMods::ADD_REMOVE_POINT);
  image = PaintEditor(rig);
  // Key points get the strong red, other points the pale one.
  EXPECT_EQ(Rgba(image, 50, 50), (std::vector<int>{230, 40, 40, 255}));
  EXPECT_EQ(Rgba(image, 150, 50), (std::vector<int>{255, 170, 170, 255}));

  // The view scale and offset place them: (50 + 10) * 2 = 120.
  rig.viewport.SetScaleAndOffset(2.0f, Coord2d<float>(10, 10));
  rig.editor->SetMod(EditorMods::EDIT);
  // The point at x 250 lands at (250 + 10) * 2 = 520, hence the wider image; the marker corner is
  // trunc(120 - 4) + 1 = 117.
  image = PaintEditor(rig, 600, 300);
  EXPECT_EQ(Rgba(image, 120, 120), kKeyFill);
  EXPECT_EQ(Rgba(image, 117, 117), kEdge);
  // The unscaled position is now empty.
  EXPECT_EQ(Rgba(image, 50, 50), kClear);
}

TEST(EditorPaint, APressOffTheStrokeHidesIt)
{
  EditorRig rig;
  rig.SetPoints({Point(50, 50, true), Point(150, 50), Point(250, 50, true)});
  rig.editor->SetMod(EditorMods::EDIT);
  // The flag hides both the curve and the markers.
  rig.editor->mPressOffStroke = true;
  QImage image = PaintEditor(rig);
  EXPECT_EQ(Rgba(image, 50, 50), kClear);
  EXPECT_EQ(Rgba(image, 100, 50), kClear);

  // One point: no curve and no markers either.
  rig.editor->mPressOffStroke = false;
  // A stroke of one point draws nothing even with the flag cleared.
  rig.SetPoints({Point(50, 50, true)});
  image = PaintEditor(rig);
  EXPECT_EQ(Rgba(image, 50, 50), kClear);
}

TEST(EditorPaint, SoftSelectionCircleAroundThePointer)
{
  // The circle fills the 50 x 50 square at (round(x - 25), round(y - 25)).
  EditorRig rig;
  rig.SetPoints({Point(20, 220, true), Point(60, 220, true)});
  rig.editor->SetMod(EditorMods::SOFT_SELECTION);
  // round(150.4 - 25) = 125 and round(100.4 - 25) = 75, so the square spans x 125..175 and y
  // 75..125; its outline passes (175,100) and (150,125).
  rig.Hover(150.4f, 100.4f);
  QImage image = PaintEditor(rig);
  ExpectGreyLine(image, 175, 100, "right of the circle");
  ExpectGreyLine(image, 150, 125, "bottom of the circle");
  // Only the outline is drawn: the centre and a point 18 px right stay clear.
  EXPECT_EQ(Rgba(image, 150, 100), kClear) << "its centre";
  EXPECT_EQ(Rgba(image, 168, 100), kClear) << "inside";
}

TEST(EditorPaint, StrokeBoxInTheTransformMode)
{
  // Box of the stroke (50,140)-(250,160), centre (150,150); its handles are
  // drawn, the points' markers are not.
  EditorRig rig;
  rig.SetPoints({Point(50, 140, true), Point(120, 160), Point(250, 140, true)});
  // The path and the layer's stroke and start-state box editors are attached before the
  // box-drawing modes.
  rig.editor->SetPath(rig.Path(), rig.pLayer->GetStrokeBoxEditor(), rig.pLayer->GetStartStateBoxEditor());
  rig.editor->SetMod(EditorMods::SCALE_ROTATE);
  QImage image = PaintEditor(rig);
  EXPECT_EQ(Rgba(image, 50, 140), kKeyFill) << "handle 0";
  EXPECT_EQ(Rgba(image, 250, 160), kKeyFill) << "handle 3";
  EXPECT_EQ(Rgba(image, 150, 150), kKeyFill) << "the centre marker's dot";
  EXPECT_EQ(Rgba(image, 146, 146), kEdge) << "the centre marker's corner";
  // The grip sits 49 px above the centre at y 150: 150 - 49 = 101.
  EXPECT_EQ(Rgba(image, 150, 101), kKeyFill) << "the ring's grip marker, 49 px above";
  EXPECT_NE(Rgba(image, 120, 160), (std::vector<int>{255, 255, 255, 255})) << "no point marker";
  // The ring pixel 50 px below the centre has red equal to green and little blue.
  const std::vector<int> ring = Rgba(image, 150, 200);  // ring step 0
  EXPECT_GT(ring[3], 0);
  EXPECT_GT(ring[0], 150);
  EXPECT_EQ(ring[0], ring[1]) << "handle yellow";
  EXPECT_LT(ring[2], 40);
}

TEST(EditorPaint, ChainAndItsBoxInTheStartMode)
{
  EditorRig rig;
  rig.SetPoints({Point(50, 50, true), Point(250, 50, true)});
  StringVec& chain = *rig.Path()->mFirstFrameStrings;
  // A V: its box (20,200)-(180,240) does not cover the probed stretch.
  chain.mCount = 3;
  const float xs[3] = {20, 100, 180};
  const float ys[3] = {200, 240, 200};
  for (int i = 0; i < 3; ++i) {
    chain.mX[i] = xs[i];
    chain.mY[i] = ys[i];
  }
  rig.editor->SetPath(rig.Path(), rig.pLayer->GetStrokeBoxEditor(), rig.pLayer->GetStartStateBoxEditor());
  rig.editor->SetMod(EditorMods::DRAW_START);
  QImage image = PaintEditor(rig);
  // (60,220) is halfway along the V's left arm, where the chain is drawn in red.
  const std::vector<int> red = Rgba(image, 60, 220);
  EXPECT_GT(red[3], 60);
  EXPECT_NEAR(red[0], 200, 3);
  EXPECT_EQ(red[1], 0);
  EXPECT_EQ(red[2], 0);
  EXPECT_EQ(Rgba(image, 20, 200), kKeyFill) << "the chain box's handle 0";
  EXPECT_EQ(Rgba(image, 50, 50), kClear) << "no stroke markers";
  EXPECT_EQ(Rgba(image, 150, 50), kClear) << "no stroke curve";
}

TEST(EditorPaint, ALongCurveHasNoGapsWhereItsRunsMeet)
{
  // 9 points 50 px apart: 81 samples 5 px apart, drawn in runs of 64
  // segments that meet at x = 330, between two points' markers.
  EditorRig rig;
  std::vector<EditorPoint> points;
  // Points sit at x 10, 60, ..., 410 with key points at both ends.
  for (int i = 0; i < 9; ++i)
    points.push_back(Point(10.0f + 50.0f * static_cast<float>(i), 50, i == 0 || i == 8));
  rig.SetPoints(points);
  rig.editor->SetMod(EditorMods::EDIT);
  QImage image = PaintEditor(rig, 450, 100);
  // Runs of 64 segments of 5 px cover 320 px, so the first run ends at 10 + 320 = 330, between the
  // markers at 307..314 and 357..364.
  for (int x : {320, 326, 327, 328, 330, 333})
    ExpectGreyLine(image, x, 50, "along the curve");
  // Three pixels below, the line is already clear.
  EXPECT_EQ(Rgba(image, 328, 53), kClear);
}

#include <vector>

#include <gtest/gtest.h>

#include "view_rig.h"

namespace
{
const float kSteps[12] = {8.0f, 4.0f, 2.0f, 1.5f, 1.0f, 0.7f, 0.5f, 0.35f, 0.25f, 0.15f, 0.1f, 0.05f};
constexpr float kTolerance = 1e-3f;

void ExpectOffset(Viewport const& v, float x, float y)
{
  EXPECT_NEAR(v.GetOffset().x, x, kTolerance);
  EXPECT_NEAR(v.GetOffset().y, y, kTolerance);
}

// Counts scale listener calls and keeps the last scale.
struct ScaleSpy
{
  int calls = 0;
  float last = -1.0f;
  void Attach(Viewport& v)
  {
    v.AddScaleChangedCallback([this](float s) {
      ++calls;
      last = s;
    }, false);
  }
};
} // namespace

TEST(ViewportSteps, TwelveStepsLargestFirst)
{
  ViewRig rig(100, 100, 0, 200, 200);
  ASSERT_EQ(rig.v().GetScaleVector().size(), 12u);
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(rig.v().GetScaleVector()[static_cast<size_t>(i)], kSteps[i]) << i;
}

TEST(ViewportSteps, FindScaleVectorPos)
{
  Viewport v;
  struct Case
  {
    float x;
    int index;
  } const cases[] = {{100.0f, 0}, {5.0f, 0}, {4.0f, 1},  {3.0f, 1},  {1.2f, 3},   {1.0f, 4},   {0.9f, 4},
                     {0.12f, 9},  {0.1f, 10}, {0.06f, 11}, {0.01f, 11}, {2.0f, 2},  {8.0f, 0},   {0.05f, 11}};
  for (Case const& c : cases)
    EXPECT_EQ(v.FindScaleVectorPos(c.x), c.index) << c.x;
}

TEST(ViewportSteps, ViewSizeFromScreen)
{
  struct Case
  {
    int screen;
    int maxTexture;
    int view;
  } const cases[] = {{800, 8192, 1024},  {1024, 8192, 1280}, {1440, 8192, 1536}, {2560, 8192, 2816},
                     {2880, 8192, 3072}, {5000, 4096, 4096}, {600, 512, 512},    {3000, 0, 3072}};
  for (Case const& c : cases)
    EXPECT_EQ(Viewport::ViewSizeFor(c.screen, c.maxTexture), c.view) << c.screen << " " << c.maxTexture;
}

TEST(ViewportConstruction, SizesScaleAndFirstOffset)
{
  // Screen 1440 x 900: view image 1536 x 1024. The widget is narrower, so it
  // is taken as it is.
  ViewRig rig(940, 740, 70, 1000, 700, 1440, 900);
  Viewport& v = rig.v();
  EXPECT_EQ(v.GetViewWidth(), 1536);
  EXPECT_EQ(v.GetViewHeight(), 1024);
  ASSERT_NE(v.GetViewImage(), nullptr);
  EXPECT_EQ(v.GetViewImage()->GetWidth(), 1536);
  EXPECT_EQ(v.GetWidgetWidth(), 1000);
  EXPECT_EQ(v.GetWidgetHeight(), 700);
  EXPECT_EQ(v.GetScale(), 1.0f);
  EXPECT_EQ(v.GetScaleInv(), 1.0f);
  EXPECT_EQ(v.GetScaleVectorPos(), 4);
  // Everything starts at zero and the first scale zooms from step 0 (8) about
  // the widget centre: 500 / 1 - (500 / 8 - 0) and 350 - 350 / 8.
  ExpectOffset(v, 437.5f, 306.25f);
  EXPECT_EQ(v.GetCanvas(), &rig.canvas);
  EXPECT_EQ(v.GetCanvasSize(), Coord2d<int>(940, 740));
  EXPECT_EQ(v.GetSafeBoundary(), 70);

  // A widget larger than the view image is limited to it.
  ViewRig wide(940, 740, 70, 2000, 1200, 800, 600);
  EXPECT_EQ(wide.v().GetViewWidth(), 1024);
  EXPECT_EQ(wide.v().GetWidgetWidth(), 1024);
  EXPECT_EQ(wide.v().GetWidgetHeight(), 1024);
}

TEST(ViewportFit, Table)
{
  struct Case
  {
    int cw, ch, b, W, H;
    float scale;
    int index;
    float offX, offY;
  } const cases[] = {
    {940, 740, 70, 1000, 700, 1.0f, 4, 30.0f, -20.0f},
    {940, 740, 70, 900, 600, 0.7f, 5, 172.857f, 58.571f},
    // Never enlarged beyond 1.0; a small canvas is centred.
    {100, 100, 0, 1000, 700, 1.0f, 4, 450.0f, 300.0f},
    // Only the part inside the safe boundary has to fit; the border may stick out.
    {1100, 800, 100, 1000, 700, 1.0f, 4, -50.0f, -50.0f},
    // Both sides strictly inside: 800 is not inside 800.
    {800, 600, 0, 800, 700, 0.7f, 5, 171.4286f, 200.0f},
    // Too wide for every step: the smallest step, centred.
    {30000, 10, 0, 1000, 700, 0.05f, 11, -5000.0f, 6995.0f},
  };
  for (Case const& c : cases) {
    ViewRig rig(c.cw, c.ch, c.b, c.W, c.H);
    rig.Fit();
    Viewport& v = rig.v();
    EXPECT_EQ(v.GetScale(), c.scale) << c.cw << "x" << c.ch << " in " << c.W << "x" << c.H;
    EXPECT_EQ(v.GetScaleInv(), 1.0f / c.scale);
    EXPECT_EQ(v.GetScaleVectorPos(), c.index);
    ExpectOffset(v, c.offX, c.offY);
  }
}

TEST(ViewportFit, AlwaysTellsTheScaleListeners)
{
  auto rig = DefaultArtwork(1000, 700);
  ScaleSpy spy;
  spy.Attach(rig->v());
  rig->Fit();
  rig->Fit();
  EXPECT_EQ(spy.calls, 2);
  EXPECT_EQ(spy.last, 1.0f);
}

// From the fitted 1.0 view (offset (30, -20)) of the default artwork in a
// 1000 x 700 widget, each step: the canvas point under the widget centre stays
// put, until the canvas is small enough (2.5 times inside the widget) to be
// centred; then the pan limits apply.
TEST(ViewportZoom, EveryStepFromTheFittedView)
{
  struct Case
  {
    int index;
    float offX, offY;
  } const cases[] = {{0, -407.5f, -326.25f},     {1, -345.0f, -282.5f},  {2, -220.0f, -195.0f},
                     {3, -136.6667f, -136.6667f}, {4, 30.0f, -20.0f},     {5, 244.2857f, 130.0f},
                     {6, 530.0f, 330.0f},         {7, 958.5714f, 630.0f}, {8, 1530.0f, 1030.0f},
                     {9, 2863.3333f, 1963.3333f}, {10, 4530.0f, 3130.0f}, {11, 9530.0f, 6630.0f}};
  for (Case const& c : cases) {
    auto rig = DefaultArtwork(1000, 700);
    rig->Fit();
    ScaleSpy spy;
    spy.Attach(rig->v());
    rig->v().SetScaleVectorPos(c.index);
    rig->v().Update();
    EXPECT_EQ(rig->v().GetScale(), kSteps[c.index]) << c.index;
    EXPECT_EQ(rig->v().GetScaleVectorPos(), c.index);
    ExpectOffset(rig->v(), c.offX, c.offY);
    // Selecting the current step tells nobody.
    EXPECT_EQ(spy.calls, c.index == 4 ? 0 : 1) << c.index;
  }
}

TEST(ViewportZoom, ZoomInAndOutMoveOneStep)
{
  auto rig = DefaultArtwork(1000, 700);
  rig->Fit();
  ScaleSpy spy;
  spy.Attach(rig->v());
  rig->v().ZoomIn();
  EXPECT_EQ(rig->v().GetScale(), 1.0f) << "posted, not applied yet";
  rig->v().Update();
  EXPECT_EQ(rig->v().GetScale(), 1.5f);
  ExpectOffset(rig->v(), -136.667f, -136.667f);
  EXPECT_EQ(spy.calls, 1);
  EXPECT_EQ(spy.last, 1.5f);
  rig->v().ZoomOut();
  rig->v().Update();
  EXPECT_EQ(rig->v().GetScale(), 1.0f);
  ExpectOffset(rig->v(), 30.0f, -20.0f);
  rig->v().Zoom100();
  rig->v().Update();
  EXPECT_EQ(spy.calls, 2) << "Zoom100 at 1.0 changes nothing";
}

TEST(ViewportZoom, EndsOfTheStepListChangeNothing)
{
  auto rig = DefaultArtwork(1000, 700);
  rig->Fit();
  Viewport& v = rig->v();
  v.SetScaleVectorPos(0);
  v.Update();
  const Coord2d<float> atLargest = v.GetOffset();
  ScaleSpy spy;
  spy.Attach(v);
  v.ZoomIn();
  v.Update();
  EXPECT_EQ(v.GetScaleVectorPos(), 0);
  EXPECT_EQ(v.GetOffset(), atLargest);
  v.SetScaleVectorPos(0);
  v.Update();
  EXPECT_EQ(spy.calls, 0);

  v.SetScaleVectorPos(11);
  v.Update();
  EXPECT_EQ(spy.calls, 1);
  v.ZoomOut();
  v.Update();
  EXPECT_EQ(v.GetScaleVectorPos(), 11);
  EXPECT_EQ(spy.calls, 1);
  // Indices out of range are clamped.
  v.SetScaleVectorPos(-5);
  v.Update();
  EXPECT_EQ(v.GetScaleVectorPos(), 0);
}

TEST(ViewportZoom, WheelNotchesInOneTickAddUp)
{
  auto rig = DefaultArtwork(1000, 700);
  rig->Fit();
  ScaleSpy spy;
  spy.Attach(rig->v());
  rig->v().ZoomBySteps(-1);
  rig->v().ZoomBySteps(-1);
  rig->v().Update();
  EXPECT_EQ(rig->v().GetScaleVectorPos(), 2);
  EXPECT_EQ(spy.calls, 1);
  EXPECT_EQ(spy.last, 2.0f);
  // Far past the end: clamped, and nothing is left over for later.
  rig->v().ZoomBySteps(20);
  rig->v().Update();
  EXPECT_EQ(rig->v().GetScaleVectorPos(), 11);
  rig->v().ZoomIn();
  rig->v().Update();
  EXPECT_EQ(rig->v().GetScaleVectorPos(), 10);
}

TEST(ViewportZoom, SetScaleTakesTheStepOfAValue)
{
  auto rig = DefaultArtwork(1000, 700);
  rig->Fit();
  rig->v().SetScale(0.3f);
  rig->v().Update();
  EXPECT_EQ(rig->v().GetScale(), 0.35f);
  // A newer post replaces a pending one.
  rig->v().SetScale(2.0f);
  rig->v().SetScale(0.12f);
  rig->v().Update();
  EXPECT_EQ(rig->v().GetScale(), 0.15f);
}

TEST(ViewportPan, LimitsKeepTheCanvasBetweenAQuarterAndThreeQuarters)
{
  auto rig = DefaultArtwork(1000, 700);
  rig->Fit();
  Viewport& v = rig->v();
  v.Move(110, 103, 100, 100);
  ExpectOffset(v, 40.0f, -17.0f);
  v.Move(100000, 100000, 0, 0);
  ExpectOffset(v, 750.0f, 525.0f);
  v.Move(0, 0, 100000, 100000);
  // 0.25 * 1000 - 940 and 0.25 * 700 - 740.
  ExpectOffset(v, -690.0f, -565.0f);
  // A few pixels past either limit are taken back too.
  v.Move(0, 0, 5, 3);
  ExpectOffset(v, -690.0f, -565.0f);
  v.Move(1430, 1080, 0, 0);
  ExpectOffset(v, 740.0f, 515.0f);
  v.Move(12, 11, 0, 0);
  ExpectOffset(v, 750.0f, 525.0f);

  // At scale 2 a pointer movement is half as many canvas pixels.
  v.SetScaleVectorPos(2);
  v.Update();
  const Coord2d<float> before = v.GetOffset();
  v.Move(0, 0, 10, 4);
  ExpectOffset(v, before.x - 5.0f, before.y - 2.0f);
}

TEST(ViewportPan, CenterCentresOnlyWhatIsNarrowerThanTheWidget)
{
  // Wider canvas: left where it is, then clamped to the new widget.
  auto rig = DefaultArtwork(1000, 700);
  rig->Fit();
  rig->v().Move(100000, 0, 0, 0);
  ExpectOffset(rig->v(), 750.0f, -20.0f);
  rig->renderer.mWidth = 400;
  rig->v().Resize(400, 700);
  rig->v().Update();
  ExpectOffset(rig->v(), 300.0f, -20.0f);

  // Narrower canvas: centred.
  ViewRig small(300, 200, 0, 1000, 700);
  small.Fit();
  ExpectOffset(small.v(), 350.0f, 250.0f);
  small.v().Move(100, 50, 0, 0);
  ExpectOffset(small.v(), 450.0f, 300.0f);
  small.v().Center();
  small.v().Update();
  ExpectOffset(small.v(), 350.0f, 250.0f);
}

TEST(ViewportPan, MovingStateAndListeners)
{
  auto rig = DefaultArtwork(1000, 700);
  rig->Fit();
  int calls = 0;
  rig->v().AddMovingChangedCallback([&calls] { ++calls; }, true);
  EXPECT_EQ(calls, 1);
  rig->v().StartMoving();
  EXPECT_TRUE(rig->v().IsMoving());
  EXPECT_EQ(calls, 2);
  Image* image = rig->canvas.GetImage();
  image->mChanged = false;
  image->mChangedRegion = BoundingBox<int>();
  rig->v().EndMoving();
  EXPECT_FALSE(rig->v().IsMoving());
  EXPECT_EQ(calls, 3);
  // The canvas image's damage belongs to whoever paints it (a re-render
  // pass may be uniting into it); the view keeps its own note.
  EXPECT_FALSE(image->mChanged);
  EXPECT_TRUE(image->mChangedRegion.IsEmpty());
  // The whole canvas is redrawn with the filter at the next update, as for a
  // change of the whole canvas image.
  Image& view = *rig->v().GetViewImage();
  view.mChangedRegion = BoundingBox<int>();
  rig->v().Update();
  const BoundingBox<int> redrawn = view.mChangedRegion;
  EXPECT_FALSE(redrawn.IsEmpty());
  view.mChangedRegion = BoundingBox<int>();
  rig->v().Update();
  EXPECT_TRUE(view.mChangedRegion.IsEmpty()) << "redrawn once";
  image->Update(BoundingBox<int>(0, 0, 939, 739));
  rig->v().Update();
  EXPECT_EQ(view.mChangedRegion, redrawn);
}

TEST(ViewportBrushIcon, LeavingRestoresTheIntegerOffsets)
{
  auto rig = DefaultArtwork(1000, 700);
  rig->Fit();
  Viewport& v = rig->v();
  // A fractional offset at 1.0: pan at 1.5, then back.
  v.ZoomIn();
  v.Update();
  v.Move(1, 2, 0, 0);
  v.ZoomOut();
  v.Update();
  ASSERT_EQ(v.GetScale(), 1.0f);
  ExpectOffset(v, 30.6667f, -18.6667f);

  v.SetIsDrawingBrushIcon(true);
  EXPECT_TRUE(v.IsDrawingBrushIcon());
  // The 256-pixel icon canvas in the middle of the widget.
  ExpectOffset(v, 372.0f, 222.0f);
  v.Update();
  // Zoom requests do nothing; a scale request is taken as 1.0.
  v.ZoomIn();
  v.ZoomBySteps(3);
  v.SetScale(4.0f);
  v.Update();
  EXPECT_EQ(v.GetScale(), 1.0f);
  EXPECT_EQ(v.GetScaleVectorPos(), 4);

  v.SetIsDrawingBrushIcon(false);
  v.Update();
  EXPECT_EQ(v.GetScale(), 1.0f);
  ExpectOffset(v, 30.0f, -18.0f);
}

TEST(ViewportBrushIcon, LeavingAtAnotherScaleZoomsFromOneAboutTheCentre)
{
  auto rig = DefaultArtwork(900, 600);
  rig->Fit();  // 0.7 at (172.857, 58.571)
  Viewport& v = rig->v();
  v.SetIsDrawingBrushIcon(true);
  v.Update();
  EXPECT_EQ(v.GetScale(), 1.0f);
  v.SetIsDrawingBrushIcon(false);
  v.Update();
  EXPECT_EQ(v.GetScale(), 0.7f);
  // From (172, 58) at 1.0: 450 / 0.7 - (450 - 172), 300 / 0.7 - (300 - 58).
  ExpectOffset(v, 364.857f, 186.571f);
}

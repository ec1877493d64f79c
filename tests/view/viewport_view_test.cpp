#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "image_noise.h"
#include "test_wait.h"
#include "view_reference.h"
#include "view_resample.h"
#include "view_rig.h"

namespace
{
const ColorAucPremul kGrey(110, 110, 110, 255);

// Pixel (x, y) of the canvas carries its own position.
ColorAucPremul Tag(int x, int y)
{
  return ColorAucPremul(static_cast<unsigned char>(x % 256), static_cast<unsigned char>(y % 256),
                        static_cast<unsigned char>((x / 256) * 16 + y / 256), 255);
}

void FillTags(Image& image)
{
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      image.GetPixel(x, y) = Tag(x, y);
}

void Consume(Image& image)
{
  image.mChanged = false;
  image.mChangedRegion = BoundingBox<int>();
}

// First differing pixel, or an empty text.
std::string FirstDifference(Image const& a, Image const& b)
{
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight())
    return "sizes differ";
  for (int y = 0; y < a.GetHeight(); ++y)
    for (int x = 0; x < a.GetWidth(); ++x) {
      ColorAucPremul const& p = a.GetPixel(x, y);
      ColorAucPremul const& q = b.GetPixel(x, y);
      if (p != q)
        return "(" + std::to_string(x) + ", " + std::to_string(y) + "): " + std::to_string(p.R) + " " +
               std::to_string(p.G) + " " + std::to_string(p.B) + " " + std::to_string(p.A) + " vs " +
               std::to_string(q.R) + " " + std::to_string(q.G) + " " + std::to_string(q.B) + " " +
               std::to_string(q.A);
    }
  return std::string();
}

ColorAucPremul Mean4(ColorAucPremul a, ColorAucPremul b, ColorAucPremul c, ColorAucPremul d)
{
  return ColorAucPremul(static_cast<unsigned char>((a.R + b.R + c.R + d.R) / 4),
                        static_cast<unsigned char>((a.G + b.G + c.G + d.G) / 4),
                        static_cast<unsigned char>((a.B + b.B + c.B + d.B) / 4),
                        static_cast<unsigned char>((a.A + b.A + c.A + d.A) / 4));
}
} // namespace

TEST(ViewImage, ScaleOneCopiesTheVisibleCanvas)
{
  auto rig = DefaultArtwork(1000, 700);
  FillTags(*rig->canvas.GetImage());
  rig->Fit();  // 1.0 at (30, -20)
  Image const& view = *rig->v().GetViewImage();
  EXPECT_EQ(view.GetPixel(30, 0), Tag(0, 20));
  EXPECT_EQ(view.GetPixel(500, 300), Tag(470, 320));
  EXPECT_EQ(view.GetPixel(969, 699), Tag(939, 719));
  EXPECT_EQ(view.GetPixel(29, 0), kGrey);
  EXPECT_EQ(view.GetPixel(970, 0), kGrey);
  // Beyond the widget the view keeps the background.
  EXPECT_EQ(view.GetPixel(500, 700), kGrey);
  EXPECT_EQ(view.GetPixel(1200, 100), kGrey);
}

TEST(ViewImage, AboveOneTakesTheNearestPixel)
{
  // 100 x 80 in 1000 x 700: fitted at 1.0, then at 2 centred at (200, 135),
  // so the canvas starts at widget (400, 270).
  ViewRig rig(100, 80, 0, 1000, 700);
  FillTags(*rig.canvas.GetImage());
  rig.Fit();
  rig.v().SetScaleVectorPos(2);
  rig.v().Update();
  ASSERT_EQ(rig.v().GetScale(), 2.0f);
  Image const& view = *rig.v().GetViewImage();
  EXPECT_EQ(view.GetPixel(400, 270), Tag(0, 0));
  EXPECT_EQ(view.GetPixel(401, 271), Tag(0, 0));
  EXPECT_EQ(view.GetPixel(402, 271), Tag(1, 0));
  EXPECT_EQ(view.GetPixel(403, 272), Tag(1, 1));
  EXPECT_EQ(view.GetPixel(598, 428), Tag(99, 79));
  EXPECT_EQ(view.GetPixel(399, 270), kGrey);
  // The window ends at the last canvas pixel's first view pixel:
  // int(400 + 99 * 2) = 598.
  EXPECT_EQ(view.GetPixel(599, 428), kGrey);
  EXPECT_EQ(view.GetPixel(598, 429), kGrey);
}

TEST(ViewImage, FilterMeansFourSamples)
{
  Image canvas(12, 12);
  FillPremultipliedNoise(canvas, 7);
  auto px = [&canvas](int x, int y) { return canvas.GetPixel(x, y); };

  // A reduction of 5: distance 2. View (1, 1) reads source (5, 5); view (0, 1)
  // reads (0, 5), where the left samples would leave the canvas and the centre
  // stands in for them.
  Image view(3, 3);
  view.Fill(kGrey);
  ScaleVisibleRegionFiltered(view, canvas, BoundingBox<int>(0, 0, 2, 2), 0, 0, 5.0f);
  EXPECT_EQ(view.GetPixel(1, 1), Mean4(px(5, 5), px(3, 5), px(5, 3), px(3, 3)));
  EXPECT_EQ(view.GetPixel(0, 1), Mean4(px(0, 5), px(0, 5), px(0, 3), px(0, 5)));
  EXPECT_EQ(view.GetPixel(1, 0), Mean4(px(5, 0), px(3, 0), px(5, 0), px(5, 0)));
  EXPECT_EQ(view.GetPixel(2, 2), Mean4(px(10, 10), px(8, 10), px(10, 8), px(8, 8)));

  // A reduction of 1.25: distance 1; source 1 is not beyond the distance, so
  // it has no left sample, while source 2 has.
  Image view2(3, 2);
  ScaleVisibleRegionFiltered(view2, canvas, BoundingBox<int>(0, 0, 2, 1), 0, 0, 1.25f);
  EXPECT_EQ(view2.GetPixel(1, 0), px(1, 0));
  EXPECT_EQ(view2.GetPixel(2, 0), Mean4(px(2, 0), px(1, 0), px(2, 0), px(2, 0)));
  EXPECT_EQ(view2.GetPixel(1, 1), px(1, 1));

  // A source beyond the canvas leaves the view pixel as it was.
  Image view3(4, 1);
  view3.Fill(kGrey);
  ScaleVisibleRegionFiltered(view3, canvas, BoundingBox<int>(0, 0, 3, 0), 0, 0, 5.0f);
  EXPECT_EQ(view3.GetPixel(2, 0), Mean4(px(10, 0), px(8, 0), px(10, 0), px(10, 0)));
  EXPECT_EQ(view3.GetPixel(3, 0), kGrey);
}

// Each step, drawn whole, against the plain pixel-by-pixel rendering; odd
// canvas sizes and offsets so that windows and filter edges fall unevenly.
TEST(ViewImage, EveryStepMatchesThePlainRendering)
{
  struct Setup
  {
    int cw, ch, W, H;
  } const setups[] = {{940, 740, 1000, 700}, {333, 517, 640, 480}};
  for (Setup const& setup : setups) {
    ViewRig rig(setup.cw, setup.ch, 0, setup.W, setup.H);
    FillPremultipliedNoise(*rig.canvas.GetImage(), 11);
    rig.Fit();
    rig.v().Move(7, 5, 0, 0);
    Image expected(rig.v().GetViewWidth(), rig.v().GetViewHeight());
    for (int i = 0; i < 12; ++i) {
      rig.v().SetScaleVectorPos(i);
      rig.v().Update();
      ASSERT_EQ(rig.v().GetScaleVectorPos(), i);
      ReferenceView(expected, *rig.canvas.GetImage(), setup.W, setup.H, rig.v().GetScale(),
                    rig.v().GetOffset().x, rig.v().GetOffset().y, false, kGrey);
      EXPECT_EQ(FirstDifference(*rig.v().GetViewImage(), expected), "") << "step " << i << " canvas " << setup.cw;
    }
  }
}

TEST(ViewImage, OnlyTheChangedRegionIsRendered)
{
  struct Case
  {
    int zoomOuts;
    BoundingBox<int> canvasBox;
    BoundingBox<int> viewBox;
  } const cases[] = {
    // 1.0 at (30, -20): (100..109) + 30 and (100..109) - 20, 2 more each side.
    {0, BoundingBox<int>(100, 100, 109, 109), BoundingBox<int>(128, 78, 141, 91)},
    // 0.5 at (530, 330), canvas origin at widget (265, 165): 50 .. 50 + ceil(5 - 1).
    {2, BoundingBox<int>(100, 100, 109, 109), BoundingBox<int>(313, 213, 321, 221)},
    // At the canvas origin the window starts at the canvas, not 2 before it.
    {0, BoundingBox<int>(0, 20, 3, 23), BoundingBox<int>(30, 0, 35, 5)},
  };
  for (Case const& c : cases) {
    auto rig = DefaultArtwork(1000, 700);
    Image& canvas = *rig->canvas.GetImage();
    FillPremultipliedNoise(canvas, 3);
    rig->Fit();
    for (int i = 0; i < c.zoomOuts; ++i) {
      rig->v().ZoomOut();
      rig->v().Update();
    }
    Image& view = *rig->v().GetViewImage();
    Consume(view);
    Image before(view.GetWidth(), view.GetHeight());
    before.CopyFrom(&view, view.GetWholeBox());

    // New pixels everywhere, but only the box reported.
    FillPremultipliedNoise(canvas, 4);
    canvas.Update(c.canvasBox);
    rig->v().Update();
    EXPECT_TRUE(view.mChanged);
    EXPECT_EQ(view.mChangedRegion, c.viewBox);
    EXPECT_FALSE(canvas.mChanged) << "the update consumes the canvas's damage";
    EXPECT_TRUE(canvas.mChangedRegion.IsEmpty());
    for (int y = 0; y < view.GetHeight(); y += 3)
      for (int x = 0; x < view.GetWidth(); x += 3) {
        const bool inside = x >= c.viewBox.minX && x <= c.viewBox.maxX && y >= c.viewBox.minY && y <= c.viewBox.maxY;
        if (!inside) {
          ASSERT_EQ(view.GetPixel(x, y), before.GetPixel(x, y)) << x << ", " << y;
        }
      }
    // Nothing reported, nothing rendered.
    Consume(view);
    rig->v().Update();
    EXPECT_FALSE(view.mChanged);
  }
}

TEST(ViewImage, PanningUsesNearestThenTheFilterOnceItEnds)
{
  auto rig = DefaultArtwork(1000, 700);
  Image& canvas = *rig->canvas.GetImage();
  FillPremultipliedNoise(canvas, 5);
  rig->Fit();
  rig->v().ZoomOut();
  rig->v().Update();
  rig->v().ZoomOut();
  rig->v().Update();
  ASSERT_EQ(rig->v().GetScale(), 0.5f);
  Image expected(rig->v().GetViewWidth(), rig->v().GetViewHeight());

  rig->v().StartMoving();
  rig->v().Move(12, 6, 0, 0);
  rig->v().Update();
  const Coord2d<float> off = rig->v().GetOffset();
  ReferenceView(expected, canvas, 1000, 700, 0.5f, off.x, off.y, true, kGrey);
  EXPECT_EQ(FirstDifference(*rig->v().GetViewImage(), expected), "");

  rig->v().EndMoving();
  rig->v().Update();
  ReferenceView(expected, canvas, 1000, 700, 0.5f, off.x, off.y, false, kGrey);
  EXPECT_EQ(FirstDifference(*rig->v().GetViewImage(), expected), "");
}

TEST(ViewImage, ResizeRendersTheWholeViewAgain)
{
  auto rig = DefaultArtwork(1000, 700);
  rig->Fit();
  Image& view = *rig->v().GetViewImage();
  Consume(view);
  rig->renderer.mWidth = 800;
  rig->renderer.mHeight = 650;
  rig->v().Update();
  EXPECT_EQ(view.mChangedRegion, BoundingBox<int>(0, 0, 799, 649));
  EXPECT_EQ(rig->v().GetWidgetWidth(), 800);
}

// A widget larger than the view image is drawn only up to the view's size;
// as long as that part stays the same, nothing is rendered again.
TEST(ViewImage, WidgetLargerThanTheViewIsNotRenderedEveryTick)
{
  ViewRig rig(940, 740, 70, 1600, 1300, 800, 600);
  ASSERT_EQ(rig.v().GetViewWidth(), 1024);
  ASSERT_EQ(rig.v().GetViewHeight(), 1024);
  rig.Fit();
  EXPECT_EQ(rig.v().GetWidgetWidth(), 1024);
  EXPECT_EQ(rig.v().GetWidgetHeight(), 1024);
  Image& view = *rig.v().GetViewImage();
  EXPECT_EQ(view.mChangedRegion, BoundingBox<int>(0, 0, 1023, 1023));
  Consume(view);
  rig.v().Update();
  rig.v().Update();
  EXPECT_FALSE(view.mChanged);
  // Larger still: the drawn part is unchanged.
  rig.renderer.mWidth = 2000;
  rig.v().Update();
  EXPECT_FALSE(view.mChanged);
  // Below the view size it is a real resize.
  rig.renderer.mWidth = 900;
  rig.v().Update();
  EXPECT_TRUE(view.mChanged);
  EXPECT_EQ(rig.v().GetWidgetWidth(), 900);
}

TEST(ViewImage, BrushIconModeShowsTheMiddleOfAWiderCanvas)
{
  SettingsSandbox sandbox;
  Canvas document(940, 740);
  Canvas icon(256, 256);
  FillTags(*icon.GetImage());
  FakeRenderer renderer(200, 180);
  Viewport v(&document, &renderer);
  v.FitToWindow();
  v.Update();
  v.SetIsDrawingBrushIcon(true);
  v.SetCanvas(&icon);
  v.Update();
  // 200 / 2 - 128 and 180 / 2 - 128.
  EXPECT_EQ(v.GetOffset(), Coord2d<float>(-28.0f, -38.0f));
  Image const& view = *v.GetViewImage();
  EXPECT_EQ(view.GetPixel(0, 0), Tag(28, 38));
  EXPECT_EQ(view.GetPixel(199, 179), Tag(227, 217));
  EXPECT_EQ(view.GetPixel(200, 0), kGrey);

  // A resize in the mode centres the canvas: (240 - 256) / 2.
  renderer.mWidth = 240;
  v.Update();
  EXPECT_EQ(v.GetOffset(), Coord2d<float>(-8.0f, -38.0f));
  EXPECT_EQ(view.GetPixel(0, 0), Tag(8, 38));
}

TEST(ViewImage, TakeViewChangesHandsTheRegionOnce)
{
  auto rig = DefaultArtwork(1000, 700);
  rig->Fit();
  Image& canvas = *rig->canvas.GetImage();
  Consume(*rig->v().GetViewImage());
  canvas.Update(BoundingBox<int>(100, 100, 109, 109));
  rig->v().Update();

  // A failed upload keeps the region for the next frame.
  EXPECT_THROW(rig->v().TakeViewChanges([](Image const&, BoundingBox<int> const&) {
    throw std::runtime_error("no upload");
  }),
               std::runtime_error);
  BoundingBox<int> taken;
  Image const* seen = nullptr;
  EXPECT_TRUE(rig->v().TakeViewChanges([&](Image const& view, BoundingBox<int> const& region) {
    seen = &view;
    taken = region;
  }));
  EXPECT_EQ(seen, rig->v().GetViewImage());
  EXPECT_EQ(taken, BoundingBox<int>(128, 78, 141, 91));
  EXPECT_FALSE(rig->v().GetViewImage()->mChanged);
  EXPECT_TRUE(rig->v().GetViewImage()->mChangedRegion.IsEmpty());
  EXPECT_FALSE(rig->v().TakeViewChanges([](Image const&, BoundingBox<int> const&) { FAIL(); }));
}

// The stroke-repaint thread runs Update with "ViewportMutex" held; posts from
// the GUI thread wait for it instead of touching the events meanwhile.
TEST(ViewportThreads, PostsWaitForTheMutex)
{
  auto rig = DefaultArtwork(1000, 700);
  rig->Fit();
  rig->v().GetMutex().lock();
  std::atomic<bool> started{false};
  std::atomic<bool> posted{false};
  std::thread poster([&] {
    started = true;
    rig->v().ZoomIn();
    posted = true;
  });
  // Once the poster runs, a while longer shows that it waits.
  EXPECT_TRUE(WaitUntil([&started] { return started.load(); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(posted.load());
  rig->v().GetMutex().unlock();
  poster.join();
  EXPECT_TRUE(posted.load());
  rig->v().Update();
  EXPECT_EQ(rig->v().GetScale(), 1.5f);
}

TEST(ViewportThreads, UpdatesOnAnotherThreadWhileTheGuiPosts)
{
  auto rig = DefaultArtwork(1000, 700);
  FillPremultipliedNoise(*rig->canvas.GetImage(), 9);
  rig->Fit();
  std::atomic<bool> stop{false};
  std::thread repaint([&] {
    while (!stop)
      rig->v().Update();
  });
  for (int i = 0; i < 200; ++i) {
    if (i % 2)
      rig->v().ZoomIn();
    else
      rig->v().ZoomOut();
    rig->v().Move(i % 7, i % 5, 3, 2);
    rig->v().TakeViewChanges([](Image const&, BoundingBox<int> const&) {});
  }
  stop = true;
  repaint.join();
  rig->v().Update();
  const int index = rig->v().GetScaleVectorPos();
  EXPECT_GE(index, 0);
  EXPECT_LE(index, 11);
  EXPECT_EQ(rig->v().GetScale(), rig->v().GetScaleVector()[static_cast<size_t>(index)]);
}

/*
 * Exercises a bitmap layer's resize, its parameter copy and an editable layer's thumbnail badge.
 * Resize takes a new inner size, a scale flag and the old and new margins. The resulting image is
 * the inner size plus twice the new margin on each axis. The tests check where old pixels land,
 * that bad sizes throw without touching the layer, and that PrepareResize allocates while
 * SwapResize installs. Expected pixels come from Pixels snapshots taken before each change.
 * BadgeOver recomputes what composing the badge onto one thumbnail pixel should give.
 */
#include <cmath>
#include <memory>
#include <new>
#include <random>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "allocation_failer.h"
#include "layer_editable.h"
#include "layers_test_support.h"

using namespace layers_test;

namespace {

// Every pixel gets random channels with alpha 255, so in the premultiplied format no channel is
// clipped by its alpha.
void FillOpaqueRandom(Image& img, std::mt19937& rng)
{
  for (int i = 0; i < img.GetPixelsCount(); ++i)
    img.GetPixelByIndex(i) = P(rng() % 256, rng() % 256, rng() % 256, 255);
}

// The badge over one thumbnail pixel, as the thumbnail rule reads.
P BadgeOver(P d, P s)
{
  // A clear badge pixel leaves the thumbnail pixel as it is.
  if (s.A == 0)
    return d;
  // Onto a clear thumbnail pixel the badge pixel is copied whole.
  if (d.A == 0)
    return s;
  // The new alpha is the badge alpha plus the thumbnail alpha reduced by the badge's coverage. For
  // example, thumbnail alpha 255 under badge alpha 128 gives about 127 + 128 = 255.
  const float a = (1.0f - static_cast<float>(s.A) * 0.003921569f) * static_cast<float>(d.A) + static_cast<float>(s.A);
  auto ch = [a](unsigned char dc, unsigned char sc) {
    // Each channel is the plain sum of the two premultiplied bytes, clamped to the new alpha and
    // to 255. For example, 200 + 200 under alpha 255 gives 255.
    const float v = std::min(static_cast<float>(dc) + static_cast<float>(sc), std::min(a, 255.0f));
    // Results are rounded half up, and anything not above zero becomes 0.
    return v > 0.0f ? static_cast<unsigned char>(std::trunc(v + 0.5f)) : static_cast<unsigned char>(0);
  };
  // Alpha at or above 255 is pinned to 255; otherwise it is rounded like the channels.
  return P(ch(d.R, s.R), ch(d.G, s.G), ch(d.B, s.B), a >= 255.0f ? 255 : static_cast<unsigned char>(std::trunc(a + 0.5f)));
}

}  // namespace

// The old inner area is stretched onto the new one; the new margin is what
// lies around it.
TEST(LayerResize, KeepsMarginsAndInnerArea)
{
  std::mt19937 rng(4);
  // 940 x 740 is an 800 x 600 inner area with a 70-pixel margin on every side.
  LayerBitmap source(940, 740, 0);
  FillOpaqueRandom(*source.GetImage(), rng);
  const std::vector<P> old = Pixels(*source.GetImage());
  // Reads the saved copy in row-major order, 940 pixels per row.
  auto oldAt = [&](int x, int y) { return old[static_cast<size_t>(x + y * 940)]; };
  // The source, margin 70, resized to 800 x 600 with the new margin.
  auto resized = [&](int newMargin) {
    // Each call resizes a fresh copy, so the two sub-cases start from the same source.
    auto layer = std::make_unique<LayerBitmap>(940, 740, 0);
    layer->GetImage()->CopyFrom(source.GetImage(), source.GetImage()->GetWholeBox());
    // With the scale flag off, the old inner area 940 - 2*70 by 740 - 2*70 already equals the 800
    // x 600 request, so nothing is stretched.
    layer->Resize(800, 600, false, 70, newMargin);
    return layer;
  };

  {
    SCOPED_TRACE("940 x 740 with margin 70 to 800 x 600 without: the inner area, unchanged");
    // With new margin 0, the result is just the inner area: new (x, y) is old (x + 70, y + 70).
    const auto held = resized(0);
    LayerBitmap& layer = *held;
    ASSERT_EQ(layer.GetImage()->GetWidth(), 800);
    ASSERT_EQ(layer.GetImage()->GetHeight(), 600);
    // The thumbnail follows the new image size; 800 x 600 gives 28 x 21.
    EXPECT_EQ(layer.GetThumbnail()->GetWidth(), 28);
    EXPECT_EQ(layer.GetThumbnail()->GetHeight(), 21);
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x)
        ASSERT_EQ(layer.GetImage()->GetPixel(x, y), oldAt(x + 70, y + 70)) << x << ", " << y;
    EXPECT_EQ(layer.GetThumbnail()->GetPixel(0, 0), oldAt(70, 70)) << "the thumbnail follows";
  }
  {
    SCOPED_TRACE("to 800 x 600 with margin 100: the whole old image at (30, 30)");
    const auto held = resized(100);
    LayerBitmap& layer = *held;
    // Margin 100 gives 800 + 200 by 600 + 200. The inner area now starts at 100 instead of 70, so
    // the whole old image sits at offset 30 and ends at x 970 and y 770.
    ASSERT_EQ(layer.GetImage()->GetWidth(), 1000);
    ASSERT_EQ(layer.GetImage()->GetHeight(), 800);
    for (int y = 0; y < 800; ++y)
      for (int x = 0; x < 1000; ++x) {
        const bool inside = x >= 30 && x < 970 && y >= 30 && y < 770;
        // Outside the old image, the added margin is transparent.
        ASSERT_EQ(layer.GetImage()->GetPixel(x, y), inside ? oldAt(x - 30, y - 30) : P(0, 0, 0, 0)) << x << ", " << y;
      }
  }
}

TEST(LayerResize, DoublesWithTheMargin)
{
  // Left half red, right half blue: doubled, the halves meet at x 940 of 1880.
  LayerBitmap layer(940, 740, 0);
  // img is taken before Resize and read after it, so the layer must keep the same Image object.
  Image* img = layer.GetImage();
  for (int y = 0; y < 740; ++y)
    for (int x = 0; x < 940; ++x)
      img->GetPixel(x, y) = x < 470 ? P(255, 0, 0, 255) : P(0, 0, 255, 255);
  // The scale flag is on, so the 800 x 600 inner area becomes 1600 x 1200, twice as big. With
  // margin 140 the image is 1880 x 1480. The seam at old x 470 is inner x 400, which doubles to
  // 800, plus 140 gives 940.
  layer.Resize(1600, 1200, true, 70, 140);
  ASSERT_EQ(img->GetWidth(), 1880);
  ASSERT_EQ(img->GetHeight(), 1480);
  // Top, middle and bottom rows are checked. x 930 and 950 lie ten pixels either side of the seam,
  // so pixels at the seam, where scaling may mix the colours, are not checked.
  for (int y : {0, 700, 1479}) {
    EXPECT_EQ(img->GetPixel(0, y), P(255, 0, 0, 255));
    EXPECT_EQ(img->GetPixel(930, y), P(255, 0, 0, 255));
    EXPECT_EQ(img->GetPixel(950, y), P(0, 0, 255, 255));
    EXPECT_EQ(img->GetPixel(1879, y), P(0, 0, 255, 255));
  }
}

TEST(LayerResize, RefusesSizesWithoutAnInnerArea)
{
  LayerBitmap layer(20, 10, 0);
  // A marker fill that shows whether a refused resize touched any pixel.
  layer.GetImage()->Fill(P(1, 2, 3, 4));
  struct Case
  {
    int width, height, oldMargin, newMargin;
  };
  // The first two cases are zero width and negative height. On this 20 x 10 image, old margin 5
  // leaves 10 - 2*5 = 0 inner rows and margin 9 leaves fewer. Negative margins of either kind come
  // last.
  for (Case const& c : {Case{0, 10, 0, 0}, Case{10, -1, 0, 0}, Case{10, 10, 5, 0}, Case{10, 10, 9, 0},
                        Case{10, 10, -1, 0}, Case{10, 10, 0, -3}}) {
    EXPECT_THROW(layer.Resize(c.width, c.height, false, c.oldMargin, c.newMargin), std::runtime_error);
    // After each throw, the width and the corner pixel are unchanged.
    EXPECT_EQ(layer.GetImage()->GetWidth(), 20);
    EXPECT_EQ(layer.GetImage()->GetPixel(19, 9), P(1, 2, 3, 4));
  }
}

// An odd size has a middle pixel: the copied box must still be as wide and
// high as the new image, and partly transparent pixels must come through
// unchanged when nothing is scaled.
TEST(LayerResize, OddSizesAndTransparentPixelsAtScaleOne)
{
  std::mt19937 rng(9);
  LayerBitmap layer(7, 5, 0);
  FillRandom(*layer.GetImage(), layer.GetImage()->GetWholeBox(), rng);
  const std::vector<P> old = Pixels(*layer.GetImage());
  // 7 x 5 with margin 1 leaves an inner area of 5 x 3, equal to the request. So at scale one, each
  // new pixel is old (x + 1, y + 1), including partly transparent ones.
  layer.Resize(5, 3, false, 1, 0);
  ASSERT_EQ(layer.GetImage()->GetWidth(), 5);
  ASSERT_EQ(layer.GetImage()->GetHeight(), 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      ASSERT_EQ(layer.GetImage()->GetPixel(x, y), old[static_cast<size_t>(x + 1 + (y + 1) * 7)]) << x << ", " << y;
}

// Scaled premultiplied, a partly transparent colour keeps every byte; going
// through straight alpha it would come back darker (10 of 40 as 9).
TEST(LayerResize, PartlyTransparentColourSurvivesScaling)
{
  LayerBitmap layer(30, 20, 0);
  layer.GetImage()->Fill(P(10, 20, 30, 40));
  // 30 x 20 to 45 x 33 resamples every pixel, yet a uniform premultiplied fill must keep its exact
  // value.
  layer.Resize(45, 33, false, 0, 0);
  ASSERT_EQ(layer.GetImage()->GetWidth(), 45);
  for (int i = 0; i < layer.GetImage()->GetPixelsCount(); ++i)
    ASSERT_EQ(layer.GetImage()->GetPixelByIndex(i), P(10, 20, 30, 40)) << i;
}

TEST(LayerResize, TheSameSizeKeepsEveryPixelAndAllocatesNothing)
{
  std::mt19937 rng(10);
  LayerBitmap layer(9, 7, 0);
  FillRandom(*layer.GetImage(), layer.GetImage()->GetWholeBox(), rng);
  const std::vector<P> old = Pixels(*layer.GetImage());
  AllocationFailer counter;
  // Inner 9 - 2 by 7 - 2 equals the 7 x 5 request and the margin stays 1, so nothing changes size.
  // Count() must stay 0.
  layer.Resize(7, 5, true, 1, 1);
  EXPECT_EQ(counter.Count(), 0);
  EXPECT_TRUE(SamePixels(*layer.GetImage(), old));
}

// The two halves: preparing touches nothing, however it ends; swapping twice
// gives back every byte of image and thumbnail.
TEST(LayerResize, PrepareTouchesNothingAndSwapIsItsOwnInverse)
{
  std::mt19937 rng(12);
  LayerBitmap layer(40, 30, 0);
  FillRandom(*layer.GetImage(), layer.GetImage()->GetWholeBox(), rng);
  // Update refreshes the thumbnail from the random fill before both are saved.
  layer.GetImage()->Update(layer.GetImage()->GetWholeBox());
  const std::vector<P> image = Pixels(*layer.GetImage());
  const std::vector<P> thumbnail = Pixels(*layer.GetThumbnail());

  int allocations = 0;
  {
    AllocationFailer counter;
    // Preparing builds the resized images aside; the layer keeps its pixels until the swap. Its
    // allocation count bounds the failure loop below.
    auto step = layer.PrepareResize(70, 50, true, 2, 5);
    allocations = counter.Count();
    EXPECT_TRUE(SamePixels(*layer.GetImage(), image));
    // The swap installs 70 + 2*5 by 50 + 2*5 = 80 x 60, with a 28 x 21 thumbnail.
    layer.SwapResize(*step);
    EXPECT_EQ(layer.GetImage()->GetWidth(), 80);
    EXPECT_EQ(layer.GetThumbnail()->GetWidth(), 28);
    EXPECT_EQ(layer.GetThumbnail()->GetHeight(), 21);
    // Swapping the same step again trades the images back, restoring the original image and
    // thumbnail.
    layer.SwapResize(*step);
  }
  EXPECT_TRUE(SamePixels(*layer.GetImage(), image));
  EXPECT_TRUE(SamePixels(*layer.GetThumbnail(), thumbnail));
  // A positive count guarantees the failure loop below runs at least once.
  ASSERT_GT(allocations, 0);

  // Fails each of the prepare's allocations in turn. Whichever one throws, the image and thumbnail
  // must keep every byte.
  for (int fail = 1; fail <= allocations; ++fail) {
    SCOPED_TRACE(::testing::Message() << "allocation " << fail << " fails");
    AllocationFailer failer;
    failer.FailAt(fail);
    EXPECT_THROW(layer.PrepareResize(70, 50, true, 2, 5), std::bad_alloc);
    EXPECT_TRUE(SamePixels(*layer.GetImage(), image));
    EXPECT_TRUE(SamePixels(*layer.GetThumbnail(), thumbnail));
  }
}

TEST(LayerBitmap, ResizeImagesKeepsTheImageListeners)
{
  LayerBitmap layer(8, 8, 0);
  std::vector<Box> reported;
  // Registered on the image before ResizeImages, the callback must still fire after it.
  layer.GetImage()->AddUpdateCallback([&](Box const& b) { reported.push_back(b); }, false);
  layer.GetImage()->Fill(P(9, 9, 9, 9));
  // ResizeImages takes the full new size with no margins. 10 x 5 gives a 28 x 14 thumbnail, and
  // the new pixels are clear.
  layer.ResizeImages(10, 5);
  // Exactly one report, the whole new box; the Fill before it triggered none.
  EXPECT_EQ(reported, std::vector<Box>{Box(0, 0, 9, 4)});
  EXPECT_EQ(layer.GetThumbnail()->GetWidth(), 28);
  EXPECT_EQ(layer.GetThumbnail()->GetHeight(), 14);
  EXPECT_EQ(layer.GetImage()->GetPixel(9, 4), P(0, 0, 0, 0));
}

TEST(LayerBitmap, CopyParametersFromTakesValuesAndPixels)
{
  std::mt19937 rng(1);
  // The third argument sets the default name one higher, so the copy with 4 is named Layer 5.
  LayerBitmap source(12, 7, 3);
  LayerBitmap copy(12, 7, 4);
  FillRandom(*source.GetImage(), source.GetImage()->GetWholeBox(), rng);
  source.GetImage()->Update(source.GetImage()->GetWholeBox());
  // Three source parameters differ from the copy's defaults; each must be announced once to the
  // copy's listeners.
  source.GetParameters().GetFloat(LayerParameterIds::OPACITY)->mValue = 0.3f;
  source.GetParameters().GetBool(LayerParameterIds::VISIBLE)->mValue = false;
  source.GetParameters().GetEnum(LayerParameterIds::BLENDING_MODE)->mValue = ColorMixMode::SCREEN;
  std::vector<std::string> announced;
  for (auto& entry : copy.GetParameters())
    entry.second->mOnChangeCallbacks.Add([&](Parameter* p) { announced.push_back(p->mName); });

  copy.CopyParametersFrom(&source);
  EXPECT_EQ(announced.size(), 3u) << "every changed parameter tells its listeners";
  EXPECT_EQ(copy.mName, "Layer 5") << "the name stays";
  EXPECT_EQ(copy.mOpacity, 1.0f) << "the fields follow on the next update";
  // UpdateParameters moves the parameter values into the layer's fields and the image's opacity,
  // returning true here.
  EXPECT_TRUE(copy.UpdateParameters());
  EXPECT_EQ(copy.mOpacity, 0.3f);
  EXPECT_EQ(copy.GetImage()->mOpacity, 0.3f);
  EXPECT_FALSE(copy.mVisible);
  EXPECT_EQ(copy.mBlendingMode, ColorMixMode::SCREEN);
  EXPECT_TRUE(SamePixels(*copy.GetImage(), Pixels(*source.GetImage())));
  EXPECT_TRUE(SamePixels(*copy.GetThumbnail(), Pixels(*source.GetThumbnail())));
}

TEST(LayerEditable, NewLayerFlagsAndBadge)
{
  Mouse mouse;
  Viewport viewport;
  // Third argument 2 gives the name Layer 3; the mouse and viewport pointers are stored as given.
  LayerEditable layer(80, 60, 2, &mouse, &viewport);
  EXPECT_EQ(layer.GetType(), LayerType::EDITABLE);
  EXPECT_FALSE(layer.mHighQuality);
  EXPECT_FALSE(layer.mRepaintPending);
  EXPECT_TRUE(layer.GetDoRender());
  EXPECT_EQ(layer.mName, "Layer 3");
  EXPECT_EQ(layer.mpMouse, &mouse);
  EXPECT_EQ(layer.mpViewport, &viewport);
  ASSERT_NE(layer.GetEditorPath(), nullptr);
  EXPECT_TRUE(layer.GetEditorPath()->mPoints.empty());
  // One 8 x 8 badge image shared by every editable layer, read through a static call.
  Image const* badge = LayerEditable::GetHighQualityBadge();
  ASSERT_EQ(badge->GetWidth(), 8);
  ASSERT_EQ(badge->GetHeight(), 8);
  EXPECT_GT(badge->GetPixel(4, 4).A, 0);
  EXPECT_EQ(badge->GetPixel(0, 0).A, 0) << "a round badge leaves its corners clear";
}

// The badge goes into the thumbnail's top-right corner while the flag is set:
// copied onto clear pixels, composed over the others.
TEST(LayerEditable, ThumbnailBadge)
{
  struct Case
  {
    int width, height;
    P fill;
  };
  const Case cases[] = {
    {80, 60, P(0, 0, 0, 0)},            // 28 x 21, transparent
    {80, 60, P(50, 60, 70, 255)},       // opaque
    {80, 60, P(20, 10, 0, 40)},         // thin
    {80, 60, P(200, 200, 200, 200)},    // bright: the sums meet the new alpha
    {1000, 200, P(50, 60, 70, 255)},    // 28 x 5: the badge's lower rows fall off
    {100, 1000, P(50, 60, 70, 255)},    // 2 x 28: only its two rightmost columns fit
  };
  Image const* badge = LayerEditable::GetHighQualityBadge();
  for (Case const& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
    // No mouse or viewport is needed for thumbnail work.
    LayerEditable layer(c.width, c.height, 0, nullptr, nullptr);
    layer.GetImage()->Fill(c.fill);
    layer.GetImage()->Update(layer.GetImage()->GetWholeBox());
    Image const* thumb = layer.GetThumbnail();
    // The thumbnail without a badge, used as the base of each expected pixel.
    const std::vector<P> plain = Pixels(*thumb);
    layer.mHighQuality = true;
    // Setting the flag alone doesn't repaint; UpdateThumbnail redraws with the badge.
    layer.UpdateThumbnail();
    const int tw = thumb->GetWidth();
    for (int y = 0; y < thumb->GetHeight(); ++y)
      for (int x = 0; x < tw; ++x) {
        // The badge's left edge sits at tw - 8: in a 28-wide thumbnail, x 24 is badge column 4. In
        // a 2-wide one, x 0 is column 6.
        const int bx = x - (tw - 8);
        P expected = plain[static_cast<size_t>(x + y * tw)];
        // Only the top 8 rows under the badge's columns are composed.
        if (bx >= 0 && y < 8)
          expected = BadgeOver(expected, badge->GetPixel(bx, y));
        ASSERT_EQ(thumb->GetPixel(x, y), expected) << x << ", " << y;
      }
    layer.mHighQuality = false;
    // Clearing the flag and redrawing must restore the plain thumbnail byte for byte.
    layer.UpdateThumbnail();
    EXPECT_TRUE(SamePixels(*thumb, plain)) << "no badge without the flag";
  }

  // Hand-computed: the white centre over opaque (50, 60, 70) saturates to
  // white; over a clear thumbnail the badge pixel is copied.
  LayerEditable layer(80, 60, 0, nullptr, nullptr);
  layer.GetImage()->Fill(P(50, 60, 70, 255));
  layer.mHighQuality = true;
  // Here the flag is set first, and the image Update alone paints the badge.
  layer.GetImage()->Update(layer.GetImage()->GetWholeBox());
  // Thumbnail (24, 4) lies under badge pixel (4, 4), which the badge test showed is not clear.
  EXPECT_EQ(layer.GetThumbnail()->GetPixel(24, 4), P(255, 255, 255, 255));
}

TEST(LayerEditable, ClearEmptiesStrokeAndBadge)
{
  LayerEditable layer(40, 30, 0, nullptr, nullptr);
  layer.GetImage()->Fill(P(9, 9, 9, 9));
  // Five points give Clear a stroke to empty.
  layer.GetEditorPath()->mPoints.assign(5, EditorPoint());
  layer.mHighQuality = true;
  layer.UpdateThumbnail();
  layer.Clear();
  EXPECT_TRUE(layer.GetEditorPath()->mPoints.empty());
  EXPECT_FALSE(layer.mHighQuality);
  EXPECT_TRUE(layer.GetImage()->IsEmpty());
  // Clear also redraws the thumbnail, so no badge remains on it.
  EXPECT_TRUE(layer.GetThumbnail()->IsEmpty()) << "no badge left on the thumbnail";
}

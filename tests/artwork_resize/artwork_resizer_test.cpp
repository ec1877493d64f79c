/*
 * Tests the image-size command over a core rig: the percentage rule for the safe boundary, the new
 * canvas size (artwork plus the boundary on both sides), the scaled layers, the title, autosave
 * and repaint hooks, and the fall-back path when allocations fail. ResizeRig builds the resizer
 * with hooks that record into its own fields, and every resize goes through the core's pre-loop
 * queue. StackState captures canvas size, boundary and each layer's pixels and thumbnail, so the
 * stacks before and after can be compared whole. The failure tests first count the allocations of
 * a successful resize, then fail each one in turn.
 */
#include <cstring>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "allocation_failer.h"
#include "artwork_resizer.h"
#include "critical_error.h"
#include "image_noise.h"
#include "layer_editable.h"
#include "message_box_recorder.h"
#include "painter_core_rig.h"
#include "safe_boundary_percent.h"

namespace {

using P = ColorAucPremul;

// Everything a resize may change, to compare a stack before and after.
struct StackState
{
  // Canvas sizes include the safe boundary on both sides: 800 x 600 of artwork with 70 pixels of
  // boundary is a 940 x 740 canvas.
  int canvasWidth = 0;
  int canvasHeight = 0;
  int safeBoundary = 0;
  struct LayerState
  {
    int id, width, height;
    std::vector<P> pixels;
    std::vector<P> thumbnail;
    // Equal only when every pixel and every thumbnail pixel matches, so a reverted layer has to be
    // the same byte for byte.
    bool operator==(LayerState const& o) const
    {
      return id == o.id && width == o.width && height == o.height && pixels == o.pixels && thumbnail == o.thumbnail;
    }
  };
  std::vector<LayerState> layers;

  bool operator==(StackState const& o) const
  {
    return canvasWidth == o.canvasWidth && canvasHeight == o.canvasHeight && safeBoundary == o.safeBoundary &&
           layers == o.layers;
  }
};

// Names the first difference, so a failure says where to look.
void PrintTo(StackState const& s, std::ostream* os)
{
  *os << "canvas " << s.canvasWidth << " x " << s.canvasHeight << " margin " << s.safeBoundary << ",";
  for (auto const& l : s.layers) {
    *os << " layer " << l.id << " " << l.width << " x " << l.height;
    // A rolling hash (times 31, plus weighted channels, wrapping in size_t) is printed instead of
    // the pixel vectors, which are too long to show; different pixels usually give different sums.
    size_t sum = 0;
    for (P const& p : l.pixels)
      sum = sum * 31 + p.R + 3u * p.G + 7u * p.B + 11u * p.A;
    size_t thumb = 0;
    for (P const& p : l.thumbnail)
      thumb = thumb * 31 + p.R + 3u * p.G + 7u * p.B + 11u * p.A;
    *os << " (pixels " << sum << ", thumbnail " << l.thumbnail.size() << " / " << thumb << ")";
  }
}

std::vector<P> PixelsOf(Image const& image)
{
  // An image without pixels gives an empty vector rather than a range built from its pixel
  // pointer.
  if (image.GetPixelsCount() == 0)
    return {};
  return std::vector<P>(image.GetPixels(), image.GetPixels() + image.GetPixelsCount());
}

StackState LayersOf(LayerManager const& layers)
{
  StackState s;
  for (int i = 0; i < layers.GetLayersCount(); ++i) {
    // Every layer is read as a bitmap layer; the stacks compared in these tests are built only
    // with AddNewBitmapLayer or AddNoiseLayer.
    auto* layer = dynamic_cast<LayerBitmap*>(layers.GetLayerAt(i));
    s.layers.push_back({layer->GetId(), layer->GetImage()->GetWidth(), layer->GetImage()->GetHeight(),
                        PixelsOf(*layer->GetImage()), PixelsOf(*layer->GetThumbnail())});
  }
  return s;
}

StackState StateOf(PainterCoreRig const& core)
{
  StackState s = LayersOf(core.layers);
  s.canvasWidth = core.canvas.GetWidth();
  s.canvasHeight = core.canvas.GetHeight();
  s.safeBoundary = core.canvas.mSafeBoundary;
  return s;
}

// The image-size command as the main window wires it, over a core without
// the canvas widget; the hooks record what they see.
class ResizeRig
{
public:
  // The core gets the canvas size with the boundary included; the resizer gets the core and the
  // recording hooks.
  ResizeRig(int canvasWidth, int canvasHeight, int safeBoundary)
    : core(canvasWidth, canvasHeight, safeBoundary), resizer(&core, Hooks())
  {
  }

  LayerBitmap* AddNoiseLayer(unsigned seed)
  {
    LayerBitmap* layer = core.layers.AddNewBitmapLayer(ColorAuc(0, 0, 0, 0));
    FillPremultipliedNoise(*layer->GetImage(), seed);
    layer->GetImage()->Update(layer->GetImage()->GetWholeBox());
    return layer;
  }

  // Inside the pre-loop queue, as the main window posts it.
  void Resize(int width, int height, int safeBoundary)
  {
    // The lambda copies the arguments; the tests read the results right after this returns, so the
    // queued resize has run by then.
    core.RunInPreLoop([=] { resizer.ResizeArtwork(width, height, safeBoundary); });
  }

  // One title refresh: the canvas size and saved flag the hook saw at that moment.
  struct TitleSeen
  {
    int canvasWidth, canvasHeight;
    bool saved;
  };

  PainterCoreRig core;
  MessageBoxRecorder boxes;
  // One StackState per autosave, taken when the hook ran; the failure tests expect exactly one,
  // equal to the stack before the resize.
  std::vector<StackState> autosaved;
  std::vector<TitleSeen> titles;
  int repaints = 0;
  // Counts calls of the hook that marks the saved file incomplete; that hook also clears
  // core.savedComplete.
  int savedIncomplete = 0;
  // Declared last so it is built after core and after every field its hooks write to, since the
  // hooks capture this.
  ArtworkResizer resizer;

private:
  ArtworkResizerHooks Hooks()
  {
    ArtworkResizerHooks hooks;
    hooks.mWriteAutosave = [this] { autosaved.push_back(StateOf(core)); };
    // Field scaling always reports success, so only allocation failures drive the fall-back path
    // here.
    hooks.mScaleFields = [] { return true; };
    hooks.mMarkSavedIncomplete = [this] {
      ++savedIncomplete;
      core.savedComplete = false;
    };
    hooks.mRefreshTitle = [this] {
      // The saved flag is recorded too, to check that the title shows the unsaved mark after a
      // resize.
      titles.push_back({core.canvas.GetWidth(), core.canvas.GetHeight(), core.mIsSaved});
    };
    hooks.mRepaintEditableLayers = [this] { ++repaints; };
    return hooks;
  }
};

// The critical message for a resize that goes back to the previous size: the requested artwork
// size first, then the previous canvas size with its boundary.
QString Reverting(int w, int h, int pw, int ph)
{
  return QStringLiteral("Could not allocate enough memory for a new canvas (%1 x %2 pixels), reverting to previous "
                        "size (%3 x %4 pixels).")
    .arg(w)
    .arg(h)
    .arg(pw)
    .arg(ph);
}

// The message when the previous size fails as well and the 800 x 600 default is used.
QString ChangingToDefault(int w, int h)
{
  return QStringLiteral("Could not allocate enough memory for a new canvas (%1 x %2 pixels), changing to default "
                        "settings.")
    .arg(w)
    .arg(h);
}

const P kRed(255, 0, 0, 255);
const P kBlue(0, 0, 255, 255);

}  // namespace

TEST(SafeBoundaryPercent, BothWays)
{
  struct Case
  {
    int width, height, percent, pixels;
  };
  // Each case is the percentage of the mean of width and height: 10 % of (1000 + 500) / 2 = 750 is
  // 75; 1000 % of 99999 is 999990.
  for (Case c : {Case{800, 600, 10, 70}, {1600, 1200, 10, 140}, {1000, 500, 10, 75}, {800, 600, 0, 0},
                 {99999, 99999, 1000, 999990}})
    EXPECT_EQ(SafeBoundaryPercentToPixels(c.width, c.height, c.percent), c.pixels) << c.width << " x " << c.height;
  // The reverse divides by the same mean and rounds: 66 of 700 is 9.43 %, so 9; a 0 x 0 canvas
  // gives 0.
  struct Back
  {
    int width, height, pixels, percent;
  };
  // Rounded, so the pixels of a percentage give it back: 10 % of 1024 x 768
  // is 89 pixels, 9.93 %.
  for (Back c : {Back{800, 600, 70, 10}, {800, 600, 69, 10}, {800, 600, 66, 9}, {1024, 768, 89, 10},
                 {800, 600, 0, 0}, {1600, 1200, 140, 10}, {0, 0, 5, 0}})
    EXPECT_EQ(SafeBoundaryPixelsToPercent(c.width, c.height, c.pixels), c.percent) << c.pixels;
}

// 800 x 600 at 10 % to 1600 x 1200 at 10 %: every layer doubles, the safe
// boundary goes from 70 to 140 pixels, the title shows the new size unsaved.
TEST(ArtworkResize, DoublesTheCanvasWithItsSafeBoundary)
{
  // 940 x 740 with 70 pixels of boundary is 800 x 600 of artwork; x below 470 is red, the rest
  // blue.
  ResizeRig rig(940, 740, 70);
  LayerBitmap* layer = rig.core.layers.AddNewBitmapLayer(ColorAuc(0, 0, 0, 0));
  Image* img = layer->GetImage();
  for (int y = 0; y < 740; ++y)
    for (int x = 0; x < 940; ++x)
      img->GetPixel(x, y) = x < 470 ? kRed : kBlue;
  const int safeBoundary = SafeBoundaryPercentToPixels(1600, 1200, 10);
  ASSERT_EQ(safeBoundary, 140);

  rig.Resize(1600, 1200, safeBoundary);

  // One setup at 1600 + 2 * 140 by 1200 + 2 * 140, keeping the layers so they are scaled rather
  // than replaced.
  ASSERT_EQ(rig.core.setupCalls.size(), 1u);
  EXPECT_EQ(rig.core.setupCalls[0].width, 1880);
  EXPECT_EQ(rig.core.setupCalls[0].height, 1480);
  EXPECT_TRUE(rig.core.setupCalls[0].keepLayers);
  EXPECT_EQ(rig.core.canvas.GetWidth(), 1880);
  EXPECT_EQ(rig.core.canvas.GetHeight(), 1480);
  EXPECT_EQ(rig.core.canvas.mSafeBoundary, 140);
  ASSERT_EQ(img->GetWidth(), 1880);
  ASSERT_EQ(img->GetHeight(), 1480);
  // The old middle at 470 lands at 940 after doubling; columns 930 and 950 sit on either side,
  // checked at the top, middle and bottom rows.
  for (int y : {0, 700, 1479}) {
    EXPECT_EQ(img->GetPixel(0, y), kRed);
    EXPECT_EQ(img->GetPixel(930, y), kRed);
    EXPECT_EQ(img->GetPixel(950, y), kBlue);
    EXPECT_EQ(img->GetPixel(1879, y), kBlue);
  }
  ASSERT_EQ(rig.titles.size(), 1u);
  EXPECT_EQ(rig.titles[0].canvasWidth, 1880);
  EXPECT_EQ(rig.titles[0].canvasHeight, 1480);
  EXPECT_FALSE(rig.titles[0].saved) << "the title shows the unsaved mark";
  EXPECT_FALSE(rig.core.savedComplete);
  EXPECT_EQ(rig.repaints, 1);
  EXPECT_EQ(rig.autosaved.size(), 1u);
  EXPECT_TRUE(rig.boxes.Boxes().empty());
  EXPECT_EQ(rig.core.canvas.GetImage()->GetPixel(1879, 1479), kBlue) << "the canvas is composed again";
}

// 400 x 600 from 800 x 600: half as wide, as high as before. Every row is
// one colour left of the middle and another right of it.
TEST(ArtworkResize, HalvesTheWidthAndKeepsTheHeight)
{
  // No boundary, so canvas and artwork are both 800 x 600; each row carries y mod 256 in red on
  // the left and in green on the right.
  ResizeRig rig(800, 600, 0);
  LayerBitmap* layer = rig.core.layers.AddNewBitmapLayer(ColorAuc(0, 0, 0, 0));
  Image* img = layer->GetImage();
  auto band = [](int y, bool left) {
    const auto v = static_cast<unsigned char>(y % 256);
    return left ? P(v, 0, 0, 255) : P(0, v, 0, 255);
  };
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x)
      img->GetPixel(x, y) = band(y, x < 400);

  rig.Resize(400, 600, 0);

  ASSERT_EQ(img->GetWidth(), 400);
  ASSERT_EQ(img->GetHeight(), 600);
  for (int y = 0; y < 600; ++y) {
    // Columns 199 and 200, next to the new middle, are left out of the checks.
    for (int x : {0, 100, 198})
      ASSERT_EQ(img->GetPixel(x, y), band(y, true)) << x << ", " << y;
    for (int x : {201, 300, 399})
      ASSERT_EQ(img->GetPixel(x, y), band(y, false)) << x << ", " << y;
  }
}

// The same size and safe boundary: every byte stays (partly transparent
// pixels too), but the undo history is cleared and the resolution is 72 dpi.
TEST(ArtworkResize, TheSameSizeKeepsThePixelsAndStillClearsUndo)
{
  ResizeRig rig(940, 740, 70);
  rig.AddNoiseLayer(1);
  LayerBitmap* top = rig.AddNoiseLayer(2);
  // One recorded bitmap action gives the undo history an entry that the resize has to clear.
  rig.core.ActionBitmapBegin();
  top->GetImage()->Fill(P(1, 2, 3, 4));
  rig.core.ActionBitmapEnd();
  ASSERT_EQ(rig.core.actions.GetCount(), 1);
  top->GetImage()->Fill(P(9, 9, 9, 9));
  FillPremultipliedNoise(*top->GetImage(), 3);
  top->GetImage()->Update(top->GetImage()->GetWholeBox());
  // A resolution other than 72 shows that the resize resets it.
  rig.core.canvas.mResolution = 300.0f;
  const StackState before = StateOf(rig.core);

  // 800 x 600 with 70 pixels of boundary is the 940 x 740 the canvas already has.
  rig.Resize(800, 600, 70);

  EXPECT_EQ(StateOf(rig.core), before);
  EXPECT_EQ(rig.core.actions.GetCount(), 0);
  EXPECT_EQ(rig.core.canvas.mResolution, 72.0f);
  EXPECT_FALSE(rig.core.mIsSaved);
  ASSERT_EQ(rig.titles.size(), 1u);
  EXPECT_FALSE(rig.titles[0].saved);
}

TEST(ArtworkResize, MarksEditableLayersWithAStrokeForRendering)
{
  ResizeRig rig(60, 40, 0);
  auto* withStroke = new LayerEditable(60, 40, 20, &rig.core.mouse, &rig.core.viewport);
  // Only the first editable layer gets a path, of three points; the second has none.
  withStroke->GetEditorPath()->mPoints.assign(3, EditorPoint());
  auto* empty = new LayerEditable(60, 40, 21, &rig.core.mouse, &rig.core.viewport);
  rig.core.layers.AddLayer(withStroke, -1);
  rig.core.layers.AddLayer(empty, -1);

  rig.Resize(30, 20, 2);

  EXPECT_TRUE(withStroke->mRepaintPending);
  EXPECT_FALSE(empty->mRepaintPending);
  // 30 + 2 * 2 = 34: editable layers follow the canvas with its boundary.
  EXPECT_EQ(withStroke->GetImage()->GetWidth(), 34);
  EXPECT_EQ(rig.repaints, 1);
}

// Whichever allocation of the resize fails, the canvas goes back to its
// previous size and safe boundary with every layer byte for byte as before,
// the user is told, and the autosave was written once, before anything
// changed.
TEST(ArtworkResizeFailure, EveryFailedAllocationRevertsToTheStackAsItWas)
{
  // A 46 x 36 canvas with a 3-pixel boundary holds 40 x 30 of artwork; 60 x 50 at 5 makes a 70 x
  // 60 canvas, as checked below.
  auto makeRig = [] {
    auto rig = std::make_unique<ResizeRig>(46, 36, 3);
    rig->AddNoiseLayer(11);
    rig->AddNoiseLayer(12);
    rig->AddNoiseLayer(13);
    return rig;
  };
  int allocations = 0;
  {
    auto rig = makeRig();
    // A failer told to fail nothing only counts, giving the number of allocations a successful
    // resize makes.
    AllocationFailer counter;
    rig->Resize(60, 50, 5);
    allocations = counter.Count();
    ASSERT_EQ(rig->core.canvas.GetWidth(), 70);
  }
  // Canvas, snapshot, per layer the scaled picture, thumbnail and image, then
  // the export image after the layers changed.
  ASSERT_EQ(allocations, 2 + 3 * 3 + 1);

  // Each run fails exactly one allocation, numbered from 1, so every allocation of the resize is
  // made to fail once.
  for (int fail = 1; fail <= allocations; ++fail) {
    SCOPED_TRACE(::testing::Message() << "allocation " << fail << " of " << allocations << " fails");
    auto rig = makeRig();
    const StackState before = StateOf(rig->core);
    AllocationFailer failer;
    failer.FailAt(fail);

    rig->Resize(60, 50, 5);

    EXPECT_EQ(failer.Failed(), 1);
    EXPECT_EQ(StateOf(rig->core), before);
    ASSERT_EQ(rig->autosaved.size(), 1u);
    EXPECT_EQ(rig->autosaved[0], before);
    ASSERT_EQ(rig->boxes.Boxes().size(), 1u);
    EXPECT_EQ(rig->boxes.Boxes()[0].kind, MessageBoxKind::CRITICAL);
    EXPECT_EQ(rig->boxes.Boxes()[0].text, Reverting(60, 50, 46, 36));
    // Two setups: the requested 70 x 60, then the previous 46 x 36.
    ASSERT_EQ(rig->core.setupCalls.size(), 2u);
    EXPECT_EQ(rig->core.setupCalls[1].width, 46);
    EXPECT_EQ(rig->core.setupCalls[1].height, 36);
    EXPECT_EQ(rig->titles.size(), 1u) << "the title follows the reverted canvas";
  }
}

// When the previous canvas cannot be had either: 800 x 600 without safe
// boundary for a request above 800 x 600, the fatal error otherwise; and
// never a half-resized stack.
TEST(ArtworkResizeFailure, TheFallBackChain)
{
  struct Case
  {
    const char* what;
    int width, height, safeBoundary;
    // Allocations are numbered from the start of the resize across every setup tried, so in the
    // 65536 x 32768 case, where no setup is made for the request, number 1 belongs to the previous
    // size.
    std::vector<int> failing;  // allocation numbers; 0 for "every one"
    bool fatal;
    std::vector<std::pair<int, int>> setups;
    QString message;
  };
  // First case: allocation 1 fails the 1220 x 920 canvas and allocation 2 the previous 300 x 200,
  // so the 800 x 600 default is tried and succeeds. The 99999 case fails nothing: the request is
  // past the limit and the previous size is set up again.
  const Case cases[] = {
    {"1200 x 900 and the previous size fail: 800 x 600", 1200, 900, 10, {1, 2}, false,
     {{1220, 920}, {300, 200}, {800, 600}}, ChangingToDefault(1200, 900)},
    {"700 x 500 is not above 800 x 600: the fatal error", 700, 500, 0, {1, 2}, true, {{700, 500}, {300, 200}}, {}},
    {"3000 x 3000 where nothing fits: the fatal error after 800 x 600", 3000, 3000, 0, {0}, true,
     {{3000, 3000}, {300, 200}, {800, 600}}, {}},
    // Its area passes the int range: compared in 64 bits it is above 800 x 600.
    {"65536 x 32768 is beyond the canvas limit and far above 800 x 600", 65536, 32768, 0, {1}, false,
     {{300, 200}, {800, 600}}, ChangingToDefault(65536, 32768)},
    {"99999 x 99999 at 1000 %: beyond the limit, back to the previous size", 99999, 99999,
     SafeBoundaryPercentToPixels(99999, 99999, 1000), {}, false, {{300, 200}}, Reverting(99999, 99999, 300, 200)},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    ResizeRig rig(300, 200, 0);
    // An opaque one-colour layer under a noise layer, so scaling to 800 x 600 can be checked on a
    // colour that cannot change.
    LayerBitmap* bottom = rig.core.layers.AddNewBitmapLayer(ColorAuc(10, 20, 30, 255));
    LayerBitmap* top = rig.core.layers.AddNewBitmapLayer(ColorAuc(0, 0, 0, 0));
    FillPremultipliedNoise(*top->GetImage(), 5);
    top->GetImage()->Update(top->GetImage()->GetWholeBox());
    const StackState before = StateOf(rig.core);
    AllocationFailer failer;
    // 0 fails every allocation from the first on; any other number fails only that one.
    for (int n : c.failing) {
      if (n == 0)
        failer.FailFrom(1);
      else
        failer.FailAt(n);
    }

    bool threw = false;
    // Fatal cases leave the resize through critical_error, whose text has to match exactly.
    try {
      rig.Resize(c.width, c.height, c.safeBoundary);
    } catch (critical_error const& e) {
      threw = true;
      EXPECT_EQ(QString::fromStdString(e.what()),
                QStringLiteral("Could not allocate enough memory for a new canvas.\n\nTry to close other "
                               "applications and run Brenvik again."));
    }

    EXPECT_EQ(threw, c.fatal);
    // The autosave is written once, before any change, even when the resize ends fatally.
    ASSERT_EQ(rig.autosaved.size(), 1u);
    EXPECT_EQ(rig.autosaved[0], before);
    ASSERT_EQ(rig.core.setupCalls.size(), c.setups.size());
    for (size_t i = 0; i < c.setups.size(); ++i) {
      EXPECT_EQ(rig.core.setupCalls[i].width, c.setups[i].first) << i;
      EXPECT_EQ(rig.core.setupCalls[i].height, c.setups[i].second) << i;
    }
    if (c.fatal) {
      EXPECT_TRUE(rig.boxes.Boxes().empty());
      // After a fatal end only the layers are compared; the canvas size is not checked.
      StackState after = LayersOf(rig.core.layers);
      EXPECT_EQ(after.layers, before.layers) << "no layer is left at another size";
      continue;
    }
    ASSERT_EQ(rig.boxes.Boxes().size(), 1u);
    EXPECT_EQ(rig.boxes.Boxes()[0].text, c.message);
    const std::pair<int, int> last = c.setups.back();
    EXPECT_EQ(rig.core.canvas.GetWidth(), last.first);
    EXPECT_EQ(rig.core.canvas.GetHeight(), last.second);
    for (int i = 0; i < rig.core.layers.GetLayersCount(); ++i) {
      auto* layer = dynamic_cast<LayerBitmap*>(rig.core.layers.GetLayerAt(i));
      EXPECT_EQ(layer->GetImage()->GetWidth(), last.first);
      EXPECT_EQ(layer->GetImage()->GetHeight(), last.second);
    }
    // A width of 800 means the default was used, whose boundary is 0; otherwise the canvas is back
    // at its previous size and the whole stack must match.
    if (last.first == 800) {
      EXPECT_EQ(rig.core.canvas.mSafeBoundary, 0);
      // One colour stays one colour when scaled.
      EXPECT_EQ(bottom->GetImage()->GetPixel(0, 0), P(10, 20, 30, 255));
      EXPECT_EQ(bottom->GetImage()->GetPixel(799, 599), P(10, 20, 30, 255));
    } else {
      EXPECT_EQ(StateOf(rig.core), before);
    }
  }
}

// The flame brush's pass against the plain reference pass: the same layer
// bytes, painted box, fade and gradient walk after every pass of a stroke,
// over a table of configurations and with one and several threads.

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "brush_flame.h"
#include "flame_reference.h"
#include "flame_test_helpers.h"
#include "image_one_frame.h"
#include "palette.h"
#include "viewport.h"

using namespace flame_test;

namespace {

// Prints the box as (minX, minY, maxX, maxY), the order every mismatch message uses.
std::string Describe(BoundingBox<int> const& b)
{
  std::ostringstream os;
  os << "(" << b.minX << ", " << b.minY << ", " << b.maxX << ", " << b.maxY << ")";
  return os.str();
}

std::string Describe(ColorAucPremul const& c)
{
  std::ostringstream os;
  // Channels are cast to int so the unsigned chars print as numbers, not as characters.
  os << "(" << int(c.R) << ", " << int(c.G) << ", " << int(c.B) << ", " << int(c.A) << ")";
  return os.str();
}

// A flame brush that runs the reference on a copy of its layer before every
// pass and compares what its own pass did with it.
class CheckedFlame : public BrushFlame
{
public:
  using BrushFlame::BrushFlame;

  // The reference must run before the brush's own pass, because that pass changes both the layer
  // and the brush's state (fade, gradient time, drawing flag) that the reference reads.
  void UpdatePaint() override
  {
    Image& layer = *GetImage();
    // Captured before BrushFlame::UpdatePaint so it holds the state the pass starts from.
    const flame_reference::PassInput input = flame_reference::CaptureInput(*this, *GetImageOneFrame());
    // The reference paints a copy taken from the layer, so both passes start from the same pixels,
    // including everything earlier passes left.
    Image expected(layer.GetWidth(), layer.GetHeight());
    expected.CopyFrom(&layer, layer.GetWholeBox());
    const flame_reference::PassResult ref = flame_reference::PaintPass(input, expected);

    // Emptied so that NoteRun, called from the mix function during the brush's pass, leaves only
    // this pass's runs.
    mRunIntensities.clear();
    mRunFadeValues.clear();
    BrushFlame::UpdatePaint();
    // Counted before Compare, so messages number passes from 1.
    ++mPasses;
    Compare(ref, expected, layer);
  }

  // What the mix function sees of every run of the pass.
  void NoteRun(ImageOneFrame const& frame)
  {
    // Called once per run, before the run is drawn, so the fade value is the one that run is mixed
    // with.
    mRunIntensities.push_back(frame.mIntensity);
    mRunFadeValues.push_back(GetFadeValue());
  }

  int mPasses = 0;
  std::vector<int> mRunIntensities;
  std::vector<float> mRunFadeValues;
  int mPaintedPixels = 0;
  std::vector<std::string> mMismatches;

private:
  void Mismatch(std::string const& what)
  {
    // Only the first 8 messages are kept, so a stroke that goes wrong early does not repeat the
    // same fault for every later pass.
    if (mMismatches.size() < 8)
      mMismatches.push_back("pass " + std::to_string(mPasses) + ": " + what);
  }

  void Compare(flame_reference::PassResult const& ref, Image const& expected, Image const& actual)
  {
    const int count = expected.GetPixelsCount();
    ColorAucPremul const* e = expected.GetPixels();
    ColorAucPremul const* a = actual.GetPixels();
    int differing = 0;
    for (int i = 0; i < count; ++i) {
      // The post-increment counts every differing pixel but reports coordinates only for the
      // first; with width 150, index 305 is reported as pixel (5, 2).
      if (e[i] != a[i] && differing++ == 0)
        Mismatch("pixel (" + std::to_string(i % expected.GetWidth()) + ", " +
                 std::to_string(i / expected.GetWidth()) + ") is " + Describe(a[i]) + ", the reference gives " +
                 Describe(e[i]));
    }
    if (differing > 0)
      Mismatch(std::to_string(differing) + " pixels differ");
    if (GetPaintedBox() != ref.paintedBox)
      Mismatch("painted box " + Describe(GetPaintedBox()) + ", the reference's " + Describe(ref.paintedBox));
    // A run count that differs is reported alone; the per-run lists are compared only when the
    // counts agree.
    if (static_cast<int>(mRunIntensities.size()) != ref.runs)
      Mismatch(std::to_string(mRunIntensities.size()) + " runs, the reference's " + std::to_string(ref.runs));
    else if (mRunIntensities != ref.intensities || mRunFadeValues != ref.fadeValues)
      Mismatch("the runs' intensities or fade values differ from the reference's");
    if (GetStepIterations() != ref.stepIterations)
      Mismatch("N " + std::to_string(GetStepIterations()) + ", the reference's " + std::to_string(ref.stepIterations));
    if (GetFadeValue() != ref.fadeValue || GetFadeIndex() != ref.fadeIndex)
      Mismatch("fade " + std::to_string(GetFadeValue()) + " at " + std::to_string(GetFadeIndex()) +
               ", the reference's " + std::to_string(ref.fadeValue) + " at " + std::to_string(ref.fadeIndex));
    // The ramp length is checked only while a fade rate is set.
    if (GetFadeRate() > 0.0f && GetFadeRampLength() != ref.fadeRampLength)
      Mismatch("ramp of " + std::to_string(GetFadeRampLength()) + ", the reference's " +
               std::to_string(ref.fadeRampLength));
    if (IsDrawing() != ref.drawing)
      Mismatch(std::string("drawing ") + (IsDrawing() ? "on" : "off") + " after the pass");
    Palette const& palette = *GetPalette();
    // Float fields are compared exactly: the reference must reproduce the gradient walk bit for
    // bit, not approximately.
    if (palette.mGradientTime != ref.gradientTime || palette.mGradientTimeScale != ref.gradientTimeScale)
      Mismatch("gradient time " + std::to_string(palette.mGradientTime) + ", the reference's " +
               std::to_string(ref.gradientTime));
    // Counts reference pixels that differ from the starting background, summed over all passes; a
    // pixel painted in pass 1 is counted again in every later pass, so the total only shows
    // whether anything was painted.
    for (int i = 0; i < count; ++i)
      mPaintedPixels += e[i] != mBackgroundAt(i) ? 1 : 0;
  }

public:
  // Set by RunStroke to give the starting colour of pixel index i.
  std::function<ColorAucPremul(int)> mBackgroundAt;
};

struct Config
{
  char const* name;
  ParameterList parameters;
  // "", "timed" or "untimed" (the table reversed when "untimed reversed")
  std::string gradient;
  float viewScale;
  Coord2d<float> viewOffset;
  bool tiling;
  bool highQuality;
  // -1 releases after the last sample, at tick `ticks`.
  int releaseTick;  // -1: after the last sample
  // Number of pointer samples; the stroke may run past them while it fades out.
  int ticks;
};

// A layer that is not one flat colour: transparent, half-covered and opaque
// areas of different colours, so every mix rule meets every kind of pixel.
ColorAucPremul Background(int i, int width)
{
  const int x = i % width;
  const int y = i / width;
  // 8 x 8 blocks: a block is transparent when (x/8 + y/8) is a multiple of 3, otherwise opaque in
  // odd block columns and half-covered in even ones; for example (0, 0) gives 0, (8, 0) gives 255
  // and (16, 0) gives 128.
  const unsigned char alpha = static_cast<unsigned char>((x / 8 + y / 8) % 3 == 0 ? 0 : ((x / 8) % 2 ? 255 : 128));
  // x * 3 and (x + y) * 5 pass 255 on this canvas and wrap modulo 256 in the conversion, which
  // spreads the colours further; 200 - y stays between 91 and 200 for y below 110.
  const ColorAuc straight(static_cast<unsigned char>(x * 3), static_cast<unsigned char>(200 - y),
                          static_cast<unsigned char>((x + y) * 5), alpha);
  return ColorAucPremul(straight);
}

// The pointer in view pixels: a loop with fractional positions.
std::vector<Coord2d<float>> Path(int ticks)
{
  std::vector<Coord2d<float>> path;
  for (int k = 0; k < ticks; ++k) {
    // Each tick turns 0.37 rad and drifts 3.1 pixels right; tick 0 is at (143.37, 70.61), so
    // positions are never whole pixels.
    const float a = 0.37f * static_cast<float>(k);
    path.emplace_back(95.37f + 48.0f * std::cos(a) + 3.1f * static_cast<float>(k),
                      70.61f + 33.0f * std::sin(1.3f * a));
  }
  return path;
}

struct Outcome
{
  int passes = 0;
  int paintedPixels = 0;
  std::vector<std::string> mismatches;
};

Outcome RunStroke(Config const& c, int threads)
{
  const int width = 150;
  const int height = 110;
  Viewport viewport;
  viewport.SetCanvasSize(width, height);
  // Scale and offset decide where the path lands on the canvas; several configs push it past the
  // edges or into the tiling box.
  viewport.SetScaleAndOffset(c.viewScale, c.viewOffset);
  const std::vector<Coord2d<float>> path = Path(c.ticks);

  Mouse mouse;
  // Previous and current position start equal, so the first tick sees no jump from the origin.
  mouse.pos = path.front();
  mouse.pos_prev = path.front();
  Palette palette;
  palette.mBasicColor = ColorAuc(255, 170, 60, 255);
  if (!c.gradient.empty()) {
    // A table whose two ends differ, so that its direction shows.
    const bool reversed = c.gradient.find("reversed") != std::string::npos;
    for (int i = 0; i < Palette::GRADIENT_COLORS_COUNT; ++i) {
      const int k = reversed ? Palette::GRADIENT_COLORS_COUNT - 1 - i : i;
      // Integer division spreads the table between its ends: k = 0 gives (0, 255, 0) and k = 3199
      // gives (255, 55, 121); "reversed" swaps which end comes first.
      palette.mGradientColors[static_cast<std::size_t>(i)] =
        ColorAuc(static_cast<unsigned char>(k * 255 / 3199), static_cast<unsigned char>(255 - k * 200 / 3199),
                 static_cast<unsigned char>((k * 7) % 256), 255);
    }
  }
  ImageOneFrame frame(width, height, &palette);
  // The tiling box lies inside the buffer, as the safe box does.
  frame.SetWrapBounds(BoundingBox<int>(12, 9, width - 15, height - 12));
  frame.mTiling = c.tiling ? 1 : 0;
  Image layer(width, height);
  for (int i = 0; i < layer.GetPixelsCount(); ++i)
    layer.GetPixels()[i] = Background(i, width);

  CheckedFlame brush(&mouse, &viewport, &palette, nullptr);
  // The width is captured by value, so the lambda does not depend on RunStroke's locals after it
  // returns.
  brush.mBackgroundAt = [w = width](int i) { return Background(i, w); };
  brush.SetImageOneFrame(&frame);
  brush.SetImage(&layer);
  brush.mThreadCount = threads;
  brush.mHighQuality = c.highQuality;
  ParameterList parameters = c.parameters;
  if (!c.gradient.empty()) {
    parameters.emplace_back(kUseGradient, "1");
    // rfind(..., 0) == 0 tests for a "timed" prefix, so "untimed" and "untimed reversed" get "0".
    parameters.emplace_back(kGradientTiming, c.gradient.rfind("timed", 0) == 0 ? "1" : "0");
  }
  // Follow mode is applied in a first loop, so every other parameter is set after it, wherever it
  // sits in the list.
  for (auto const& entry : parameters)
    if (entry.first == kFollowMode)
      SetFlameParameter(brush, entry.first, entry.second);
  for (auto const& entry : parameters)
    if (entry.first != kFollowMode)
      SetFlameParameter(brush, entry.first, entry.second);
  // Stands in for the program's mix: notes the run for the comparison, then draws the hit buffer
  // onto the layer, using the thread count only when the frame's length is above 999.
  brush.mMixImageOneFrame = [&layer, &brush, threads](ImageOneFrame* pFrame, ImageOneFrameMixMode::Enum mode, bool) {
    brush.NoteRun(*pFrame);
    const BoundingBox<int> box =
      pFrame->DrawOnImageThreads(&layer, mode, pFrame->GetLength() > 999 ? threads : 1);
    pFrame->SetMode(pFrame->GetMode());
    return box;
  };

  // With releaseTick -1 the release comes at tick `ticks`, one past the last sample.
  const int release = c.releaseTick >= 0 ? c.releaseTick : c.ticks;
  // Up to 400 extra ticks let a fading stroke finish; the loop stops at the first tick after the
  // release where the brush is no longer drawing.
  for (int tick = 0; tick < c.ticks + 400; ++tick) {
    if (tick == 0)
      brush.StartDrawing();
    if (tick == release)
      brush.FinishDrawing();
    if (tick > release && !brush.IsDrawing())
      break;
    // Ticks past the path reuse its last sample, so after the last sample the pointer stands still
    // and `moved` is false.
    const Coord2d<float> pos = path[static_cast<std::size_t>(std::min(tick, c.ticks - 1))];
    mouse.pos_prev = mouse.pos;
    mouse.moved = pos != mouse.pos;
    mouse.pos = pos;
    // The palette advances before the brush, as the gradient walk the reference captures expects.
    palette.Update();
    brush.Update();
  }
  Outcome out;
  out.passes = brush.mPasses;
  out.paintedPixels = brush.mPaintedPixels;
  out.mismatches = brush.mMismatches;
  return out;
}

std::vector<Config> Configs()
{
  // Fade 0 and 30 parts keep strokes short; `line` turns fill off, `polygons` turns polygon fill
  // on.
  const ParameterList line = {{kDoFill, "0"}, {kFade, "0"}, {kPartNum, "30"}};
  const ParameterList fill = {{kFade, "0"}, {kPartNum, "30"}};
  const ParameterList fillNoAa = With(fill, kAntiAliasing, "0");
  const ParameterList polygons = {{kDoFillPolygons, "1"}, {kFade, "0"}, {kPartNum, "30"}};
  const Coord2d<float> origin(0.0f, 0.0f);
  const Coord2d<float> shifted(-3.3f, 2.71f);
  // Fields in order: name, parameters, gradient, view scale, view offset, tiling, high quality,
  // release tick, ticks; configs with a release tick below their tick count exercise the fade.
  return {
    {"flame_fill", fill, "", 1.0f, origin, false, true, -1, 8},
    {"flame_fill_subpixel_view", fill, "", 1.37f, shifted, false, true, -1, 8},
    {"flame_fill_no_aa", fillNoAa, "", 0.8f, Coord2d<float>(40.3f, 10.7f), false, true, -1, 8},
    {"flame_fill_detail_2_darken", With(With(fill, kDetail, "2"), kBlendingMode, "2"), "", 1.0f, shifted, false,
     true, -1, 6},
    {"flame_fill_lighten_opaque", With(With(fill, kBlendingMode, "1"), kOpacity, "1"), "", 1.0f, origin, false, true,
     -1, 6},
    {"flame_line", line, "", 1.37f, shifted, false, true, -1, 8},
    {"flame_line_step_3", With(line, kStep, "3"), "", 1.0f, origin, false, true, -1, 6},
    {"flame_polygon", polygons, "", 1.37f, shifted, false, true, -1, 8},
    {"flame_polygon_detail_3_darken", With(With(polygons, kPolygonsDetail, "3"), kBlendingMode, "2"), "", 1.0f,
     origin, false, true, -1, 5},
    {"follow_fill_timed", With(With(fill, kFollowMode, "1"), kDoFill, "1"), "timed", 1.0f, shifted, false, true, -1, 8},
    {"follow_line", With(line, kFollowMode, "1"), "", 0.8f, Coord2d<float>(40.3f, 10.7f), false, true, -1, 6},
    {"ribbon_fill", With(fill, kFollowMode, "2"), "", 1.37f, shifted, false, true, -1, 8},
    {"flame_fill_untimed", fill, "untimed", 1.0f, shifted, false, true, -1, 6},
    {"ribbon_fill_untimed", With(fill, kFollowMode, "2"), "untimed", 1.0f, shifted, false, true, -1, 6},
    {"flame_fill_untimed_reversed", fill, "untimed reversed", 1.0f, shifted, false, true, -1, 4},
    {"ribbon_line_untimed", With(line, kFollowMode, "2"), "untimed", 1.0f, origin, false, true, -1, 6},
    {"flame_polygon_untimed", polygons, "untimed", 1.0f, shifted, false, true, -1, 5},
    {"ribbon_polygon_timed", With(polygons, kFollowMode, "2"), "timed", 1.37f, origin, false, true, -1, 5},
    {"flame_line_timed", line, "timed", 1.0f, shifted, false, true, -1, 5},
    {"fade_fill", With(fill, kFade, "3"), "", 1.0f, shifted, false, true, 6, 9},
    {"fade_fill_timed", With(fill, kFade, "1"), "timed", 1.37f, origin, false, true, 5, 8},
    {"fade_line", With(line, kFade, "5"), "", 1.0f, origin, false, true, 4, 6},
    {"fade_polygon", With(polygons, kFade, "2"), "", 1.0f, shifted, false, true, 5, 7},
    {"tiling_fill_no_aa", fillNoAa, "", 1.37f, Coord2d<float>(-60.0f, -30.0f), true, true, -1, 8},
    {"tiling_fill", fill, "", 1.0f, Coord2d<float>(20.0f, 25.0f), true, true, -1, 8},
    {"tiling_line", line, "", 1.0f, Coord2d<float>(-70.0f, 10.0f), true, true, -1, 6},
    {"tiling_polygon", polygons, "", 1.37f, Coord2d<float>(-60.0f, -30.0f), true, true, -1, 6},
    {"edges_fill", fill, "", 1.0f, Coord2d<float>(-12.5f, -8.25f), false, true, -1, 8},
    {"edges_line", line, "", 1.0f, Coord2d<float>(45.5f, 30.5f), false, true, -1, 6},
    {"preview_line_step_3", With(line, kStep, "3"), "", 1.0f, shifted, false, false, -1, 6},
    {"preview_fill", fill, "", 1.37f, origin, false, false, -1, 6},
  };
}

// Lets gtest print a config by its name instead of its raw bytes.
void PrintTo(Config const& c, std::ostream* os)
{
  *os << c.name;
}

class FlameReferenceTest : public ::testing::TestWithParam<Config>
{};

} // namespace

TEST_P(FlameReferenceTest, SameAsTheReferenceWithOneAndFourThreads)
{
  Config const& c = GetParam();
  // The same stroke is checked with 1 and 4 threads; each pass is compared against the reference
  // inside RunStroke.
  for (int threads : {1, 4}) {
    const Outcome out = RunStroke(c, threads);
    // At least 4 passes and some painted pixels, so an empty stroke cannot pass by having nothing
    // to compare.
    EXPECT_GE(out.passes, 4) << c.name;
    EXPECT_GT(out.paintedPixels, 0) << c.name << ": nothing was painted";
    for (std::string const& m : out.mismatches)
      ADD_FAILURE() << c.name << " with " << threads << " threads, " << m;
  }
}

// Each test is named after its config's name.
INSTANTIATE_TEST_SUITE_P(Strokes, FlameReferenceTest, ::testing::ValuesIn(Configs()),
                         [](::testing::TestParamInfo<Config> const& info) { return std::string(info.param.name); });

/*
 * Tests the simple dab brush against reference computations. Each test builds a DabRig, a Palette
 * whose basic colour is the dab colour, and a BrushSimple painting into the rig's image.
 * Parameters are set through SetFloat and SetMode, and ticks are driven with StartStroke, MoveTo
 * and Update. Tests that compare pixels reseed PseudoRandom before the stroke and again before the
 * reference loop, so both consume the same noise in the same order: rows outer, columns inner, one
 * draw per mask cell above zero that lands in the image. Other tests cover mode mapping, the
 * timing of a mode change, the parameter set and its backup, and dab spacing against the eraser.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "brush_simple.h"
#include "color_mix_mode.h"
#include "dab_rig.h"
#include "image_mix.h"
#include "palette.h"
#include "pseudo_random.h"

namespace
{

using SimpleIds = BrushSimpleParameterIds;
using P = ColorAucPremul;

// Writes the mode and then announces it, as SetFloat does for floats;
// OutOfRangeBlendModeIsMappedToNormal writes without announcing to leave a raw value.
void SetMode(BrushSimple& brush, int mode)
{
  ParameterEnum* p = brush.mParameters.GetEnum(SimpleIds::BLENDING_MODE);
  p->mValue = mode;
  p->ProcessOnChange();
}

// Dither offset in the brush's form: a draw d gives d / 2^31 x 0.004 - 0.002, so d = 0 gives
// -0.002 and d = 2^30 gives 0. Reference loops must call it exactly where the brush draws, or the
// replayed sequence drifts.
float Noise()
{
  return static_cast<float>(PseudoRandom::Next()) * (1.0f / 2147483648.0f) * 0.004f - 0.002f;
}

using RecordingSimple = RecordingBrush<BrushSimple>;

// A background with opaque, half-transparent and transparent pixels of varied colours.
void FillVaried(Image& image)
{
  for (int y = 0; y < image.GetHeight(); ++y) {
    for (int x = 0; x < image.GetWidth(); ++x) {
      // Alpha is 0 on every fifth anti-diagonal, otherwise 128 on rows where y % 3 == 0, otherwise
      // 255. At (1, 3), 4 % 5 != 0 and 6 % 3 == 0, so alpha is 128.
      const int a = (x + y) % 5 == 0 ? 0 : ((x * 3 + y) % 3 == 0 ? 128 : 255);
      // Scales each channel by a / 255, keeping the pixel premultiplied with every channel at most
      // its alpha; at alpha 0 all channels become 0.
      const auto ch = [a](int v) { return static_cast<unsigned char>(v * a / 255); };
      image.GetPixel(x, y) = P(ch((x * 37 + 11) % 256), ch((y * 53 + 7) % 256), ch((x * y * 13 + 90) % 256),
                               static_cast<unsigned char>(a));
    }
  }
}

} // namespace

// Every dab pixel equals the blend of a one-pixel image holding the dab colour
// at opacity o (the dithered mask value) onto that pixel by the raster core's
// box kernel, in every mode.
TEST(SimpleBrush, DabPixelsEqualTheRasterKernelsInEveryMode)
{
  // The second colour is translucent, so the blend also sees a foreground alpha below 255.
  const ColorAuc colours[] = {{200, 100, 50, 255}, {90, 200, 30, 140}};
  // A centre off the integer grid makes the column and row of each cell come from truncating cx +
  // dx and cy + dy.
  const float cx = 9.5f, cy = 7.25f;
  const int w = 18, h = 16;
  for (ColorAuc const& straight : colours) {
    for (int mode = 0; mode < ColorMixMode::COUNT; ++mode) {
      DabRig rig(w, h);
      FillVaried(rig.image);
      std::vector<P> before(rig.image.GetPixels(), rig.image.GetPixels() + w * h);
      Palette palette;
      palette.mBasicColor = straight;
      BrushSimple brush(&rig.mouse, &rig.viewport, &palette);
      brush.SetImage(&rig.image);
      SetFloat(brush, SimpleIds::SIZE, 6.0f);
      SetFloat(brush, SimpleIds::OPACITY, 0.8f);
      SetFloat(brush, SimpleIds::HARDNESS, 2.0f);
      SetMode(brush, mode);

      // A seed per mode gives each mode its own draws; the same seed is set again before the
      // reference loop.
      PseudoRandom::Seed(1000 + mode);
      rig.StartStroke(brush, cx, cy);
      ASSERT_EQ(brush.GetBlendingMode(), mode);

      // The expected image, pixel by pixel in the brush's visiting order.
      PseudoRandom::Seed(1000 + mode);
      std::vector<P> expected = before;
      const P colour = straight;
      // One-pixel images stand in for a single cell: fg holds the premultiplied dab colour with
      // the dithered mask as its opacity, and bg holds the pixel as it stands so far, so
      // overlapping effects accumulate in order.
      Image fg(1, 1);
      Image bg(1, 1);
      fg.GetPixel(0, 0) = colour;
      int visited = 0;
      // The range -6..6 spans SIZE 6, visiting cells in the same order as the brush.
      for (int dy = -6; dy <= 6; ++dy) {
        for (int dx = -6; dx <= 6; ++dx) {
          const int col = static_cast<int>(cx + static_cast<float>(dx));
          const int row = static_cast<int>(cy + static_cast<float>(dy));
          // Reads the mask from the brush itself, so this test checks dithering and blending, not
          // the mask's shape.
          const float m = brush.GetMask().At(dx, dy);
          // A cell that is skipped here also takes no draw, matching the brush's draw count.
          if (col < 0 || col >= w || row < 0 || row >= h || !(m > 0.0f))
            continue;
          const float e = m + Noise();
          fg.mOpacity = e < 0.0f ? 0.0f : (e > 1.0f ? 1.0f : e);
          P& px = expected[static_cast<std::size_t>(row * w + col)];
          bg.GetPixel(0, 0) = px;
          // Turns the runtime mode into the matching Mix_Impl_BBox instantiation and blends fg
          // onto bg over the single pixel's box.
          ColorMixMode::EnumToFunctionTemplateArg<Mix_Impl_BBox, Image*, Image const*, BoundingBox<int> const&>(
            static_cast<ColorMixMode::Enum>(mode), &bg, &fg, BoundingBox<int>(0, 0, 0, 0));
          px = bg.GetPixel(0, 0);
          ++visited;
        }
      }
      // Guards against a dab that barely touches the image, which would make the comparison weak.
      ASSERT_GT(visited, 80);
      int changed = 0;
      for (int i = 0; i < w * h; ++i) {
        const P got = rig.image.GetPixels()[i];
        const P want = expected[static_cast<std::size_t>(i)];
        ASSERT_EQ(got, want) << "mode " << ColorMixMode::GetIdentifier(mode) << " colour alpha " << int(straight.A)
                             << " pixel (" << i % w << ", " << i / w << "): got " << int(got.R) << ","
                             << int(got.G) << "," << int(got.B) << "," << int(got.A) << " want " << int(want.R)
                             << "," << int(want.G) << "," << int(want.B) << "," << int(want.A);
        // Each mode must alter at least one pixel of the varied background, so a mode that ignores
        // the dab fails.
        changed += got != before[static_cast<std::size_t>(i)];
      }
      EXPECT_GT(changed, 0) << ColorMixMode::GetIdentifier(mode);
    }
  }
}

// With OPACITY 1 and a centre cell of 1 whose noise is not negative, the dab
// colour is laid down unscaled: the centre pixel takes the blend results of
// the opaque foreground (200, 100, 50, 255) over (100, 200, 255, 255).
TEST(SimpleBrush, FullStrengthCentrePixelPerMode)
{
  // Indexed by mode number, so the table holds ColorMixMode::COUNT entries in enum order.
  const P results[ColorMixMode::COUNT] = {
    {200, 100, 50, 255},  {255, 255, 255, 255}, {0, 100, 205, 255},   {45, 45, 50, 255},    {100, 100, 50, 255},
    {200, 200, 255, 255}, {78, 78, 50, 255},    {222, 222, 255, 255}, {255, 255, 255, 255}, {57, 115, 255, 255},
    {157, 188, 255, 255}, {188, 157, 100, 255}, {134, 191, 255, 255}, {232, 185, 255, 255}, {245, 145, 100, 255},
    {145, 200, 100, 255}, {255, 255, 255, 255}, {100, 100, 205, 255}, {143, 143, 205, 255}, {255, 152, 100, 255},
    {64, 187, 255, 255},  {255, 128, 64, 255},  {78, 157, 200, 255}};

  // SIZE 2 and HARDNESS 5: the nine cells of the 3 x 3 block are above 0 and
  // the centre (value 1) draws the fifth number.
  int seed = 1;
  // Cells (-1,-1), (0,-1), (1,-1) and (-1,0) draw first, so the centre takes the fifth draw. The
  // loop looks for a seed whose fifth draw gives noise of at least 0, so that 1 + noise clamps to
  // exactly 1.
  for (;; ++seed) {
    PseudoRandom::Seed(seed);
    for (int i = 0; i < 4; ++i)
      PseudoRandom::Next();
    if (Noise() >= 0.0f)
      break;
  }

  for (int mode = 0; mode < ColorMixMode::COUNT; ++mode) {
    DabRig rig(10, 10);
    rig.image.Fill(P(100, 200, 255, 255));
    Palette palette;
    palette.mBasicColor = ColorAuc(200, 100, 50, 255);
    BrushSimple brush(&rig.mouse, &rig.viewport, &palette);
    brush.SetImage(&rig.image);
    SetFloat(brush, SimpleIds::SIZE, 2.0f);
    SetFloat(brush, SimpleIds::HARDNESS, 5.0f);
    SetFloat(brush, SimpleIds::OPACITY, 1.0f);
    SetMode(brush, mode);
    brush.Update();
    // These checks confirm the assumed mask: centre 1, diagonal neighbour above 0 and distance 2
    // at 0, which means a 3 x 3 block of nine draws.
    ASSERT_EQ(brush.GetMask().At(0, 0), 1.0f);
    ASSERT_GT(brush.GetMask().At(1, 1), 0.0f);
    ASSERT_EQ(brush.GetMask().At(2, 0), 0.0f);

    PseudoRandom::Seed(seed);
    rig.StartStroke(brush, 5.0f, 5.0f);
    const P got = rig.image.GetPixel(5, 5);
    EXPECT_EQ(got, results[mode]) << ColorMixMode::GetIdentifier(mode) << ": " << int(got.R) << "," << int(got.G)
                                  << "," << int(got.B) << "," << int(got.A);
    // Two rows below the centre lies outside the 3 x 3 block, so this pixel keeps the fill.
    EXPECT_EQ(rig.image.GetPixel(5, 7), P(100, 200, 255, 255));
  }
}

TEST(SimpleBrush, TransparentColourChangesNothingButStillDraws)
{
  // With alpha 0 in the palette colour no pixel may change in any mode, yet one draw is still
  // consumed per mask cell above 0. At (15, 15) with SIZE 5 every cell lies inside the 30 x 30
  // image, so the count needs no bounds check.
  for (int mode = 0; mode < ColorMixMode::COUNT; ++mode) {
    DabRig rig(30, 30);
    FillVaried(rig.image);
    std::vector<P> before(rig.image.GetPixels(), rig.image.GetPixels() + 900);
    Palette palette;
    palette.mBasicColor = ColorAuc(255, 0, 0, 0);
    BrushSimple brush(&rig.mouse, &rig.viewport, &palette);
    brush.SetImage(&rig.image);
    SetFloat(brush, SimpleIds::SIZE, 5.0f);
    SetMode(brush, mode);
    brush.Update();
    int cells = 0;
    for (int dy = -5; dy <= 5; ++dy) {
      for (int dx = -5; dx <= 5; ++dx)
        cells += brush.GetMask().At(dx, dy) > 0.0f;
    }
    PseudoRandom::Seed(3);
    rig.StartStroke(brush, 15.0f, 15.0f);
    const int32_t next = PseudoRandom::Next();
    PseudoRandom::Seed(3);
    for (int i = 0; i < cells; ++i)
      PseudoRandom::Next();
    EXPECT_EQ(PseudoRandom::Next(), next) << mode;
    for (int i = 0; i < 900; ++i)
      ASSERT_EQ(rig.image.GetPixels()[i], before[static_cast<std::size_t>(i)]) << mode;
  }
}

TEST(SimpleBrush, OnAnEmptyLayerOnlySeparableModesPaint)
{
  // On an untouched layer, modes numbered below HUE are expected to paint the premultiplied colour
  // at about half strength; modes from HUE on are expected to leave the layer empty.
  for (int mode = 0; mode < ColorMixMode::COUNT; ++mode) {
    DabRig rig(30, 30);
    Palette palette;
    palette.mBasicColor = ColorAuc(200, 100, 50, 255);
    BrushSimple brush(&rig.mouse, &rig.viewport, &palette);
    brush.SetImage(&rig.image);
    SetMode(brush, mode);
    rig.StartStroke(brush, 15.0f, 15.0f);
    const P centre = rig.image.GetPixel(15, 15);
    if (mode < ColorMixMode::HUE) {
      // Default OPACITY 0.5: the colour scaled by about one half, copied.
      EXPECT_NEAR(centre.A, 128, 1) << mode;
      EXPECT_NEAR(centre.R, 100, 1) << mode;
      EXPECT_NEAR(centre.G, 50, 1) << mode;
      EXPECT_NEAR(centre.B, 25, 1) << mode;
    } else {
      EXPECT_TRUE(rig.image.IsEmpty()) << mode;
    }
  }
}

// The combo box, presets and documents write the mode as a plain int; a
// value that names no mode paints as NORMAL and the parameter follows.
TEST(SimpleBrush, OutOfRangeBlendModeIsMappedToNormal)
{
  // Covers the first value past the modes, a larger one, a negative one and both int extremes.
  for (int bad : {23, 57, -1, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
    DabRig rig(30, 30);
    rig.image.Fill(P(100, 200, 255, 255));
    Palette palette;
    palette.mBasicColor = ColorAuc(200, 100, 50, 255);
    BrushSimple brush(&rig.mouse, &rig.viewport, &palette);
    brush.SetImage(&rig.image);
    // Starts from SCREEN so that falling back to NORMAL can be observed.
    SetMode(brush, ColorMixMode::SCREEN);
    brush.Update();
    ASSERT_EQ(brush.GetBlendingMode(), ColorMixMode::SCREEN);

    int told = 0;
    ParameterEnum* mode = brush.mParameters.GetEnum(SimpleIds::BLENDING_MODE);
    // Counts announcements: the mapping must announce its correction exactly once.
    mode->mOnChangeCallbacks.Add([&](Parameter*) { ++told; });
    mode->mValue = bad; // as a direct write would leave it
    // Full opacity with hardness 5 makes the centre show NORMAL's plain replacement.
    SetFloat(brush, SimpleIds::OPACITY, 1.0f);
    SetFloat(brush, SimpleIds::HARDNESS, 5.0f);
    rig.StartStroke(brush, 15.0f, 15.0f);
    EXPECT_EQ(brush.GetBlendingMode(), ColorMixMode::NORMAL) << bad;
    EXPECT_EQ(mode->mValue, ColorMixMode::NORMAL) << bad;
    EXPECT_EQ(told, 1) << bad;
    // NORMAL at full strength: the colour replaces the pixel (SCREEN would lighten it).
    const P centre = rig.image.GetPixel(15, 15);
    EXPECT_NEAR(centre.R, 200, 1) << bad;
    EXPECT_NEAR(centre.B, 50, 1) << bad;
  }
}

// SetMode alone leaves the active mode unchanged; the following Update adopts it.
TEST(SimpleBrush, ModeChangeTakesEffectAtTheNextTick)
{
  DabRig rig(60, 30);
  rig.image.Fill(P(100, 200, 255, 255));
  Palette palette;
  palette.mBasicColor = ColorAuc(200, 100, 50, 255);
  BrushSimple brush(&rig.mouse, &rig.viewport, &palette);
  brush.SetImage(&rig.image);
  rig.StartStroke(brush, 10.0f, 15.0f);
  EXPECT_EQ(brush.GetBlendingMode(), ColorMixMode::NORMAL);
  SetMode(brush, ColorMixMode::DIFFERENCE);
  EXPECT_EQ(brush.GetBlendingMode(), ColorMixMode::NORMAL);
  rig.MoveTo(30.0f, 15.0f);
  brush.Update();
  EXPECT_EQ(brush.GetBlendingMode(), ColorMixMode::DIFFERENCE);
}

TEST(SimpleBrush, ParametersAndBackup)
{
  DabRig rig(10, 10);
  Palette palette;
  BrushSimple brush(&rig.mouse, &rig.viewport, &palette);
  brush.SetImage(&rig.image);
  // Five parameters, named after their id in the form "BrushSimpleParameterIds::X".
  ASSERT_EQ(brush.mParameters.mMap.size(), 5u);
  ParameterEnum* mode = brush.mParameters.GetEnum(SimpleIds::BLENDING_MODE);
  EXPECT_EQ(mode->mName, "BrushSimpleParameterIds::BLENDING_MODE");
  EXPECT_EQ(mode->mType, ParameterType::ENUM);
  EXPECT_EQ(mode->mValue, 0);
  EXPECT_TRUE(mode->IsEnum(typeid(ColorMixMode::Enum)));
  EXPECT_EQ(brush.mParameters.GetFloat(SimpleIds::SIZE)->mName, "BrushSimpleParameterIds::SIZE");
  EXPECT_EQ(brush.mParameters.GetFloat(SimpleIds::STEP)->mName, "BrushSimpleParameterIds::STEP");

  SetMode(brush, ColorMixMode::OVERLAY);
  rig.PressAt(5.0f, 5.0f);
  brush.StartDrawing();
  // StartDrawing fills the backup with the values current at that moment. The pointer check shows
  // the backup holds separate parameter objects rather than sharing the live ones.
  ASSERT_EQ(brush.mParametersBackup.mMap.size(), 5u);
  EXPECT_EQ(brush.mParametersBackup.GetEnum(SimpleIds::BLENDING_MODE)->mValue, ColorMixMode::OVERLAY);
  EXPECT_NE(brush.mParametersBackup.GetEnum(SimpleIds::BLENDING_MODE), mode);
}

// The simple brush measures spacing along the sampled path, the eraser in a
// straight line from its last dab: on a tight turn the eraser stamps fewer.
TEST(SimpleBrush, SpacingAlongThePathVersusStraightLine)
{
  // Hairpins: out and back along nearly the same line.
  const Coord2d<float> path[] = {{100, 100}, {160, 100}, {100, 104}, {160, 104},
                                 {100, 108}, {160, 108}, {100, 112}, {160, 112}};
  // Presses at the first point, then runs one moving tick for each remaining point.
  auto drive = [&](auto& brush, DabRig& rig) {
    rig.StartStroke(brush, path[0].x, path[0].y);
    for (std::size_t i = 1; i < sizeof(path) / sizeof(path[0]); ++i) {
      rig.MoveTo(path[i].x, path[i].y);
      brush.Update();
    }
  };
  DabRig simpleRig(300, 300);
  Palette palette;
  palette.mBasicColor = ColorAuc(255, 255, 255, 255);
  RecordingSimple simple(&simpleRig.mouse, &simpleRig.viewport, &palette);
  simple.SetImage(&simpleRig.image);
  SetFloat(simple, SimpleIds::SIZE, 25.0f);
  SetFloat(simple, SimpleIds::STEP, 40.0f); // spacing 20

  DabRig eraserRig(300, 300);
  RecordingEraser eraser(&eraserRig.mouse, &eraserRig.viewport);
  eraser.SetImage(&eraserRig.image);
  ParameterFloat* step = eraser.mParameters.GetFloat(BrushEraserParameterIds::STEP);
  step->mValue = 40.0f;

  drive(simple, simpleRig);
  drive(eraser, eraserRig);
  // Each hairpin leg is about 60 long, so the simple brush measuring along the path stamps several
  // dabs per leg. The eraser measures straight-line distance from its last dab, so points that
  // return near that dab do not trigger it.
  EXPECT_GT(simple.mDabs.size(), eraser.mDabs.size());
  // Consecutive eraser dabs must lie at least the spacing of 20 apart in a straight line.
  for (std::size_t i = 1; i < eraser.mDabs.size(); ++i) {
    const float dx = eraser.mDabs[i].x - eraser.mDabs[i - 1].x;
    const float dy = eraser.mDabs[i].y - eraser.mDabs[i - 1].y;
    EXPECT_GE(std::sqrt(dx * dx + dy * dy), 20.0f);
  }
}

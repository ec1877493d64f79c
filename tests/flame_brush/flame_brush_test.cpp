// The flame brush around its pass: parameters, follow-mode sets, stroke
// lifecycle and fade, size steps, backups, layers, cursor and the faults it
// guards against.

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "brush_flame.h"
#include "canvas.h"
#include "flame_test_helpers.h"
#include "image_one_frame.h"
#include "layer_bitmap.h"
#include "layer_manager.h"
#include "palette.h"
#include "viewport.h"

using namespace flame_test;

namespace {

using Ids = BrushFlameParameterIds;
using ChainIds = StringsParameterIds;

// A brush painting on a small layer through a plain mix, as the canvas widget
// wires it.
template <typename B>
struct RigOf
{
  explicit RigOf(LayerManager* pLayers = nullptr, int width = 120, int height = 90)
    : frame(width, height, &palette), layer(width, height)
  {
    viewport.SetCanvasSize(width, height);
    mouse.pos = Coord2d<float>(60.0f, 45.0f);
    mouse.pos_prev = mouse.pos;
    pBrush = std::make_unique<B>(&mouse, &viewport, &palette, pLayers);
    layer.Fill(ColorAucPremul(0, 0, 0, 255));
    palette.mBasicColor = ColorAuc(255, 255, 255, 255);
    pBrush->SetImageOneFrame(&frame);
    pBrush->SetImage(&layer);
    pBrush->mThreadCount = 2;
    pBrush->mMixImageOneFrame = [this](ImageOneFrame* f, ImageOneFrameMixMode::Enum mode, bool) {
      ++mixes;
      lastMode = mode;
      const BoundingBox<int> box = f->DrawOnImageThreads(&layer, mode, 2);
      f->SetMode(f->GetMode());
      return box;
    };
  }

  void Tick()
  {
    palette.Update();
    pBrush->Update();
  }

  Viewport viewport;
  Mouse mouse;
  Palette palette;
  ImageOneFrame frame;
  Image layer;
  std::unique_ptr<B> pBrush;
  int mixes = 0;
  ImageOneFrameMixMode::Enum lastMode = ImageOneFrameMixMode::NORMAL;
};

using Rig = RigOf<BrushFlame>;

void SetFloat(Parameters<Ids::Enum>& set, Ids::Enum id, float v)
{
  set.GetFloat(id)->mValue = v;
  set.GetFloat(id)->ProcessOnChange();
}

void SetInt(Parameter* p, int v)
{
  auto* pi = dynamic_cast<ParameterInt*>(p);
  ASSERT_NE(nullptr, pi);
  pi->mValue = v;
  pi->ProcessOnChange();
}

void SetFollowMode(BrushFlame& b, int mode)
{
  ParameterEnum* p = b.mStrings.mParameters.GetEnum(ChainIds::MOUSE_FOLLOW_MODE);
  p->mValue = mode;
  p->ProcessOnChange();
}

int PartNum(BrushFlame& b)
{
  return b.mStrings.mParameters.GetInt(ChainIds::PART_NUM)->mValue;
}

// Reaches the fade state a long fade would take thousands of ticks to reach.
class FadeProbe : public BrushFlame
{
public:
  using BrushFlame::BrushFlame;
  void JumpFade(int index) { mFadeIndex = index; }
};

// An editable layer as far as the brush is concerned: its stroke box has been
// scaled.
class ScaledStrokeLayer : public LayerBitmap
{
public:
  ScaledStrokeLayer(int width, int height, float scale) : LayerBitmap(width, height, 100), mScale(scale)
  {
    mType = LayerType::EDITABLE;
  }
  LayerType::Enum GetType() override { return LayerType::EDITABLE; }
  float GetStrokeAreaScale() const override { return mScale; }

private:
  float mScale;
};

}  // namespace

TEST(FlameBrushParameters, NamesRangesAndDefaults)
{
  Rig rig;
  BrushFlame& b = *rig.pBrush;
  EXPECT_EQ(static_cast<std::size_t>(Ids::COUNT), b.mParameters.mMap.size());
  struct Expect
  {
    Ids::Enum id;
    char const* name;
    int type;
    float min, max, value;
  };
  const Expect expected[] = {
    {Ids::DO_FILL, "BrushFlameParameterIds::DO_FILL", ParameterType::BOOL, 0, 0, 1},
    {Ids::DO_FILL_POLYGONS, "BrushFlameParameterIds::DO_FILL_POLYGONS", ParameterType::BOOL, 0, 0, 0},
    {Ids::FILL_POLYGONS_DETAIL, "BrushFlameParameterIds::FILL_POLYGONS_DETAIL", ParameterType::INT, 1, 10, 1},
    {Ids::FADE, "BrushFlameParameterIds::FADE", ParameterType::FLOAT, 0, 10, 1},
    {Ids::DETAIL, "BrushFlameParameterIds::DETAIL", ParameterType::INT, 1, 4, 1},
    {Ids::OPACITY, "BrushFlameParameterIds::OPACITY", ParameterType::FLOAT, 0, 1, 0.3f},
    {Ids::USE_SPLINES, "BrushFlameParameterIds::USE_SPLINES", ParameterType::BOOL, 0, 0, 1},
    {Ids::STEP, "BrushFlameParameterIds::STEP", ParameterType::INT, 1, 20, 1},
    {Ids::USE_ANTI_ALIASING, "BrushFlameParameterIds::USE_ANTI_ALIASING", ParameterType::BOOL, 0, 0, 1},
    {Ids::BLENDING_MODE, "BrushFlameParameterIds::BLENDING_MODE", ParameterType::ENUM, 0, 0, 0},
    {Ids::DRAW_STRINGS, "BrushFlameParameterIds::DRAW_STRINGS", ParameterType::BOOL, 0, 0, 0},
  };
  for (Expect const& e : expected) {
    Parameter* p = b.mParameters.Get(e.id);
    ASSERT_NE(nullptr, p) << e.name;
    EXPECT_EQ(e.name, p->mName);
    EXPECT_EQ(e.type, p->mType) << e.name;
    if (auto pf = dynamic_cast<ParameterFloat*>(p)) {
      EXPECT_EQ(e.min, pf->mInMin);
      EXPECT_EQ(e.max, pf->mInMax);
      EXPECT_EQ(e.min, pf->mOutMin);
      EXPECT_EQ(e.max, pf->mOutMax);
      EXPECT_EQ(1.0f, pf->mInStep);
      EXPECT_FLOAT_EQ(e.value, pf->mValue);
    } else if (auto pi = dynamic_cast<ParameterInt*>(p)) {
      EXPECT_EQ(e.min, pi->mOutMin);
      EXPECT_EQ(e.max, pi->mOutMax);
      EXPECT_EQ(static_cast<int>(e.value), pi->mValue);
    } else if (auto pb = dynamic_cast<ParameterBool*>(p)) {
      EXPECT_EQ(e.value != 0, pb->mValue);
    }
  }
  // The working variables hold the defaults from construction on.
  EXPECT_TRUE(b.mDoFill);
  EXPECT_FALSE(b.mDoFillPolygons);
  EXPECT_EQ(0.3f, b.mOpacity);
  EXPECT_EQ(1.0f, b.mFade);
  // A changed value reaches its working variable at the next refresh only.
  SetFloat(b.mParameters, Ids::OPACITY, 0.8f);
  EXPECT_EQ(0.3f, b.mOpacity);
  b.RefreshParameters();
  EXPECT_EQ(0.8f, b.mOpacity);
}

// Each follow mode keeps its own brush and chain settings; opacity and blend
// mode are shared by all.
TEST(FlameBrushFollowModes, SwitchingKeepsEachModesSettings)
{
  Rig rig;
  BrushFlame& b = *rig.pBrush;
  SetInt(b.mStrings.mParameters.Get(ChainIds::PART_NUM), 77);
  SetInt(b.mParameters.Get(Ids::DETAIL), 3);

  SetFollowMode(b, StringsMouseFollowMode::FOLLOW);
  EXPECT_EQ(50, PartNum(b));
  EXPECT_FALSE(b.mParameters.GetBool(Ids::DO_FILL)->mValue);
  EXPECT_EQ(2.5f, b.mStrings.mParameters.GetFloat(ChainIds::NORM_LEN)->mValue);
  EXPECT_EQ(1, b.mParameters.GetInt(Ids::DETAIL)->mValue);
  EXPECT_EQ(1, b.mStrings.mParameters.GetEnum(ChainIds::MOUSE_FOLLOW_MODE)->mValue);

  // Shared settings changed in Follow stay in force elsewhere.
  SetFloat(b.mParameters, Ids::OPACITY, 0.65f);
  b.mParameters.GetEnum(Ids::BLENDING_MODE)->mValue = ImageOneFrameMixMode::DARKEN;
  SetInt(b.mStrings.mParameters.Get(ChainIds::PART_NUM), 40);

  SetFollowMode(b, StringsMouseFollowMode::RIBBON);
  EXPECT_EQ(20, PartNum(b));
  EXPECT_EQ(2, b.mParameters.GetInt(Ids::DETAIL)->mValue);
  EXPECT_EQ(0.001f, b.mStrings.mParameters.GetFloat(ChainIds::MASS_2)->mValue) << "kept at its minimum";
  EXPECT_EQ(0.93f, b.mStrings.mParameters.GetFloat(ChainIds::SLOW_1)->mValue);
  EXPECT_EQ(0.65f, b.mParameters.GetFloat(Ids::OPACITY)->mValue);
  EXPECT_EQ(ImageOneFrameMixMode::DARKEN, b.mParameters.GetEnum(Ids::BLENDING_MODE)->mValue);

  SetFollowMode(b, StringsMouseFollowMode::FLAME);
  EXPECT_EQ(77, PartNum(b));
  EXPECT_EQ(3, b.mParameters.GetInt(Ids::DETAIL)->mValue);
  EXPECT_TRUE(b.mParameters.GetBool(Ids::DO_FILL)->mValue);
  EXPECT_EQ(0.65f, b.mParameters.GetFloat(Ids::OPACITY)->mValue);

  SetFollowMode(b, StringsMouseFollowMode::FOLLOW);
  EXPECT_EQ(40, PartNum(b)) << "Follow keeps what was set in it";
  // The saved set of a mode always names its own mode.
  EXPECT_EQ(0, b.mFollowModeStringsParameters[StringsMouseFollowMode::FLAME]->GetEnum(ChainIds::MOUSE_FOLLOW_MODE)->mValue);
}

TEST(FlameBrushFollowModes, SameModeAndUnknownModes)
{
  Rig rig;
  BrushFlame& b = *rig.pBrush;
  int announced = 0;
  b.mStrings.mParameters.Get(ChainIds::PART_NUM)->mOnChangeCallbacks.Add([&](Parameter*) { ++announced; });
  SetInt(b.mStrings.mParameters.Get(ChainIds::PART_NUM), 90);
  announced = 0;

  // Setting the mode it has changes nothing and copies nothing.
  b.SwitchFollowMode(b.mStrings.mParameters.GetEnum(ChainIds::MOUSE_FOLLOW_MODE));
  EXPECT_EQ(0, announced);
  EXPECT_EQ(90, PartNum(b));

  // A value from outside that names no mode counts as "Flame": from Flame
  // nothing is copied; from Follow it goes back to Flame's settings.
  SetFollowMode(b, 7);
  EXPECT_EQ(90, PartNum(b));
  EXPECT_EQ(0, b.mStrings.mParameters.GetEnum(ChainIds::MOUSE_FOLLOW_MODE)->mValue);
  SetFollowMode(b, StringsMouseFollowMode::FOLLOW);
  EXPECT_EQ(50, PartNum(b));
  SetFollowMode(b, -3);
  EXPECT_EQ(90, PartNum(b));
  EXPECT_EQ(0, b.mStrings.mParameters.GetEnum(ChainIds::MOUSE_FOLLOW_MODE)->mValue);
  EXPECT_TRUE(b.mParameters.GetBool(Ids::DO_FILL)->mValue);
}

// Every brush remembers its own follow mode: a second brush (a core built
// again) starts from its own defaults, whatever the first one did.
TEST(FlameBrushFollowModes, BrushesDoNotShareTheRememberedMode)
{
  Rig first;
  SetFollowMode(*first.pBrush, StringsMouseFollowMode::FOLLOW);
  Rig second;
  EXPECT_EQ(100, PartNum(*second.pBrush));
  SetFollowMode(*second.pBrush, StringsMouseFollowMode::FOLLOW);
  EXPECT_EQ(50, PartNum(*second.pBrush));
  SetFollowMode(*second.pBrush, StringsMouseFollowMode::FLAME);
  EXPECT_EQ(100, PartNum(*second.pBrush));
}

// FADE 0 ends a released stroke in the next pass, which still paints; FADE 1
// after a short ramp, FADE 10 after the longest.
TEST(FlameBrushLifecycle, FadeOutLengths)
{
  struct Case
  {
    float fade;
    float rate;
    int passesAfterRelease;
  };
  // Fill mode, M 100: the fade step is 2 x rate / 100 x N / 10 with N 10.
  const Case cases[] = {{0.0f, 0.0f, 1}, {1.0f, 10.0f, 2}, {5.5f, 5.5f, 3}, {10.0f, 1.0f, 16}};
  for (Case const& c : cases) {
    Rig rig;
    BrushFlame& b = *rig.pBrush;
    SetFloat(b.mParameters, Ids::FADE, c.fade);
    b.StartDrawing();
    for (int i = 0; i < 40; ++i)
      rig.Tick();
    EXPECT_FLOAT_EQ(c.rate, b.GetFadeRate());
    EXPECT_EQ(c.fade > 0.0f ? 1.0f : 0.0f, b.GetFadeValue()) << "faded in";
    b.FinishDrawing();
    EXPECT_TRUE(b.IsDrawing());
    int passes = 0;
    while (b.IsDrawing() && passes < 100) {
      rig.mixes = 0;
      rig.Tick();
      ++passes;
      EXPECT_GT(rig.mixes, 0) << "the last pass still paints";
    }
    EXPECT_EQ(c.passesAfterRelease, passes) << "FADE " << c.fade;
    EXPECT_EQ(0.0f, b.GetFadeValue());
  }
}

// A press during a fade-out climbs again from where the fade is; after an
// immediate finish the next stroke starts from the kept fade value.
TEST(FlameBrushLifecycle, FadeCarriesOverBetweenStrokes)
{
  Rig rig;
  BrushFlame& b = *rig.pBrush;
  SetFloat(b.mParameters, Ids::FADE, 10.0f);
  b.StartDrawing();
  for (int i = 0; i < 30; ++i)
    rig.Tick();
  ASSERT_EQ(1.0f, b.GetFadeValue());
  b.FinishDrawing();
  rig.Tick();
  const float midFade = b.GetFadeValue();
  EXPECT_GT(midFade, 0.0f);
  EXPECT_LT(midFade, 1.0f);
  b.StartDrawing();
  EXPECT_FALSE(b.IsFinishing());
  EXPECT_EQ(midFade, b.GetFadeValue()) << "not reset by the press";
  rig.Tick();
  EXPECT_GT(b.GetFadeValue(), midFade);

  b.FinishDrawingImmediately();
  EXPECT_FALSE(b.IsDrawing());
  const float kept = b.GetFadeValue();
  rig.Tick();  // idle: the chain moves, nothing is painted
  EXPECT_EQ(kept, b.GetFadeValue());

  // A press and a release in the same tick: the pass finds the fade at 0
  // (after a full fade-out) and ends the stroke.
  Rig quick;
  BrushFlame& q = *quick.pBrush;
  q.StartDrawing();
  q.FinishDrawing();
  quick.Tick();
  EXPECT_FALSE(q.IsDrawing());
  EXPECT_EQ(0.0f, q.GetFadeValue());
}

// A FADE value just above 0 gives a rate far below 1, whose ramp would need
// millions of entries: it is capped, and its last entry is full strength.
TEST(FlameBrushLifecycle, FadeRampIsCapped)
{
  RigOf<FadeProbe> rig;
  FadeProbe& b = *rig.pBrush;
  SetFloat(b.mParameters, Ids::FADE, 0.00005f);
  b.StartDrawing();
  rig.Tick();
  EXPECT_FLOAT_EQ(0.00005f, b.GetFadeRate());
  EXPECT_EQ(BrushFlame::MAX_FADE_RAMP - 1, b.GetFadeRampLength());
  EXPECT_EQ(10, b.GetFadeIndex());
  EXPECT_GE(b.GetFadeValue(), 0.0f);
  EXPECT_LT(b.GetFadeValue(), 0.001f);

  // Near the end of the capped ramp the fade reaches full strength.
  b.JumpFade(BrushFlame::MAX_FADE_RAMP - 6);
  rig.Tick();
  EXPECT_EQ(1.0f, b.GetFadeValue());
  EXPECT_EQ(b.GetFadeRampLength(), b.GetFadeIndex());
}

TEST(FlameBrushLifecycle, SizeSteps)
{
  Rig rig;
  BrushFlame& b = *rig.pBrush;
  struct Case
  {
    int from, up, down;
  };
  const Case cases[] = {{100, 111, 89}, {10, 12, 8}, {1, 2, 1}, {300, 300, 271}, {2, 3, 1}};
  int announced = 0;
  b.mStrings.mParameters.Get(ChainIds::PART_NUM)->mOnChangeCallbacks.Add([&](Parameter*) { ++announced; });
  for (Case const& c : cases) {
    SetInt(b.mStrings.mParameters.Get(ChainIds::PART_NUM), c.from);
    b.IncreaseBrushSize();
    EXPECT_EQ(c.up, PartNum(b)) << "up from " << c.from;
    SetInt(b.mStrings.mParameters.Get(ChainIds::PART_NUM), c.from);
    announced = 0;
    b.DecreaseBrushSize();
    EXPECT_EQ(c.down, PartNum(b)) << "down from " << c.from;
    EXPECT_EQ(c.down != c.from ? 1 : 0, announced);
  }
}

TEST(FlameBrushLifecycle, PolygonsCountLeavesTheBrushAsItWas)
{
  Rig rig;
  BrushFlame& b = *rig.pBrush;
  SetInt(b.mParameters.Get(Ids::FILL_POLYGONS_DETAIL), 3);
  b.RefreshParameters();
  b.mDoFill = false;
  b.mFillPolygonsDetail = 5;
  EXPECT_EQ(100 * 64, b.GetPolygonsCount(-1, false)) << "the parameter's detail";
  EXPECT_EQ(100 * 4, b.GetPolygonsCountRaster(1));
  EXPECT_EQ(100 * 1048576, b.GetPolygonsCountSvg(10));
  EXPECT_EQ(100 * 16, b.GetPolygonsCountCurrent(2));
  EXPECT_FALSE(b.mDoFill);
  EXPECT_FALSE(b.mDoFillPolygons);
  EXPECT_EQ(5, b.mFillPolygonsDetail);
  EXPECT_EQ(nullptr, b.mpSvgWriter);
  SetFollowMode(b, StringsMouseFollowMode::RIBBON);  // PART_NUM 20, one point fewer
  b.mStrings.UpdateParameters();
  EXPECT_EQ(20 * 4, b.GetPolygonsCountRaster(1));
}

// The tablet controller scales from copies taken at the start of a stroke;
// the copies tell no listener when they change.
TEST(FlameBrushLifecycle, ParameterBackups)
{
  Rig rig;
  BrushFlame& b = *rig.pBrush;
  EXPECT_TRUE(b.mParametersBackup.mMap.empty());
  SetFloat(b.mParameters, Ids::OPACITY, 0.55f);
  SetInt(b.mStrings.mParameters.Get(ChainIds::PART_NUM), 120);
  b.StartDrawing();
  EXPECT_EQ(static_cast<std::size_t>(Ids::COUNT), b.mParametersBackup.mMap.size());
  EXPECT_EQ(9u, b.mStringsParametersBackup.mMap.size());
  EXPECT_EQ(0.55f, b.mParametersBackup.GetFloat(Ids::OPACITY)->mValue);
  EXPECT_EQ(120, b.mStringsParametersBackup.GetInt(ChainIds::PART_NUM)->mValue);

  int announced = 0;
  b.mParameters.Get(Ids::OPACITY)->mOnChangeCallbacks.Add([&](Parameter*) { ++announced; });
  b.StoreParametersBackup();
  SetFloat(b.mParametersBackup, Ids::OPACITY, 0.1f);
  EXPECT_EQ(0, announced);
  EXPECT_EQ(0.55f, b.mParameters.GetFloat(Ids::OPACITY)->mValue);
  // A new backup replaces the old one.
  SetFloat(b.mParameters, Ids::OPACITY, 0.25f);
  b.StoreParametersBackup();
  EXPECT_EQ(0.25f, b.mParametersBackup.GetFloat(Ids::OPACITY)->mValue);
  EXPECT_EQ(static_cast<std::size_t>(Ids::COUNT), b.mParametersBackup.mMap.size());
}

// On an editable layer the hit weight follows the stroke box's area scale;
// with no current layer the brush paints as on a bitmap layer.
TEST(FlameBrushLayers, StrokeScaleAndNoCurrentLayer)
{
  Canvas canvas(120, 90);
  Mouse layerMouse;
  Viewport layerViewport;
  LayerManager layers(&canvas, &layerMouse, &layerViewport);
  Rig rig(&layers);
  BrushFlame& b = *rig.pBrush;
  SetFloat(b.mParameters, Ids::FADE, 0.0f);

  // No layer at all: nothing to ask, painted as on a bitmap layer.
  ASSERT_EQ(nullptr, layers.GetCurrentLayer());
  b.StartDrawing();
  rig.Tick();
  EXPECT_EQ(1.0f, b.GetStrokeScale());
  const float bitmapWeight = b.ComputeHitWeight(100.0f, 10.0f);
  EXPECT_NEAR(8700.0f, bitmapWeight, 0.001f);

  layers.AddLayer(new ScaledStrokeLayer(120, 90, 4.0f), -1);
  rig.Tick();
  EXPECT_EQ(4.0f, b.GetStrokeScale());
  EXPECT_NEAR(bitmapWeight * 4.0f, b.ComputeHitWeight(100.0f, 10.0f), 0.01f);

  // A bitmap layer keeps the last scale but does not use it.
  layers.AddNewBitmapLayer(ColorAuc(0, 0, 0, 255));
  rig.Tick();
  EXPECT_EQ(4.0f, b.GetStrokeScale());
  EXPECT_NEAR(bitmapWeight, b.ComputeHitWeight(100.0f, 10.0f), 0.001f);
}

// Enum values written from outside past their range are used as 0: the
// blend mode as "Normal", the follow mode as "Flame".
TEST(FlameBrushFaults, OutOfRangeEnumsAreZero)
{
  Rig rig;
  BrushFlame& b = *rig.pBrush;
  for (int wild : {12, -1, 3}) {
    b.mParameters.GetEnum(Ids::BLENDING_MODE)->mValue = wild;
    b.StartDrawing();
    rig.mouse.pos = Coord2d<float>(70.0f + wild, 50.0f);
    rig.Tick();
    EXPECT_EQ(ImageOneFrameMixMode::NORMAL, b.mBlendingMode) << wild;
    EXPECT_EQ(ImageOneFrameMixMode::NORMAL, b.GetMixMode());
    EXPECT_EQ(ImageOneFrameMixMode::NORMAL, rig.lastMode);
    EXPECT_EQ(0, b.mParameters.GetEnum(Ids::BLENDING_MODE)->mValue);
  }
  b.mParameters.GetEnum(Ids::BLENDING_MODE)->mValue = ImageOneFrameMixMode::LIGHTEN;
  rig.Tick();
  EXPECT_EQ(ImageOneFrameMixMode::LIGHTEN, rig.lastMode);

  SetFollowMode(b, 5);
  EXPECT_EQ(0, b.mStrings.mParameters.GetEnum(ChainIds::MOUSE_FOLLOW_MODE)->mValue);
  rig.Tick();
  EXPECT_EQ(StringsMouseFollowMode::FLAME, b.mStrings.mMouseFollowMode);
}

// Positions far outside the canvas, or not numbers at all, drop their taps
// and quads instead of converting to garbage ints; nothing is left behind in
// the hit buffer.
TEST(FlameBrushFaults, WildPositionsAreDropped)
{
  struct Case
  {
    char const* name;
    float scale;
    Coord2d<float> offset;
    Coord2d<float> pointer;
    bool paintsNothing;
    // Far, but still a pixel position: tiling wraps it onto the canvas.
    bool wrapsWhenTiled = false;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
    {"far offset", 1.0f, Coord2d<float>(-4.0e9f, 3.0e12f), Coord2d<float>(60.0f, 45.0f), true},
    {"far offset near int", 1.0f, Coord2d<float>(-131000.0f, -131000.0f), Coord2d<float>(60.0f, 45.0f), true, true},
    {"tiny scale", 1.0e-30f, Coord2d<float>(), Coord2d<float>(60.0f, 45.0f), true},
    {"huge pointer", 1.0f, Coord2d<float>(), Coord2d<float>(3.0e38f, -3.0e38f), false},
    {"infinite pointer", 1.0f, Coord2d<float>(), Coord2d<float>(inf, -inf), false},
    {"nan pointer", 1.0f, Coord2d<float>(), Coord2d<float>(std::nanf(""), 10.0f), false},
  };
  const ParameterList modes[] = {{{kDoFill, "0"}}, {}, {{kAntiAliasing, "0"}}, {{kDoFillPolygons, "1"}}};
  for (ParameterList const& mode : modes) {
    for (Case const& c : cases) {
      for (bool tiling : {false, true}) {
        Rig rig;
        BrushFlame& b = *rig.pBrush;
        rig.frame.SetWrapBounds(BoundingBox<int>(0, 0, 119, 89));
        rig.frame.mTiling = tiling ? 1 : 0;
        for (auto const& [name, value] : mode)
          SetFlameParameter(b, name, value);
        SetFlameParameter(b, kPartNum, "20");
        rig.viewport.SetScaleAndOffset(c.scale, c.offset);
        b.StartDrawing();
        rig.mouse.pos = c.pointer;
        rig.Tick();
        rig.Tick();
        const std::string what = std::string(c.name) + (tiling ? " tiled" : "") + (mode.empty() ? "" : " " + mode[0].first);
        if (c.paintsNothing && !(tiling && c.wrapsWhenTiled)) {
          Image blank(120, 90);
          blank.Fill(ColorAucPremul(0, 0, 0, 255));
          EXPECT_EQ(ImageFingerprint(blank), ImageFingerprint(rig.layer)) << what;
        }
        for (int q = 0; q < 120 * 90; ++q)
          ASSERT_EQ(0u, rig.frame.mpScene[static_cast<std::size_t>(q)]) << what;
      }
    }
  }
}

TEST(FlameBrushCursor, PointsOfTheDrawnChain)
{
  Rig rig;
  BrushFlame& b = *rig.pBrush;
  RenderPoints* p = b.GenerateCursor();
  ASSERT_NE(nullptr, p);
  // Fill mode: points 1 .. 100; without a view image every point is white.
  EXPECT_EQ(100, p->mCount);
  ASSERT_EQ(200u, p->mPoints.size());
  ASSERT_EQ(400u, p->mColors.size());
  EXPECT_EQ(60.0f, p->mPoints[0]);
  EXPECT_EQ(45.0f, p->mPoints[1]);
  EXPECT_EQ(255, p->mColors[0]);
  EXPECT_EQ(255, p->mColors[3]);
  b.mDoFill = false;
  EXPECT_EQ(100, b.GenerateCursor()->mCount);  // points 0 .. 99
  SetFollowMode(b, StringsMouseFollowMode::RIBBON);
  b.RefreshParameters();
  rig.Tick();
  EXPECT_EQ(20, b.GenerateCursor()->mCount);  // points 2 .. 21
}

// Each drawn point of chain frame 1, truncated, is white where the view is
// dark (R + G + B up to 500), off the view or on its first row or column, and
// black where it is bright.
TEST(FlameBrushCursor, ColourOverTheViewImage)
{
  class ViewWithImage : public Viewport
  {
  public:
    void SetViewImage(std::unique_ptr<Image> image) { mpViewImage = std::move(image); }
  };
  const ColorAucPremul bright(255, 255, 255, 255);
  struct Case
  {
    float x, y;
    ColorAucPremul under;  // the view pixel at the truncated position, when inside
    unsigned char v;
  };
  const Case cases[] = {
    {5.7f, 4.2f, ColorAucPremul(200, 200, 101, 255), 0},    // 501
    {6.0f, 4.0f, ColorAucPremul(200, 200, 100, 255), 255},  // 500
    {12.3f, 7.8f, ColorAucPremul(10, 10, 10, 255), 255},
    {20.0f, 9.0f, ColorAucPremul(250, 250, 10, 20), 0},     // the bytes count, not the coverage
    {0.0f, 8.0f, bright, 255},
    {8.0f, 0.9f, bright, 255},
    {-0.5f, 5.0f, bright, 255},
    {39.5f, 29.9f, bright, 0},
    {40.0f, 10.0f, bright, 255},
    {10.0f, 30.0f, bright, 255},
    {3e9f, 5.0f, bright, 255},
  };
  const int count = static_cast<int>(sizeof(cases) / sizeof(cases[0]));

  ViewWithImage view;
  view.SetCanvasSize(40, 30);
  auto image = std::make_unique<Image>(40, 30);
  image->Fill(ColorAucPremul(0, 0, 0, 255));
  for (Case const& c : cases) {
    const int x = static_cast<int>(std::fmax(-1.0f, std::fmin(c.x, 1000.0f)));
    const int y = static_cast<int>(c.y);
    if (x >= 0 && y >= 0 && x < 40 && y < 30)
      image->GetPixel(x, y) = c.under;
  }
  view.SetViewImage(std::move(image));
  Mouse mouse;
  Palette palette;
  BrushFlame brush(&mouse, &view, &palette, nullptr);
  // Fill mode draws points 1 .. PART_NUM.
  brush.mStrings.mPartNum = count;
  for (int i = 0; i < count; ++i) {
    brush.mStrings.mFrames[1].mX[i + 1] = cases[i].x;
    brush.mStrings.mFrames[1].mY[i + 1] = cases[i].y;
  }
  RenderPoints const* p = brush.GenerateCursor();
  ASSERT_EQ(p->mCount, count);
  for (int i = 0; i < count; ++i) {
    Case const& c = cases[i];
    const float tx = c.x > 2147483520.0f ? 2147483648.0f : std::trunc(c.x);
    EXPECT_EQ(p->mPoints[static_cast<std::size_t>(2 * i)], tx) << i;
    EXPECT_EQ(p->mPoints[static_cast<std::size_t>(2 * i + 1)], std::trunc(c.y)) << i;
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(p->mColors[static_cast<std::size_t>(4 * i + k)], c.v) << "point " << i << " at " << c.x << ", " << c.y;
    EXPECT_EQ(p->mColors[static_cast<std::size_t>(4 * i + 3)], 255);
  }
}

// DRAW_STRINGS adds a bright dot per chain point after the pass, mixed in
// "Normal" mode.
TEST(FlameBrushCursor, DrawStringPoints)
{
  Rig rig;
  BrushFlame& b = *rig.pBrush;
  b.mParameters.GetBool(Ids::DRAW_STRINGS)->ValueFromString("1");
  b.mParameters.GetEnum(Ids::BLENDING_MODE)->ValueFromString("2");
  SetFloat(b.mParameters, Ids::FADE, 0.0f);
  b.StartDrawing();
  rig.Tick();
  EXPECT_EQ(2, rig.mixes) << "the pass's run and the dots";
  EXPECT_EQ(ImageOneFrameMixMode::NORMAL, rig.lastMode);
  EXPECT_EQ(255, rig.layer.GetPixel(60, 45).R);
  EXPECT_EQ(255, rig.layer.GetPixel(60, 45).A);
  rig.mixes = 0;
  b.FinishDrawingImmediately();
  rig.Tick();
  EXPECT_EQ(0, rig.mixes) << "only while drawing";
}

// A preview pass paints in fill mode without anti-aliasing at the preview
// counts, and gives the brush its anti-aliasing back.
TEST(FlameBrushLifecycle, PreviewPass)
{
  Rig rig;
  BrushFlame& b = *rig.pBrush;
  b.mParameters.GetBool(Ids::DO_FILL)->ValueFromString("0");
  SetFloat(b.mParameters, Ids::FADE, 0.0f);
  b.mHighQuality = false;
  b.mPreviewMegaIterations = 7;
  b.mPreviewSubsteps = 2;
  b.StartDrawing();
  rig.Tick();
  EXPECT_TRUE(b.mDoFill) << "left in fill mode until the next refresh";
  EXPECT_TRUE(b.mUseAntiAliasing);
  EXPECT_EQ(1, rig.frame.mFill);
  EXPECT_EQ(0, rig.frame.mSmooth);
  EXPECT_EQ(7, b.GetStepIterations());
}

// Without a mix function the first run that mixes throws; the brush keeps its
// own anti-aliasing setting.
TEST(FlameBrushLifecycle, MissingMixFunctionThrows)
{
  Rig rig;
  BrushFlame& b = *rig.pBrush;
  b.mMixImageOneFrame = nullptr;
  b.mHighQuality = false;
  b.StartDrawing();
  EXPECT_THROW(rig.Tick(), std::bad_function_call);
  EXPECT_TRUE(b.mUseAntiAliasing);
}

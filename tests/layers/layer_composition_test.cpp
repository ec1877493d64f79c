#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "image_mix.h"
#include "layer_editable.h"
#include "layers_test_support.h"

using namespace layers_test;

namespace {

// One layer of a test stack, bottom first.
struct LayerSetup
{
  ColorMixMode::Enum mode;
  float opacity;
  bool visible;
  bool doRender;
};

void Configure(LayerBitmap* layer, LayerSetup const& s)
{
  layer->GetParameters().GetFloat(LayerParameterIds::OPACITY)->mValue = s.opacity;
  layer->GetParameters().GetBool(LayerParameterIds::VISIBLE)->mValue = s.visible;
  layer->GetParameters().GetEnum(LayerParameterIds::BLENDING_MODE)->mValue = s.mode;
  layer->UpdateParameters();
  layer->SetDoRender(s.doRender);
}

// Builds the stack bottom first: each new layer goes on top (position 0).
void BuildStack(StackRig& rig, std::vector<LayerSetup> const& layers, std::mt19937& rng)
{
  for (LayerSetup const& s : layers) {
    LayerBitmap* layer = rig.manager.CreateBitmapLayer(ColorAuc(0, 0, 0, 0));
    FillRandom(*layer->GetImage(), layer->GetImage()->GetWholeBox(), rng);
    Configure(layer, s);
    rig.manager.AddLayer(layer, 0);
  }
}

bool Counted(LayerBitmap const* layer)
{
  return layer->mOpacity > 0.0f && layer->mVisible && layer->GetDoRender();
}

// The composition as the stack's rules read, into ref over the box: the
// background, premultiplied, then every counted layer from the bottom (the
// last position) up, each blended over the whole box in one call of the
// raster core's box kernel.
void ComposeReference(StackRig const& rig, Image& ref, Box const& box)
{
  const P background(rig.manager.GetBackgroundColor());
  for (int y = box.minY; y <= box.maxY; ++y)
    for (int x = box.minX; x <= box.maxX; ++x)
      ref.GetPixel(x, y) = background;
  for (int position = rig.manager.GetLayersCount() - 1; position >= 0; --position) {
    LayerBitmap const* layer = rig.BitmapAt(position);
    if (Counted(layer))
      ColorMixMode::EnumToFunctionTemplateArg<Mix_Impl_BBox, Image*, Image const*, Box const&>(
        layer->mBlendingMode, &ref, layer->GetImage(), box);
  }
}

std::vector<P> ReferenceBox(StackRig const& rig, Box const& box)
{
  Image ref(rig.canvas.GetWidth(), rig.canvas.GetHeight());
  ref.CopyFrom(rig.canvas.GetImage(), ref.GetWholeBox());
  if (!box.IsEmpty())
    ComposeReference(rig, ref, box);
  return Pixels(ref);
}

// The same for a pixel list, one pixel at a time.
std::vector<P> ReferencePixels(StackRig const& rig, std::vector<int32_t> const& list)
{
  Image ref(rig.canvas.GetWidth(), rig.canvas.GetHeight());
  ref.CopyFrom(rig.canvas.GetImage(), ref.GetWholeBox());
  const int w = ref.GetWidth();
  for (size_t i = 1; i < list.size(); ++i)
    if (list[i] >= 0)
      ComposeReference(rig, ref, Box(list[i] % w, list[i] / w, list[i] % w, list[i] / w));
  return Pixels(ref);
}

std::string Describe(std::vector<LayerSetup> const& layers)
{
  std::string s = "bottom first:";
  for (LayerSetup const& l : layers)
    s += std::string(" ") + ColorMixMode::GetIdentifier(l.mode) + "@" + std::to_string(l.opacity) +
         (l.visible ? "" : " hidden") + (l.doRender ? "" : " not-rendered");
  return s;
}

// Stacks of two and three layers for every mode, with opacity, visibility
// and the do-render flag mixed in.
std::vector<std::vector<LayerSetup>> StacksForEveryMode()
{
  using M = ColorMixMode::Enum;
  std::vector<std::vector<LayerSetup>> stacks;
  for (int m = 0; m < ColorMixMode::COUNT; ++m) {
    const M mode = static_cast<M>(m);
    const M other = static_cast<M>(ColorMixMode::COUNT - 1 - m);
    stacks.push_back({{ColorMixMode::NORMAL, 1.0f, true, true}, {mode, 1.0f, true, true}});
    stacks.push_back({{other, 0.7f, true, true}, {mode, 0.45f, true, true}});
    stacks.push_back({{ColorMixMode::NORMAL, 1.0f, true, true}, {mode, 0.6f, true, true}, {other, 1.0f, true, true}});
    stacks.push_back({{mode, 1.0f, true, true}, {other, 0.8f, false, true}, {ColorMixMode::SCREEN, 0.0f, true, true}});
    stacks.push_back({{ColorMixMode::MULTIPLY, 0.5f, true, true}, {mode, 1.0f, true, false}, {mode, 0.3f, true, true}});
  }
  return stacks;
}

}  // namespace

// Hand-computed pixels of small stacks (bottom layer first, one colour each).
TEST(LayerComposition, HandComputedPixels)
{
  struct Layer
  {
    ColorAuc color;  // straight
    LayerSetup setup;
  };
  struct Case
  {
    const char* what;
    ColorAuc background;
    std::vector<Layer> layers;
    P expected;
  };
  const LayerSetup normal{ColorMixMode::NORMAL, 1.0f, true, true};
  const ColorAuc blue(0, 0, 255, 255);
  const Case cases[] = {
    {"no layer: the background", ColorAuc(0, 0, 0, 0), {}, P(0, 0, 0, 0)},
    {"no layer: the background, premultiplied", ColorAuc(255, 0, 0, 128), {}, P(128, 0, 0, 128)},
    // W = 255 (1 - 128/255) + 128 = 255; B = 255 x 127/255 = 127.
    {"half-transparent red over blue", ColorAuc(0, 0, 0, 0), {{blue, normal}, {ColorAuc(255, 0, 0, 128), normal}},
     P(128, 0, 127, 255)},
    // Opacity 0.5 scales the red to (128, 0, 0, 128) first: the same pixel.
    {"opaque red at opacity 0.5 over blue",
     ColorAuc(0, 0, 0, 0),
     {{blue, normal}, {ColorAuc(255, 0, 0, 255), {ColorMixMode::NORMAL, 0.5f, true, true}}},
     P(128, 0, 127, 255)},
    {"hidden top layer", ColorAuc(0, 0, 0, 0),
     {{blue, normal}, {ColorAuc(255, 0, 0, 255), {ColorMixMode::NORMAL, 1.0f, false, true}}}, P(0, 0, 255, 255)},
    {"top layer at opacity 0", ColorAuc(0, 0, 0, 0),
     {{blue, normal}, {ColorAuc(255, 0, 0, 255), {ColorMixMode::NORMAL, 0.0f, true, true}}}, P(0, 0, 255, 255)},
    {"top layer not rendered", ColorAuc(0, 0, 0, 0),
     {{blue, normal}, {ColorAuc(255, 0, 0, 255), {ColorMixMode::NORMAL, 1.0f, true, false}}}, P(0, 0, 255, 255)},
    {"only hidden layers: the background", ColorAuc(10, 20, 30, 255),
     {{blue, {ColorMixMode::NORMAL, 1.0f, false, true}}}, P(10, 20, 30, 255)},
    // Opaque multiply: cb x cs / 255, rounded: 200 x 128 / 255 = 100.4 and so on.
    {"multiply of opaque colours", ColorAuc(0, 0, 0, 0),
     {{ColorAuc(200, 100, 50, 255), normal}, {ColorAuc(128, 128, 128, 255), {ColorMixMode::MULTIPLY, 1.0f, true, true}}},
     P(100, 50, 25, 255)},
    {"opaque layer hides the background", ColorAuc(255, 255, 255, 255), {{blue, normal}}, P(0, 0, 255, 255)},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    StackRig rig(9, 3);
    rig.manager.SetBackgroundColor(c.background);
    for (Layer const& l : c.layers) {
      LayerBitmap* layer = rig.manager.CreateBitmapLayer(l.color);
      Configure(layer, l.setup);
      rig.manager.AddLayer(layer, 0);
    }
    rig.manager.Render(rig.canvas.GetImage()->GetWholeBox(), nullptr);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 9; ++x)
        ASSERT_EQ(rig.canvas.GetImage()->GetPixel(x, y), c.expected) << "at " << x << ", " << y;
  }
}

// Every mode in stacks of two and three layers, composed for a box, against
// the plain reference; the canvas outside the box keeps what it held.
TEST(LayerComposition, BoxMatchesTheReferenceForEveryMode)
{
  std::mt19937 rng(31);
  const Box boxes[] = {Box(0, 0, 36, 22), Box(5, 3, 30, 19), Box(-4, 8, 9, 40), Box()};
  for (auto const& stack : StacksForEveryMode()) {
    SCOPED_TRACE(Describe(stack));
    StackRig rig(37, 23);
    rig.manager.SetBackgroundColor(ColorAuc(200, 30, 90, static_cast<unsigned char>(rng() % 256)));
    BuildStack(rig, stack, rng);
    FillRandom(*rig.canvas.GetImage(), rig.canvas.GetImage()->GetWholeBox(), rng);
    for (Box const& box : boxes) {
      const Box clamped(std::max(0, box.minX), std::max(0, box.minY), std::min(36, box.maxX), std::min(22, box.maxY));
      const std::vector<P> expected = ReferenceBox(rig, clamped);
      rig.manager.Render(box, nullptr);
      ASSERT_TRUE(SamePixels(*rig.canvas.GetImage(), expected)) << "box " << box.minX << ", " << box.minY;
    }
  }
}

// Boxes large enough to be split into bands and spread over threads give the
// bytes of the one-call reference, for any thread count.
TEST(LayerComposition, BandsAndThreadsChangeNoByte)
{
  std::mt19937 rng(5);
  const std::vector<std::vector<LayerSetup>> stacks = {
    {{ColorMixMode::NORMAL, 1.0f, true, true},
     {ColorMixMode::MULTIPLY, 0.5f, true, true},
     {ColorMixMode::COLOR, 1.0f, true, true},
     {ColorMixMode::OVERLAY, 0.8f, true, true}},
    {{ColorMixMode::SOFT_LIGHT, 1.0f, true, true}, {ColorMixMode::HUE, 0.35f, true, true}},
  };
  for (auto const& stack : stacks) {
    SCOPED_TRACE(Describe(stack));
    StackRig rig(301, 203);
    BuildStack(rig, stack, rng);
    for (Box const& box : {Box(0, 0, 300, 202), Box(3, 7, 290, 201)}) {
      for (int threads : {1, 2, 5}) {
        rig.manager.SetCompositionThreads(threads);
        FillRandom(*rig.canvas.GetImage(), rig.canvas.GetImage()->GetWholeBox(), rng);
        const std::vector<P> expected = ReferenceBox(rig, box);
        rig.manager.Render(box, nullptr);
        ASSERT_TRUE(SamePixels(*rig.canvas.GetImage(), expected)) << threads << " threads";
      }
    }
  }
}

// The flame brush's touched pixels: only they are composed.
TEST(LayerComposition, PixelListMatchesTheReference)
{
  std::mt19937 rng(77);
  for (auto const& stack : StacksForEveryMode()) {
    SCOPED_TRACE(Describe(stack));
    StackRig rig(29, 17);
    rig.manager.SetBackgroundColor(ColorAuc(0, 90, 250, 140));
    BuildStack(rig, stack, rng);
    FillRandom(*rig.canvas.GetImage(), rig.canvas.GetImage()->GetWholeBox(), rng);
    // Entry 0 is the reserved slot; negative entries are taken duplicates.
    std::vector<int32_t> list = {123456};
    for (int i = 0; i < 40; ++i)
      list.push_back(rng() % 5 == 0 ? -1 : static_cast<int32_t>(rng() % (29 * 17)));
    std::sort(list.begin() + 1, list.end());
    list.erase(std::unique(list.begin() + 1, list.end()), list.end());
    const std::vector<P> expected = ReferencePixels(rig, list);
    ImageOneFrame_PixelsIndicesIterator it(nullptr, list.data(), list.data() + list.size() - 1, 29, 17);
    rig.manager.Render(Box(0, 0, 28, 16), &it);
    ASSERT_TRUE(SamePixels(*rig.canvas.GetImage(), expected));
  }
}

// Merging composes the listed layers, bottom first, onto what the target
// holds; hidden layers are left out, opacity and blend mode apply.
TEST(LayerComposition, CompositeLayersIntoListedPositions)
{
  std::mt19937 rng(9);
  StackRig rig(23, 11);
  const std::vector<LayerSetup> stack = {{ColorMixMode::NORMAL, 1.0f, true, true},
                                         {ColorMixMode::SCREEN, 0.5f, true, true},
                                         {ColorMixMode::DARKEN, 1.0f, false, true},
                                         {ColorMixMode::DIFFERENCE, 0.7f, true, false}};
  BuildStack(rig, stack, rng);  // positions 0..3 top to bottom: DIFFERENCE, DARKEN, SCREEN, NORMAL
  Image target(23, 11);
  FillRandom(target, target.GetWholeBox(), rng);
  Image expected(23, 11);
  expected.CopyFrom(&target, target.GetWholeBox());
  // Positions {3, 0, 1}: NORMAL, then hidden DARKEN skipped, then DIFFERENCE
  // (whose do-render flag does not matter here).
  for (int position : {3, 0}) {
    LayerBitmap const* layer = rig.BitmapAt(position);
    ColorMixMode::EnumToFunctionTemplateArg<Mix_Impl_BBox, Image*, Image const*, Box const&>(
      layer->mBlendingMode, &expected, layer->GetImage(), expected.GetWholeBox());
  }
  std::vector<Box> reported;
  target.AddUpdateCallback([&](Box const& b) { reported.push_back(b); }, false);
  rig.manager.CompositeLayersInto({3, 0, 1}, &target);
  EXPECT_TRUE(SamePixels(target, Pixels(expected)));
  EXPECT_EQ(reported, std::vector<Box>{target.GetWholeBox()});
}

// The render family: what each composes, the dirty box, the thumbnail, and
// what a parameter change composes on the next tick.
TEST(LayerComposition, RenderFamily)
{
  std::mt19937 rng(2);
  StackRig rig(40, 30);
  BuildStack(rig, {{ColorMixMode::NORMAL, 1.0f, true, true}, {ColorMixMode::MULTIPLY, 1.0f, true, true}}, rng);
  LayerBitmap* top = rig.BitmapAt(0);
  std::vector<Box> reported;
  rig.canvas.GetImage()->AddUpdateCallback([&](Box const& b) { reported.push_back(b); }, false);

  rig.manager.RenderCurrentLayerInBox(Box(-3, 2, 10, 50), nullptr);
  EXPECT_EQ(rig.manager.GetDirtyBox(), Box(0, 2, 10, 29));
  EXPECT_EQ(reported, std::vector<Box>{Box(0, 2, 10, 29)});
  EXPECT_TRUE(SamePixels(*rig.canvas.GetImage(), ReferenceBox(rig, Box(0, 2, 10, 29))));

  reported.clear();
  rig.manager.ResetDirtyBox();
  rig.manager.RenderWhole();
  EXPECT_TRUE(rig.manager.GetDirtyBox().IsEmpty()) << "the whole canvas leaves the dirty box alone";
  EXPECT_EQ(reported, std::vector<Box>{Box(0, 0, 39, 29)});

  reported.clear();
  rig.manager.RenderLayerAt(1);
  EXPECT_EQ(rig.manager.GetDirtyBox(), Box(0, 0, 39, 29));
  EXPECT_EQ(reported, std::vector<Box>{Box(0, 0, 39, 29)});

  // A changed parameter reaches the composition only through the per-tick
  // update, and then the whole canvas is composed.
  reported.clear();
  rig.manager.RenderIfParametersChanged();
  EXPECT_TRUE(reported.empty());
  top->GetParameters().GetBool(LayerParameterIds::VISIBLE)->mValue = false;
  EXPECT_TRUE(top->mVisible);
  rig.manager.RenderIfParametersChanged();
  EXPECT_FALSE(top->mVisible);
  EXPECT_EQ(reported, std::vector<Box>{Box(0, 0, 39, 29)});
  EXPECT_TRUE(SamePixels(*rig.canvas.GetImage(), ReferenceBox(rig, Box(0, 0, 39, 29))));

  // Without a current layer the whole-canvas renders do nothing.
  StackRig empty(8, 8);
  std::vector<Box> none;
  empty.canvas.GetImage()->AddUpdateCallback([&](Box const& b) { none.push_back(b); }, false);
  empty.manager.RenderCurrentLayer();
  empty.manager.RenderWhole();
  empty.manager.RenderLayerWhole(nullptr);
  EXPECT_TRUE(none.empty());
}

// An editable layer is composed like any bitmap layer.
TEST(LayerComposition, EditableLayersTakePart)
{
  StackRig rig(6, 4);
  rig.manager.AddNewBitmapLayer(ColorAuc(0, 0, 255, 255));
  LayerEditable* editable = rig.manager.AddNewEditableLayer();
  ASSERT_NE(editable, nullptr);
  rig.manager.MoveLayer(1, 0);
  editable->GetImage()->Fill(ColorAucPremul(ColorAuc(255, 0, 0, 128)));
  rig.manager.RenderWhole();
  EXPECT_EQ(rig.canvas.GetImage()->GetPixel(3, 2), P(128, 0, 127, 255));
}

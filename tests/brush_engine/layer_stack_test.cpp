/*
 * Tests the bitmap layer and the layer manager. The first tests cover a layer's defaults, the
 * 28-pixel-wide thumbnail that follows its image, and parameter values that reach the layer's
 * fields only through UpdateParameters. A fixture then gives an 800x600 canvas, a mouse and a
 * viewport to a LayerManager with position 0 on top. The fixture tests check layer ids,
 * premultiplied fills, reordering, which listeners fire for the current layer, dirty-box clamping
 * and background-colour calls.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "canvas.h"
#include "layer_bitmap.h"
#include "layer_manager.h"
#include "mouse.h"
#include "viewport.h"

TEST(LayerBitmap, NewLayerDefaultsAndName)
{
  // The third constructor argument is the id, and the default name counts from one: id 0 gives
  // "Layer 1" and id 9 gives "Layer 10".
  for (auto const& c : {std::make_pair(0, "Layer 1"), std::make_pair(9, "Layer 10")}) {
    LayerBitmap layer(8, 6, c.first);
    EXPECT_EQ(layer.mName, c.second);
    EXPECT_EQ(layer.GetId(), c.first);
    EXPECT_EQ(layer.GetType(), LayerType::BITMAP);
    EXPECT_TRUE(layer.GetDoRender());
    EXPECT_EQ(layer.mOpacity, 1.0f);
    EXPECT_TRUE(layer.mVisible);
    EXPECT_EQ(layer.mBlendingMode, ColorMixMode::NORMAL);
    EXPECT_EQ(layer.GetParameters().GetFloat(LayerParameterIds::OPACITY)->mName, "LayerParameterIds::OPACITY");
    EXPECT_EQ(layer.GetParameters().GetBool(LayerParameterIds::VISIBLE)->mName, "LayerParameterIds::VISIBLE");
    EXPECT_EQ(layer.GetParameters().GetEnum(LayerParameterIds::BLENDING_MODE)->mName,
              "LayerParameterIds::BLENDING_MODE");
  }
}

TEST(LayerBitmap, ThumbnailSizeAndContent)
{
  struct Case
  {
    int w, h, tw, th;
  };
  // The thumbnail width is always 28, and each expected height equals h * 28 / w rounded down. For
  // example, 740 * 28 / 940 = 22.04 gives 22, and 10 * 28 / 1000 = 0.28 gives a thumbnail of
  // height 0.
  for (Case const& c : {Case{940, 740, 28, 22}, Case{800, 600, 28, 21}, Case{100, 100, 28, 28}, Case{10, 5, 28, 14},
                        Case{1000, 10, 28, 0}}) {
    LayerBitmap layer(c.w, c.h, 0);
    EXPECT_EQ(layer.GetThumbnail()->GetWidth(), c.tw) << c.w << "x" << c.h;
    EXPECT_EQ(layer.GetThumbnail()->GetHeight(), c.th) << c.w << "x" << c.h;
  }
  // The thumbnail follows every reported change, nearest neighbour.
  LayerBitmap layer(10, 5, 0);
  Image* img = layer.GetImage();
  img->GetPixel(9, 4) = ColorAucPremul(10, 20, 30, 40);
  img->GetPixel(0, 0) = ColorAucPremul(1, 2, 3, 4);
  img->Update(img->GetWholeBox());
  Image* th = layer.GetThumbnail();
  // Thumbnail pixel (27, 13) maps back to source (27 * 10 / 28, 13 * 5 / 14) = (9.6, 4.6), which
  // rounds down to the written pixel (9, 4).
  EXPECT_EQ(th->GetPixel(27, 13), ColorAucPremul(10, 20, 30, 40));
  EXPECT_EQ(th->GetPixel(0, 0), ColorAucPremul(1, 2, 3, 4));
  EXPECT_EQ(th->GetPixel(2, 2), ColorAucPremul(1, 2, 3, 4)) << "each pixel repeated about 2.8 times";
  // (3, 3) maps back to source (1.07, 1.07), that is pixel (1, 1), which was never written and
  // stays transparent.
  EXPECT_EQ(th->GetPixel(3, 3), ColorAucPremul(0, 0, 0, 0));

  layer.Clear();
  EXPECT_EQ(th->GetPixel(27, 13), ColorAucPremul(0, 0, 0, 0));
}

TEST(LayerBitmap, ParametersReachTheFieldsOnUpdate)
{
  LayerBitmap layer(4, 4, 0);
  // UpdateParameters returns true only on a call that copies changed values into mOpacity,
  // mBlendingMode and the image's own opacity. When nothing changed, it returns false.
  EXPECT_FALSE(layer.UpdateParameters());
  EXPECT_EQ(layer.GetImage()->mOpacity, 1.0f);
  ParameterFloat* opacity = layer.GetParameters().GetFloat(LayerParameterIds::OPACITY);
  opacity->mValue = 0.5f;
  ParameterEnum* mode = layer.GetParameters().GetEnum(LayerParameterIds::BLENDING_MODE);
  mode->mValue = ColorMixMode::SCREEN;
  EXPECT_EQ(layer.mOpacity, 1.0f);
  EXPECT_TRUE(layer.UpdateParameters());
  EXPECT_EQ(layer.mOpacity, 0.5f);
  EXPECT_EQ(layer.GetImage()->mOpacity, 0.5f);
  EXPECT_EQ(layer.mBlendingMode, ColorMixMode::SCREEN);
  EXPECT_FALSE(layer.UpdateParameters());
}

namespace {

struct Stack : testing::Test
{
  // Members are built in declaration order, so the canvas, mouse and viewport exist before the
  // manager takes their addresses.
  Stack() : canvas(800, 600), manager(&canvas, &mouse, &viewport) { manager.mTopFirst = true; }

  // Lists the layer ids in position order, so a reordering can be compared as one vector.
  std::vector<int> Ids() const
  {
    std::vector<int> ids;
    for (int i = 0; i < manager.GetLayersCount(); ++i)
      ids.push_back(manager.GetLayerIdAt(i));
    return ids;
  }

  Canvas canvas;
  Mouse mouse;
  Viewport viewport;
  LayerManager manager;
};

}  // namespace

TEST_F(Stack, LayersGetIdsAndPremultipliedFill)
{
  EXPECT_EQ(manager.GetCurrentLayer(), nullptr);
  EXPECT_FALSE(manager.IsCurrentLayerVisible());
  LayerBitmap* a = manager.AddNewBitmapLayer(ColorAuc(255, 255, 255, 255));
  // A half-transparent red is stored premultiplied: the red channel becomes 255 * 128 / 255 = 128,
  // giving (128, 0, 0, 128).
  LayerBitmap* b = manager.AddNewBitmapLayer(ColorAuc(255, 0, 0, 128));
  EXPECT_EQ(a->GetId(), 0);
  EXPECT_EQ(b->GetId(), 1);
  EXPECT_EQ(a->GetImage()->GetWidth(), 800);
  EXPECT_EQ(a->GetImage()->GetPixel(5, 5), ColorAucPremul(255, 255, 255, 255));
  EXPECT_EQ(b->GetImage()->GetPixel(799, 599), ColorAucPremul(128, 0, 0, 128));
  EXPECT_EQ(manager.GetCurrentLayer(), b);
  EXPECT_EQ(manager.GetCurrentLayerPosition(), 1);
  EXPECT_TRUE(manager.IsCurrentLayerVisible());

  manager.Clear();
  EXPECT_EQ(manager.GetLayersCount(), 0);
  EXPECT_EQ(manager.GetCurrentLayer(), nullptr);
  // After Clear, ids start again from 0.
  EXPECT_EQ(manager.AddNewBitmapLayer(ColorAuc())->GetId(), 0);
}

TEST_F(Stack, AddingAndMovingKeepPositions)
{
  for (int i = 0; i < 3; ++i)
    manager.AddNewBitmapLayer(ColorAuc());
  EXPECT_EQ(Ids(), (std::vector<int>{0, 1, 2}));
  // MoveLayer(from, to) inserts the layer before the one that was at to. Moving position 0 to 2 in
  // {0, 1, 2} lands it at index 1, giving {1, 0, 2}, and MoveLayer(1, 2) on {0, 1, 2} changes
  // nothing.
  manager.MoveLayer(0, 2);
  EXPECT_EQ(Ids(), (std::vector<int>{1, 0, 2}));
  manager.MoveLayer(1, 0);
  manager.MoveLayer(1, 2);
  EXPECT_EQ(Ids(), (std::vector<int>{0, 1, 2}));
  manager.MoveLayer(2, 0);
  EXPECT_EQ(Ids(), (std::vector<int>{2, 0, 1}));
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(manager.GetLayerPosition(manager.GetLayerIdAt(i)), i);

  std::vector<int> changing;
  manager.AddOnCurrentLayerChanging([&changing](int p) { changing.push_back(p); }, false);
  // Moving a layer onto its own position raises no current-layer-changing call.
  manager.MoveLayer(1, 1);
  EXPECT_TRUE(changing.empty());

  // Position 0 puts a new layer on top and makes it current.
  LayerBitmap* top = manager.CreateBitmapLayer(ColorAuc());
  manager.AddLayer(top, 0);
  EXPECT_EQ(manager.GetLayerIdAt(0), top->GetId());
  EXPECT_EQ(manager.GetCurrentLayer(), top);
  EXPECT_EQ(manager.GetCurrentLayerPosition(), 0);
}

TEST_F(Stack, ListenersHearAboutTheCurrentLayerOnly)
{
  LayerBitmap* a = manager.AddNewBitmapLayer(ColorAuc());
  LayerBitmap* b = manager.AddNewBitmapLayer(ColorAuc());
  std::vector<int> changed;
  std::vector<std::string> params;
  // Passing true makes the listener run at once with the current position, 1. The parameter
  // listener passes false and hears nothing yet.
  manager.AddOnCurrentLayerChanged([&changed](int p) { changed.push_back(p); }, true);
  manager.AddOnLayerParameterChanged([&params](Parameter* p) { params.push_back(p->mName); }, false);
  EXPECT_EQ(changed, (std::vector<int>{1}));

  ParameterFloat* opacityA = a->GetParameters().GetFloat(LayerParameterIds::OPACITY);
  opacityA->mValue = 0.2f;
  opacityA->ProcessOnChange();
  EXPECT_TRUE(params.empty()) << "layer a is not current";
  ParameterFloat* opacityB = b->GetParameters().GetFloat(LayerParameterIds::OPACITY);
  opacityB->mValue = 0.2f;
  opacityB->ProcessOnChange();
  EXPECT_EQ(params, (std::vector<std::string>{"LayerParameterIds::OPACITY"}));

  params.clear();
  // Switching to position 0 reports 0 and announces each of the new current layer's three
  // parameters. Switching to the position that is already current reports nothing.
  manager.SetCurrentLayer(0);
  EXPECT_EQ(changed, (std::vector<int>{1, 0}));
  EXPECT_EQ(params.size(), 3u) << "every parameter of the new current layer";
  manager.SetCurrentLayer(0);
  EXPECT_EQ(changed.size(), 2u);
}

TEST_F(Stack, DirtyBoxAndBackground)
{
  // The box is clamped, inclusive, to the 800x600 canvas.
  manager.SetDirtyBox(BoundingBox<int>(-5, -5, 10000, 10000));
  EXPECT_EQ(manager.GetDirtyBox(), BoundingBox<int>(0, 0, 799, 599));
  manager.ResetDirtyBox();
  EXPECT_TRUE(manager.GetDirtyBox().IsEmpty());

  int calls = 0;
  manager.AddOnBackgroundColorChanged([&calls](ColorAuc) { ++calls; }, true);
  EXPECT_EQ(calls, 0) << "no current layer yet";
  // (0, 0, 0, 0) raises no call, while (1, 0, 0, 0) raises one and is what the getter returns.
  manager.SetBackgroundColor(ColorAuc(0, 0, 0, 0));
  EXPECT_EQ(calls, 0);
  manager.SetBackgroundColor(ColorAuc(1, 0, 0, 0));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(manager.GetBackgroundColor(), ColorAuc(1, 0, 0, 0));
}

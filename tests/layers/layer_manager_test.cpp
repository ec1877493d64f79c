#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "layer_editable.h"
#include "layers_test_support.h"

using namespace layers_test;

namespace {

// Counts destructions, so tests can tell when the stack lets a layer go.
class TrackedLayer : public LayerBitmap
{
public:
  TrackedLayer(int id, int* destroyed) : LayerBitmap(8, 6, id), mpDestroyed(destroyed) {}
  ~TrackedLayer() override { ++*mpDestroyed; }

private:
  int* mpDestroyed;
};

}  // namespace

TEST(LayerManager, CreatesLayersOfBothKindsWithFreshIds)
{
  StackRig rig(10, 5);
  Layer* bitmap = rig.manager.CreateNewLayer(LayerType::BITMAP, ColorAuc(255, 0, 0, 128));
  Layer* editable = rig.manager.CreateNewLayer(LayerType::EDITABLE, ColorAuc(0, 0, 0, 0));
  EXPECT_EQ(rig.manager.CreateNewLayer(static_cast<LayerType::Enum>(2), ColorAuc()), nullptr);
  LayerEditable* editable2 = rig.manager.CreateEditableLayer();
  ASSERT_TRUE(bitmap && editable && editable2);
  EXPECT_EQ(bitmap->GetType(), LayerType::BITMAP);
  EXPECT_EQ(editable->GetType(), LayerType::EDITABLE);
  EXPECT_NE(dynamic_cast<LayerEditable*>(editable), nullptr);
  EXPECT_EQ(bitmap->GetId(), 0);
  EXPECT_EQ(editable->GetId(), 1);
  EXPECT_EQ(editable2->GetId(), 3) << "the refused type used up id 2";
  EXPECT_EQ(static_cast<LayerBitmap*>(bitmap)->GetImage()->GetPixel(9, 4), P(128, 0, 0, 128));
  EXPECT_EQ(editable2->GetImage()->GetPixel(0, 0), P(0, 0, 0, 0));
  EXPECT_EQ(editable2->GetImage()->GetWidth(), 10);
  EXPECT_EQ(rig.manager.GetLayersCount(), 0) << "created layers are not in the stack yet";
  // Not in the stack: the caller still owns them.
  delete bitmap;
  delete editable;
  rig.manager.AddLayerIfNotNull(nullptr, 0);
  EXPECT_EQ(rig.manager.GetLayersCount(), 0);
  rig.manager.AddLayerIfNotNull(editable2, 0);
  EXPECT_EQ(rig.manager.GetCurrentLayer(), editable2);
  EXPECT_EQ(rig.manager.AddNewEditableLayer()->GetId(), 4);
  EXPECT_EQ(rig.manager.GetLayerIdAt(1), 4) << "appended at the bottom";
}

TEST(LayerManager, AddingAtPositions)
{
  StackRig rig(4, 4);
  for (int i = 0; i < 3; ++i)
    rig.manager.AddNewBitmapLayer(ColorAuc());
  EXPECT_EQ(rig.Ids(), (std::vector<int>{0, 1, 2}));
  struct Case
  {
    int position;
    std::vector<int> ids;
  };
  // Each case adds the next id to the stack left by the one before.
  const Case cases[] = {{-1, {0, 1, 2, 3}}, {0, {4, 0, 1, 2, 3}}, {2, {4, 0, 5, 1, 2, 3}}, {6, {4, 0, 5, 1, 2, 3, 6}},
                        {99, {4, 0, 5, 1, 2, 3, 6, 7}}};
  for (Case const& c : cases) {
    LayerBitmap* layer = rig.manager.CreateBitmapLayer(ColorAuc());
    rig.manager.AddLayer(layer, c.position);
    EXPECT_EQ(rig.Ids(), c.ids) << "position " << c.position;
    EXPECT_EQ(rig.manager.GetCurrentLayer(), layer);
    for (int i = 0; i < rig.manager.GetLayersCount(); ++i)
      EXPECT_EQ(rig.manager.GetLayerPosition(rig.manager.GetLayerIdAt(i)), i);
  }
}

// The current layer moves to the layer below a deleted one (above, for the
// bottom layer); listeners hear the position before the removal.
TEST(LayerManager, DeletingTheCurrentLayer)
{
  struct Case
  {
    int current;
    int deleted;
    std::vector<int> heard;  // current-layer-changed positions
    int currentId;
  };
  const Case cases[] = {
    {1, 1, {2}, 2},  // the layer below becomes current, then sits at position 1
    {2, 2, {1}, 1},  // the bottom layer: the one above
    {0, 1, {}, 0},   // another layer: the current one stays
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.deleted);
    StackRig rig(4, 4);
    for (int i = 0; i < 3; ++i)
      rig.manager.AddNewBitmapLayer(ColorAuc());
    rig.manager.SetCurrentLayer(c.current);
    std::vector<int> heard;
    rig.manager.AddOnCurrentLayerChanged([&](int p) { heard.push_back(p); }, false);
    Layer* deleted = rig.manager.GetLayerAt(c.deleted);
    LayerManager::LayerHandle handle = rig.manager.DeleteLayerAt(c.deleted);
    EXPECT_EQ(handle.get(), deleted);
    EXPECT_EQ(heard, c.heard);
    EXPECT_EQ(rig.manager.GetCurrentLayer()->GetId(), c.currentId);
    EXPECT_EQ(rig.manager.GetLayersCount(), 2);
    EXPECT_EQ(rig.manager.GetLayerById(deleted->GetId()), nullptr);
    EXPECT_EQ(rig.manager.FindLayerPosition(deleted->GetId()), -1);
    EXPECT_EQ(rig.manager.GetCurrentLayerPosition(), rig.manager.GetLayerPosition(c.currentId));
  }

  // The last layer: nothing is left to be current. Without a current layer
  // deleting does nothing.
  StackRig rig(4, 4);
  rig.manager.AddNewBitmapLayer(ColorAuc());
  LayerManager::LayerHandle last = rig.manager.DeleteLayerAt(0);
  EXPECT_NE(last, nullptr);
  EXPECT_EQ(rig.manager.GetCurrentLayer(), nullptr);
  EXPECT_EQ(rig.manager.GetLayersCount(), 0);
  rig.manager.AddLayer(last.get(), 0);
  rig.manager.Clear();
  EXPECT_EQ(rig.manager.DeleteLayer(0, 0), nullptr);
}

// A layer taken out lives exactly as long as someone holds it; put back, it
// is the same object under the same handles.
TEST(LayerManager, LayersOutOfTheStackLiveWhileHeld)
{
  int destroyed = 0;
  StackRig rig(8, 6);
  rig.manager.AddNewBitmapLayer(ColorAuc());
  auto* tracked = new TrackedLayer(7, &destroyed);
  rig.manager.AddLayer(tracked, 0);
  LayerManager::LayerHandle kept = rig.manager.GetLayerHandle(7);
  EXPECT_EQ(kept.get(), tracked);
  EXPECT_EQ(rig.manager.GetLayerHandle(12345), nullptr);

  { LayerManager::LayerHandle removed = rig.manager.DeleteLayerAt(0); }
  EXPECT_EQ(destroyed, 0) << "still held by kept";
  rig.manager.AddLayer(kept.get(), 1);
  EXPECT_EQ(rig.manager.GetLayerAt(1), tracked);
  EXPECT_EQ(rig.manager.GetLayerHandle(7), kept) << "the same ownership, not a second one";
  kept.reset();
  EXPECT_EQ(destroyed, 0) << "in the stack";

  { LayerManager::LayerHandle removed = rig.manager.DeleteLayerAt(1); }
  EXPECT_EQ(destroyed, 1) << "nobody can bring it back";

  auto* second = new TrackedLayer(8, &destroyed);
  rig.manager.AddLayer(second, 0);
  kept = rig.manager.GetLayerHandle(8);
  rig.manager.Clear();
  EXPECT_EQ(destroyed, 1) << "a step still holds it";
  kept.reset();
  EXPECT_EQ(destroyed, 2);
}

// A layer out of the stack no longer speaks for the current layer.
TEST(LayerManager, ParameterRelayFollowsTheStack)
{
  StackRig rig(4, 4);
  LayerBitmap* a = rig.manager.AddNewBitmapLayer(ColorAuc());
  rig.manager.AddNewBitmapLayer(ColorAuc());
  rig.manager.SetCurrentLayer(0);
  int heard = 0;
  rig.manager.AddOnLayerParameterChanged([&](Parameter*) { ++heard; }, false);
  ParameterFloat* opacity = a->GetParameters().GetFloat(LayerParameterIds::OPACITY);
  opacity->mValue = 0.2f;
  opacity->ProcessOnChange();
  EXPECT_EQ(heard, 1);
  LayerManager::LayerHandle out = rig.manager.DeleteLayerAt(0);
  heard = 0;
  opacity->mValue = 0.9f;
  opacity->ProcessOnChange();
  EXPECT_EQ(opacity->mValueOnChange, 0.9f) << "the change was announced";
  EXPECT_EQ(heard, 0);
}

// Layers kept by undo steps may outlive the stack; changing them then is
// harmless: the gone stack hears nothing, the layer keeps its pixels and
// its own listeners, and its parameters still reach its image.
TEST(LayerManager, LayersOutliveTheirStack)
{
  LayerManager::LayerHandle kept;
  int heard = 0;
  {
    StackRig rig(4, 4);
    LayerBitmap* layer = rig.manager.AddNewBitmapLayer(ColorAuc(255, 0, 0, 128));
    rig.manager.AddOnLayerParameterChanged([&heard](Parameter*) { ++heard; }, false);
    kept = rig.manager.GetLayerHandle(layer->GetId());
    ParameterFloat* opacity = layer->GetParameters().GetFloat(LayerParameterIds::OPACITY);
    opacity->mValue = 0.3f;
    opacity->ProcessOnChange();
    ASSERT_EQ(heard, 1) << "the living stack relays its current layer";
  }
  ASSERT_EQ(kept.use_count(), 1) << "the step's handle is all that holds the layer";
  auto* layer = static_cast<LayerBitmap*>(kept.get());
  ParameterFloat* opacity = layer->GetParameters().GetFloat(LayerParameterIds::OPACITY);
  int own = 0;
  opacity->mOnChangeCallbacks.Add([&own](Parameter*) { ++own; });
  // A change of more than the parameter's step, so that it is announced.
  opacity->mValue = 0.9f;
  opacity->ProcessOnChange();
  EXPECT_EQ(heard, 1) << "the gone stack heard the change";
  EXPECT_EQ(own, 1);
  EXPECT_EQ(opacity->mValueOnChange, 0.9f);
  EXPECT_TRUE(layer->UpdateParameters());
  EXPECT_EQ(layer->GetImage()->mOpacity, 0.9f);
  EXPECT_EQ(layer->GetId(), 0);
  EXPECT_EQ(layer->GetImage()->GetPixel(3, 3), P(128, 0, 0, 128));
}

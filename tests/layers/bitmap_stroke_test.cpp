#include <cstring>
#include <map>
#include <random>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "action_brush_stroke_bitmap.h"
#include "actions.h"
#include "layer_editable.h"
#include "layers_test_support.h"
#include "memory_manager.h"
#include "user_report_recorder.h"

using namespace layers_test;

namespace {

using Kind = ActionBrushStrokeBitmap::Kind;

// A painting core as far as bitmap steps go: a stack, a history and the
// snapshot of the current layer, refreshed whenever the current layer
// changes and after every recorded change, as the canvas widget keeps it.
struct Core
{
  explicit Core(int layers, int width = 48, int height = 32) : rig(width, height)
  {
    snapshot.resize(static_cast<size_t>(width) * height);
    rig.manager.AddOnCurrentLayerChanged([this](int) { RefreshSnapshot(); }, true);
    for (int i = 0; i < layers; ++i) {
      if (i % 2 == 0)
        rig.manager.AddNewBitmapLayer(ColorAuc(0, 0, 0, 0));
      else
        rig.manager.AddNewEditableLayer();
    }
  }

  void RefreshSnapshot()
  {
    if (auto* layer = dynamic_cast<LayerBitmap*>(rig.manager.GetCurrentLayer()))
      std::memcpy(static_cast<void*>(snapshot.data()), layer->GetImage()->GetPixels(), snapshot.size() * sizeof(P));
  }

  LayerBitmap* Current() const { return dynamic_cast<LayerBitmap*>(rig.manager.GetCurrentLayer()); }

  // One change of the current layer recorded as the canvas does it: the
  // step made before, its box extended, finished, recorded, snapshot taken.
  template <typename Change>
  void Record(int kind, std::vector<ColorAuc> const& colors, Box const& box, Change change)
  {
    auto* action = new ActionBrushStrokeBitmap(Current()->GetId(), &rig.manager, snapshot.data(), kind, colors);
    change(*Current()->GetImage());
    action->ExtendBoundingBox(box);
    action->Finish();
    history.AddAction(action);
    RefreshSnapshot();
  }

  void Clear() { Record(Kind::CLEAR, {}, Current()->GetImage()->GetWholeBox(), [](Image& img) { img.Fill(P(0, 0, 0, 0)); }); }

  void FillWith(std::vector<ColorAuc> const& colors, Box const& box)
  {
    Record(Kind::FILL, colors, box, [&](Image& img) {
      for (int y = box.minY; y <= box.maxY; ++y)
        for (int x = box.minX; x <= box.maxX; ++x)
          img.GetPixel(x, y) = P(colors[static_cast<size_t>((x + y) % colors.size())]);
    });
  }

  std::map<int, std::vector<P>> State() const
  {
    std::map<int, std::vector<P>> state;
    for (int i = 0; i < rig.manager.GetLayersCount(); ++i)
      state[rig.manager.GetLayerIdAt(i)] = Pixels(*rig.BitmapAt(i)->GetImage());
    return state;
  }

  StackRig rig;
  std::vector<P> snapshot;
  Actions history;
};

void PaintRandomRect(Image& img, Box const& box, std::mt19937& rng)
{
  const P color = RandomPixel(rng);
  for (int y = box.minY; y <= box.maxY; ++y)
    for (int x = box.minX; x <= box.maxX; ++x)
      if (rng() % 3 != 0)
        img.GetPixel(x, y) = color;
}

}  // namespace

TEST(BitmapStroke, KindLayerAndValidity)
{
  Core core(1);
  ActionBrushStrokeBitmap action(core.Current()->GetId(), &core.rig.manager, core.snapshot.data());
  EXPECT_EQ(action.GetType(), ActionType::ACTION_BRUSH_STROKE_BITMAP);
  EXPECT_EQ(action.mType, ActionType::ACTION_BRUSH_STROKE_BITMAP);
  EXPECT_EQ(action.WorksOnLayerWithId(), -1);
  EXPECT_EQ(action.mKind, Kind::STROKE);
  EXPECT_FALSE(action.IsValid());
  action.ExtendBoundingBox(Box());
  EXPECT_FALSE(action.IsValid());
  action.ExtendBoundingBox(Box(3, 4, 5, 6));
  EXPECT_TRUE(action.IsValid());

  // An empty box is refused by the history; a box where nothing changed is
  // recorded, as one run of zero differences.
  core.Record(Kind::STROKE, {}, Box(), [](Image&) {});
  EXPECT_EQ(core.history.GetCount(), 0);
  core.Record(Kind::STROKE, {}, Box(0, 0, 9, 9), [](Image&) {});
  ASSERT_EQ(core.history.GetCount(), 1);
  auto* recorded = static_cast<ActionBrushStrokeBitmap*>(core.history.GetUndoAction());
  EXPECT_TRUE(recorded->ChangedNothing());
  EXPECT_FALSE(recorded->mRaw);
  EXPECT_EQ(recorded->mRleData.size(), 9u);
}

// Undo and redo restore the layer byte for byte, leave the snapshot equal to
// it and make it current again.
TEST(BitmapStroke, UndoRedoRestoreTheLayerAndMakeItCurrent)
{
  std::mt19937 rng(3);
  Core core(3);
  core.rig.manager.SetCurrentLayer(2);
  LayerBitmap* layer = core.Current();
  const std::vector<P> before = Pixels(*layer->GetImage());
  core.Record(Kind::STROKE, {}, Box(4, 2, 30, 20), [&](Image& img) { PaintRandomRect(img, Box(4, 2, 30, 20), rng); });
  const std::vector<P> after = Pixels(*layer->GetImage());
  ASSERT_NE(before, after);

  std::vector<Box> composedBoxes;
  layer->GetImage()->AddUpdateCallback([&](Box const& b) { composedBoxes.push_back(b); }, false);
  core.rig.manager.SetCurrentLayer(0);
  ASSERT_NE(core.history.Undo(), nullptr);
  EXPECT_EQ(core.Current(), layer);
  EXPECT_TRUE(SamePixels(*layer->GetImage(), before));
  EXPECT_EQ(core.snapshot, before);
  core.rig.manager.SetCurrentLayer(1);
  ASSERT_NE(core.history.Redo(), nullptr);
  EXPECT_EQ(core.Current(), layer);
  EXPECT_TRUE(SamePixels(*layer->GetImage(), after));
  EXPECT_EQ(core.snapshot, after);
  EXPECT_EQ(composedBoxes, (std::vector<Box>{Box(4, 2, 30, 20), Box(4, 2, 30, 20)}));
}

// A step whose layer has left the stack cannot be applied; the history says
// so and keeps its position.
TEST(BitmapStroke, LayerGoneIsAnErrorNotACrash)
{
  Core core(2);
  core.Record(Kind::STROKE, {}, Box(0, 0, 3, 3), [](Image& img) { img.GetPixel(1, 1) = P(5, 5, 5, 5); });
  const int id = core.Current()->GetId();
  LayerManager::LayerHandle out = core.rig.manager.DeleteLayer(id, core.rig.manager.GetLayerPosition(id));
  UserReportRecorder reports;
  EXPECT_EQ(core.history.Undo(), nullptr);
  EXPECT_TRUE(core.history.CanUndo());
  ASSERT_EQ(reports.mSeen.size(), 1u);
  EXPECT_EQ(reports.mSeen[0].text,
            "Unable to undo your action.\n\nError: The layer of this change is no longer in the document.");

  ActionBrushStrokeBitmap orphan(id, &core.rig.manager, core.snapshot.data());
  orphan.ExtendBoundingBox(Box(0, 0, 1, 1));
  EXPECT_THROW(orphan.Finish(), std::runtime_error);
}

// Merging: a newer step is folded in only when it changed nothing and is the
// same kind of change. Clearing one layer and then another stays two steps,
// and undo brings both back.
TEST(BitmapStroke, MergingKeepsEveryStepThatChangedPixels)
{
  struct Case
  {
    const char* what;
    void (*run)(Core&);
    int steps;
    bool sparse = false;  // layers with a few painted pixels: run-length steps
  };
  const Case cases[] = {
    {"clear a painted layer, then clear it again", [](Core& c) { c.Clear(); c.Clear(); }, 1},
    {"clear one layer, then another",
     [](Core& c) {
       c.Clear();
       c.rig.manager.SetCurrentLayer(1);
       c.Clear();
     },
     2},
    {"fill, then the same fill again", [](Core& c) { c.FillWith({ColorAuc(255, 0, 0, 255)}, Box(0, 0, 9, 9)); c.FillWith({ColorAuc(255, 0, 0, 255)}, Box(0, 0, 9, 9)); }, 1},
    {"fill, then the same colours on other pixels",
     [](Core& c) {
       c.FillWith({ColorAuc(255, 0, 0, 255)}, Box(0, 0, 9, 9));
       c.FillWith({ColorAuc(255, 0, 0, 255)}, Box(20, 20, 29, 29));
     },
     2},
    {"fill, then other colours",
     [](Core& c) {
       c.FillWith({ColorAuc(255, 0, 0, 255)}, Box(0, 0, 9, 9));
       c.FillWith({ColorAuc(255, 0, 0, 255), ColorAuc(0, 255, 0, 255)}, Box(0, 0, 9, 9));
     },
     2},
    {"the same stroke on two layers",
     [](Core& c) {
       c.Record(Kind::STROKE, {}, Box(2, 2, 5, 5), [](Image& img) { img.GetPixel(3, 3) = P(9, 9, 9, 9); });
       c.rig.manager.SetCurrentLayer(1);
       c.Record(Kind::STROKE, {}, Box(2, 2, 5, 5), [](Image& img) { img.GetPixel(3, 3) = P(9, 9, 9, 9); });
     },
     2},
    {"a stroke, then a stroke that changed nothing",
     [](Core& c) {
       c.Record(Kind::STROKE, {}, Box(2, 2, 5, 5), [](Image& img) { img.GetPixel(3, 3) = P(9, 9, 9, 9); });
       c.Record(Kind::STROKE, {}, Box(2, 2, 5, 5), [](Image&) {});
     },
     2},
    {"two strokes that changed nothing in like boxes",
     [](Core& c) {
       c.Record(Kind::STROKE, {}, Box(2, 2, 5, 5), [](Image&) {});
       c.Record(Kind::STROKE, {}, Box(10, 2, 13, 5), [](Image&) {});
     },
     1},
    {"a clear that changed nothing after a stroke", [](Core& c) {
       c.Record(Kind::STROKE, {}, Box(2, 2, 5, 5), [](Image&) {});
       c.Clear();
     }, 2},
    {"clear one sparse layer, then another",
     [](Core& c) {
       c.Clear();
       c.rig.manager.SetCurrentLayer(1);
       c.Clear();
     },
     2, true},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    std::mt19937 rng(8);
    Core core(2);
    // Both layers start painted, so a clear changes them.
    for (int position : {0, 1}) {
      Image* img = core.rig.BitmapAt(position)->GetImage();
      if (c.sparse)
        img->GetPixel(7 + position, 5) = P(40, 30, 20, 50);
      else
        FillRandom(*img, img->GetWholeBox(), rng);
    }
    core.rig.manager.SetCurrentLayer(0);
    const auto start = core.State();
    c.run(core);
    EXPECT_EQ(core.history.GetCount(), c.steps);
    if (c.sparse) {
      EXPECT_FALSE(static_cast<ActionBrushStrokeBitmap*>(core.history.GetUndoAction())->mRaw);
    }
    const auto end = core.State();
    while (core.history.CanUndo())
      ASSERT_NE(core.history.Undo(), nullptr);
    EXPECT_EQ(core.State(), start) << "undo brings every layer back";
    while (core.history.CanRedo())
      ASSERT_NE(core.history.Redo(), nullptr);
    EXPECT_EQ(core.State(), end);
  }
}

// Random changes (strokes, clears, fills) on random layers, the current layer
// switching between them: undoing everything gives back every byte of every
// layer at every step, and redoing everything gives back the end.
TEST(BitmapStroke, UndoAllAndRedoAllAreByteExact)
{
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    Core core(4, 41, 29);
    std::vector<std::map<int, std::vector<P>>> states = {core.State()};
    for (int step = 0; step < 80; ++step) {
      core.rig.manager.SetCurrentLayer(static_cast<int>(rng() % 4));
      const int count = core.history.GetCount();
      const int what = static_cast<int>(rng() % 10);
      if (what == 0) {
        core.Clear();
      } else if (what == 1) {
        core.FillWith({ColorAuc(rng() % 256, rng() % 256, rng() % 256, rng() % 256)}, Box(0, 0, 40, 28));
      } else {
        const int x0 = static_cast<int>(rng() % 41), y0 = static_cast<int>(rng() % 29);
        const Box box(x0, y0, std::min(40, x0 + static_cast<int>(rng() % 20)), std::min(28, y0 + static_cast<int>(rng() % 15)));
        core.Record(Kind::STROKE, {}, box, [&](Image& img) { PaintRandomRect(img, box, rng); });
      }
      if (core.history.GetCount() > count)
        states.push_back(core.State());
      else
        ASSERT_EQ(core.State(), states.back()) << "only a step that changed nothing is merged away";
      ASSERT_EQ(core.snapshot, Pixels(*core.Current()->GetImage()));
    }
    ASSERT_EQ(static_cast<int>(states.size()), core.history.GetCount() + 1);
    for (int k = core.history.GetCount() - 1; k >= 0; --k) {
      core.rig.manager.SetCurrentLayer(static_cast<int>(rng() % 4));
      ASSERT_NE(core.history.Undo(), nullptr);
      ASSERT_EQ(core.State(), states[static_cast<size_t>(k)]) << "after undoing step " << k;
      ASSERT_EQ(core.snapshot, Pixels(*core.Current()->GetImage()));
    }
    for (int k = 1; k < static_cast<int>(states.size()); ++k) {
      core.rig.manager.SetCurrentLayer(static_cast<int>(rng() % 4));
      ASSERT_NE(core.history.Redo(), nullptr);
      ASSERT_EQ(core.State(), states[static_cast<size_t>(k)]) << "after redoing step " << k;
    }
  }
}

// Memory relief on a history of strokes: the oldest fifth goes, and every
// step that is left still undoes exactly.
TEST(BitmapStroke, MemoryReliefKeepsTheRestExact)
{
  std::mt19937 rng(21);
  Core core(1);
  std::vector<std::vector<P>> states = {Pixels(*core.Current()->GetImage())};
  for (int i = 0; i < 10; ++i) {
    const Box box(i, i, 20 + i, 12 + i);
    core.Record(Kind::STROKE, {}, box, [&](Image& img) { PaintRandomRect(img, box, rng); });
    states.push_back(Pixels(*core.Current()->GetImage()));
  }
  MemoryManager::GetInstance()->SetActions(&core.history);
  EXPECT_TRUE(MemoryManager::GetInstance()->FreeMemory());
  MemoryManager::GetInstance()->SetActions(nullptr);
  ASSERT_EQ(core.history.GetCount(), 8);
  for (int k = 9; k >= 2; --k) {
    ASSERT_NE(core.history.Undo(), nullptr);
    ASSERT_TRUE(SamePixels(*core.Current()->GetImage(), states[static_cast<size_t>(k)]));
  }
  EXPECT_FALSE(core.history.CanUndo());
}

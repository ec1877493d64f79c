#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "action_brush_stroke_bitmap.h"
#include "stack_model_rig.h"

using namespace layers_test;

namespace {

// What the test keeps of a layer: its identity, name, fields and pixels.
struct LayerCopy
{
  int id;
  int type;
  std::string name;
  float opacity;
  bool visible;
  int mode;
  size_t strokePoints;
  std::vector<P> pixels;

  bool operator==(LayerCopy const& o) const
  {
    return id == o.id && type == o.type && name == o.name && opacity == o.opacity && visible == o.visible &&
           mode == o.mode && strokePoints == o.strokePoints && pixels == o.pixels;
  }
};

using StackCopy = std::vector<LayerCopy>;

StackCopy Keep(StackModelRig const& m)
{
  StackCopy stack;
  for (int row = 0; row < m.rig.manager.GetLayersCount(); ++row) {
    LayerBitmap* layer = m.At(row);
    auto* editable = dynamic_cast<LayerEditable*>(layer);
    stack.push_back({layer->GetId(), layer->GetType(), layer->mName,
                     layer->GetParameters().GetFloat(LayerParameterIds::OPACITY)->mValue,
                     layer->GetParameters().GetBool(LayerParameterIds::VISIBLE)->mValue,
                     static_cast<int>(layer->GetParameters().GetEnum(LayerParameterIds::BLENDING_MODE)->mValue),
                     editable ? editable->GetEditorPath()->mPoints.size() : 0, Pixels(*layer->GetImage())});
  }
  return stack;
}

::testing::AssertionResult Same(StackCopy const& actual, StackCopy const& expected)
{
  auto names = [](StackCopy const& s) {
    std::string n;
    for (LayerCopy const& l : s)
      n += " [" + std::to_string(l.id) + " " + l.name + "]";
    return n;
  };
  if (actual.size() != expected.size())
    return ::testing::AssertionFailure() << "the stack is" << names(actual) << ", it was" << names(expected);
  for (size_t row = 0; row < actual.size(); ++row) {
    LayerCopy const& a = actual[row];
    LayerCopy const& e = expected[row];
    if (a == e)
      continue;
    auto failure = ::testing::AssertionFailure() << "row " << row << " (" << e.name << "): ";
    if (a.id != e.id || a.name != e.name || a.type != e.type)
      return failure << "the stack is" << names(actual) << ", it was" << names(expected);
    if (a.pixels != e.pixels) {
      const size_t i = static_cast<size_t>(
        std::mismatch(a.pixels.begin(), a.pixels.end(), e.pixels.begin()).first - a.pixels.begin());
      return failure << "pixel " << i % StackModelRig::kWidth << ", " << i / StackModelRig::kWidth << " differs";
    }
    return failure << "opacity " << a.opacity << " (was " << e.opacity << "), visible " << a.visible << " (was "
                   << e.visible << "), mode " << a.mode << " (was " << e.mode << "), stroke points "
                   << a.strokePoints << " (was " << e.strokePoints << ")";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

// Row commands and brush strokes in one random sequence, past the history's
// hundred steps: undoing everything walks back through every state the test
// kept, down to the oldest one the history still reaches, and redoing
// everything walks forward to the last, each layer with its order, name,
// fields and pixels.
TEST(MixedUndo, RowCommandsAndStrokesUndoAndRedoInAnyMix)
{
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    StackModelRig m;
    const int w = StackModelRig::kWidth;
    const int h = StackModelRig::kHeight;
    // Each layer gets fields of its own, so a layer put back with another's
    // shows.
    for (int row = 0; row < m.rig.manager.GetLayersCount(); ++row) {
      m.At(row)->GetParameters().GetFloat(LayerParameterIds::OPACITY)->mValue = 0.2f * static_cast<float>(row + 1);
      m.At(row)->GetParameters().GetEnum(LayerParameterIds::BLENDING_MODE)->mValue =
        static_cast<ColorMixMode::Enum>(row * 5);
      m.At(row)->UpdateParameters();
    }
    m.At(1)->GetParameters().GetBool(LayerParameterIds::VISIBLE)->mValue = false;
    m.At(1)->UpdateParameters();
    // The stack's snapshot of the layer about to be painted, as the core
    // keeps it.
    std::vector<P> snapshot(static_cast<size_t>(w * h));

    std::vector<StackCopy> states{Keep(m)};
    std::vector<std::string> done;
    const int steps = Actions::kMaxActions + 30;
    while (static_cast<int>(done.size()) < steps) {
      const int count = m.rig.manager.GetLayersCount();
      const int kind = pick(8);
      std::string what;
      if (kind == 0 && count < 8) {
        const auto type = pick(2) == 0 ? LayerType::BITMAP : LayerType::EDITABLE;
        const int row = pick(count + 1);
        what = "new layer at row " + std::to_string(row);
        ASSERT_NE(m.model.CreateLayer(type, row), nullptr) << what;
      } else if (kind == 1 && count > 1) {
        std::vector<int> rows{pick(count)};
        if (count > 2 && pick(2) == 0)
          rows.push_back(pick(count));
        what = "delete rows " + std::to_string(rows.front()) + ", " + std::to_string(rows.back());
        m.model.DeleteLayers(rows);
      } else if (kind == 2 && count < 8) {
        std::vector<int> rows{pick(count)};
        if (pick(2) == 0)
          rows.push_back(pick(count));
        what = "duplicate rows " + std::to_string(rows.front()) + ", " + std::to_string(rows.back());
        m.model.DuplicateLayers(rows);
      } else if (kind == 3 && count > 1) {
        // A row lands before the row at the target; onto itself or just
        // below itself it would stay.
        const int from = pick(count);
        int to = pick(count + 1);
        if (to == from || to == from + 1)
          to = from == 0 ? count : 0;
        what = "move row " + std::to_string(from) + " to " + std::to_string(to);
        m.model.MoveRow_Action(from, to);
      } else if (kind == 4 && count > 1) {
        const int first = pick(count);
        const int second = (first + 1 + pick(count - 1)) % count;
        what = "merge rows " + std::to_string(first) + ", " + std::to_string(second);
        ASSERT_NE(m.model.CollapseLayers({first, second}), nullptr) << what;
      } else {
        // A stroke on a random bitmap layer: new pixels in a random box.
        std::vector<int> bitmaps;
        for (int row = 0; row < count; ++row)
          if (m.At(row)->GetType() == LayerType::BITMAP)
            bitmaps.push_back(row);
        if (bitmaps.empty())
          continue;
        LayerBitmap* layer = m.At(bitmaps[static_cast<size_t>(pick(static_cast<int>(bitmaps.size())))]);
        Image* image = layer->GetImage();
        std::copy(image->GetPixels(), image->GetPixels() + w * h, snapshot.begin());
        const int x0 = pick(w);
        const int y0 = pick(h);
        const Box box(x0, y0, std::min(w - 1, x0 + pick(6)), std::min(h - 1, y0 + pick(6)));
        for (int y = box.minY; y <= box.maxY; ++y)
          for (int x = box.minX; x <= box.maxX; ++x)
            image->GetPixel(x, y) = P(static_cast<unsigned char>(1 + pick(200)), 0, 0, 255);
        image->Update(box);
        auto* step = new ActionBrushStrokeBitmap(layer->GetId(), &m.rig.manager, snapshot.data());
        step->ExtendBoundingBox(box);
        step->Finish();
        m.history.AddAction(step);
        what = "stroke on " + layer->mName;
      }
      if (what.empty())
        continue;
      done.push_back(what);
      states.push_back(Keep(m));
      ASSERT_EQ(m.history.GetCount(), std::min(static_cast<int>(done.size()), Actions::kMaxActions))
        << what << " was not one step";
    }

    // Undo all: the oldest steps fell off, so the walk ends a hundred steps
    // back.
    int undone = 0;
    while (m.history.Undo()) {
      ++undone;
      ASSERT_LE(undone, Actions::kMaxActions);
      ASSERT_TRUE(Same(Keep(m), states[static_cast<size_t>(steps - undone)]))
        << "undoing " << done[static_cast<size_t>(steps - undone)];
    }
    ASSERT_EQ(undone, Actions::kMaxActions);

    int redone = 0;
    while (m.history.Redo()) {
      ++redone;
      const int at = steps - Actions::kMaxActions + redone;
      ASSERT_TRUE(Same(Keep(m), states[static_cast<size_t>(at)])) << "redoing " << done[static_cast<size_t>(at - 1)];
    }
    ASSERT_EQ(redone, Actions::kMaxActions);
    EXPECT_TRUE(Same(Keep(m), states.back()));
  }
}

// Copies made bottom row first: the later copy above pushes the earlier one
// down, and redo still puts back the copies themselves.
TEST(MixedUndo, DuplicatesOfRowsInAnyOrderRedo)
{
  for (std::vector<int> rows : {std::vector<int>{3, 0}, std::vector<int>{0, 3}, std::vector<int>{2, 1, 2}}) {
    SCOPED_TRACE(::testing::PrintToString(rows));
    StackModelRig m;
    const StackCopy before = Keep(m);
    m.model.DuplicateLayers(rows);
    const StackCopy after = Keep(m);
    ASSERT_EQ(after.size(), before.size() + rows.size());
    ASSERT_NE(m.history.Undo(), nullptr);
    EXPECT_TRUE(Same(Keep(m), before));
    ASSERT_NE(m.history.Redo(), nullptr);
    EXPECT_TRUE(Same(Keep(m), after));
  }
}

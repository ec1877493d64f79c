/*
 * Runs the layers model's row commands (create, duplicate, merge, convert, delete, move) through a
 * StackModelRig and its undo history, and checks the results row by row. Two helpers support the
 * main round-trip test: Identity snapshots the stack so undo and redo can be shown to bring back
 * the same objects, and StrokesIntact checks the editable layers' paths. Other tests cover how
 * document readers create layers, row clamping and refused layer types, when a new row becomes
 * current relative to Qt's insert signals, duplicate and unsorted row lists, conversion, and
 * unique naming.
 */
#include <functional>
#include <string>
#include <vector>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "action_layer_stack.h"
#include "layer_conversion.h"
#include "layers_view.h"
#include "model_checker.h"
#include "stack_model_rig.h"
#include "user_report_recorder.h"

using namespace layers_test;

namespace {

using Names = std::vector<std::string>;

// Snapshot of the stack from row 0 down, kept as three parallel vectors; equal snapshots need the
// very same layer pointers, so an undo that rebuilt equal-looking layers would still fail.
struct Identity
{
  std::vector<Layer*> objects;
  std::vector<int> ids;
  std::vector<int> types;

  // Reads every row in order, so each vector's index is the row number.
  explicit Identity(StackModelRig const& m)
  {
    for (int row = 0; row < m.rig.manager.GetLayersCount(); ++row) {
      Layer* layer = m.rig.manager.GetLayerAt(row);
      objects.push_back(layer);
      ids.push_back(layer->GetId());
      types.push_back(layer->GetType());
    }
  }
  // Vector equality compares element by element in row order, so a reordered stack is unequal even
  // when it holds the same layers.
  bool operator==(Identity const& o) const { return objects == o.objects && ids == o.ids && types == o.types; }
};

// "Vector" and its copies hold its stroke; a new editable layer none.
::testing::AssertionResult StrokesIntact(StackModelRig const& m)
{
  // Only editable layers have a path to check; bitmap rows are skipped.
  for (int row = 0; row < m.rig.manager.GetLayersCount(); ++row) {
    auto* editable = dynamic_cast<LayerEditable*>(m.rig.manager.GetLayerAt(row));
    if (!editable)
      continue;
    auto const& points = editable->GetEditorPath()->mPoints;
    // rfind with position 0 tests for a "Vector" prefix, so "Vector (2)" counts as a copy that
    // must carry the stroke, while "Layer 5" must have an empty path.
    if (editable->mName.rfind("Vector", 0) != 0) {
      if (!points.empty())
        return ::testing::AssertionFailure() << "the new layer of row " << row << " has a stroke";
    } else if (points.size() != 2 || points[0].x != 5.0f || points[1].x != 9.0f) {
      // The drawn stroke is exactly two points with x 5 and 9; anything else means the path was
      // lost or altered.
      return ::testing::AssertionFailure() << "the stroke of row " << row << " is not the one drawn";
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

// Each command, then undo, then redo: names, order, kinds, the current layer
// and every pixel of every layer and of the canvas, and that undo and redo
// move the very layer objects (with their ids) rather than new ones.
TEST(LayerRowCommands, EachCommandUndoesAndRedoesExactly)
{
  // Row 0 is the top of the stack; every command starts from these four layers.
  const Names start{"Top", "Middle", "Vector", "Bottom"};
  // Kept as ints so they compare directly with Identity's types vector.
  const int B = LayerType::BITMAP;
  const int E = LayerType::EDITABLE;
  struct Case
  {
    char const* what;
    std::function<void(StackModelRig&, LayersView&)> run;
    Names names;
    std::vector<int> types;
    // The current layer's name right after the command, after undo and after redo.
    std::string current, currentAfterUndo, currentAfterRedo;
  };
  // Undo of an added row deletes it, so the layer below becomes current: undoing "Layer 5" at row
  // 1 leaves "Middle". For "delete rows 1 and 3", redo first takes out the current "Bottom", which
  // hands current to the layer above, "Vector", before "Middle" goes.
  const Case cases[] = {
    {"new bitmap layer at row 1", [](auto& m, auto&) { m.model.CreateLayer(LayerType::BITMAP, 1); },
     {"Top", "Layer 5", "Middle", "Vector", "Bottom"}, {B, B, B, E, B}, "Layer 5", "Middle", "Layer 5"},
    {"new editable layer at the top", [](auto& m, auto&) { m.model.CreateLayer(LayerType::EDITABLE, 0); },
     {"Layer 5", "Top", "Middle", "Vector", "Bottom"}, {E, B, B, E, B}, "Layer 5", "Top", "Layer 5"},
    {"duplicate a bitmap layer", [](auto& m, auto&) { m.model.DuplicateLayers({1}); },
     {"Top", "Middle (2)", "Middle", "Vector", "Bottom"}, {B, B, B, E, B}, "Middle (2)", "Middle", "Middle (2)"},
    {"duplicate an editable layer", [](auto& m, auto&) { m.model.DuplicateLayers({2}); },
     {"Top", "Middle", "Vector (2)", "Vector", "Bottom"}, {B, B, E, E, B}, "Vector (2)", "Vector", "Vector (2)"},
    {"merge the two top layers", [](auto& m, auto&) { m.model.CollapseLayers({1, 0}); },
     {"Merged Top, Middle", "Vector", "Bottom"}, {B, E, B}, "Merged Top, Middle", "Top", "Merged Top, Middle"},
    {"convert the editable layer",
     [](auto& m, auto& view) {
       // Middle is a bitmap layer and stays one; only the editable "Vector" changes kind, as the
       // types list shows.
       SelectRows(view, {1, 2});
       ConvertSelectedLayersToBitmap(&m.model, &view);
     },
     {"Top", "Middle", "Vector", "Bottom"}, {B, B, B, B}, "Vector", "Vector", "Vector"},
    // The current layer stays; undo puts the bottom back last, redo takes it
    // out first.
    {"delete rows 1 and 3", [](auto& m, auto&) { m.model.DeleteLayers({1, 3}); }, {"Top", "Vector"}, {B, E}, "Top",
     "Bottom", "Vector"},
    {"delete the current layer", [](auto& m, auto&) { m.model.DeleteLayers({0}); }, {"Middle", "Vector", "Bottom"},
     {B, E, B}, "Middle", "Top", "Middle"},
    {"move the top layer down two rows", [](auto& m, auto&) { m.model.MoveRow_Action(0, 3); },
     {"Middle", "Vector", "Top", "Bottom"}, {B, E, B, B}, "Top", "Top", "Top"},
    {"move the bottom layer to the top", [](auto& m, auto&) { m.model.MoveRow_Action(3, 0); },
     {"Bottom", "Top", "Middle", "Vector"}, {B, B, B, E}, "Top", "Top", "Top"},
  };

  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh rig per case, so no case sees another's stack or history.
    StackModelRig m;
    // Each name maps to a pixel function; a new layer is clear, copies reuse their source's
    // pattern, and the merge is blue where x < 8, else red where y < 6, else clear.
    m.patterns["Layer 5"] = [](int, int) { return kClear; };
    m.patterns["Middle (2)"] = m.patterns["Middle"];
    m.patterns["Vector (2)"] = m.patterns["Vector"];
    m.patterns["Merged Top, Middle"] = [](int x, int y) { return x < 8 ? kBlue : y < 6 ? kRed : kClear; };
    LayersView view;
    view.setModel(&m.model);
    ModelChecker checker(&m.model);
    // Checked before the command, so a later failure points at the command and not at the rig.
    ASSERT_TRUE(m.PixelsAsNamed());
    const Identity before(m);

    c.run(m, view);
    EXPECT_EQ(m.Names(), c.names);
    EXPECT_EQ(Identity(m).types, c.types);
    EXPECT_EQ(m.CurrentName(), c.current);
    EXPECT_TRUE(m.PixelsAsNamed());
    EXPECT_TRUE(StrokesIntact(m));
    // Multi-row commands such as deleting rows 1 and 3 must still record a single step.
    EXPECT_EQ(m.history.GetCount(), 1) << "one step per command";
    const Identity after(m);

    // ASSERT, because the checks after it are meaningless if nothing was undone.
    ASSERT_NE(m.history.Undo(), nullptr);
    EXPECT_EQ(m.Names(), start);
    EXPECT_TRUE(Identity(m) == before) << "undo puts the same layers back";
    EXPECT_EQ(m.CurrentName(), c.currentAfterUndo);
    EXPECT_TRUE(m.PixelsAsNamed());
    EXPECT_TRUE(StrokesIntact(m));

    ASSERT_NE(m.history.Redo(), nullptr);
    EXPECT_EQ(m.Names(), c.names);
    EXPECT_TRUE(Identity(m) == after) << "redo puts the same layers back";
    EXPECT_EQ(m.CurrentName(), c.currentAfterRedo);
    EXPECT_TRUE(m.PixelsAsNamed());
    EXPECT_TRUE(StrokesIntact(m));
    // Undo and redo move the existing step instead of adding one, so the count stays 1.
    EXPECT_EQ(m.history.GetCount(), 1) << "undo and redo record nothing";

    // gtest streams the message only when the check fails, so front() is reached only on a
    // non-empty list.
    EXPECT_TRUE(checker.UnexpectedFailures().empty()) << checker.UnexpectedFailures().front().toStdString();
  }
}

// The document readers create every layer through the model and then set its
// parameters and name; a new artwork keeps recording off meanwhile. The
// artwork file appends each layer, a layered import puts each on top.
TEST(LayerRowCommands, ReaderStyleCreation)
{
  // Per-layer values as a reader would find them stored.
  struct Stored
  {
    char const* name;
    float opacity;
    bool visible;
    ColorMixMode::Enum mode;
  };
  const Stored stored[] = {
    {"Sky", 0.5f, true, ColorMixMode::MULTIPLY},
    {"Ink", 1.0f, false, ColorMixMode::NORMAL},
    {"Papier \xc3\xa4", 0.25f, true, ColorMixMode::SCREEN},
  };
  struct Reader
  {
    char const* what;
    bool appends;
    Names rows;
  };
  // Appending at rowCount puts each layer below the previous one; inserting at row 0 puts each on
  // top, so the import lists the layers in reverse.
  const Reader readers[] = {
    {"artwork file", true, {"Sky", "Ink", "Papier \xc3\xa4"}},
    {"layered import", false, {"Papier \xc3\xa4", "Ink", "Sky"}},
  };
  for (Reader const& r : readers) {
    SCOPED_TRACE(r.what);
    StackRig rig(16, 12);
    Actions history;
    LayersModel model(&rig.manager, &history);
    ModelChecker checker(&model);

    // Recording is off so the reader's creations leave no undo step, which the count check below
    // relies on.
    history.SetRecording(false);
    // One reset brackets the clear and all creations, so views rebuild once.
    model.beginResetModel();
    rig.manager.Clear();
    for (Stored const& s : stored) {
      auto* layer = dynamic_cast<LayerBitmap*>(model.CreateLayer(LayerType::BITMAP, r.appends ? model.rowCount() : 0));
      ASSERT_NE(layer, nullptr);
      auto& parameters = layer->GetParameters();
      parameters.GetFloat(LayerParameterIds::OPACITY)->mValue = s.opacity;
      // Each value is set and then announced; the checks below expect the layer fields and the
      // image opacity to carry the stored values.
      parameters.GetFloat(LayerParameterIds::OPACITY)->ProcessOnChange();
      parameters.GetBool(LayerParameterIds::VISIBLE)->mValue = s.visible;
      parameters.GetBool(LayerParameterIds::VISIBLE)->ProcessOnChange();
      parameters.GetEnum(LayerParameterIds::BLENDING_MODE)->mValue = s.mode;
      parameters.GetEnum(LayerParameterIds::BLENDING_MODE)->ProcessOnChange();
      layer->mName = s.name;
      rig.manager.RenderLayerWhole(layer);
    }
    model.endResetModel();
    history.SetRecording(true);
    // Runs once after loading; the image opacity checks depend on pending parameter changes having
    // been applied by here.
    rig.manager.RenderIfParametersChanged();

    EXPECT_EQ(history.GetCount(), 0) << "a new artwork starts with an empty history";
    ASSERT_EQ(model.rowCount(), 3);
    // Clear restarts ids at 0, so ids follow creation order; the import's reversed rows read 2, 1,
    // 0.
    EXPECT_EQ(rig.Ids(), r.appends ? (std::vector<int>{0, 1, 2}) : (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(rig.manager.GetCurrentLayer(), rig.manager.GetLayerById(2)) << "the last one created";
    for (int row = 0; row < 3; ++row) {
      LayerBitmap* layer = rig.BitmapAt(row);
      // Indexing by id works because ids equal the creation index into stored.
      Stored const& s = stored[layer->GetId()];
      EXPECT_EQ(layer->mName, r.rows[static_cast<size_t>(row)]);
      EXPECT_EQ(model.data(model.index(row, 2)).toString().toStdString(), r.rows[static_cast<size_t>(row)]);
      EXPECT_EQ(layer->mOpacity, s.opacity);
      EXPECT_EQ(layer->GetImage()->mOpacity, s.opacity);
      EXPECT_EQ(layer->mVisible, s.visible);
      EXPECT_EQ(layer->mBlendingMode, s.mode);
      // Column 3 shows opacity as a percent: 0.25 becomes "25", 1.0 becomes "100".
      EXPECT_EQ(model.data(model.index(row, 3)).toString(), QString::number(s.opacity * 100.0f));
    }
    EXPECT_TRUE(checker.UnexpectedFailures().empty()) << checker.UnexpectedFailures().front().toStdString();
  }
}

TEST(LayerRowCommands, CreateLayerRowsAndRefusedKinds)
{
  struct Case
  {
    int type;
    int row;
    int expectedRow;  // -1: refused
  };
  // Rows are clamped to the four-row stack: 99 lands at row 4 (the end) and -3 at row 0; types 2
  // and -1 are refused.
  const Case cases[] = {
    {LayerType::BITMAP, 99, 4}, {LayerType::BITMAP, -3, 0}, {LayerType::EDITABLE, 2, 2}, {2, 1, -1}, {-1, 0, -1},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << c.type << " at row " << c.row);
    StackModelRig m;
    // Collects the messages the model reports to the user during this case.
    UserReportRecorder reports;
    Layer* layer = m.model.CreateLayer(static_cast<LayerType::Enum>(c.type), c.row);
    if (c.expectedRow < 0) {
      EXPECT_EQ(layer, nullptr);
      EXPECT_EQ(m.Names(), (Names{"Top", "Middle", "Vector", "Bottom"}));
      EXPECT_EQ(m.history.GetCount(), 0);
      ASSERT_EQ(reports.mSeen.size(), 1u);
      EXPECT_EQ(reports.mSeen[0].text, "Unable to create a new layer.\n\nError: Invalid layer type");
      // No id was used up.
      EXPECT_EQ(m.model.CreateLayer(LayerType::BITMAP, 0)->GetId(), 4);
      continue;
    }
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(m.rig.manager.GetLayerPosition(layer->GetId()), c.expectedRow);
    EXPECT_EQ(layer->GetType(), c.type);
    EXPECT_EQ(m.rig.manager.GetCurrentLayer(), layer);
    EXPECT_TRUE(reports.mSeen.empty());
  }
}

// Every command that adds a row makes its layer current only once the row
// is in: while the model is inserting, a view that follows the current
// layer (its selection and current cell) would take an index that the
// insertion then moves, past the last row when the row goes at the end.
TEST(LayerRowCommands, ANewRowBecomesCurrentOnlyOnceItIsIn)
{
  struct Case
  {
    char const* what;
    std::function<Layer*(StackModelRig&)> command;
  };
  const Case cases[] = {
    {"new layer at the top", [](StackModelRig& m) { return m.model.CreateLayer(LayerType::BITMAP, 0); }},
    {"new layer at the bottom", [](StackModelRig& m) { return m.model.CreateLayer(LayerType::BITMAP, 4); }},
    {"duplicate", [](StackModelRig& m) { return m.model.DuplicateLayer(3); }},
    {"merge", [](StackModelRig& m) { return m.model.CollapseLayers({0, 1}); }},
    {"conversion", [](StackModelRig& m) { return m.model.ConvertLayersToBitmapLayers(2); }},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    StackModelRig m;
    bool inserting = false;
    std::vector<int> changedWhileInserting;
    // The flag is true exactly between the two insert signals.
    QObject::connect(&m.model, &QAbstractItemModel::rowsAboutToBeInserted, [&] { inserting = true; });
    QObject::connect(&m.model, &QAbstractItemModel::rowsInserted, [&] { inserting = false; });
    // Any current-layer change heard while the flag is set is a failure.
    m.rig.manager.AddOnCurrentLayerChanged(
      [&](int row) {
        if (inserting)
          changedWhileInserting.push_back(row);
      },
      false);
    // As a view's current cell: an index kept at the current layer's row.
    QPersistentModelIndex followed;
    // A persistent index is moved by Qt when rows are inserted; one taken at a row that does not
    // exist yet would be invalid.
    m.rig.manager.AddOnCurrentLayerChanged([&](int row) { followed = m.model.index(row, 2); }, false);

    Layer* layer = c.command(m);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(changedWhileInserting, std::vector<int>{});
    EXPECT_EQ(m.rig.manager.GetCurrentLayer(), layer);
    ASSERT_TRUE(followed.isValid());
    EXPECT_EQ(followed.row(), m.rig.manager.GetLayerPosition(layer->GetId()));
  }
}

// Duplicating, merging, deleting and moving with the rows the panel hands
// over, including lists that name a row twice or come unsorted.
TEST(LayerRowCommands, RowListsAndTheirShifts)
{
  {
    StackModelRig m;
    // The copy of Top goes in at row 0 and pushes Vector to row 3, where its copy is placed; the
    // step records {0, 3}, and the last copy becomes current.
    m.model.DuplicateLayers({0, 2});
    EXPECT_EQ(m.Names(), (Names{"Top (2)", "Top", "Middle", "Vector (2)", "Vector", "Bottom"}));
    auto* step = dynamic_cast<ActionDuplicateLayer*>(m.history.GetUndoAction());
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->mPositions, (std::vector<int>{0, 3}));
    EXPECT_EQ(m.CurrentName(), "Vector (2)");
  }
  {
    // A row named twice is copied twice: the second time it is the source
    // again, which the first copy pushed one row down.
    StackModelRig m;
    // The first copy lands at row 1 and pushes Middle to row 2; the second copy then uses the next
    // free number, (3).
    m.model.DuplicateLayers({1, 1});
    EXPECT_EQ(m.Names(), (Names{"Top", "Middle (2)", "Middle (3)", "Middle", "Vector", "Bottom"}));
  }
  {
    // Unsorted: the copies' rows as each was placed still undo exactly.
    StackModelRig m;
    // Gives the same stack as {0, 2}; undo must still remove exactly the two copies.
    m.model.DuplicateLayers({2, 0});
    EXPECT_EQ(m.Names(), (Names{"Top (2)", "Top", "Middle", "Vector (2)", "Vector", "Bottom"}));
    m.history.Undo();
    EXPECT_EQ(m.Names(), (Names{"Top", "Middle", "Vector", "Bottom"}));
  }
  {
    StackModelRig m;
    // A merge needs two distinct rows in range; {2}, {2, 2} and {2, 9} return null and record
    // nothing.
    EXPECT_EQ(m.model.CollapseLayers({2}), nullptr);
    EXPECT_EQ(m.model.CollapseLayers({2, 2}), nullptr) << "one layer named twice is one layer";
    EXPECT_EQ(m.model.CollapseLayers({2, 9}), nullptr);
    EXPECT_EQ(m.history.GetCount(), 0);
    // Duplicates collapse to rows 1 and 3; the merged layer takes the upper row.
    Layer* merged = m.model.CollapseLayers({3, 1, 3});
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(m.Names(), (Names{"Top", "Merged Middle, Bottom", "Vector"}));
    EXPECT_EQ(m.rig.manager.GetCurrentLayer(), merged);
    auto* step = dynamic_cast<ActionCollapseLayer*>(m.history.GetUndoAction());
    ASSERT_NE(step, nullptr);
    // These equal the sources' rows once the merged layer sits at row 1 above them: Middle at 2,
    // Bottom at 4.
    EXPECT_EQ(step->mPositions, (std::vector<int>{2, 4}));
    EXPECT_EQ(step->mMergedPosition, 1);
  }
  {
    StackModelRig m;
    // One layer must remain, so of the four named only three go; each returned value is the row at
    // the moment of removal, after the earlier removals shifted it up: 0, 0, 0.
    EXPECT_EQ(m.model.DeleteLayers({3, 0, 1, 2}), (std::vector<int>{0, 0, 0})) << "the bottom row stays";
    EXPECT_EQ(m.Names(), (Names{"Bottom"}));
    EXPECT_TRUE(m.model.DeleteLayers({0}).empty()) << "the only layer stays";
    // Removing the only row is refused too.
    m.model.RemoveLayerRow(0);
    EXPECT_EQ(m.Names(), (Names{"Bottom"}));
    // The three deletions were one step, so one undo restores all four layers.
    EXPECT_EQ(m.history.GetCount(), 1);
    m.history.Undo();
    EXPECT_EQ(m.Names(), (Names{"Top", "Middle", "Vector", "Bottom"}));
  }
  {
    // A row named twice is deleted once, and undo brings it back once.
    StackModelRig m;
    // The duplicate is dropped, so one row is returned and one layer comes back.
    EXPECT_EQ(m.model.DeleteLayers({1, 1}), (std::vector<int>{1}));
    EXPECT_EQ(m.Names(), (Names{"Top", "Vector", "Bottom"}));
    m.history.Undo();
    EXPECT_EQ(m.Names(), (Names{"Top", "Middle", "Vector", "Bottom"}));
  }
  {
    StackModelRig m;
    QSignalSpy moved(&m.model, &QAbstractItemModel::rowsMoved);
    // The target is the row to insert before, counted before removal: (0, 3) put Top at row 2
    // earlier, so (1, 2) leaves Middle in place, and -1 and 5 are outside 0..4; none of these
    // emits rowsMoved.
    for (auto [from, to] : {std::pair{1, 1}, {1, 2}, {-1, 0}, {0, 5}})
      m.model.MoveRow_Action(from, to);
    EXPECT_EQ(moved.count(), 0);
    EXPECT_EQ(m.history.GetCount(), 0);
    // The false argument moves without recording a step.
    m.model.MoveRow(0, 2, false);
    EXPECT_EQ(m.Names(), (Names{"Middle", "Top", "Vector", "Bottom"}));
    EXPECT_EQ(m.history.GetCount(), 0) << "unrecorded";
    m.model.MoveRow_Action(0, 2);
    auto* step = dynamic_cast<ActionChangeLayerOrder*>(m.history.GetUndoAction());
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->mFrom, 0);
    EXPECT_EQ(step->mTo, 2);
  }
}

// Conversion keeps the name and the pixels but resets opacity, visibility and blend mode to
// defaults; the model records no step, unlike ConvertSelectedLayersToBitmap above, which leaves
// one.
TEST(LayerRowCommands, ConversionCarriesPixelsAndNameOnly)
{
  StackModelRig m;
  LayerBitmap* source = m.At(2);
  auto& parameters = source->GetParameters();
  parameters.GetFloat(LayerParameterIds::OPACITY)->mValue = 0.5f;
  parameters.GetEnum(LayerParameterIds::BLENDING_MODE)->mValue = ColorMixMode::SCREEN;
  parameters.GetBool(LayerParameterIds::VISIBLE)->mValue = false;
  // Applies the changed parameters so the source's state differs from the defaults before
  // converting.
  m.rig.manager.RenderIfParametersChanged();

  auto* converted = dynamic_cast<LayerBitmap*>(m.model.ConvertLayersToBitmapLayers(2));
  ASSERT_NE(converted, nullptr);
  EXPECT_EQ(m.At(2), converted);
  EXPECT_EQ(converted->GetType(), LayerType::BITMAP);
  EXPECT_EQ(converted->mName, "Vector");
  EXPECT_TRUE(SamePixels(*converted->GetImage(), StackModelRig::Expand(m.patterns["Vector"])));
  EXPECT_EQ(converted->GetParameters().GetFloat(LayerParameterIds::OPACITY)->mValue, 1.0f);
  EXPECT_TRUE(converted->GetParameters().GetBool(LayerParameterIds::VISIBLE)->mValue);
  EXPECT_EQ(converted->GetParameters().GetEnum(LayerParameterIds::BLENDING_MODE)->mValue, ColorMixMode::NORMAL);
  EXPECT_EQ(m.rig.manager.GetCurrentLayer(), converted);
  EXPECT_EQ(m.history.GetCount(), 0) << "the model records no conversion";
  EXPECT_EQ(m.Names(), (Names{"Top", "Middle", "Vector", "Bottom"}));
  // Row 4 is past the last row, so nothing is converted.
  EXPECT_EQ(m.model.ConvertLayersToBitmapLayers(4), nullptr);
}

// Copies count on from the original's name; names are literal text in the
// patterns, whatever characters they hold.
TEST(LayerRowCommands, UniqueNames)
{
  struct Case
  {
    char const* name;
    Names others;  // names of further layers in the stack
    char const* copy;
    char const* newLayer;
  };
  // Copies strip a trailing "(n)", even without a space, and take the lowest free number from 2:
  // "Layer 1(7)" becomes "Layer 1 (3)" because (2) is taken. A new layer keeps a name not yet in
  // the stack, otherwise takes " 02", " 03" and so on.
  const Case cases[] = {
    {"Layer 1", {}, "Layer 1 (2)", "Layer 1"},
    {"Layer 1", {"Layer 1"}, "Layer 1 (2)", "Layer 1 02"},
    {"Layer 1 (2)", {"Layer 1", "Layer 1 (2)"}, "Layer 1 (3)", "Layer 1 (2) 02"},
    {"Layer 1(7)", {"Layer 1 (2)", "Layer 1 (4)"}, "Layer 1 (3)", "Layer 1(7)"},
    {"", {""}, " (2)", " 02"},
    {"imported picture", {"imported picture", "imported picture 02"}, "imported picture (2)", "imported picture 03"},
    // Pattern characters are text: "a.b" is not matched by "axb (2)",
    // "(a+)+" neither throws nor backtracks without end.
    {"a.b", {"a.b", "axb (2)", "axb 02"}, "a.b (2)", "a.b 02"},
    {"a(", {"a(", "a( (2)", "a( 02"}, "a( (3)", "a( 03"},
    {"(a+)+", {"(a+)+", "(a+)+ (2)", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa (5)"}, "(a+)+ (3)", "(a+)+ 02"},
    {"[x]{2}\\", {"[x]{2}\\", "[x]{2}\\ (2)", "xx (3)"}, "[x]{2}\\ (3)", "[x]{2}\\ 02"},
    // Markers in a name stay as they are.
    {"%1 and %2", {"%1 and %2"}, "%1 and %2 (2)", "%1 and %2 02"},
    {"Ebene \xc3\xa4", {"Ebene \xc3\xa4", "Ebene \xc3\xa4 (2)"}, "Ebene \xc3\xa4 (3)", "Ebene \xc3\xa4 02"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    StackRig rig(4, 4);
    Actions history;
    LayersModel model(&rig.manager, &history);
    // Names are set directly on the layers, bypassing the model.
    for (std::string const& other : c.others)
      rig.manager.AddNewBitmapLayer(ColorAuc())->mName = other;
    EXPECT_EQ(model.MakeUniqueName(QString::fromUtf8(c.name)).toStdString(), c.copy);
    EXPECT_EQ(model.MakeUniqueLayerName(QString::fromUtf8(c.name)).toStdString(), c.newLayer);
  }
}

TEST(LayerRowCommands, UniqueNamesStopAtAThousand)
{
  StackRig rig(2, 2);
  Actions history;
  LayersModel model(&rig.manager, &history);
  rig.manager.AddNewBitmapLayer(ColorAuc())->mName = "L";
  // Takes "L (2)" through "L (999)" and "L 2" through "L 99".
  for (int n = 2; n <= 999; ++n) {
    rig.manager.AddNewBitmapLayer(ColorAuc())->mName = "L (" + std::to_string(n) + ")";
    if (n <= 99)
      rig.manager.AddNewBitmapLayer(ColorAuc())->mName = "L " + std::to_string(n);
  }
  // With every copy number up to 999 taken, the copy name reaches 1000.
  EXPECT_EQ(model.MakeUniqueName("L"), "L (1000)");
  // New-layer numbers are read as at most two digits.
  EXPECT_EQ(model.MakeUniqueLayerName("L"), "L 100");
}

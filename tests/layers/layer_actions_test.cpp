/*
 * Drives layer-stack commands through LayersModel with an Actions history and checks their undo
 * and redo: delete, merge, move, duplicate, parameter changes and conversion of editable layers to
 * bitmaps. FiveRig supplies five named bitmap layers. QSignalSpy records the model's row signals
 * to pin the order in which rows leave and come back. weak_ptr handles show how long steps keep
 * removed layers alive, and a throwing history callback forces a recording failure. The last test
 * counts canvas updates to check one composition per multi-row command, undo and redo.
 */
#include <functional>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "action_layer_parameters_change.h"
#include "action_layer_stack.h"
#include "layer_conversion.h"
#include "layers_view.h"
#include "model_checker.h"
#include "stack_model_rig.h"
#include "stub_painter.h"
#include "user_report_recorder.h"

using namespace layers_test;

namespace {

using Names = std::vector<std::string>;

// Five bitmap layers "L0" (top) to "L4" (bottom) behind a model; "L0" is
// current.
struct FiveRig
{
  // Members are built in declaration order, so rig and history exist before the model is handed
  // both.
  FiveRig() : rig(8, 6), model(&rig.manager, &history)
  {
    for (int i = 0; i < 5; ++i)
      rig.manager.AddNewBitmapLayer(ColorAuc(0, 0, 0, 0))->mName = "L" + std::to_string(i);
    // Parameters are set up once all five layers exist.
    model.SetupAllLayerParameters();
    rig.manager.SetCurrentLayer(0);
  }

  Names NamesNow() const
  {
    Names names;
    for (int row = 0; row < rig.manager.GetLayersCount(); ++row)
      names.push_back(rig.BitmapAt(row)->mName);
    return names;
  }
  // The cast holds only while the current layer is a LayerBitmap.
  std::string Current() const { return static_cast<LayerBitmap*>(rig.manager.GetCurrentLayer())->mName; }

  StackRig rig;
  Actions history;
  LayersModel model;
};

const Names kFive{"L0", "L1", "L2", "L3", "L4"};

// The first row of each row signal, in order.
std::vector<int> FirstRows(QSignalSpy const& spy)
{
  std::vector<int> rows;
  for (auto const& args : spy)
    rows.push_back(args[1].toInt());
  return rows;
}

// Finds the layer at the row by id and returns a weak handle that expires once the layer's last
// owner lets go.
std::weak_ptr<Layer> Watch(StackRig const& rig, int row)
{
  return rig.manager.GetLayerHandle(rig.manager.GetLayerIdAt(row));
}

}  // namespace

TEST(LayerActions, DeleteUndoesAscendingAndRedoesDescending)
{
  FiveRig f;
  f.model.DeleteLayers({1, 3});
  EXPECT_EQ(f.NamesNow(), (Names{"L0", "L2", "L4"}));
  f.history.Undo();
  EXPECT_EQ(f.NamesNow(), kFive);

  QSignalSpy removed(&f.model, &QAbstractItemModel::rowsRemoved);
  f.history.Redo();
  // Redo removes the higher row first, so row 1 still names L1 when its turn comes.
  EXPECT_EQ(FirstRows(removed), (std::vector<int>{3, 1}));
  EXPECT_EQ(f.NamesNow(), (Names{"L0", "L2", "L4"}));
}

TEST(LayerActions, MergeStoresShiftedSourcesAndUndoesToTheFirstSource)
{
  FiveRig f;
  ASSERT_NE(f.model.CollapseLayers({2, 4}), nullptr);
  auto* step = dynamic_cast<ActionCollapseLayer*>(f.history.GetUndoAction());
  ASSERT_NE(step, nullptr);
  // Sources are stored one row lower than they were, and the merged layer sits at 2.
  EXPECT_EQ(step->mPositions, (std::vector<int>{3, 5}));
  EXPECT_EQ(step->mMergedPosition, 2);
  EXPECT_EQ(f.NamesNow(), (Names{"L0", "L1", "Merged L2, L4", "L3"}));

  QSignalSpy inserted(&f.model, &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(&f.model, &QAbstractItemModel::rowsRemoved);
  f.history.Undo();
  // Undo inserts the sources while the merged layer still sits at row 2. L2 at 3 gives L0 L1 M L2
  // L3, and L4 at 5 gives L0 L1 M L2 L3 L4. Removing row 2 then restores the five.
  EXPECT_EQ(FirstRows(inserted), (std::vector<int>{3, 5}));
  EXPECT_EQ(FirstRows(removed), (std::vector<int>{2}));
  EXPECT_EQ(f.NamesNow(), kFive);
  EXPECT_EQ(f.Current(), "L2");
}

TEST(LayerActions, MoveUndoMovesBack)
{
  struct Case
  {
    int from, to;
    Names after;
    int undoFrom, undoTo;  // the row move undo asks for
  };
  // to is the row the layer goes before, counted before the move. 1 to 4 puts L1 at row 3, and
  // undo moves row 3 back before row 1. 4 to 1 puts L4 at row 1, and undo moves it before row 5,
  // the end.
  const Case cases[] = {
    {1, 4, {"L0", "L2", "L3", "L1", "L4"}, 3, 1},
    {4, 1, {"L0", "L4", "L1", "L2", "L3"}, 1, 5},
    {0, 5, {"L1", "L2", "L3", "L4", "L0"}, 4, 0},
    {4, 0, {"L4", "L0", "L1", "L2", "L3"}, 0, 5},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " to " << c.to);
    FiveRig f;
    f.model.MoveRow_Action(c.from, c.to);
    EXPECT_EQ(f.NamesNow(), c.after);
    QSignalSpy moved(&f.model, &QAbstractItemModel::rowsMoved);
    f.history.Undo();
    ASSERT_EQ(moved.count(), 1);
    // rowsMoved carries parent, start, end, destination parent and destination row, hence elements
    // 1 and 4.
    EXPECT_EQ(moved[0][1].toInt(), c.undoFrom);
    EXPECT_EQ(moved[0][4].toInt(), c.undoTo);
    EXPECT_EQ(f.NamesNow(), kFive);
    f.history.Redo();
    EXPECT_EQ(f.NamesNow(), c.after);
  }
}

TEST(LayerActions, DuplicateUndoesLaterCopyFirstAndRedoesTheSameCopies)
{
  FiveRig f;
  f.model.DuplicateLayers({1, 3});
  // Each copy goes above its source, and the last copy made becomes current.
  EXPECT_EQ(f.NamesNow(), (Names{"L0", "L1 (2)", "L1", "L2", "L3 (2)", "L3", "L4"}));
  EXPECT_EQ(f.Current(), "L3 (2)");
  Layer* first = f.rig.manager.GetLayerAt(1);
  Layer* second = f.rig.manager.GetLayerAt(4);

  QSignalSpy removed(&f.model, &QAbstractItemModel::rowsRemoved);
  f.history.Undo();
  // Undo removes the copy at row 4 first, so row 1 is unchanged when it goes. Redo inserts row 1
  // first, and the pointer checks show the same copy objects return.
  EXPECT_EQ(FirstRows(removed), (std::vector<int>{4, 1}));
  EXPECT_EQ(f.NamesNow(), kFive);

  QSignalSpy inserted(&f.model, &QAbstractItemModel::rowsInserted);
  f.history.Redo();
  EXPECT_EQ(FirstRows(inserted), (std::vector<int>{1, 4}));
  EXPECT_EQ(f.rig.manager.GetLayerAt(1), first);
  EXPECT_EQ(f.rig.manager.GetLayerAt(4), second);
}

// The layers panel records one step per change of a layer's opacity or
// blend mode; steps of one layer that change the same parameters merge.
TEST(LayerActions, ParameterStepsMergeOnlyForTheSameLayerAndParameters)
{
  enum What
  {
    OPACITY_HALF,
    OPACITY_QUARTER,
    SCREEN,
    HIDE,
    NOTHING
  };
  struct Change
  {
    int row;
    What what;
  };
  struct Case
  {
    char const* name;
    std::vector<Change> changes;
    int steps;
    bool heard;  // undo and redo change a value the row shows
  };
  // steps is what the history holds after merging. Repeated opacity on one layer is one step;
  // opacity then blend mode is two; a change on another layer starts a new step.
  const Case cases[] = {
    {"opacity dragged on one layer", {{1, OPACITY_HALF}, {1, OPACITY_QUARTER}}, 1, true},
    {"opacity then blend mode", {{1, OPACITY_HALF}, {1, SCREEN}}, 2, true},
    {"a change of nothing merges", {{1, NOTHING}, {1, SCREEN}, {1, NOTHING}}, 1, false},
    {"opacity of two selected layers", {{1, OPACITY_HALF}, {2, OPACITY_HALF}, {1, OPACITY_QUARTER}}, 3, true},
    {"nothing changed on another layer", {{1, OPACITY_HALF}, {2, NOTHING}}, 2, true},
    {"visibility hidden and shown", {{3, HIDE}, {3, HIDE}}, 1, false},
    {"visibility", {{3, HIDE}}, 1, true},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    FiveRig f;
    StubPainter core;
    core.mpLayerManager = &f.rig.manager;
    for (Change const& change : c.changes) {
      auto* layer = f.rig.BitmapAt(change.row);
      auto& parameters = layer->GetParameters();
      // The step is made before the change so it holds the old parameters. SetParametersNew takes
      // the new ones after ProcessOnChange has run.
      auto* step = new ActionLayerParametersChange(parameters, &core, layer->GetId());
      switch (change.what) {
      case OPACITY_HALF:
      case OPACITY_QUARTER:
        parameters.GetFloat(LayerParameterIds::OPACITY)->mValue = change.what == OPACITY_HALF ? 0.5f : 0.25f;
        parameters.GetFloat(LayerParameterIds::OPACITY)->ProcessOnChange();
        break;
      case SCREEN:
        parameters.GetEnum(LayerParameterIds::BLENDING_MODE)->mValue = ColorMixMode::SCREEN;
        parameters.GetEnum(LayerParameterIds::BLENDING_MODE)->ProcessOnChange();
        break;
      case HIDE:
        parameters.GetBool(LayerParameterIds::VISIBLE)->mValue = !parameters.GetBool(LayerParameterIds::VISIBLE)->mValue;
        parameters.GetBool(LayerParameterIds::VISIBLE)->ProcessOnChange();
        break;
      case NOTHING:
        break;
      }
      step->SetParametersNew(parameters);
      f.history.AddAction(step);
    }
    EXPECT_EQ(f.history.GetCount(), c.steps);

    // Undoing every step brings every layer back to the defaults.
    QSignalSpy changed(&f.model, &QAbstractItemModel::dataChanged);
    // Undo and Redo return null once no step is left, which ends each loop.
    while (f.history.Undo()) {
    }
    for (int row = 0; row < 5; ++row) {
      auto& parameters = f.rig.BitmapAt(row)->GetParameters();
      EXPECT_EQ(parameters.GetFloat(LayerParameterIds::OPACITY)->mValue, 1.0f) << row;
      EXPECT_EQ(parameters.GetEnum(LayerParameterIds::BLENDING_MODE)->mValue, ColorMixMode::NORMAL) << row;
      EXPECT_TRUE(parameters.GetBool(LayerParameterIds::VISIBLE)->mValue) << row;
    }
    // Redoing every step gives the last values again.
    while (f.history.Redo()) {
    }
    // Expected final values come from replaying the changes over the defaults. HIDE toggles, so
    // two of them leave the layer visible.
    std::vector<float> opacity(5, 1.0f);
    std::vector<bool> visible(5, true);
    std::vector<int> mode(5, ColorMixMode::NORMAL);
    for (Change const& change : c.changes) {
      const auto row = static_cast<size_t>(change.row);
      if (change.what == OPACITY_HALF || change.what == OPACITY_QUARTER)
        opacity[row] = change.what == OPACITY_HALF ? 0.5f : 0.25f;
      if (change.what == SCREEN)
        mode[row] = ColorMixMode::SCREEN;
      if (change.what == HIDE)
        visible[row] = !visible[row];
    }
    for (int row = 0; row < 5; ++row) {
      auto& parameters = f.rig.BitmapAt(row)->GetParameters();
      EXPECT_EQ(parameters.GetFloat(LayerParameterIds::OPACITY)->mValue, opacity[static_cast<size_t>(row)]) << row;
      EXPECT_EQ(parameters.GetEnum(LayerParameterIds::BLENDING_MODE)->mValue, mode[static_cast<size_t>(row)]) << row;
      EXPECT_EQ(parameters.GetBool(LayerParameterIds::VISIBLE)->mValue, visible[static_cast<size_t>(row)]) << row;
    }
    // Only cases that change a value the row shows check for dataChanged.
    if (c.heard) {
      EXPECT_GT(changed.count(), 0) << "the layer's own listeners hear undo and redo";
    }
  }
}

TEST(LayerActions, ParameterStepOfAGoneLayerDoesNothing)
{
  FiveRig f;
  StubPainter core;
  core.mpLayerManager = &f.rig.manager;
  // Built from row 0's parameters but tagged with id 42; undo and redo still return the step.
  auto* step = new ActionLayerParametersChange(f.rig.BitmapAt(0)->GetParameters(), &core, 42);
  step->SetParametersNew(f.rig.BitmapAt(0)->GetParameters());
  f.history.AddAction(step);
  EXPECT_EQ(step->WorksOnLayerWithId(), 42);
  EXPECT_NE(f.history.Undo(), nullptr);
  EXPECT_NE(f.history.Redo(), nullptr);
}

TEST(LayerActions, ParameterStepPrint)
{
  FiveRig f;
  StubPainter core;
  core.mpLayerManager = &f.rig.manager;
  LayerBitmap* layer = f.rig.BitmapAt(1);
  ActionLayerParametersChange step(layer->GetParameters(), &core, layer->GetId());
  step.SetParametersNew(layer->GetParameters());
  std::ostringstream os;
  step.Print(os);
  std::vector<std::string> lines;
  std::istringstream in(os.str());
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  // Expects a header line, three parameter lines, the mParametersNew line and three more parameter
  // lines, each starting with id:.
  ASSERT_EQ(lines.size(), 8u) << os.str();
  EXPECT_EQ(lines[0], "ACTION_LAYER_PARAMETERS_CHANGE mLayerId:1 mParametersOld:");
  EXPECT_EQ(lines[4], " mParametersNew:");
  for (size_t i : {1u, 2u, 3u, 5u, 6u, 7u})
    EXPECT_EQ(lines[i].rfind("id:", 0), 0u) << lines[i];
  // At its default, the opacity parameter prints as val_in:100 and val_out:1.
  EXPECT_NE(os.str().find("name:LayerParameterIds::OPACITY type:FLOAT val_in:100 val_out:1"), std::string::npos);
}

// Converting two editable layers: undo brings the editable layers back with
// their strokes, redo the very bitmap layers the conversion made, so a later
// step that names one of them by id still finds it.
TEST(LayerActions, ConversionUndoAndRedoKeepTheLayerObjects)
{
  StackModelRig m;
  m.model.DuplicateLayers({2});  // a second editable layer, "Vector (2)" at row 2
  LayersView view;
  view.setModel(&m.model);
  StubPainter core;
  core.mpLayerManager = &m.rig.manager;
  Layer* editable2 = m.At(2);
  Layer* editable3 = m.At(3);

  // Row 0 is in the selection too. Only rows 2 and 3 are checked to become bitmaps, and the
  // selection survives the conversion.
  SelectRows(view, {0, 2, 3});
  ConvertSelectedLayersToBitmap(&m.model, &view);
  EXPECT_EQ(view.GetSelectedRows(), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(m.Names(), (Names{"Top", "Middle", "Vector (2)", "Vector", "Bottom"}));
  EXPECT_EQ(m.At(2)->GetType(), LayerType::BITMAP);
  EXPECT_EQ(m.At(3)->GetType(), LayerType::BITMAP);
  Layer* bitmap2 = m.At(2);
  Layer* bitmap3 = m.At(3);
  const int id3 = bitmap3->GetId();
  // One step for the duplicate and one for converting both layers.
  EXPECT_EQ(m.history.GetCount(), 2);

  // A later step names the converted layer by id.
  auto& parameters = m.At(3)->GetParameters();
  auto* opacityStep = new ActionLayerParametersChange(parameters, &core, id3);
  parameters.GetFloat(LayerParameterIds::OPACITY)->mValue = 0.5f;
  opacityStep->SetParametersNew(parameters);
  m.history.AddAction(opacityStep);

  // Choosing another selection before undo shows that the list reads the selection back rather
  // than keeping its own.
  SelectRows(view, {1});
  // The first undo takes back the opacity step and the second the conversion.
  m.history.Undo();
  m.history.Undo();
  EXPECT_EQ(m.At(2), editable2);
  EXPECT_EQ(m.At(3), editable3);
  EXPECT_EQ(m.CurrentName(), "Vector");
  EXPECT_EQ(static_cast<LayerEditable*>(editable3)->GetEditorPath()->mPoints.size(), 2u) << "the stroke is intact";
  EXPECT_EQ(view.GetSelectedRows(), (std::vector<int>{1})) << "the list re-read its selection";

  SelectRows(view, {4});
  m.history.Redo();
  m.history.Redo();
  EXPECT_EQ(m.At(2), bitmap2);
  EXPECT_EQ(m.At(3), bitmap3);
  EXPECT_EQ(m.At(3)->GetId(), id3);
  EXPECT_EQ(m.At(3)->GetParameters().GetFloat(LayerParameterIds::OPACITY)->mValue, 0.5f)
    << "the later step found its layer";
  EXPECT_EQ(view.GetSelectedRows(), (std::vector<int>{4}));
  // Redo puts back the recorded bitmap layers, keeps their ids, and adds no step.
  EXPECT_EQ(m.history.GetCount(), 3) << "redo converted without recording";
  EXPECT_TRUE(SamePixels(*m.At(2)->GetImage(), StackModelRig::Expand(m.patterns["Vector"])));
  EXPECT_TRUE(SamePixels(*m.At(3)->GetImage(), StackModelRig::Expand(m.patterns["Vector"])));
}

TEST(LayerActions, ConvertingTheOnlyLayerUndoesToOneLayer)
{
  StackRig rig(8, 6);
  Actions history;
  LayersModel model(&rig.manager, &history);
  LayerEditable* only = rig.manager.AddNewEditableLayer();
  LayersView view;
  view.setModel(&model);
  SelectRows(view, {0});
  ConvertSelectedLayersToBitmap(&model, &view);
  ASSERT_EQ(model.rowCount(), 1);
  Layer* converted = rig.manager.GetLayerAt(0);
  EXPECT_EQ(converted->GetType(), LayerType::BITMAP);
  // The row count stays at 1 across undo and redo, and undo brings back the very editable layer as
  // current.
  history.Undo();
  ASSERT_EQ(model.rowCount(), 1);
  EXPECT_EQ(rig.manager.GetLayerAt(0), only);
  EXPECT_EQ(rig.manager.GetCurrentLayer(), only);
  history.Redo();
  ASSERT_EQ(model.rowCount(), 1);
  EXPECT_EQ(rig.manager.GetLayerAt(0), converted);
}

// A conversion or duplication that changes nothing is no step.
TEST(LayerActions, EmptyStepsAreNotRecorded)
{
  StackModelRig m;
  LayersView view;
  view.setModel(&m.model);
  // Neither converting rows 0 and 1 nor duplicating row 7, past the four rows, may add a step.
  SelectRows(view, {0, 1});
  ConvertSelectedLayersToBitmap(&m.model, &view);
  m.model.DuplicateLayers({7});
  EXPECT_EQ(m.history.GetCount(), 0);
  EXPECT_EQ(m.Names(), (Names{"Top", "Middle", "Vector", "Bottom"}));
}

// A layer out of the stack lives exactly as long as some step can bring it
// back.
TEST(LayerActions, StepsOwnTheLayersTheyCanPutBack)
{
  {
    FiveRig f;
    // The delete step holds the removed layer; clearing the history releases it.
    std::weak_ptr<Layer> deleted = Watch(f.rig, 1);
    f.model.DeleteLayers({1});
    EXPECT_FALSE(deleted.expired());
    f.history.Clear();
    EXPECT_TRUE(deleted.expired());
  }
  {
    FiveRig f;
    // After undo only the redo step holds the new layer. A new action discards redo, and the layer
    // goes with it.
    f.model.CreateLayer(LayerType::BITMAP, 0);
    std::weak_ptr<Layer> created = Watch(f.rig, 0);
    f.history.Undo();
    EXPECT_FALSE(created.expired()) << "redo can bring it back";
    f.model.MoveRow_Action(0, 2);  // drops the redo step
    EXPECT_TRUE(created.expired());
  }
  {
    FiveRig f;
    std::weak_ptr<Layer> source = Watch(f.rig, 3);
    // The collapse step keeps the sources alive. Clear frees the watched one, while the merged
    // layer lives on in the stack.
    f.model.CollapseLayers({3, 4});
    std::weak_ptr<Layer> merged = Watch(f.rig, 3);
    EXPECT_FALSE(source.expired());
    f.history.Clear();
    EXPECT_TRUE(source.expired());
    EXPECT_FALSE(merged.expired()) << "in the stack";
  }
  {
    StackModelRig m;
    LayersView view;
    view.setModel(&m.model);
    SelectRows(view, {2});
    // After undo the redo step holds the converted bitmap. Clear frees it, and the editable layer
    // stays in the stack.
    ConvertSelectedLayersToBitmap(&m.model, &view);
    std::weak_ptr<Layer> converted = Watch(m.rig, 2);
    m.history.Undo();
    std::weak_ptr<Layer> editable = Watch(m.rig, 2);
    EXPECT_FALSE(converted.expired());
    m.history.Clear();
    EXPECT_TRUE(converted.expired());
    EXPECT_FALSE(editable.expired());
  }
}

// When a step cannot be recorded the history no longer matches the stack: it
// is cleared, the user hears of it once, and the command itself completes.
TEST(LayerActions, RecordingFailureClearsTheHistoryOnce)
{
  struct Case
  {
    char const* what;
    std::function<void(FiveRig&)> run;
    Names names;
  };
  const Case cases[] = {
    {"new layer", [](FiveRig& f) { f.model.CreateLayer(LayerType::BITMAP, 1); },
     {"L0", "Layer 6", "L1", "L2", "L3", "L4"}},
    {"delete", [](FiveRig& f) { f.model.DeleteLayers({0, 4}); }, {"L1", "L2", "L3"}},
    {"merge", [](FiveRig& f) { f.model.CollapseLayers({0, 1}); }, {"Merged L0, L1", "L2", "L3", "L4"}},
    {"duplicate", [](FiveRig& f) { f.model.DuplicateLayers({4}); }, {"L0", "L1", "L2", "L3", "L4 (2)", "L4"}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    FiveRig f;
    ModelChecker checker(&f.model);
    bool failing = false;
    // Once failing is set, the history's callback throws std::bad_alloc, so the next step cannot
    // be recorded.
    f.history.AddCallback([&failing](Action*) {
      if (failing)
        throw std::bad_alloc();
    });
    // Two moves give the history two steps and end with the original order: 4 to 0 puts L4 on top,
    // and 0 to 5 sends it back to the bottom.
    f.model.MoveRow_Action(4, 0);
    f.model.MoveRow_Action(0, 5);
    ASSERT_EQ(f.history.GetCount(), 2);

    // Collects the user reports raised while it exists, so exactly one must appear.
    UserReportRecorder reports;
    failing = true;
    c.run(f);
    EXPECT_EQ(f.NamesNow(), c.names);
    EXPECT_EQ(f.history.GetCount(), 0);
    ASSERT_EQ(reports.mSeen.size(), 1u);
    EXPECT_EQ(reports.mSeen[0].text,
              "Your last change could not be recorded, so the undo history was cleared.\n\nError: Not enough memory");
    EXPECT_TRUE(f.history.IsRecording());

    failing = false;
    f.model.MoveRow_Action(0, 2);
    EXPECT_EQ(f.history.GetCount(), 1) << "recording goes on";
    EXPECT_TRUE(checker.UnexpectedFailures().empty()) << checker.UnexpectedFailures().front().toStdString();
  }
}

// A command or step that changes many rows composes the canvas once.
TEST(LayerActions, ManyRowsOneComposition)
{
  struct Case
  {
    char const* what;
    std::function<void(StackModelRig&, LayersView&)> run;
  };
  const Case cases[] = {
    {"delete", [](auto& m, auto&) { m.model.DeleteLayers({0, 1, 2}); }},
    {"duplicate", [](auto& m, auto&) { m.model.DuplicateLayers({0, 1, 2}); }},
    {"merge", [](auto& m, auto&) { m.model.CollapseLayers({0, 1, 2}); }},
    {"convert",
     [](auto& m, auto& view) {
       SelectRows(view, {2, 3});
       ConvertSelectedLayersToBitmap(&m.model, &view);
     }},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    StackModelRig m;
    m.model.DuplicateLayers({2});  // two editable layers, rows 2 and 3
    // Clear drops the setup duplicate, so only the command's own step is counted.
    m.history.Clear();
    LayersView view;
    view.setModel(&m.model);
    int compositions = 0;
    // Each canvas update callback counts as one composition.
    m.rig.canvas.GetImage()->AddUpdateCallback([&compositions](BoundingBox<int> const&) { ++compositions; }, false);
    c.run(m, view);
    EXPECT_EQ(compositions, 1);
    EXPECT_EQ(m.history.GetCount(), 1);
    // Pointers to Undo and Redo run the step back and then forth, and each must compose exactly
    // once.
    for (auto step : {&Actions::Undo, &Actions::Redo}) {
      compositions = 0;
      ASSERT_NE((m.history.*step)(), nullptr);
      EXPECT_EQ(compositions, 1);
    }
  }
}

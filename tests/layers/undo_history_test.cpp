#include <functional>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "actions.h"
#include "memory_manager.h"
#include "user_report_recorder.h"

namespace {

// A step that writes what happens to it into a shared log.
struct Probe : Action
{
  Probe(int id, std::vector<std::string>* log, int type = ActionType::ACTION_NEW_LAYER)
    : Action(type), mId(id), mpLog(log)
  {
  }
  ~Probe() override { Log("delete"); }
  void Undo() override
  {
    if (mThrowOnUndo)
      throw std::runtime_error("undo broke");
    Log("undo");
  }
  void Redo() override
  {
    if (mThrowOnRedo)
      throw std::bad_alloc();
    Log("redo");
  }
  void PrintName() override { Log("name"); }
  int GetType() const override { return mType; }
  int WorksOnLayerWithId() const override { return -1; }
  bool IsMergableWith(Action* other) override { return mMergeable && other != nullptr; }
  // Logs "merge <newer> <this>".
  void MergeWith(Action* other) override { Log("merge " + std::to_string(static_cast<Probe*>(other)->mId)); }
  bool IsValid() override { return mValid; }

  void Log(std::string const& what) { mpLog->push_back(what + " " + std::to_string(mId)); }

  int mId;
  std::vector<std::string>* mpLog;
  bool mMergeable = false;
  bool mValid = true;
  bool mThrowOnUndo = false;
  bool mThrowOnRedo = false;
};

struct History : testing::Test
{
  History()
  {
    actions.AddCallback([this](Action* a) { heard.push_back(static_cast<Probe*>(a)->mId); });
  }

  Probe* Add(int id)
  {
    auto* p = new Probe(id, &log);
    actions.AddAction(p);
    return p;
  }

  std::vector<std::string> log;
  std::vector<int> heard;
  Actions actions;  // after the log: its steps write into it when deleted
};

}  // namespace

TEST_F(History, EmptyHistoryDoesNothing)
{
  EXPECT_FALSE(actions.CanUndo());
  EXPECT_FALSE(actions.CanRedo());
  EXPECT_EQ(actions.Undo(), nullptr);
  EXPECT_EQ(actions.Redo(), nullptr);
  EXPECT_EQ(actions.GetUndoAction(), nullptr);
  EXPECT_EQ(actions.GetRedoAction(), nullptr);
  EXPECT_EQ(actions.GetCurrentIndex(), -1);
  EXPECT_TRUE(log.empty());
}

TEST_F(History, UndoAndRedoWalkTheSteps)
{
  Probe* a = Add(1);
  Probe* b = Add(2);
  EXPECT_EQ(heard, (std::vector<int>{1, 2}));
  EXPECT_EQ(log, (std::vector<std::string>{"name 1", "name 2"}));
  log.clear();
  EXPECT_EQ(actions.GetUndoAction(), b);
  EXPECT_EQ(actions.Undo(), b);
  EXPECT_EQ(actions.Undo(), a);
  EXPECT_EQ(actions.Undo(), nullptr);
  EXPECT_FALSE(actions.CanUndo());
  EXPECT_EQ(actions.GetRedoAction(), a);
  EXPECT_EQ(actions.Redo(), a);
  EXPECT_EQ(actions.Redo(), b);
  EXPECT_EQ(actions.Redo(), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"undo 2", "name 2", "undo 1", "name 1", "redo 1", "name 1", "redo 2",
                                           "name 2"}));
}

// A new step drops what could have been redone, newest first.
TEST_F(History, NewStepDropsTheRedoSteps)
{
  for (int id = 1; id <= 4; ++id)
    Add(id);
  actions.Undo();
  actions.Undo();
  log.clear();
  Add(5);
  EXPECT_EQ(log, (std::vector<std::string>{"delete 4", "delete 3", "name 5"}));
  EXPECT_FALSE(actions.CanRedo());
  EXPECT_EQ(actions.GetCount(), 3);
  EXPECT_EQ(actions.GetCurrentIndex(), 2);
}

// After an undo, a step that the step now current accepts is merged into it
// (the one the next undo takes back), and the listeners hear about that one.
TEST_F(History, MergeIntoTheCurrentStep)
{
  Probe* a = Add(1);
  Add(2);
  a->mMergeable = true;
  actions.Undo();
  heard.clear();
  log.clear();
  Add(3);
  EXPECT_EQ(log, (std::vector<std::string>{"delete 2", "merge 3 1", "delete 3"}));
  EXPECT_EQ(heard, (std::vector<int>{1}));
  EXPECT_EQ(actions.GetCount(), 1);
  EXPECT_EQ(actions.GetUndoAction(), a);

  // A step of another kind is never merged, whatever the current one says.
  log.clear();
  actions.AddAction(new Probe(4, &log, ActionType::ACTION_DELETE_LAYER));
  EXPECT_EQ(actions.GetCount(), 2);
  EXPECT_EQ(log, (std::vector<std::string>{"name 4"}));
}

// The 101st step pushes out the oldest: the history holds 100 steps.
TEST_F(History, KeepsAtMostAHundredSteps)
{
  for (int id = 0; id < 100; ++id)
    Add(id);
  EXPECT_EQ(actions.GetCount(), 100);
  log.clear();
  Probe* last = Add(100);
  EXPECT_EQ(log, (std::vector<std::string>{"name 100", "delete 0"}));
  EXPECT_EQ(actions.GetCount(), 100);
  EXPECT_EQ(actions.GetCurrentIndex(), 99);
  EXPECT_EQ(actions.GetUndoAction(), last);
  EXPECT_EQ(static_cast<Probe*>(actions.GetAction(0))->mId, 1);
}

TEST_F(History, RefusedStepsAreDeletedUnheard)
{
  auto* invalid = new Probe(1, &log);
  invalid->mValid = false;
  actions.AddAction(invalid);
  EXPECT_EQ(log, (std::vector<std::string>{"delete 1"}));

  // Locks nest: two locks need two releases; a release at 0 stays at 0.
  actions.SetRecording(false);
  actions.SetRecording(false);
  actions.SetRecording(true);
  Add(2);
  EXPECT_FALSE(actions.IsRecording());
  actions.SetRecording(true);
  actions.SetRecording(true);
  EXPECT_TRUE(actions.IsRecording());
  Add(3);
  EXPECT_EQ(log, (std::vector<std::string>{"delete 1", "delete 2", "name 3"}));
  EXPECT_EQ(heard, (std::vector<int>{3}));
  EXPECT_EQ(actions.GetCount(), 1);
}

// The scope guard releases its lock however the scope ends.
TEST_F(History, RecordingLockSurvivesExceptions)
{
  try {
    RecordingLock lock(&actions);
    EXPECT_FALSE(actions.IsRecording());
    throw std::runtime_error("a command failed");
  } catch (std::runtime_error const&) {
  }
  EXPECT_TRUE(actions.IsRecording());
  {
    RecordingLock outer(&actions);
    { RecordingLock inner(&actions); }
    EXPECT_FALSE(actions.IsRecording());
  }
  EXPECT_TRUE(actions.IsRecording());
  RecordingLock none(nullptr);
}

// A step that fails is reported and leaves the position as it was.
TEST_F(History, FailingUndoAndRedoKeepThePosition)
{
  UserReportRecorder reports;
  Probe* a = Add(1);
  a->mThrowOnUndo = true;
  EXPECT_EQ(actions.Undo(), nullptr);
  EXPECT_TRUE(actions.CanUndo());
  EXPECT_EQ(actions.GetUndoAction(), a);
  a->mThrowOnUndo = false;
  EXPECT_EQ(actions.Undo(), a);

  a->mThrowOnRedo = true;
  EXPECT_EQ(actions.Redo(), nullptr);
  EXPECT_TRUE(actions.CanRedo());
  EXPECT_EQ(actions.GetRedoAction(), a);
  ASSERT_EQ(reports.mSeen.size(), 2u);
  EXPECT_EQ(reports.mSeen[0].kind, UserReport::Kind::Error);
  EXPECT_EQ(reports.mSeen[0].text, "Unable to undo your action.\n\nError: undo broke");
  EXPECT_EQ(reports.mSeen[1].text, "Unable to redo your action.\n\nError: Not enough memory");
}

TEST_F(History, ClearKeepsLockAndListeners)
{
  Add(1);
  Add(2);
  actions.SetRecording(false);
  log.clear();
  actions.Clear();
  EXPECT_EQ(log, (std::vector<std::string>{"delete 2", "delete 1"}));
  EXPECT_EQ(actions.GetCount(), 0);
  EXPECT_FALSE(actions.CanUndo());
  EXPECT_FALSE(actions.IsRecording());
  actions.SetRecording(true);
  heard.clear();
  Add(3);
  EXPECT_EQ(heard, (std::vector<int>{3}));

  // A failure that drops the history tells the user once.
  UserReportRecorder reports;
  actions.ClearAfterFailure(std::bad_alloc());
  EXPECT_EQ(actions.GetCount(), 0);
  ASSERT_EQ(reports.mSeen.size(), 1u);
  EXPECT_EQ(reports.mSeen[0].text,
            "Your last change could not be recorded, so the undo history was cleared.\n\nError: Not enough memory");
}

TEST(ActionPrint, WritesTheKindIdentifier)
{
  struct Case
  {
    int type;
    const char* text;
  };
  for (Case const& c : {Case{2, "ACTION_BRUSH_STROKE_BITMAP"}, Case{0, "ACTION_ADD_POINT"},
                        Case{16, "ACTION_CONVERT_LAYER_TO_BITMAP"}, Case{14, "ACTION_REMOVE_LAYER"}, Case{17, ""},
                        Case{-1, ""}}) {
    std::vector<std::string> log;
    Probe p(0, &log, c.type);
    std::ostringstream os;
    p.Print(os);
    EXPECT_EQ(os.str(), c.text) << c.type;
  }
}

// Memory relief on a live history: the oldest fifth goes, the current step
// and the redo steps stay and still work.
TEST_F(History, MemoryReliefSparesTheCurrentStep)
{
  for (int id = 0; id < 12; ++id)
    Add(id);
  actions.Undo();
  actions.Undo();  // current 9, two redo steps
  MemoryManager::GetInstance()->SetActions(&actions);
  log.clear();
  EXPECT_TRUE(MemoryManager::GetInstance()->FreeMemory());  // roundf(2.4) = 2
  MemoryManager::GetInstance()->SetActions(nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"delete 0", "delete 1"}));
  EXPECT_EQ(actions.GetCurrentIndex(), 7);
  EXPECT_EQ(static_cast<Probe*>(actions.GetUndoAction())->mId, 9);
  EXPECT_EQ(static_cast<Probe*>(actions.Redo())->mId, 10);
  EXPECT_EQ(static_cast<Probe*>(actions.Redo())->mId, 11);
}

// The artwork is unchanged exactly when the history stands where it stood at
// the last save; a step that no longer leads back there (merged into, dropped
// as a redo step or as one of the oldest) makes the saved state unreachable,
// as does a change the history could not record.
TEST_F(History, SavedPositionFollowsUndoRedoAndIsLostWithItsSteps)
{
  std::vector<bool> states;
  actions.AddStateCallback([&states](bool atSaved) { states.push_back(atSaved); });
  struct Case
  {
    const char* what;
    std::function<void(History&)> run;
    bool atSaved;
  };
  const std::vector<Case> cases = {
    {"saved, nothing since", [](History&) {}, true},
    {"saved, one step", [](History& h) { h.Add(10); }, false},
    {"saved, step, undo", [](History& h) { h.Add(10); h.actions.Undo(); }, true},
    {"saved, undo", [](History& h) { h.actions.Undo(); }, false},
    {"saved, undo, redo", [](History& h) { h.actions.Undo(); h.actions.Redo(); }, true},
    {"saved, undo, new step, undo", [](History& h) { h.actions.Undo(); h.Add(10); h.actions.Undo(); }, false},
    {"saved, merged into, undo, redo",
     [](History& h) {
       static_cast<Probe*>(h.actions.GetUndoAction())->mMergeable = true;
       h.Add(10);
       h.actions.Undo();
       h.actions.Redo();
     },
     false},
    {"saved two back, redo steps dropped", [](History& h) {
       h.actions.Undo();
       h.actions.Undo();
       h.Add(10);
       h.actions.Undo();
     }, false},
    {"unrecorded change, undo, redo", [](History& h) {
       h.actions.ClearAfterFailure(std::bad_alloc());
       h.Add(10);
       h.actions.Undo();
     }, false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    UserReportRecorder reports;
    actions.Clear();
    Add(1);
    Add(2);
    Add(3);
    actions.MarkSavedPosition();
    states.clear();
    c.run(*this);
    EXPECT_EQ(actions.IsAtSavedPosition(), c.atSaved);
    if (!states.empty()) {
      EXPECT_EQ(states.back(), c.atSaved) << "the listeners hear the last state";
    }
  }

  // Undo and redo tell the listeners where they stand.
  Add(20);
  actions.MarkSavedPosition();
  states.clear();
  actions.Undo();
  actions.Redo();
  EXPECT_EQ(states, (std::vector<bool>{false, true}));

  // The one place for a change kept unrecorded tells the listeners at once.
  Add(20);
  actions.MarkSavedPosition();
  states.clear();
  {
    UserReportRecorder reports;
    actions.ClearAfterFailure(std::bad_alloc());
  }
  EXPECT_EQ(states, std::vector<bool>{false});
  EXPECT_FALSE(actions.IsAtSavedPosition());

  // Saved with an empty history, then more than a hundred steps: the first
  // one is gone, and undoing everything no longer reaches the saved state.
  actions.Clear();
  actions.MarkSavedPosition();
  EXPECT_TRUE(actions.IsAtSavedPosition());
  for (int id = 0; id <= Actions::kMaxActions; ++id)
    Add(id);
  while (actions.Undo() != nullptr) {
  }
  EXPECT_FALSE(actions.IsAtSavedPosition());

  // Saved at the third step; memory relief drops the two oldest, and the
  // saved state is still the third step's.
  actions.Clear();
  for (int id = 0; id < 12; ++id)
    Add(id);
  while (actions.GetCurrentIndex() > 2)
    actions.Undo();
  actions.MarkSavedPosition();
  for (int i = 0; i < 7; ++i)
    actions.Redo();
  MemoryManager::GetInstance()->SetActions(&actions);
  EXPECT_TRUE(MemoryManager::GetInstance()->FreeMemory());
  MemoryManager::GetInstance()->SetActions(nullptr);
  EXPECT_FALSE(actions.IsAtSavedPosition());
  while (actions.GetCurrentIndex() > 0)
    actions.Undo();
  EXPECT_EQ(static_cast<Probe*>(actions.GetUndoAction())->mId, 2);
  EXPECT_TRUE(actions.IsAtSavedPosition());
}

#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "action.h"
#include "callbacks.h"

// The undo history: the steps, oldest first, and the index of the current one
// (the one an undo would take back; -1 when there is none). The steps after
// the current one are the ones a redo applies. The history owns every step in
// it and every step handed to AddAction.
class Actions
{
public:
  static constexpr int kMaxActions = 100;

  Actions();
  // Deletes every step and unregisters from the memory manager.
  virtual ~Actions();

  Actions(Actions const&) = delete;
  Actions& operator=(Actions const&) = delete;

  // Records a step and takes ownership of it in every case. An invalid step,
  // or any step while recording is locked, is deleted unrecorded. The redo
  // steps are dropped first; a step the current one accepts is merged into
  // it (and deleted), otherwise it is appended and becomes current. Past 100
  // steps the oldest goes. The listeners hear about the recorded (or the
  // merged-into) step.
  void AddAction(Action* pAction);

  // Takes back the current step and returns it; null when there is none or
  // it failed, which is reported to the user with the position unchanged.
  Action* Undo();
  // Applies the step after the current one and returns it; null when there
  // is none or it failed (reported, position unchanged).
  Action* Redo();
  bool CanUndo();
  bool CanRedo();
  // The step Undo, respectively Redo, would apply next, or null.
  Action* GetUndoAction();
  Action* GetRedoAction();

  // Deletes every step; the recording lock and the listeners stay.
  void Clear();
  // The hook for a step that could not be completed (in practice memory ran
  // out while storing it): the whole history goes, the user is told once,
  // with the reason, and the change counts as unrecorded.
  void ClearAfterFailure(std::exception const& e);

  // The artwork as it stands now is the saved one (saved, opened, made new):
  // it is unchanged exactly while the history stands at this position.
  void MarkSavedPosition();
  bool IsAtSavedPosition() const { return mSavedReachable && mSavedIndex == mCurrent; }
  // The one place for a change that is kept but that no step records: the
  // saved position can no longer be reached, and the state listeners hear.
  void MarkUnrecordedChange();
  // Called with IsAtSavedPosition after every undo, redo and unrecorded
  // change (a recorded step reaches the listeners of AddCallback).
  void AddStateCallback(std::function<void(bool)> listener);

  // false locks recording, true releases one lock (never below none); calls
  // nest. Prefer RecordingLock, which cannot leave recording off.
  void SetRecording(bool on);
  bool IsRecording() const { return mRecordingLock == 0; }

  // Deletes the oldest fifth of the history to relieve memory: with N steps,
  // k = roundf(0.2 x N) in single precision, at least 1 and at most the
  // current index. Never deletes the current step or the redo steps, and
  // touches no history of fewer than 2 steps or with the current index below
  // 2. Returns whether anything was deleted.
  bool FreeOldest();

  // Called with every recorded or merged-into step.
  void AddCallback(std::function<void(Action*)> listener);

  int GetCount() const { return static_cast<int>(mActions.size()); }
  int GetCurrentIndex() const { return mCurrent; }
  Action* GetAction(int index) const { return mActions.at(static_cast<size_t>(index)).get(); }

protected:
  // A current index past the end is brought back to the last step.
  void ClampCurrent();
  // The count oldest steps are gone: the saved position moves with them,
  // and is lost when it stood before one of them.
  void DropOldest(int count);
  void NotifyState();

  std::vector<std::unique_ptr<Action>> mActions;
  int mCurrent = -1;
  int mRecordingLock = 0;
  Callbacks<Action*> mCallbacks;
  // Cleared history and unrecorded changes leave the saved state unreachable.
  bool mSavedReachable = false;
  int mSavedIndex = -1;
  Callbacks<bool> mStateCallbacks;
};

// Keeps recording locked for its scope, also when the scope is left by an
// exception.
class RecordingLock
{
public:
  explicit RecordingLock(Actions* pActions) : mpActions(pActions)
  {
    if (mpActions)
      mpActions->SetRecording(false);
  }
  ~RecordingLock()
  {
    if (mpActions)
      mpActions->SetRecording(true);
  }

  RecordingLock(RecordingLock const&) = delete;
  RecordingLock& operator=(RecordingLock const&) = delete;

private:
  Actions* mpActions;
};

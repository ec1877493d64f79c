/*
 * Implements the undo history: owned steps, a current index, a saved index with a reachability
 * flag, a nesting recording lock, and two listener sets. AddAction drops the redo steps, then
 * merges or appends the step and trims the history to kMaxActions. Undo and Redo call the step and
 * move the index only on success. FreeOldest, reachable from the memory manager through the hook
 * set in the constructor, can shrink the history while a step runs, so Undo, Redo, CanUndo and
 * CanRedo clamp the index first.
 */
#include "actions.h"

#include <cmath>
#include <utility>

#include <QObject>

#include "memory_manager.h"
#include "user_report.h"

Actions::Actions()
{
  // The memory manager gets a callable that frees the oldest steps of a given history.
  MemoryManager::GetInstance()->SetFreeOldest([](Actions& actions) { return actions.FreeOldest(); });
}

Actions::~Actions()
{
  MemoryManager::GetInstance()->ForgetActions(this);
  // Newest first, so a step is gone before the steps it was recorded after.
  while (!mActions.empty())
    mActions.pop_back();
}

void Actions::AddAction(Action* pAction)
{
  std::unique_ptr<Action> action(pAction);
  // The step is owned from the first line, so a rejected step is deleted on return.
  if (!action || !action->IsValid() || mRecordingLock > 0)
    return;

  // The saved state among the dropped redo steps is gone for good.
  if (mSavedIndex > mCurrent)
    mSavedReachable = false;
  // Example: 5 steps with current index 2 pops indexes 4 and 3, leaving current as the last step.
  while (mCurrent < GetCount() - 1)
    mActions.pop_back();

  if (mCurrent >= 0) {
    Action* current = mActions[static_cast<size_t>(mCurrent)].get();
    // A merge needs the same type and the current step's consent. The new step is then deleted and
    // no index moves.
    if (current->GetType() == action->GetType() && current->IsMergableWith(action.get())) {
      // The merged step no longer leads back to what was saved at it.
      if (mSavedIndex == mCurrent)
        mSavedReachable = false;
      current->MergeWith(action.get());
      action.reset();
      mCallbacks.Process(current);
      return;
    }
  }

  mActions.push_back(std::move(action));
  ++mCurrent;
  Action* added = mActions.back().get();
  added->PrintName();
  mCallbacks.Process(added);

  // At 101 steps the oldest is erased: the current index drops from 100 to 99, and the saved index
  // moves by one.
  if (GetCount() > kMaxActions) {
    mActions.erase(mActions.begin());
    --mCurrent;
    DropOldest(1);
  }
}

void Actions::DropOldest(int count)
{
  // Example: a saved index of 0 with one step dropped becomes -1, which is still reachable by
  // undoing everything. Two dropped gives -2, and the saved state is lost.
  mSavedIndex -= count;
  if (mSavedIndex < -1)
    mSavedReachable = false;
}

void Actions::NotifyState()
{
  mStateCallbacks.Process(IsAtSavedPosition());
}

void Actions::MarkSavedPosition()
{
  ClampCurrent();
  mSavedIndex = mCurrent;
  mSavedReachable = true;
}

void Actions::MarkUnrecordedChange()
{
  mSavedReachable = false;
  NotifyState();
}

void Actions::AddStateCallback(std::function<void(bool)> listener)
{
  mStateCallbacks.Add(std::move(listener));
}

void Actions::ClampCurrent()
{
  if (mCurrent >= GetCount())
    mCurrent = GetCount() - 1;
}

Action* Actions::Undo()
{
  ClampCurrent();
  if (mCurrent < 0)
    return nullptr;
  Action* action = mActions[static_cast<size_t>(mCurrent)].get();
  // mCurrent changes only after the step succeeds, so a throw leaves the position as it was.
  try {
    action->Undo();
    action->PrintName();
  } catch (std::exception const& e) {
    UserReport::Exception(e, QObject::tr("Unable to undo your action."));
    return nullptr;
  }
  // Relative to the index at this moment: freeing memory inside the step may
  // have moved it down.
  --mCurrent;
  NotifyState();
  return action;
}

Action* Actions::Redo()
{
  ClampCurrent();
  if (mCurrent >= GetCount() - 1)
    return nullptr;
  // The index moves first so the step applied is the one at the new index. The catch moves it
  // back.
  ++mCurrent;
  Action* action = mActions[static_cast<size_t>(mCurrent)].get();
  try {
    action->Redo();
    action->PrintName();
  } catch (std::exception const& e) {
    --mCurrent;
    UserReport::Exception(e, QObject::tr("Unable to redo your action."));
    return nullptr;
  }
  NotifyState();
  return action;
}

bool Actions::CanUndo()
{
  ClampCurrent();
  return mCurrent >= 0;
}

bool Actions::CanRedo()
{
  ClampCurrent();
  return mCurrent < GetCount() - 1;
}

Action* Actions::GetUndoAction()
{
  return CanUndo() ? mActions[static_cast<size_t>(mCurrent)].get() : nullptr;
}

Action* Actions::GetRedoAction()
{
  return CanRedo() ? mActions[static_cast<size_t>(mCurrent + 1)].get() : nullptr;
}

void Actions::Clear()
{
  // Detached first: a step's destructor never sees a half-emptied history.
  std::vector<std::unique_ptr<Action>> old;
  old.swap(mActions);
  // mSavedIndex is kept, but the reachable flag is cleared, so IsAtSavedPosition is false until
  // the next MarkSavedPosition.
  mCurrent = -1;
  mSavedReachable = false;
  while (!old.empty())
    old.pop_back();
}

void Actions::ClearAfterFailure(std::exception const& e)
{
  Clear();
  UserReport::Exception(e, QObject::tr("Your last change could not be recorded, so the undo history was cleared."));
  // Runs after Clear has cleared the flag, and also tells the state listeners.
  MarkUnrecordedChange();
}

void Actions::SetRecording(bool on)
{
  if (!on)
    ++mRecordingLock;
  else if (mRecordingLock > 0)
    --mRecordingLock;
}

bool Actions::FreeOldest()
{
  const int count = GetCount();
  // Example: 12 steps gives roundf(2.4) = 2, and 3 steps gives roundf(0.6) = 0, raised to 1. With
  // current index 5 and 12 steps, indexes 0 and 1 go and current becomes 3.
  int k = static_cast<int>(std::roundf(static_cast<float>(count) * 0.2f));
  if (k == 0)
    k = 1;
  if (k > mCurrent)
    k = mCurrent;
  // Example: with current index 1, k is capped to 1 but the call still returns false.
  if (k < 1 || count < 2 || mCurrent < 2)
    return false;
  mActions.erase(mActions.begin(), mActions.begin() + k);
  mCurrent -= k;
  DropOldest(k);
  return true;
}

void Actions::AddCallback(std::function<void(Action*)> listener)
{
  mCallbacks.Add(std::move(listener));
}

#pragma once

#include <memory>
#include <vector>

// One undoable edit of the document. Each concrete step frees what it owns.
class Action
{
public:
  virtual ~Action() = 0;
};

// The undo history: the steps, oldest first, and the index of the current one
// (the one an undo would take back; -1 when there is none). The steps after
// the current one are the ones a redo applies. The history owns its steps.
class Actions
{
public:
  Actions() = default;
  // Deletes every step and unregisters from the memory manager.
  virtual ~Actions();

  Actions(Actions const&) = delete;
  Actions& operator=(Actions const&) = delete;

  int GetCount() const { return static_cast<int>(mActions.size()); }
  int GetCurrentIndex() const { return mCurrent; }

  // Deletes the oldest fifth of the history to relieve memory: with N steps,
  // k = roundf(0.2 x N) in single precision, at least 1 and at most the
  // current index. Never deletes the current step or the redo steps, and
  // touches no history of fewer than 2 steps or with the current index below
  // 2. Returns whether anything was deleted.
  bool FreeOldest();

protected:
  std::vector<std::unique_ptr<Action>> mActions;
  int mCurrent = -1;
};

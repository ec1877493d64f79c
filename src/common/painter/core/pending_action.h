#pragma once

#include <memory>

#include "action.h"

// An undo step being built: owned here until it is handed to the history,
// and freed with its holder when it never is. T only has to be complete
// where a step is set or read.
template <typename T>
class PendingAction
{
public:
  T* get() const { return static_cast<T*>(mpAction.get()); }
  T* operator->() const { return get(); }
  explicit operator bool() const { return static_cast<bool>(mpAction); }

  // Frees the step held, if any.
  void reset() { mpAction.reset(); }
  // Takes ownership; a step held before is freed.
  void reset(T* pAction) { mpAction.reset(pAction); }
  // Gives up ownership, for the history's AddAction.
  T* release() { return static_cast<T*>(mpAction.release()); }

private:
  std::unique_ptr<Action> mpAction;
};

#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "scoped_guard.h"

// An ordered list of listeners that an owner notifies with one call.
template <typename... Args>
class Callbacks
{
public:
  using Function = std::function<void(Args...)>;

  void Add(Function f) { mCallbacks.push_back(std::move(f)); }
  void Clear() { mCallbacks.clear(); }

  // Calls every listener in registration order. The flag is cleared on every
  // exit path; an exception from a listener stops the walk and passes on.
  // The walk goes by index up to the count taken at the start, so a listener
  // that registers another one does not invalidate it; the newcomer is first
  // called on the next run.
  void Process(Args... args)
  {
    mProcessing = true;
    ScopedGuard guard([this] { mProcessing = false; });
    const std::size_t count = mCallbacks.size();
    for (std::size_t i = 0; i < count && i < mCallbacks.size(); ++i)
      mCallbacks[i](args...);
  }

  bool IsProcessing() const { return mProcessing; }
  std::size_t Size() const { return mCallbacks.size(); }
  bool Empty() const { return mCallbacks.empty(); }

  std::vector<Function> mCallbacks;
  bool mProcessing = false;
};

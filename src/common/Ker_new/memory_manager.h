#pragma once

#include <functional>

// The undo history, known here only by its address: the kernel sits below
// the painting core and never includes it.
class Actions;

// Frees memory when an allocation fails by giving up the oldest undo steps,
// whose stored differences are where the program's spare memory lies.
class MemoryManager
{
public:
  // How a history gives up its oldest steps (true when it dropped any).
  using FreeOldestFunction = bool (*)(Actions&);

  // The process-wide instance, created on first use.
  static MemoryManager* GetInstance();

  // The undo history installs this when it is first built, before any
  // history can be registered.
  void SetFreeOldest(FreeOldestFunction freeOldest) { mFreeOldest = freeOldest; }

  // The painting core registers its undo history right after creating it;
  // building a core again replaces it.
  void SetActions(Actions* pActions) { mpActions = pActions; }
  Actions* GetActions() const { return mpActions; }

  // Called by a history that is being destroyed: the pointer is cleared when
  // it is the registered one, so a later failure never reaches a freed
  // history. A newer history that replaced it stays registered.
  void ForgetActions(Actions const* pActions);

  // False when no history is registered; otherwise whether the history
  // dropped any of its oldest steps.
  bool FreeMemory();

  Actions* mpActions = nullptr;
  FreeOldestFunction mFreeOldest = nullptr;
};

// Runs work; when it throws std::bad_alloc, frees old undo steps and runs it
// again from its start, as long as something could be freed. True when the
// work ran to its end, false when an allocation failed and nothing more could
// be freed. Every other exception passes through.
bool RunWithMemoryRetry(std::function<void()> work);

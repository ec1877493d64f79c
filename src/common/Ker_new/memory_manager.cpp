/*
 * Links allocation failures to the registered undo history: the retry loop reruns the work after
 * each bad_alloc until the history can free no more.
 */
#include "memory_manager.h"

#include <new>

#include "singleton.h"

MemoryManager* MemoryManager::GetInstance()
{
  return Singleton<MemoryManager>::GetInstance();
}

void MemoryManager::ForgetActions(Actions const* pActions)
{
  if (mpActions == pActions)
    mpActions = nullptr;
}

bool MemoryManager::FreeMemory()
{
  // Without a registered history or a freeing function, this reports that nothing was freed.
  return mpActions != nullptr && mFreeOldest != nullptr && mFreeOldest(*mpActions);
}

bool RunWithMemoryRetry(std::function<void()> work)
{
  for (;;) {
    try {
      work();
      return true;
    } catch (std::bad_alloc const&) {
      // Every successful freeing removes at least one step, so this ends.
      if (!MemoryManager::GetInstance()->FreeMemory())
        return false;
    }
  }
}

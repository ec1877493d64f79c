#include "actions.h"

#include <cmath>

#include "memory_manager.h"

Action::~Action() = default;

Actions::~Actions()
{
  MemoryManager::GetInstance()->ForgetActions(this);
}

bool Actions::FreeOldest()
{
  const int count = GetCount();
  int k = static_cast<int>(std::roundf(static_cast<float>(count) * 0.2f));
  if (k == 0)
    k = 1;
  if (k > mCurrent)
    k = mCurrent;
  if (k < 1 || count < 2 || mCurrent < 2)
    return false;
  mActions.erase(mActions.begin(), mActions.begin() + k);
  mCurrent -= k;
  return true;
}

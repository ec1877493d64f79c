/*
 * Keeps one process-wide failure hook, which SetAllocationFailureHook replaces and CheckAllocation
 * consults.
 */
#include "allocation_check.h"

#include <new>
#include <utility>

namespace {

AllocationFailureHook& Hook()
{
  // As a function-local static, it is built on first use, whatever the order of static
  // initialisation.
  static AllocationFailureHook hook;
  return hook;
}

}  // namespace

AllocationFailureHook SetAllocationFailureHook(AllocationFailureHook hook)
{
  AllocationFailureHook previous = std::move(Hook());
  Hook() = std::move(hook);
  return previous;
}

void CheckAllocation(std::size_t bytes)
{
  AllocationFailureHook const& hook = Hook();
  if (hook && hook(bytes))
    throw std::bad_alloc();
}

#pragma once

#include <cstddef>
#include <functional>

// Large allocations (pixel arrays, scratch pictures) ask here first, so a
// test can make a chosen one fail as a full machine would, and walk every
// path that recovers from it. Without a hook nothing is checked.
using AllocationFailureHook = std::function<bool(std::size_t bytes)>;

// Installs the hook (an empty one removes it) and returns the one it
// replaces. Install it only while no other thread allocates.
AllocationFailureHook SetAllocationFailureHook(AllocationFailureHook hook);

// Throws std::bad_alloc when the hook says this allocation of the given size
// fails.
void CheckAllocation(std::size_t bytes);

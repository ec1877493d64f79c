/*
 * Replaces the global operator new and delete with malloc/free wrappers whose allocations can be
 * made to throw std::bad_alloc on demand. Fail(skip, count) lets skip allocations pass on the
 * calling thread and then throws on the next count. Thrown reports the throws since the last Fail,
 * and Disarm stops further failures.
 */
#include "failing_allocator.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local long tSkip = 0;
thread_local long tCount = 0;
thread_local long tThrown = 0;

bool ShouldFail()
{
  if (tCount <= 0)
    return false;
  if (tSkip > 0) {
    --tSkip;
    return false;
  }
  --tCount;
  ++tThrown;
  return true;
}

void* Allocate(std::size_t size)
{
  if (ShouldFail())
    throw std::bad_alloc();
  // A zero-byte request still allocates one byte, so malloc is asked for a real block.
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr)
    throw std::bad_alloc();
  return p;
}
} // namespace

namespace failing_allocator
{
void Fail(long skip, long count)
{
  tSkip = skip;
  tCount = count;
  tThrown = 0;
}

void Disarm()
{
  tCount = 0;
  tSkip = 0;
}

long Thrown()
{
  return tThrown;
}
} // namespace failing_allocator

void* operator new(std::size_t size)
{
  return Allocate(size);
}

void* operator new[](std::size_t size)
{
  return Allocate(size);
}

void operator delete(void* p) noexcept
{
  std::free(p);
}

void operator delete[](void* p) noexcept
{
  std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
  std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
  std::free(p);
}

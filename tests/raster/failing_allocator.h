#pragma once

// Simulated allocation failures for this suite: the global allocation
// functions of the test program throw std::bad_alloc on request. Only the
// calling thread is affected, so the toolkit's own threads go on as usual.
namespace failing_allocator
{
// The allocations number skip, skip + 1, ..., skip + count - 1 from now (on
// this thread) throw.
void Fail(long skip, long count);
void Disarm();
// How many allocations have thrown since the last Fail.
long Thrown();

// Arms on construction, disarms on destruction.
struct Scope
{
  Scope(long skip, long count) { Fail(skip, count); }
  ~Scope() { Disarm(); }
};
} // namespace failing_allocator

#pragma once

#include <cstdio>
#include <cstdlib>

// Invariant checks. A failed check names the condition and the function and
// stops the program: carrying on would paint garbage or corrupt a document.
[[noreturn]] inline void BrenvikAssertFailed(char const* condition, char const* function,
                                             char const* file, int line)
{
  std::fprintf(stderr, "Assertion failed: \"%s\" in %s (%s:%d)\n", condition, function, file, line);
  std::fflush(stderr);
  std::abort();
}

#define BRENVIK_ASSERT(cond)                                                   \
  do {                                                                         \
    if (!(cond))                                                               \
      BrenvikAssertFailed(#cond, __func__, __FILE__, __LINE__);                \
  } while (false)

/*
 * Rounds a block inward to whole 2 MiB pages and asks the kernel to back them with huge pages; it
 * does nothing under the sanitizers or without MADV_HUGEPAGE.
 */
#include "huge_pages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define BRENVIK_HUGE_PAGES 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define BRENVIK_HUGE_PAGES 0
#endif
#endif
#ifndef BRENVIK_HUGE_PAGES
#define BRENVIK_HUGE_PAGES 1
#endif

void AdviseHugePages(void* block, std::size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE) && BRENVIK_HUGE_PAGES
  constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;
  if (block == nullptr || bytes < kHuge)
    return;
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(block);
  // first rounds the start up and last rounds the end down to 2 MiB: a 5 MiB block at 4 KiB ends
  // at 5 MiB + 4 KiB, so first is 2 MiB and last is 4 MiB, which is one huge page.
  const std::uintptr_t first = (start + kHuge - 1) & ~(kHuge - 1);
  const std::uintptr_t last = (start + bytes) & ~(kHuge - 1);
  if (last > first)
    madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)block;
  (void)bytes;
#endif
}

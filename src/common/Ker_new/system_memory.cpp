/*
 * Reads the machine's memory figures from the operating system. The physical size comes from
 * sysconf page counts. The memory still usable comes from /proc/meminfo: GetFreeMemorySize reads
 * the file whole and hands the text to FreeMemoryFromMeminfo, which can therefore be fed any text.
 */
#include "system_memory.h"

#include <fstream>
#include <limits>
#include <sstream>

#include <unistd.h>

uint64_t GetPhysicalMemorySize()
{
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  // sysconf gives -1 when it cannot answer, and that or a zero yields 0 instead of a wrapped
  // product.
  if (pages <= 0 || pageSize <= 0)
    return 0;
  return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

uint64_t FreeMemoryFromMeminfo(std::string const& text)
{
  constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
  uint64_t freeKb = 0, inactiveKb = 0;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string key;
    uint64_t value = 0;
    // A line without a key followed by a number is skipped, and a key that never appears leaves
    // its count at 0.
    if (!(fields >> key >> value))
      continue;
    if (key == "MemFree:")
      freeKb = value;
    else if (key == "Inactive:")
      inactiveKb = value;
  }
  // Both steps saturate at the 64-bit maximum instead of wrapping. Example: MemFree 100000 and
  // Inactive 50000 kB give 153600000 bytes, below kMinFreeMemory, so 200000000 is returned.
  const uint64_t kb = freeKb > kMax - inactiveKb ? kMax : freeKb + inactiveKb;
  const uint64_t bytes = kb > kMax / 1024 ? kMax : kb * 1024;
  return bytes < kMinFreeMemory ? kMinFreeMemory : bytes;
}

uint64_t GetFreeMemorySize()
{
  std::ifstream file("/proc/meminfo");
  if (!file)
    return kMinFreeMemory;
  std::ostringstream text;
  text << file.rdbuf();
  return FreeMemoryFromMeminfo(text.str());
}

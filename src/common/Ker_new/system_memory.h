#pragma once

#include <cstdint>
#include <string>

// The machine's physical memory in bytes; 0 when the system cannot tell.
uint64_t GetPhysicalMemorySize();

// Memory the program may still count on, in bytes: free plus inactive pages,
// never less than kMinFreeMemory (also when the system cannot tell).
uint64_t GetFreeMemorySize();

constexpr uint64_t kMinFreeMemory = 200000000; // 2 x 10^8 bytes

// The same from the text of /proc/meminfo ("MemFree:" and "Inactive:" in kB).
uint64_t FreeMemoryFromMeminfo(std::string const& text);

#pragma once

#include <cstddef>

// Asks the system to back the 2 MiB-aligned part of a large block, not yet
// touched, with huge pages: a picture-sized buffer is then paged in with a
// few hundred faults instead of tens of thousands, which on a virtual machine
// costs more than writing the pixels themselves. Only a hint: nothing changes
// where the system has no such pages, and a block without a whole aligned
// huge page inside is left alone. Not used under the sanitizers, whose
// allocators own the memory's layout.
void AdviseHugePages(void* block, std::size_t bytes);

// libFuzzer entry point over the artwork document reader. Inputs that once
// failed belong in tests/data/artwork_fuzz, where the test build runs them all.

#include <cstddef>
#include <cstdint>

#include "fuzz_application.h"
#include "artwork_fuzz_input.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  StartFuzzApplication("brenvik_artwork_fuzzer");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  if (!RunArtworkFuzzInput(data, size))
    __builtin_trap();
  return 0;
}

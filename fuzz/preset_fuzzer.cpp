// libFuzzer entry point over the brush preset text and the PNG chunk reader.
// Inputs that once failed belong in tests/data/preset_fuzz, where the test
// build runs them all.

#include <cstddef>
#include <cstdint>

#include "fuzz_application.h"
#include "preset_fuzz_input.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  StartFuzzApplication("brenvik_preset_fuzzer");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  if (!RunPresetFuzzInput(data, size))
    __builtin_trap();
  return 0;
}

// libFuzzer entry point over the JSON reader, with the bytes as the hand
// tracker's service would send them. Inputs that once failed belong in
// tests/data/json_fuzz, where the test build runs them all.

#include <cstddef>
#include <cstdint>

#include <QCoreApplication>

#include "json_fuzz_input.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  static int argc = 1;
  static char program[] = "brenvik_json_fuzzer";
  static char* argv[] = {program, nullptr};
  static QCoreApplication app(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  if (!RunJsonFuzzInput(data, size))
    __builtin_trap();
  return 0;
}

// libFuzzer entry point over the artwork document reader. Inputs that once
// failed belong in tests/data/artwork_fuzz, where the test build runs them all.

#include <cstddef>
#include <cstdint>

#include <QGuiApplication>

#include "artwork_fuzz_input.h"

// Pictures and the layers model need the toolkit's application object.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "brenvik_artwork_fuzzer";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  if (!RunArtworkFuzzInput(data, size))
    __builtin_trap();
  return 0;
}

// libFuzzer entry point over the brush preset text and the PNG chunk reader.
// Inputs that once failed belong in tests/data/preset_fuzz, where the test
// build runs them all.

#include <cstddef>
#include <cstdint>

#include <QGuiApplication>

#include "preset_fuzz_input.h"

// A preset holds a pixmap, which needs the toolkit's application object.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "brenvik_preset_fuzzer";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  if (!RunPresetFuzzInput(data, size))
    __builtin_trap();
  return 0;
}

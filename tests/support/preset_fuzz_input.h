#pragma once

#include <cstddef>
#include <cstdint>

// One input of the preset fuzzer. The first byte says what the rest is:
//   bit 0  decode with the blend mode applied
//   bit 1  the rest is a file for the PNG chunk reader, whose Comment text
//          (when it has one) is decoded; otherwise the rest is preset text
//   bit 2  decode without the colour, gradient and flag outputs
// Returns false when an invariant broke: a brush that any text left behind
// must encode to a text that decodes again.
bool RunPresetFuzzInput(const std::uint8_t* data, std::size_t size);

#pragma once

#include <cstddef>
#include <cstdint>

// One input of the document reader's fuzzer: the bytes of a ".bva" file. The
// header is read, the thumbnail and the layers are loaded onto a small
// canvas; a document that loads must save and load again to the same stack
// (pixels, names as XML can hold them, parameters, resolution), and one that
// does not load must leave the stack untouched. Returns false when such an
// invariant broke.
bool RunArtworkFuzzInput(const std::uint8_t* data, std::size_t size);

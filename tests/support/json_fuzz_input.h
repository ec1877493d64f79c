#pragma once

#include <cstddef>
#include <cstdint>

#include <QJsonValue>
#include <QVariant>

// One input of the JSON reader's fuzzer: the bytes as a frame of the hand
// tracker's service would bring them. Returns false when an invariant broke:
// a parse succeeds exactly when it leaves no error text; a failed one leaves
// an invalid result and "<message> at line <n> pos <m>"; and a text both
// this reader and the toolkit's own JSON parser read gives the same values.
bool RunJsonFuzzInput(const std::uint8_t* data, std::size_t size);

// The reader's value against the toolkit's: maps with the same keys, lists of
// the same length, equal strings and bools, numbers equal as doubles, null
// for null.
bool SameAsToolkitJson(const QVariant& ours, const QJsonValue& theirs);

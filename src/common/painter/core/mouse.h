#pragma once

#include <type_traits>

#include "coord2d.h"

// The pointer state, in widget pixels. A plain value copied whole: the input
// handlers write one copy, the tick hands a second one to the brushes and the
// chain, and strokes and recordings keep their own.
struct Mouse
{
  Coord2d<float> pos;          // current position
  Coord2d<float> pos_prev;     // position before the last processed move
  Coord2d<float> pos_press;    // position of the last accepted press
  Coord2d<float> pos_release;  // position at the last release
  bool moved = false;          // the last processed move changed pos
  int button_pressed = 0;      // 0 none, 1 left, 2 right, 3 middle
};

static_assert(std::is_trivially_copyable<Mouse>::value, "the pointer state is copied as a value");

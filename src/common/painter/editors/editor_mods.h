#pragma once

// Tool modes of the point editor, chosen with the tools panel's editor buttons.
// Below EDIT the brush paints (and records a stroke on an editable layer).
struct EditorMods
{
  enum Enum
  {
    PAINT = 0,
    IDLE = 1,  // at construction; behaves like PAINT
    EDIT = 2,
    SOFT_SELECTION = 3,
    ADD_REMOVE_POINT = 4,
    SCALE_ROTATE = 5,
    DRAW_START = 6
  };
};

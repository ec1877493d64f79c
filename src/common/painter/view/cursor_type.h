#pragma once

// The canvas cursors, as the editors and the canvas choose them; the canvas
// widget's cursor manager turns a kind into a toolkit cursor.
struct CursorType
{
  enum Enum : int
  {
    BLANK = 0,
    BRUSH = 1,
    BASIC = 2,
    BASIC_DISABLED = 3,
    BASIC_EDIT = 4,
    BASIC_EDIT_SOFT = 5,
    BASIC_ADD_REMOVE = 6,
    BASIC_TRANS_CURVE = 7,
    BASIC_TRANS_STRING = 8,
    BASIC_EDIT_POINT = 9,
    BASIC_EDIT_KEY_POINT = 10,
    MOVE = 11,
    ROTATE = 12,
    SCALE_VERTICAL = 13,
    SCALE_HORIZONTAL = 14,
    SCALE_CROSS_1 = 15,
    SCALE_CROSS_2 = 16,
    BASIC_PLUS = 17,
    BASIC_MINUS = 18,
    EYE_INVISIBLE = 19,
    EYE_INVISIBLE_VECTOR = 20,
    BUCKET = 21,
    DROPPER = 22,
    KINDS_COUNT = 23
  };
};

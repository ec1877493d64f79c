#pragma once

class QImage;

// The markers the editors paint: control points (key or not, and their
// delete variants in the add-and-remove mode) and the box's centre handle.
struct EditorIcon
{
  enum Enum
  {
    SNAP_KEY,            // ":/cursors/snap_key.png", 8 x 8
    SNAP_NOKEY,          // ":/cursors/snap_nokey.png", 8 x 8
    SNAP_KEY_DELETE,     // ":/cursors/snap_key_delete.png", 8 x 8
    SNAP_NOKEY_DELETE,   // ":/cursors/snap_nokey_delete.png", 8 x 8
    SNAP_CENTER,         // ":/cursors/snap_center.png", 10 x 10
    COUNT
  };

  // Loaded once from the core's resources (GUI thread); a missing resource
  // gives a null image, which paints nothing.
  static QImage const& Get(Enum icon);
};

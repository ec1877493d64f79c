#pragma once

#include "editor_mods.h"

// What the point editor's users need of the tools panel. The panel (a widget,
// outside the core) implements it and registers itself on the editor; the
// canvas widget, the key handling and the stroke undo steps reach the panel
// through the editor's back-reference.
class EditorToolsPanel
{
public:
  // The active tool cannot work on the current layer.
  virtual bool IsToolBlockedOnLayer() = 0;
  // Puts the editor into a mode the way the panel's buttons do.
  virtual void SetEditorMod(EditorMods::Enum mode) = 0;
  // Checks the button of a mode without touching the editor.
  virtual void SetEditorButtonsByMod(EditorMods::Enum mode) = 0;

protected:
  ~EditorToolsPanel() = default;
};

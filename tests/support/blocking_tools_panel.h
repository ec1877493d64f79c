#pragma once

#include "editor_tools_panel.h"

// A tools panel whose only answer is whether the active tool is blocked on
// the current layer; the editor-mode calls are ignored.
class BlockingPanel : public EditorToolsPanel
{
public:
  bool IsToolBlockedOnLayer() override { return mBlocked; }
  void SetEditorMod(EditorMods::Enum) override {}
  void SetEditorButtonsByMod(EditorMods::Enum) override {}
  bool mBlocked = false;
};

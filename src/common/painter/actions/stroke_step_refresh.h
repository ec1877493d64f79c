#pragma once

class Editor;
class EditorPath;
class LayerEditable;

// The editable layer with the id in the core's layer stack, or null (no such
// layer, or not editable).
LayerEditable* FindEditableLayer(Editor* pEditor, int layerId);

// What the undo and redo of a stroke step end with: the curve rebuilt, the
// layer's box editors refitted (when asked), the editor back to painting
// from its idle mode, the flame brush selected with the stroke's own paint
// settings, and a re-render of the stroke that records no further step.
void RefreshStrokeAfterStep(Editor* pEditor, EditorPath* pStroke, int layerId, bool resetBoxEditors);

#pragma once

class BoundingBoxEditor;
class EditorPath;
class LayerManager;
class PainterQtInterface;
class Viewport;
struct Mouse;

// The point editor of the editable stroke on the current layer: which stroke
// and which two box editors it works on, and its tool mode (0 paint, 1 the
// initial mode, which paints too, 2 edit, 3 soft selection, 4 add or remove
// a point, 5 transform the stroke, 6 transform the chain's start).
class Editor
{
public:
  // None of the four is owned.
  Editor(PainterQtInterface* pPainter, Mouse* pMouse, LayerManager* pLayers, Viewport* pViewport);
  virtual ~Editor();

  Editor(Editor const&) = delete;
  Editor& operator=(Editor const&) = delete;

  // The stroke of the current layer and its two box editors; all null when
  // the current layer is not editable.
  void SetPath(EditorPath* pPath, BoundingBoxEditor* pPathBox, BoundingBoxEditor* pChainBox);
  void SetMod(int mode) { mMode = mode; }
  // Runs after every point the painting loop captures.
  void RefreshKeyPoints();

  // The kind of cursor last chosen; the plain arrow until then.
  int mCursorKind = 2;
  PainterQtInterface* mpPainter;
  Mouse* mpMouse;
  LayerManager* mpLayers;
  Viewport* mpViewport;
  // An edit changed the stroke since the frame drawing last looked.
  bool mChanged = false;
  EditorPath* mPath = nullptr;
  BoundingBoxEditor* mPathBox = nullptr;
  BoundingBoxEditor* mChainBox = nullptr;
  int mMode = 1;
};

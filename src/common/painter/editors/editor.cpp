#include "editor.h"

Editor::Editor(PainterQtInterface* pPainter, Mouse* pMouse, LayerManager* pLayers, Viewport* pViewport)
  : mpPainter(pPainter), mpMouse(pMouse), mpLayers(pLayers), mpViewport(pViewport)
{
}

Editor::~Editor() = default;

void Editor::SetPath(EditorPath* pPath, BoundingBoxEditor* pPathBox, BoundingBoxEditor* pChainBox)
{
  mPath = pPath;
  mPathBox = pPathBox;
  mChainBox = pChainBox;
}

void Editor::RefreshKeyPoints()
{
  // The key points come with the stroke's geometry; until then a captured
  // stroke keeps the points as drawn.
}

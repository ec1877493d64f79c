#include "layer_editable.h"

LayerEditable::LayerEditable(int width, int height, int id, Mouse* pMouse, Viewport* pViewport)
  : LayerBitmap(width, height, id)
{
  mType = LayerType::EDITABLE;
  InitEditable(pMouse, pViewport);
}

LayerEditable::~LayerEditable() = default;

void LayerEditable::InitEditable(Mouse* pMouse, Viewport* pViewport)
{
  mpMouse = pMouse;
  mpViewport = pViewport;
  mpEditorPath = std::make_unique<EditorPath>(pViewport);
}

void LayerEditable::Clear()
{
  LayerBitmap::Clear();
  mpEditorPath->mPoints.clear();
}

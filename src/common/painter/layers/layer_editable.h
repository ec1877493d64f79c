#pragma once

#include <memory>

#include "editor_path.h"
#include "layer_bitmap.h"

class Viewport;
struct Mouse;

// A bitmap layer that also keeps one flame stroke as replayable input, so the
// stroke can be edited and painted again into the layer's pixels. Being a
// LayerBitmap, it passes every test for a bitmap layer.
class LayerEditable : public LayerBitmap
{
public:
  // Throws std::bad_alloc when the images cannot be allocated.
  LayerEditable(int width, int height, int id, Mouse* pMouse, Viewport* pViewport);
  ~LayerEditable() override;

  // Empties the pixels and the stroke.
  void Clear() override;

  // Stores the pointers and gives the layer a new, empty stroke.
  void InitEditable(Mouse* pMouse, Viewport* pViewport);

  EditorPath* GetEditorPath() const { return mpEditorPath.get(); }

  Mouse* mpMouse = nullptr;        // the canvas widget's pointer state, not owned
  Viewport* mpViewport = nullptr;  // not owned
  std::unique_ptr<EditorPath> mpEditorPath;
};

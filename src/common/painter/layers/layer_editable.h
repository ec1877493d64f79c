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

  // Empties the pixels and the stroke, and drops the high-quality mark.
  void Clear() override;
  // The bitmap thumbnail, with the high-quality badge in its top-right corner
  // while the flag is set.
  void UpdateThumbnail() override;

  // Takes the other layer's parameter values, pixels, stroke and
  // high-quality flag (a duplicate of the layer).
  void CopyFrom(LayerEditable* pOther);

  // Stores the pointers and gives the layer a new, empty stroke.
  void InitEditable(Mouse* pMouse, Viewport* pViewport);

  EditorPath* GetEditorPath() const { return mpEditorPath.get(); }

  // The 8 x 8 badge of a stroke rendered at full quality, made once from the
  // compiled-in icon and shared by every editable layer.
  static Image const* GetHighQualityBadge();

  Mouse* mpMouse = nullptr;        // the canvas widget's pointer state, not owned
  Viewport* mpViewport = nullptr;  // not owned
  std::unique_ptr<EditorPath> mpEditorPath;
  // Set while the stroke shows its full-quality rendering.
  bool mHighQuality = false;
  // The stroke must be rendered again (after a canvas resize, or when every
  // editable layer is repainted).
  bool mRepaintPending = false;
};

#pragma once

#include <atomic>
#include <memory>

#include "bounding_box_editor.h"
#include "editor_path.h"
#include "layer_bitmap.h"

class Viewport;
struct Mouse;

// The resized pixels, stroke and refitted box editors of an editable layer.
struct LayerEditableResizeStep : LayerResizeStep
{
  std::unique_ptr<LayerResizeStep> mPixels;
  std::unique_ptr<EditorPath> mPath;
  std::unique_ptr<BoundingBoxEditor> mStrokeBox;
  std::unique_ptr<BoundingBoxEditor> mStartStateBox;
};

// A bitmap layer that also keeps one flame stroke as replayable input, so the
// stroke can be edited and painted again into the layer's pixels. Being a
// LayerBitmap, it passes every test for a bitmap layer.
class LayerEditable : public LayerBitmap
{
public:
  // Throws std::bad_alloc when the images cannot be allocated.
  LayerEditable(int width, int height, int id, Mouse* pMouse, Viewport* pViewport);
  ~LayerEditable() override;

  // Empties the pixels and the stroke, refits the box editors to the
  // emptied stroke and drops the high-quality mark.
  void Clear() override;
  // Fits the pixels and the stroke to the new canvas (the stroke scaled with
  // the pixels when scaleFields is set, else only kept centred) and refits
  // the box editors. Throws as the bitmap layer does, with nothing changed.
  std::unique_ptr<LayerResizeStep> PrepareResize(int width, int height, bool scaleFields, int oldMargin,
                                                 int newMargin) const override;
  void SwapResize(LayerResizeStep& step) noexcept override;
  // The area scale of the stroke's box editor.
  float GetStrokeAreaScale() const override;
  // The bitmap thumbnail, with the high-quality badge in its top-right corner
  // while the flag is set.
  void UpdateThumbnail() override;

  // Stores the pointers and gives the layer a new, empty stroke with its two
  // box editors.
  void InitEditable(Mouse* pMouse, Viewport* pViewport);

  // Takes the other layer's parameter values, pixels, stroke, box-editor
  // state and high-quality flag; the box editors stay on this layer's stroke.
  void CopyFrom(LayerEditable* pOther);

  EditorPath* GetEditorPath() const { return mpEditorPath.get(); }
  // Edits the stroke as a whole.
  BoundingBoxEditor* GetStrokeBoxEditor() const { return mpStrokeBoxEditor.get(); }
  // Edits the chain state at the stroke's start.
  BoundingBoxEditor* GetStartStateBoxEditor() const { return mpStartStateBoxEditor.get(); }

  // The 8 x 8 badge of a stroke rendered at full quality, made once from the
  // compiled-in icon and shared by every editable layer.
  static Image const* GetHighQualityBadge();

  Mouse* mpMouse = nullptr;        // the canvas widget's pointer state, not owned
  Viewport* mpViewport = nullptr;  // not owned
  // Destroyed in reverse: start-state editor, stroke editor, stroke.
  std::unique_ptr<EditorPath> mpEditorPath;
  std::unique_ptr<BoundingBoxEditor> mpStrokeBoxEditor;
  std::unique_ptr<BoundingBoxEditor> mpStartStateBoxEditor;
  // Set while the stroke shows its full-quality rendering.
  // Atomic: the repaint thread reads it for the thumbnail while the GUI
  // thread sets it at the start of a pass.
  std::atomic<bool> mHighQuality{false};
  // The stroke must be rendered again (after a canvas resize, or when every
  // editable layer is repainted).
  bool mRepaintPending = false;

private:
  // Points the box editors at this layer's stroke and its start state.
  void AttachBoxEditors();
};

// The per-frame cursor decision: which cursor the canvas shows and whether
// the current brush draws its outline, from the brush, the two display
// switches, the current layer, the point editor, a placement and panning.
#include "painter_core.h"

#include <QMutexLocker>

#include "bounding_box_editor.h"
#include "brush_manager.h"
#include "cursor_type.h"
#include "editor.h"
#include "editor_tools_panel.h"
#include "layer_bitmap.h"
#include "layer_manager.h"
#include "scalable_image.h"
#include "viewport.h"

// Decides in stages, each later stage able to override the earlier ones: a default from the brush
// switch, then one branch of the state chain, then the hidden-layer eye cursor, and panning last.
PainterCore::CursorChoice PainterCore::ChooseCanvasCursor()
{
  CursorChoice choice;
  choice.brushOutline = mpBrushManager->mShowCursor;
  const int shown = mShowCursor ? CursorType::BASIC : CursorType::BLANK;
  int kind = shown;

  Layer* pLayer = mpLayerManager->GetCurrentLayer();
  auto* pBitmap = dynamic_cast<LayerBitmap*>(pLayer);
  ParameterBool const* pVisible =
    pBitmap ? pBitmap->GetParameters().GetBool(LayerParameterIds::VISIBLE) : nullptr;
  // Hidden only when the current layer is a bitmap layer whose VISIBLE parameter is absent or
  // false.
  const bool hidden = pBitmap && !(pVisible && pVisible->mValue);
  EditorToolsPanel* pPanel = mpEditor->GetToolsPanel();
  const bool blocked = pPanel && pPanel->IsToolBlockedOnLayer();

  switch (mpBrushManager->GetCurrentBrushId()) {
  case BrushId::FLAME:
    kind = mShowCursor ? CursorType::BRUSH : CursorType::BLANK;
    break;
  case BrushId::ERASER:
  case BrushId::SIMPLE:
    // These draw their own outline instead.
    choice.brushOutline = true;
    kind = CursorType::BLANK;
    break;
  case BrushId::FILL:
    choice.brushOutline = false;
    // On a hidden or blocked layer the fill brush keeps the BASIC or BLANK kind set above.
    if (!hidden && !blocked)
      kind = mShowCursor ? CursorType::BUCKET : CursorType::BLANK;
    break;
  default:
    break;
  }

  BoundingBoxEditor const* pPictureBox = mpScalableImage ? mpScalableImage->GetBoxEditor() : nullptr;
  // With no path, or while the brush icon is painted, a picture box's cursor wins; otherwise
  // mShowDots alone decides the outline.
  if (!mpEditor->mPath || mIsDrawingBrushIcon) {
    if (pPictureBox)
      kind = pPictureBox->GetCursorType();
    else
      choice.brushOutline = mShowDots;
  } else if (pPictureBox) {
    kind = pPictureBox->GetCursorType();
  } else if (hidden) {
    choice.brushOutline = mShowDots;
  } else if (blocked) {
    choice.brushOutline = false;
    kind = CursorType::BASIC_DISABLED;
  } else if (mpEditor->mMode > EditorMods::IDLE) {
    kind = mpEditor->GetCursorType();
    choice.brushOutline = false;
  } else {
    bool repainting = false;
    {
      // The lock only samples the state; the outline is hidden while the thread re-renders a
      // stroke.
      QMutexLocker lock(&mStrokeRepaintThread.mMutex);
      repainting = mStrokeRepaintThread.IsRunning();
    }
    choice.brushOutline = mShowDots && !repainting;
    kind = mShowCursor ? CursorType::BRUSH : CursorType::BLANK;
  }

  // Overrides every earlier choice except panning.
  if (hidden)
    kind = pLayer->GetType() == LayerType::EDITABLE ? CursorType::EYE_INVISIBLE_VECTOR : CursorType::EYE_INVISIBLE;
  else if (kind == CursorType::BASIC && !mShowCursor)
    kind = CursorType::BLANK;

  // Checked last, so MOVE replaces even the eye cursor of a hidden layer.
  if (mpViewport->IsMoving() || mPanMode) {
    choice.brushOutline = false;
    kind = CursorType::MOVE;
  }
  choice.kind = kind;
  return choice;
}

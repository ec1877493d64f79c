#include "panel_controls.h"

#include "brush_manager.h"
#include "painter_interface.h"

PanelControls::PanelControls(QWidget* pParent) : QWidget(pParent)
{
  setObjectName(QStringLiteral("PanelControls"));
  setMinimumWidth(220);
}

PanelControls::~PanelControls() = default;

void PanelControls::PainterInitializationFinished() {}

void PanelControls::PrintFrameRate(float) {}

void PanelControls::BrushParametersChanged() {}

void PanelControls::DrawingBrushIconModeChanged(bool) {}

void PanelControls::OnScalableImagePlacedOrCanceled()
{
  if (mTool == TOOL_TRANSFORM)
    SelectTool(mPreviousTool);
}

void PanelControls::OnScalableImageStarted()
{
  SelectTool(TOOL_TRANSFORM);
}

void PanelControls::SelectTool(int tool)
{
  if (tool == mTool || tool < TOOL_BRUSH || tool > TOOL_EDIT_VECTOR)
    return;
  if (mTool == TOOL_TRANSFORM && mPainter && mPainter->GetScalableImage()) {
    mPainter->CancelScalableImage();
    // The end of the placement may have changed the tool already.
    if (tool == mTool)
      return;
  }
  mPreviousTool = mTool;
  mTool = tool;
  if (!mPainter)
    return;
  static constexpr BrushId::Enum kBrushes[] = {BrushId::FLAME, BrushId::SIMPLE, BrushId::ERASER, BrushId::FILL};
  if (tool <= TOOL_FILL) {
    if (BrushManager* pBrushes = mPainter->GetBrushManager())
      pBrushes->SelectBrush(kBrushes[tool]);
  } else if (tool == TOOL_TRANSFORM && !mPainter->GetScalableImage()) {
    mPainter->StartMovingLayer();
  }
}

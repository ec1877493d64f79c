#include "panel_controls.h"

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

void PanelControls::OnScalableImagePlacedOrCanceled() {}

void PanelControls::OnScalableImageStarted() {}

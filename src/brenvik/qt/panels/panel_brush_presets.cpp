#include "panel_brush_presets.h"

PanelBrushPresets::PanelBrushPresets(QWidget* pParent) : QWidget(pParent)
{
  setObjectName(QStringLiteral("PanelBrushPresets"));
}

PanelBrushPresets::~PanelBrushPresets() = default;

void PanelBrushPresets::PainterInitializationFinished() {}

void PanelBrushPresets::SaveNewBrush(QString) {}

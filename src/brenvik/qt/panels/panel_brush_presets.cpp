#include "panel_brush_presets.h"

#include <QDir>
#include <QVBoxLayout>

#include "application_paths.h"
#include "brush_presets_model.h"
#include "brush_presets_view.h"
#include "message_boxes.h"

PanelBrushPresets::PanelBrushPresets(QWidget* pParent) : QWidget(pParent)
{
  setObjectName(QStringLiteral("PanelBrushPresets"));
  auto* pLayout = new QVBoxLayout(this);
  pLayout->setSpacing(5);
  pLayout->setContentsMargins(2, 5, 2, 5);
  mpView = new BrushPresetsView(this);
  mpView->setObjectName(QStringLiteral("tableView"));
  pLayout->addWidget(mpView);

  const QString folder = GetDataLocation() + QStringLiteral("/Brushes");
  if (!QDir().mkpath(folder))
    ShowErrorMessage(QStringLiteral("Unable to create the Brushes directory '") + folder + QStringLiteral("'"));
  mpModel = new BrushPresetsModel(QDir(folder), this);
  mpView->SetModel(mpModel);
}

PanelBrushPresets::~PanelBrushPresets() = default;

void PanelBrushPresets::PainterInitializationFinished() {}

void PanelBrushPresets::SaveNewBrush(QString) {}

#include "dialog_export_svg.h"

#include "ui_dialog_export_svg.h"

#include "brush_flame.h"
#include "dialog_polygon_filler.h"
#include "editor_path.h"
#include "layer_editable.h"
#include "layer_manager.h"
#include "modal_dialog_hook.h"
#include "painter_interface.h"

DialogExportSvg::DialogExportSvg(QWidget* pParent)
  : QDialog(pParent), mpUi(new Ui_DialogExportSvg), mpPainter(nullptr)
{
  // The painter is already null here: setting the range changes the value,
  // which recounts through the slot connected by name.
  mpUi->setupUi(this);
  mpUi->spinboxDetail->setRange(1, 4);
}

DialogExportSvg::~DialogExportSvg()
{
  delete mpUi;
}

int DialogExportSvg::GetDetail() const
{
  return mpUi->spinboxDetail->value();
}

int DialogExportSvg::exec()
{
  UpdatePolygonsCount();
  return ExecModal(*this);
}

void DialogExportSvg::UpdatePolygonsCount()
{
  if (!mpPainter)
    return;
  LayerManager* pLayers = mpPainter->GetLayerManager();
  BrushFlame* pBrush = mpPainter->GetBrushFlame();
  if (!pLayers || !pBrush)
    return;
  auto* pLayer = dynamic_cast<LayerEditable*>(pLayers->GetCurrentLayer());
  if (!pLayer || !pLayer->GetEditorPath())
    return;

  const auto points = static_cast<qint64>(pLayer->GetEditorPath()->mPoints.size());
  const int perPass = pBrush->GetPolygonsCountSvg(GetDetail());
  mpUi->labelPolygonsCount->setText(
    tr("Number of polygons to render: %1").arg(DialogPolygonFiller::PolygonsCount(points, perPass)));
}

void DialogExportSvg::on_spinboxDetail_valueChanged(int /*value*/)
{
  UpdatePolygonsCount();
}

#include "dialog_polygon_filler.h"

#include "ui_dialog_polygon_filler.h"

#include "brush_flame.h"
#include "editor_path.h"
#include "layer_editable.h"
#include "layer_manager.h"
#include "modal_dialog_hook.h"
#include "painter_interface.h"

DialogPolygonFiller::DialogPolygonFiller(QWidget* pParent)
  : QDialog(pParent), mpUi(new Ui_DialogPolygonFiller), mpPainter(nullptr)
{
  // The painter is already null here: setting the range changes the value,
  // which recounts through the slot connected by name.
  mpUi->setupUi(this);
  mpUi->spinboxDetail->setRange(1, 5);
}

DialogPolygonFiller::~DialogPolygonFiller()
{
  delete mpUi;
}

int DialogPolygonFiller::GetDetail() const
{
  return mpUi->spinboxDetail->value();
}

qint64 DialogPolygonFiller::PolygonsCount(qint64 controlPoints, int polygonsPerPass)
{
  if (controlPoints < 3)
    return 0;
  return (controlPoints - 2) * static_cast<qint64>(polygonsPerPass);
}

int DialogPolygonFiller::exec()
{
  UpdatePolygonsCount();
  return ExecModal(*this);
}

void DialogPolygonFiller::UpdatePolygonsCount()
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
  const int perPass = pBrush->GetPolygonsCountRaster(GetDetail());
  mpUi->labelPolygonsCount->setText(tr("Number of polygons to render: %1").arg(PolygonsCount(points, perPass)));
}

void DialogPolygonFiller::on_spinboxDetail_valueChanged(int /*value*/)
{
  UpdatePolygonsCount();
}

/*
 * Shows how many polygons the high-resolution fill of the current editable stroke will produce.
 * Each exec() and each change of the detail spin box recount through CurrentStrokePolygons, which
 * walks from mpPainter to the layer manager, the flame brush and the current layer's path editor.
 * Any missing link returns -1, and the label keeps its last text.
 */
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
  // Below three control points the count is 0; for 10 points at 4 polygons per pass it is (10 - 2)
  // x 4 = 32.
  if (controlPoints < 3)
    return 0;
  return (controlPoints - 2) * static_cast<qint64>(polygonsPerPass);
}

int DialogPolygonFiller::exec()
{
  UpdatePolygonsCount();
  return ExecModal(*this);
}

qint64 DialogPolygonFiller::CurrentStrokePolygons(PainterQtInterface* pPainter, int detail, bool svg)
{
  if (!pPainter)
    return -1;
  LayerManager* pLayers = pPainter->GetLayerManager();
  BrushFlame* pBrush = pPainter->GetBrushFlame();
  if (!pLayers || !pBrush)
    return -1;
  // Only an editable layer has a path editor; any other current layer casts to null and the count
  // is -1.
  auto* pLayer = dynamic_cast<LayerEditable*>(pLayers->GetCurrentLayer());
  if (!pLayer || !pLayer->GetEditorPath())
    return -1;
  const auto points = static_cast<qint64>(pLayer->GetEditorPath()->mPoints.size());
  return PolygonsCount(points, pBrush->GetPolygonsCount(detail, svg));
}

void DialogPolygonFiller::UpdatePolygonsCount()
{
  const qint64 count = CurrentStrokePolygons(mpPainter, GetDetail(), false);
  if (count >= 0)
    mpUi->labelPolygonsCount->setText(tr("Number of polygons to render: %1").arg(count));
}

void DialogPolygonFiller::on_spinboxDetail_valueChanged(int /*value*/)
{
  UpdatePolygonsCount();
}

#include "dialog_export_svg.h"

#include "ui_dialog_export_svg.h"

#include "dialog_polygon_filler.h"
#include "modal_dialog_hook.h"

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
  const qint64 count = DialogPolygonFiller::CurrentStrokePolygons(mpPainter, GetDetail(), true);
  if (count >= 0)
    mpUi->labelPolygonsCount->setText(tr("Number of polygons to render: %1").arg(count));
}

void DialogExportSvg::on_spinboxDetail_valueChanged(int /*value*/)
{
  UpdatePolygonsCount();
}

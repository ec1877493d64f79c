#pragma once

#include <QDialog>
#include <QtGlobal>

class PainterQtInterface;
class Ui_DialogPolygonFiller;

// The modal dialog of the high-resolution polygon rendering of the current
// editable stroke: the user picks the detail (1 to 5) and sees how many
// polygons that will produce. Created once and reopened with exec, so the
// detail chosen last stays.
class DialogPolygonFiller : public QDialog
{
  Q_OBJECT

public:
  explicit DialogPolygonFiller(QWidget* pParent = nullptr);
  ~DialogPolygonFiller() override;

  DialogPolygonFiller(DialogPolygonFiller const&) = delete;
  DialogPolygonFiller& operator=(DialogPolygonFiller const&) = delete;

  int GetDetail() const;

  // Polygons of a whole stroke of the given control points at the given
  // polygons per painting pass: (points - 2) x per pass, in 64 bits, since a
  // long stroke at a high detail passes the 32-bit range. 0 below three points.
  static qint64 PolygonsCount(qint64 controlPoints, int polygonsPerPass);
  // PolygonsCount of the current editable stroke at the detail, with the
  // flame brush's polygons per pass for SVG or for the raster; -1 without a
  // painter, a flame brush or a current editable layer.
  static qint64 CurrentStrokePolygons(PainterQtInterface* pPainter, int detail, bool svg);

public slots:
  // Refreshes the count, then runs the modal dialog (through the modal seam).
  int exec() override;
  // Shows the count for the current editable stroke; leaves the label as it
  // is without a painter, a flame brush or a current editable layer.
  void UpdatePolygonsCount();
  void on_spinboxDetail_valueChanged(int value);

private:
  Ui_DialogPolygonFiller* mpUi;

public:
  // Set by the main window once the painting core exists; not owned.
  PainterQtInterface* mpPainter;
};

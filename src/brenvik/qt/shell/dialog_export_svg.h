#pragma once

#include <QDialog>

class PainterQtInterface;
class Ui_DialogExportSvg;

// The modal dialog shown before an editable stroke is exported as SVG: the
// user picks the polygon detail (1 to 4) and sees how many polygons the file
// will hold. Created once and reopened with exec, so the detail chosen last
// stays for as long as the program runs.
class DialogExportSvg : public QDialog
{
  Q_OBJECT

public:
  explicit DialogExportSvg(QWidget* pParent = nullptr);
  ~DialogExportSvg() override;

  DialogExportSvg(DialogExportSvg const&) = delete;
  DialogExportSvg& operator=(DialogExportSvg const&) = delete;

  int GetDetail() const;

public slots:
  // Refreshes the count, then runs the modal dialog (through the modal seam).
  int exec() override;
  // Shows the count for the current editable stroke at the SVG export's
  // polygons per pass; leaves the label as it is without a painter, a flame
  // brush or a current editable layer.
  void UpdatePolygonsCount();
  void on_spinboxDetail_valueChanged(int value);

private:
  Ui_DialogExportSvg* mpUi;

public:
  // Set by the main window once the painting core exists; not owned.
  PainterQtInterface* mpPainter;
};

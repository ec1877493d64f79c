#include "main_window.h"

// The high-resolution render and the SVG export of a vector layer continue
// here once their dialogs are accepted.
void MainWindow::DialogPolygonFillerAccepted() {}

void MainWindow::DialogExportSvgAccepted() {}

void MainWindow::ExportSvgFileDialogAccepted() {}

/*
 * Builds the vector stroke commands with seams back into the window for autosaving and showing the
 * SVG file dialog, and forwards that dialog's chosen files to them. CreateVectorStrokeCommands
 * must run before ExportSvgFileDialogAccepted, which calls through mpVectorStrokeCommands.
 */
#include "main_window.h"

#include <QFileDialog>

#include "auto_saver.h"
#include "dialog_export_svg.h"
#include "dialog_polygon_filler.h"
#include "glwidget.h"
#include "vector_stroke_commands.h"

void MainWindow::CreateVectorStrokeCommands()
{
  VectorStrokeCommands::Seams seams;
  seams.autoSave = [this] { GetAutoSaver().Save(); };
  // Window-modal sheet: its acceptance comes back through
  // ExportSvgFileDialogAccepted.
  seams.showSvgFileDialog = [this] { mpFileDialogExportSvg->show(); };
  mpVectorStrokeCommands = std::make_unique<VectorStrokeCommands>(mpGLWidget, mpDialogExportSvg,
                                                                  mpDialogPolygonFiller, this, std::move(seams));
}

void MainWindow::ExportSvgFileDialogAccepted()
{
  mpVectorStrokeCommands->ExportSvgFileDialogAccepted(mpFileDialogExportSvg->selectedFiles());
}

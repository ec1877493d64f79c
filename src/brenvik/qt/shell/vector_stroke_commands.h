#pragma once

#include <functional>

#include <QObject>
#include <QString>
#include <QStringList>

class DialogExportSvg;
class DialogPolygonFiller;
class PainterQtInterface;
class QWidget;

// The two commands that render the current editable layer's stroke again
// with filled polygons: the export to an SVG file, and the high-resolution
// render at a chosen polygon detail. Both check the layer, ask about a
// stroke drawn in line mode, ask for the detail, and post a body into the
// painting loop that switches the flame brush to polygon filling and asks
// for the re-render (the export's body first attaches an SVG writer, which
// the re-render thread commits or drops when its pass ends).
//
// The main window owns one and calls the commands from its menu entries.
// What the window provides comes through the seams, so the commands run
// without it in tests.
class VectorStrokeCommands : public QObject
{
  Q_OBJECT

public:
  struct Seams
  {
    // Writes the crash-recovery autosave before an export.
    std::function<void()> autoSave;
    // Shows the SVG file dialog (window-modal, not waited for); its accepted
    // selection comes back through ExportSvgFileDialogAccepted.
    std::function<void()> showSvgFileDialog;
    // Stops a re-render that is still running and waits for it, so the
    // bodies never change the flame brush or attach a writer under a pass.
    // Empty: StopRunningStrokeRepaint.
    std::function<void()> stopRunningPass;
    // Whether the stroke re-render is idle. Empty: IsStrokeRepaintIdle.
    std::function<bool()> isRepaintIdle;
  };

  // None owned. The dialogs' accepted() signals are connected to the slots
  // below; parent is the question's parent.
  VectorStrokeCommands(PainterQtInterface* pPainter, DialogExportSvg* pExportDialog, DialogPolygonFiller* pFillerDialog,
                       QWidget* pParent, Seams seams);

  // Posts the export into the file to the painting loop (run at once when
  // the loop is processing its queue).
  void ExportToSvg(QString const& filename);

  // The bodies as the painting loop runs them. The export's throws
  // std::runtime_error "Can not open file for writing: '<name>'" before it
  // has changed anything.
  void ExportBody(QString const& filename);
  void RenderBody(int detail);

public slots:
  // "&Export Layer to SVG...": checks, autosave, line-mode question, export
  // dialog; while a re-render runs, all of it waits for the next tick that
  // finds it idle (the autosave reads what the pass writes).
  void ExportToSvg();
  void DialogExportSvgAccepted();
  // The SVG file dialog's selection: the first name, as typed.
  void ExportSvgFileDialogAccepted(QStringList const& selectedFiles);
  // "&Hires render...": checks, line-mode question, polygon-fill dialog.
  void HiresRender();
  void DialogPolygonFillerAccepted();

private:
  // The current editable layer's stroke passes the checks and the line-mode
  // question; false after telling the user why not (or a No).
  bool CheckStroke(QString const& notVector, QString const& question, bool autoSave);
  void SwitchToPolygons(int detail);

  PainterQtInterface* mpPainter;
  DialogExportSvg* mpExportDialog;
  DialogPolygonFiller* mpFillerDialog;
  QWidget* mpParent;
  Seams mSeams;
};

// Stops the painter's stroke re-render thread when it runs and waits for it;
// nothing without one.
void StopRunningStrokeRepaint(PainterQtInterface* pPainter);

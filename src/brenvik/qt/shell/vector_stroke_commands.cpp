/*
 * Runs the vector-stroke commands, SVG export and the high-resolution render. Each first checks
 * that the current layer holds a non-empty editor path and asks before filling an unfilled stroke,
 * then shows its dialog. Accepting the dialog posts the work to the painting loop. That work stops
 * a running re-render pass, switches the flame brush to filled polygons at the chosen detail and
 * re-renders the stroke. For export, an SvgWriter handed to the brush receives the output. The
 * Seams can replace the stop, the idle check, the autosave and the file dialog.
 */
#include "vector_stroke_commands.h"

#include <memory>
#include <utility>

#include <QMutexLocker>
#include <QPointer>

#include "application_constants.h"
#include "brush_flame.h"
#include "canvas.h"
#include "dialog_export_svg.h"
#include "dialog_polygon_filler.h"
#include "dialog_question.h"
#include "editor.h"
#include "editor_path.h"
#include "editor_tools_panel.h"
#include "layer_editable.h"
#include "layer_manager.h"
#include "message_boxes.h"
#include "painter_interface.h"
#include "scoped_guard.h"
#include "stroke_repaint_idle.h"
#include "stroke_repaint_thread.h"
#include "svg_writer.h"

using Ids = BrushFlameParameterIds;

// Reads the running flag under the thread's mutex, then stops the thread outside the lock. A
// painter without the thread has nothing to stop.
void StopRunningStrokeRepaint(PainterQtInterface* pPainter)
{
  StrokeRepaintThread* pThread = pPainter->GetStrokeRepaintThread();
  if (pThread == nullptr)
    return;
  bool running = false;
  {
    QMutexLocker lock(&pThread->mMutex);
    running = pThread->IsRunning();
  }
  // Stop waits for the worker, which needs the mutex: never held here.
  if (running)
    pThread->Stop();
}

VectorStrokeCommands::VectorStrokeCommands(PainterQtInterface* pPainter, DialogExportSvg* pExportDialog,
                                           DialogPolygonFiller* pFillerDialog, QWidget* pParent, Seams seams)
  : mpPainter(pPainter), mpExportDialog(pExportDialog), mpFillerDialog(pFillerDialog), mpParent(pParent),
    mSeams(std::move(seams))
{
  // A missing stop seam falls back to the painter's own thread, so ExportBody and RenderBody can
  // call it without checking.
  if (!mSeams.stopRunningPass)
    mSeams.stopRunningPass = [this] { StopRunningStrokeRepaint(mpPainter); };
  connect(mpExportDialog, &QDialog::accepted, this, &VectorStrokeCommands::DialogExportSvgAccepted);
  connect(mpFillerDialog, &QDialog::accepted, this, &VectorStrokeCommands::DialogPolygonFillerAccepted);
}

bool VectorStrokeCommands::CheckStroke(QString const& notVector, QString const& question, bool autoSave)
{
  LayerManager* pLayers = mpPainter->GetLayerManager();
  // No layer manager, no current layer, or a layer that is not a LayerEditable all give null, and
  // with it the "not vector" message.
  auto* pLayer = dynamic_cast<LayerEditable*>(pLayers ? pLayers->GetCurrentLayer() : nullptr);
  if (pLayer == nullptr || pLayer->GetEditorPath() == nullptr) {
    ShowInfoMessage(notVector);
    return false;
  }
  EditorPath const& path = *pLayer->GetEditorPath();
  if (path.mPoints.empty()) {
    ShowInfoMessage(tr("The selected layer is empty."));
    return false;
  }
  // Only export passes true; the high-resolution render never autosaves. The seam must also be
  // set.
  if (autoSave && mSeams.autoSave)
    mSeams.autoSave();
  // A stroke that never took its parameters counts as filled, as the brush
  // starts out.
  auto const* pDoFill = dynamic_cast<ParameterBool const*>(path.mPaintParams.mBrushFlameParameters.Get(Ids::DO_FILL));
  // Only a DO_FILL parameter that is present and false asks the question; Yes is the default
  // button.
  if (pDoFill != nullptr && !pDoFill->mValue) {
    DialogQuestion ask(GetProductName(), question, DialogQuestion::Yes | DialogQuestion::No, DialogQuestion::Yes,
                       mpParent);
    ask.exec();
    // Closing the question without a button goes on.
    if (ask.GetResult() == DialogQuestion::No)
      return false;
  }
  return true;
}

void VectorStrokeCommands::ExportToSvg()
{
  // Without an idle seam, the painter's own re-render thread is asked.
  const bool idle = mSeams.isRepaintIdle ? mSeams.isRepaintIdle() : IsStrokeRepaintIdle(mpPainter);
  if (!idle) {
    // The QPointer lets a retry posted after this object is gone do nothing. The retry repeats the
    // whole check, so it posts itself again on each tick until the re-render is idle.
    QPointer<VectorStrokeCommands> self(this);
    mpPainter->AddPreLoopEvent(
      [self] {
        if (self)
          self->ExportToSvg();
      },
      false);
    return;
  }
  if (!CheckStroke(tr("Please select a vector layer first."),
                   tr("Would you like to export filled brush stroke? SVG export does not currently support the "
                      "line mode."),
                   true))
    return;
  // Accepting it reaches DialogExportSvgAccepted through the signal.
  mpExportDialog->exec();
}

void VectorStrokeCommands::DialogExportSvgAccepted()
{
  if (mSeams.showSvgFileDialog)
    mSeams.showSvgFileDialog();
}

void VectorStrokeCommands::ExportSvgFileDialogAccepted(QStringList const& selectedFiles)
{
  // Only the first selected file is exported; an empty selection does nothing.
  if (!selectedFiles.isEmpty())
    ExportToSvg(selectedFiles.first());
}

void VectorStrokeCommands::ExportToSvg(QString const& filename)
{
  // The file name is copied into the posted event; the export itself runs inside the painting
  // loop.
  mpPainter->AddMainLoopEvent([this, filename] { ExportBody(filename); }, true);
}

void VectorStrokeCommands::HiresRender()
{
  if (!CheckStroke(tr("Hires renderer works only for vector layers."),
                   tr("Would you like to render and fill the brush stroke with the HiRes renderer?"), false))
    return;
  mpFillerDialog->exec();
}

void VectorStrokeCommands::DialogPolygonFillerAccepted()
{
  // The detail is read from the dialog when the event runs, not when it was accepted.
  mpPainter->AddMainLoopEvent([this] { RenderBody(mpFillerDialog->GetDetail()); }, true);
}

void VectorStrokeCommands::ExportBody(QString const& filename)
{
  // Stops any running pass before the writer and the brush parameters change underneath it.
  mSeams.stopRunningPass();
  BrushFlame* pFlame = mpPainter->GetBrushFlame();
  Canvas* pCanvas = mpPainter->GetCanvas();
  if (pFlame == nullptr || pCanvas == nullptr)
    return;
  // Throws before anything has changed when the file cannot be written.
  auto pWriter = std::make_unique<SvgWriter>(filename, pCanvas->GetSafeBox());
  // A writer left by a pass that ended without its owner: its file is
  // incomplete.
  if (pFlame->mpSvgWriter != nullptr) {
    // The leftover writer's incomplete file is removed before the writer itself is deleted.
    pFlame->mpSvgWriter->RemoveFile();
    delete pFlame->mpSvgWriter;
  }
  // The flame brush holds it until the re-render's end commits or drops it.
  pFlame->mpSvgWriter = pWriter.release();
  // Export uses its own dialog's detail, just as render uses the filler dialog's.
  SwitchToPolygons(mpExportDialog->GetDetail());
}

void VectorStrokeCommands::RenderBody(int detail)
{
  mSeams.stopRunningPass();
  if (mpPainter->GetBrushFlame() == nullptr)
    return;
  SwitchToPolygons(detail);
}

void VectorStrokeCommands::SwitchToPolygons(int detail)
{
  BrushFlame* pFlame = mpPainter->GetBrushFlame();
  if (Editor* pEditor = mpPainter->GetEditor())
    if (EditorToolsPanel* pPanel = pEditor->GetToolsPanel()) {
      // Both the mode and the buttons are set, so the panel shows the paint mode it is in.
      pPanel->SetEditorMod(EditorMods::PAINT);
      pPanel->SetEditorButtonsByMod(EditorMods::PAINT);
    }
  {
    // Muted: the changes are the brush's own, not the stroke's, and ask for
    // no re-render of their own.
    mpPainter->ChangeLockCount(false);
    // The guard raises the lock count again even when a parameter step throws.
    ScopedGuard unmute([this] { mpPainter->ChangeLockCount(true); });
    ParameterInt* pDetail = pFlame->mParameters.GetInt(Ids::FILL_POLYGONS_DETAIL);
    // A detail outside the parameter's output range is clamped to it before its change handler
    // runs.
    pDetail->mValue = pDetail->ClampToOutput(detail);
    pDetail->ProcessOnChange();
    ParameterBool* pFill = pFlame->mParameters.GetBool(Ids::DO_FILL);
    pFill->mValue = true;
    pFill->ProcessOnChange();
    ParameterBool* pPolygons = pFlame->mParameters.GetBool(Ids::DO_FILL_POLYGONS);
    pPolygons->mValue = true;
    pPolygons->ProcessOnChange();
  }
  // No stroke: the point editor's; -1: the current layer.
  mpPainter->RepaintEditorFlameStroke(false, nullptr, -1);
}

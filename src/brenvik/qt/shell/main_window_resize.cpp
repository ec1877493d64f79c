/*
 * Resizes the artwork in three steps. ResizeArtwork fills the dialog with the canvas's inner size
 * and runs it. Acceptance then queues the work on the canvas's pre-loop. The queued step waits
 * until no stroke re-render is running and then hands the new size and window hooks to
 * ArtworkResizer.
 */
#include "main_window.h"

#include "artwork_resizer.h"
#include "auto_saver.h"
#include "busy_cursor.h"
#include "canvas.h"
#include "dialog_resize_artwork.h"
#include "glwidget.h"
#include "safe_boundary_percent.h"
#include "stroke_repaint_idle.h"

void MainWindow::ResizeArtwork()
{
  Canvas* pCanvas = mpGLWidget ? mpGLWidget->GetCanvas() : nullptr;
  if (!pCanvas)
    return;
  const int border = pCanvas->mSafeBoundary;
  // Passes the size inside the safe boundary: a 1000 by 800 canvas with a 20 pixel border shows as
  // 960 by 760 with border 20.
  mpDialogResizeArtwork->SetSize(pCanvas->GetWidth() - 2 * border, pCanvas->GetHeight() - 2 * border, border);
  mpDialogResizeArtwork->exec();
}

void MainWindow::DialogResizeArtworkAccepted()
{
  if (mpGLWidget)
    mpGLWidget->AddPreLoopEvent([this] { DialogResizeArtworkAccepted_Process(); }, true);
}

void MainWindow::DialogResizeArtworkAccepted_Process()
{
  // The autosave reads every layer, which a running re-render writes into.
  if (!IsStrokeRepaintIdle(mpGLWidget)) {
    // Queued again, so the check repeats on a later pass until the re-render is idle.
    mpGLWidget->AddPreLoopEvent([this] { DialogResizeArtworkAccepted_Process(); }, false);
    return;
  }
  ArtworkResizerHooks hooks;
  hooks.mWriteAutosave = [this] { GetAutoSaver().Save(); };
  hooks.mScaleFields = [this] { return mpDialogResizeArtwork->IsScaleMagnets(); };
  hooks.mMarkSavedIncomplete = [this] { mpGLWidget->mIsSavedComplete = false; };
  // The document's own name: mCurrentFile is only the constructor's.
  hooks.mRefreshTitle = [this] { SetCurrentFile(GetCurrentFile()); };
  hooks.mRepaintEditableLayers = [this] { mpGLWidget->RepaintAllEditableLayers(); };
  const int width = mpDialogResizeArtwork->GetCanvasWidth();
  const int height = mpDialogResizeArtwork->GetCanvasHeight();
  const BusyCursor busy;
  ArtworkResizer(mpGLWidget, hooks)
    .ResizeArtwork(width, height,
                   SafeBoundaryPercentToPixels(width, height, mpDialogResizeArtwork->GetSafeBoundary()));
}

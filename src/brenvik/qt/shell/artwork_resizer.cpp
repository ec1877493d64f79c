/*
 * Changes the canvas size through up to three all-or-nothing attempts. ResizeArtwork notes the old
 * canvas and writes the autosave. It then tries the request, then the old content size, then the
 * fallback size with no safe boundary (only for a request with more pixels than the fallback).
 * When none succeeds it throws critical_error. Attempt prepares every layer's resize step inside
 * the painter's new-artwork callback, swaps them all in together, and swaps them back if the
 * set-up throws. PostCompletion queues the title refresh, the editable-layer repaint and the
 * current-layer render.
 */
#include "artwork_resizer.h"

#include <climits>
#include <exception>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QSize>
#include <QString>

#include "actions.h"
#include "application_constants.h"
#include "canvas.h"
#include "canvas_limits.h"
#include "critical_error.h"
#include "layer.h"
#include "layer_editable.h"
#include "layer_manager.h"
#include "message_boxes.h"
#include "painter_interface.h"

ArtworkResizer::ArtworkResizer(PainterQtInterface* pPainter, ArtworkResizerHooks hooks)
  : mpPainter(pPainter), mHooks(std::move(hooks))
{
}

void ArtworkResizer::ResizeArtwork(int width, int height, int safeBoundary)
{
  Canvas* canvas = mpPainter->GetCanvas();
  if (!canvas || !mpPainter->GetLayerManager())
    return;
  // Taken before any attempt, so a fall-back restores the original canvas and not a failed try.
  const Before before{canvas->GetWidth(), canvas->GetHeight(), canvas->mSafeBoundary};

  if (mHooks.mWriteAutosave)
    mHooks.mWriteAutosave();

  // Any std::exception from Attempt, std::bad_alloc among them, sends the resize on to the
  // fall-backs.
  try {
    Attempt(before, width, height, safeBoundary);
    return;
  } catch (std::exception const&) {
  }

  bool reverted = false;
  try {
    // The old content size: a 1000 x 800 canvas with boundary 50 retries as 900 x 700 inside 50,
    // which rebuilds the same canvas.
    Attempt(before, before.canvasWidth - 2 * before.safeBoundary, before.canvasHeight - 2 * before.safeBoundary,
            before.safeBoundary);
    reverted = true;
  } catch (std::exception const&) {
  }
  if (reverted) {
    ShowErrorMessage(QStringLiteral("Could not allocate enough memory for a new canvas (%1 x %2 pixels), reverting to "
                                    "previous size (%3 x %4 pixels).")
                       .arg(width)
                       .arg(height)
                       .arg(before.canvasWidth)
                       .arg(before.canvasHeight));
    return;
  }

  const QSize fallback = GetFallbackCanvasSize();
  // In 64 bits: 65536 x 32768 is no small canvas.
  if (static_cast<int64_t>(width) * height > static_cast<int64_t>(fallback.width()) * fallback.height()) {
    // A request no larger than the fallback skips this step and goes straight to critical_error.
    bool fellBack = false;
    try {
      Attempt(before, fallback.width(), fallback.height(), 0);
      fellBack = true;
    } catch (std::exception const&) {
    }
    if (fellBack) {
      ShowErrorMessage(
        QStringLiteral("Could not allocate enough memory for a new canvas (%1 x %2 pixels), changing to default settings.")
          .arg(width)
          .arg(height));
      return;
    }
  }

  // Application::notify catches this, shows the text and exits the loop with 1.
  throw critical_error(QCoreApplication::translate("MainWindow", "Could not allocate enough memory for a new canvas.\n\n"
                                                                 "Try to close other applications and run %1 again.")
                         .arg(GetProductName())
                         .toUtf8()
                         .toStdString());
}

void ArtworkResizer::Attempt(Before const& before, int width, int height, int safeBoundary)
{
  // Summed in 64 bits: a width of INT_MAX with boundary 1 would overflow an int.
  const int64_t canvasWidth = static_cast<int64_t>(width) + 2 * static_cast<int64_t>(safeBoundary);
  const int64_t canvasHeight = static_cast<int64_t>(height) + 2 * static_cast<int64_t>(safeBoundary);
  // Thrown as bad_alloc so that ResizeArtwork treats a bad or oversized request as memory that ran
  // out.
  if (width < 1 || height < 1 || safeBoundary < 0 || !IsCanvasSizeAllowed(canvasWidth, canvasHeight))
    throw std::bad_alloc();

  LayerManager* layers = mpPainter->GetLayerManager();
  const bool scaleFields = mHooks.mScaleFields ? mHooks.mScaleFields() : true;
  std::vector<std::pair<Layer*, std::unique_ptr<LayerResizeStep>>> steps;
  bool swapped = false;
  // Run once, it gives each layer its new pixels; run again, as in the catch, it gives the old
  // ones back.
  auto swapAll = [&steps] {
    for (auto& step : steps)
      step.first->SwapResize(*step.second);
  };

  try {
    mpPainter->SetupNewArtwork(
      static_cast<int>(canvasWidth), static_cast<int>(canvasHeight),
      [&] {
        // Every new image first; only then does any layer change.
        const int count = layers->GetLayersCount();
        steps.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
          Layer* layer = layers->GetLayerAt(i);
          // A PrepareResize that throws leaves every layer untouched, since no swap has happened
          // yet.
          steps.emplace_back(layer, layer->PrepareResize(width, height, scaleFields, before.safeBoundary, safeBoundary));
        }
        swapAll();
        // Tells the catch whether the layers need swapping back.
        swapped = true;
        mpPainter->SetIsSaved(false);
        // The history starts again here: undoing back to it is no return to
        // what was saved.
        if (Actions* pActions = mpPainter->GetActions())
          pActions->MarkUnrecordedChange();
        if (mHooks.mMarkSavedIncomplete)
          mHooks.mMarkSavedIncomplete();
        mpPainter->GetCanvas()->mSafeBoundary = safeBoundary;
      },
      true);
  } catch (...) {
    // The set-up failed after the layers took their new pixels: they get
    // their old ones back, so the next attempt starts from the same stack.
    if (swapped)
      swapAll();
    throw;
  }

  for (int i = 0; i < layers->GetLayersCount(); ++i) {
    auto* editable = dynamic_cast<LayerEditable*>(layers->GetLayerAt(i));
    // Flags editable layers whose path has points, so they are repainted later.
    if (editable && editable->GetEditorPath() && !editable->GetEditorPath()->mPoints.empty())
      editable->mRepaintPending = true;
  }
  PostCompletion();
}

void ArtworkResizer::PostCompletion()
{
  PainterQtInterface* painter = mpPainter;
  // The lambda captures these copies and the painter pointer, not this.
  const std::function<void()> refreshTitle = mHooks.mRefreshTitle;
  const std::function<void()> repaint = mHooks.mRepaintEditableLayers;
  // Runs at once: the resize itself runs in the pre-loop queue.
  mpPainter->AddPreLoopEvent(
    [painter, refreshTitle, repaint] {
      if (refreshTitle)
        refreshTitle();
      if (repaint)
        repaint();
      painter->GetLayerManager()->RenderCurrentLayer();
    },
    true);
}

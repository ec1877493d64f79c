// A new artwork on the built core: a fresh canvas of the new size, an empty
// undo history, the first layers and the export images.
#include "painter_core.h"

#include <new>

#include "actions.h"
#include "brush_manager.h"
#include "canvas.h"
#include "editor.h"
#include "layer_manager.h"
#include "layers_model.h"
#include "scoped_guard.h"
#include "timer.h"
#include "user_report.h"
#include "viewport.h"

void PainterCore::SetupNewArtwork(int canvasWidth, int canvasHeight, boost::function<void()> funAfter,
                                  bool keepLayers)
{
  Timer timer;
  mArtworkInitialized = false;
  // No re-render may write into layers that are about to go.
  mStrokeRepaintThread.Stop();
  mStrokeRepaintThread.ForgetHeldBack();
  BRENVIK_TIMING_LINE(timer, "t2");

  mpActions->Clear();
  BRENVIK_TIMING_LINE(timer, "t4");
  // Locked for the set-up on every way out, so a failed set-up (which the
  // main window follows with another) never leaves recording off for good.
  RecordingLock recordingOff(mpActions.get());
  mIsSaved = true;
  mIsSavedInArtworkFormat = true;
  mpActions->MarkSavedPosition();
  // Steps of the old artwork that never reached the history.
  mPendingActionBitmap.reset();
  mPendingActionEditable.reset();
  mPendingActionMovePoints.reset();
  mPendingActionManipulateBoundingBox.reset();
  mPendingActionParametersChange.reset();
  BRENVIK_TIMING_LINE(timer, "t5");

  mpCanvas->Init(canvasWidth, canvasHeight);
  BRENVIK_TIMING_LINE(timer, "t6");
  mpViewport->FitToWindow();
  BRENVIK_TIMING_LINE(timer, "t7");
  mpImageOneFrame->Resize(canvasWidth, canvasHeight);
  BRENVIK_TIMING_LINE(timer, "t8");
  AllocateOldSnapPix(canvasWidth, canvasHeight);
  BRENVIK_TIMING_LINE(timer, "t9");
  for (auto& entry : mpBrushManager->mBrushContainer)
    entry.second->ResetFixedScale();
  BRENVIK_TIMING_LINE(timer, "t10");

  RunInLayersReset([&] {
    // The point editor works on a stroke that lives in a layer; it lets go
    // before any layer goes, and the current-layer listener hands it the
    // new current stroke.
    if (mpEditor)
      mpEditor->SetPath(nullptr, nullptr, nullptr);
    if (!keepLayers)
      mpLayerManager->Clear();
    // With kept layers the function brings them to the new size (the image
    // size command); only what it left at another size goes.
    funAfter();
    if (keepLayers) {
      // Layers of another size cannot be composed into this canvas.
      for (int position = mpLayerManager->GetLayersCount() - 1; position >= 0; --position) {
        auto* pLayer = dynamic_cast<LayerBitmap*>(mpLayerManager->GetLayerAt(position));
        if (pLayer && (pLayer->GetImage()->GetWidth() != canvasWidth ||
                       pLayer->GetImage()->GetHeight() != canvasHeight))
          (void)mpLayerManager->DeleteLayerAt(position);
      }
      // Nothing kept: as a new stack, ids from 0.
      if (mpLayerManager->GetLayersCount() == 0)
        mpLayerManager->Clear();
    }
    if (mpLayerManager->GetLayersCount() == 0) {
      // A transparent layer on top of an opaque black one, the top current.
      mpLayerManager->AddNewBitmapLayer(ColorAuc(0, 0, 0, 255));
      mpLayerManager->SetCurrentLayer(0);
      mpLayerManager->RenderLayerAt(0);
      mpLayerManager->AddNewBitmapLayer(ColorAuc(0, 0, 0, 0));
      mpLayerManager->MoveLayer(1, 0);
    }
  });
  BRENVIK_TIMING_LINE(timer, "t11");

  mpImageOneFrame->SetWrapBounds(mpCanvas->GetSafeBox());
  UpdateBrushTargets();
  BRENVIK_TIMING_LINE(timer, "t12");
  UpdateOldSnapPix();
  BRENVIK_TIMING_LINE(timer, "t13");
  MakeExportImages();
  BRENVIK_TIMING_LINE(timer, "t15");

  {
    ChangeLockCount(false);
    ScopedGuard unmute([this] { ChangeLockCount(true); });
    emit PainterArtworkInitialized();
  }
  BRENVIK_TIMING_LINE(timer, "t14");
  mArtworkInitialized = true;
}

void PainterCore::MakeExportImages()
{
  const int margin = mpCanvas->mSafeBoundary;
  const int width = mpCanvas->GetWidth();
  const int height = mpCanvas->GetHeight();
  mpQImageSave = std::make_unique<QImage>(width - 2 * margin, height - 2 * margin, QImage::Format_ARGB32);
  if (mpQImageSave->isNull()) {
    UserReport::Error(QStringLiteral("mpQImageSave isNull!"));
    throw std::bad_alloc();
  }
  mpQImageSaveWithSafeBoundary.reset();
  if (margin > 0) {
    mpQImageSaveWithSafeBoundary = std::make_unique<QImage>(width, height, QImage::Format_ARGB32);
    if (mpQImageSaveWithSafeBoundary->isNull()) {
      UserReport::Error(QStringLiteral("mpQImageSaveWithSafeBoundary isNull!"));
      throw std::bad_alloc();
    }
  }
}

// Picture import and placement: a picture or a moved layer floats over the
// canvas in a ScalableImage until Ok writes it into a layer or Cancel drops
// it; the brushes stay off meanwhile. Also the undoable whole-layer edit.
#include "painter_core.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "action_brush_stroke_bitmap.h"
#include "actions.h"
#include "brush_manager.h"
#include "editor.h"
#include "layer_bitmap.h"
#include "layer_manager.h"
#include "scalable_image.h"
#include "user_report.h"

// Placement inserts and hides layers and composes the canvas, all of which a
// re-render pass reads and writes: its steps wait for the thread to be idle.
void PainterCore::ImportPicture(QString const& fileName)
{
  AddMainLoopEvent(
    [this, fileName] {
      RunWhenRepaintThreadIdle([this, fileName] { ImportPicture_Process(QImage(), fileName, nullptr); });
    },
    true);
}

void PainterCore::ImportPicture(QImage const& image, QString const& name)
{
  AddMainLoopEvent(
    [this, image, name] {
      RunWhenRepaintThreadIdle([this, image, name] { ImportPicture_Process(image, name, nullptr); });
    },
    true);
}

void PainterCore::ImportPicture_Process(QImage const& image, QString const& name, Layer* pLayer)
{
  // The picture being placed stays until the new one has been read: an
  // import that fails changes nothing.
  std::unique_ptr<ScalableImage> pPicture;
  try {
    // A layer hidden by a move in progress gets its rendering back before
    // another move hides a layer, which may be the same one.
    if (pLayer && mpScalableImage) {
      mpScalableImage->Cancel();
      mpScalableImage.reset();
    }
    pPicture = std::make_unique<ScalableImage>(this);
    if (!image.isNull())
      pPicture->SetImageFromQImage(image, name);
    else if (pLayer)
      pPicture->SetImageFromLayer(pLayer);
    else
      pPicture->SetImageFromFile(name);
  } catch (std::exception const& e) {
    // A layer the failed placement hid is shown again.
    if (pPicture)
      pPicture->Cancel();
    pPicture.reset();
    mpBrushManager->mEnabled = !mpScalableImage;
    if (pLayer) {
      UserReport::Error(PainterCore::tr("Unable to move the layer.\n\nError: %1").arg(ExceptionText(e)));
    } else if (!image.isNull() || name.isEmpty()) {
      UserReport::Error(PainterCore::tr("Unable to import the image.\n\nError: %1").arg(ExceptionText(e)));
    } else {
      QFileInfo const file(name);
      if (file.suffix().toLower() == QLatin1String("psd"))
        UserReport::Info(
          PainterCore::tr("PSD file can not be imported as a single layer.\nPlease use \"File -> Open...\" instead."));
      else
        UserReport::Error(
          PainterCore::tr("Unable to import the file '%1'.\n\nError: %2").arg(file.absoluteFilePath(), ExceptionText(e)));
    }
    return;
  }
  // Replaced: a layer the old placement hid is shown again.
  if (mpScalableImage)
    mpScalableImage->Cancel();
  mpScalableImage = std::move(pPicture);
  mpBrushManager->mEnabled = false;
  emit ScalableImageStarted();
}

void PainterCore::StartMovingLayer()
{
  RunWhenRepaintThreadIdle([this] {
    Layer* pLayer = mpLayerManager ? mpLayerManager->GetCurrentLayer() : nullptr;
    if (!pLayer)
      return;
    if (pLayer->GetType() == LayerType::EDITABLE) {
      mpEditor->SetMod(EditorMods::SCALE_ROTATE);
      return;
    }
    if (pLayer->GetType() != LayerType::BITMAP)
      return;
    ImportPicture_Process(QImage(), QString(), pLayer);
    mpLayerManager->RenderCurrentLayer();
  });
}

void PainterCore::PlaceScalableImage()
{
  AddMainLoopEvent([this] { PlaceScalableImage_Process(); }, true);
}

void PainterCore::CancelScalableImage()
{
  AddMainLoopEvent([this] { CancelScalableImage_Process(); }, true);
}

void PainterCore::PlaceScalableImage_Process()
{
  RunWhenRepaintThreadIdle([this] {
    if (mpScalableImage) {
      // Deleted whatever Ok does.
      std::unique_ptr<ScalableImage> pPicture = std::move(mpScalableImage);
      pPicture->Ok();
    }
    mpBrushManager->mEnabled = true;
    if (mFunPtr_SelectCurrentLayer)
      mFunPtr_SelectCurrentLayer();
    emit ScalableImagePlaced();
  });
}

void PainterCore::CancelScalableImage_Process()
{
  RunWhenRepaintThreadIdle([this] {
    if (mpScalableImage) {
      std::unique_ptr<ScalableImage> pPicture = std::move(mpScalableImage);
      pPicture->Cancel();
    }
    mpBrushManager->mEnabled = true;
    emit ScalableImageCanceled();
  });
}

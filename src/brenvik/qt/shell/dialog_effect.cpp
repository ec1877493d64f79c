/*
 * Runs a filter preview across the dialog's life. Showing the dialog posts a step that opens a
 * bitmap action and copies the current layer. Value changes and the Preview box post filter or
 * restore steps, and closing posts a step that keeps or undoes the result and frees the copy. Each
 * step runs later through mSteps, so pixels change outside the toolkit handlers.
 */
#include "dialog_effect.h"

#include <cstring>

#include <QCheckBox>

#include "image.h"
#include "layer_bitmap.h"
#include "layer_manager.h"
#include "modal_dialog_hook.h"
#include "painter_interface.h"
#include "scoped_guard.h"

DialogEffect::DialogEffect(QWidget* parent) : QDialog(parent)
{
  // finished is emitted for OK, Cancel and closing alike, so every run ends in FinishingStep.
  connect(this, &QDialog::finished, this, &DialogEffect::OnFinished);
}

DialogEffect::~DialogEffect() = default;

void DialogEffect::SetPainter(PainterQtInterface* pPainter)
{
  mpPainter = pPainter;
  mSteps.SetPainter(pPainter);
}

int DialogEffect::exec()
{
  return ExecModal(*this);
}

void DialogEffect::showEvent(QShowEvent* /*event*/)
{
  // The toolkit's own handling would centre the dialog; it opens where it
  // was last closed instead.
  if (mpPainter && mpPainter->IsArtworkInitialized()) {
    // The start value (-1, -1) leaves the first opening where the toolkit put it; a remembered
    // position with a negative coordinate is not used either.
    if (mPosition.x() >= 0 && mPosition.y() >= 0)
      move(mPosition);
    mSteps.Post([this] { OpeningStep(); });
  } else {
    reject();
  }
}

void DialogEffect::Apply()
{
  // Cleared on each request, so when several applies are posted before the loop runs, the first
  // ApplyStep filters and sets the flag and the rest return at once.
  AppliedFlag() = false;
  if (mpPainter && mpPainter->IsArtworkInitialized())
    mSteps.Post([this] { ApplyStep(); });
}

void DialogEffect::ValueChanged()
{
  if (mpPreview->isChecked())
    Apply();
}

void DialogEffect::on_spinboxRadius_valueChanged(int /*val*/)
{
  ValueChanged();
}

void DialogEffect::on_checkboxPreview_toggled(bool checked)
{
  if (!mpPainter || !mpPainter->IsArtworkInitialized())
    return;
  if (checked)
    Apply();
  else
    mSteps.Post([this] { RestoreStep(); });
}

void DialogEffect::OnFinished(int result)
{
  mPosition = pos();
  if (mpPainter)
    mSteps.Post([this, result] { FinishingStep(result); });
}

LayerBitmap* DialogEffect::CurrentBitmapLayer() const
{
  LayerManager* layers = mpPainter->GetLayerManager();
  return layers ? dynamic_cast<LayerBitmap*>(layers->GetCurrentLayer()) : nullptr;
}

Image* DialogEffect::LayerImageMatchingBackup(LayerBitmap* pLayer) const
{
  if (!pLayer || !mpBackup)
    return nullptr;
  Image* image = pLayer->GetImage();
  // Only the size is compared: a layer of another size, switched to or resized while the dialog is
  // open, is left alone.
  if (image->GetWidth() != mpBackup->GetWidth() || image->GetHeight() != mpBackup->GetHeight())
    return nullptr;
  return image;
}

void DialogEffect::RestoreFromBackup(Image* pLayerImage)
{
  // Callers pass only an image of the backup's size; a 100 x 50 layer copies 5000 pixels of
  // sizeof(ColorAucPremul) bytes each.
  if (pLayerImage->GetPixelsCount() > 0)
    std::memcpy(static_cast<void*>(pLayerImage->GetPixels()), mpBackup->GetPixels(),
                static_cast<size_t>(pLayerImage->GetPixelsCount()) * sizeof(ColorAucPremul));
}

void DialogEffect::OpeningStep()
{
  LayerBitmap* layer = CurrentBitmapLayer();
  // Without a bitmap layer no copy is taken, so the later steps find no backup and change nothing.
  if (!layer)
    return;
  mpPainter->ActionBitmapBegin();
  Image* image = layer->GetImage();
  auto backup = std::make_unique<Image>(image->GetWidth(), image->GetHeight());
  if (image->GetPixelsCount() > 0)
    std::memcpy(static_cast<void*>(backup->GetPixels()), image->GetPixels(),
                static_cast<size_t>(image->GetPixelsCount()) * sizeof(ColorAucPremul));
  mpBackup = std::move(backup);
  if (mpPreview->isChecked())
    Apply();
}

void DialogEffect::ApplyStep()
{
  bool& applied = AppliedFlag();
  if (applied)
    return;
  if (Image* image = LayerImageMatchingBackup(CurrentBitmapLayer())) {
    // Always from the copy: a preview never filters an earlier preview.
    RestoreFromBackup(image);
    RunFilter(image);
    mpPainter->GetLayerManager()->RenderCurrentLayer();
  }
  applied = true;
}

void DialogEffect::RestoreStep()
{
  if (Image* image = LayerImageMatchingBackup(CurrentBitmapLayer())) {
    RestoreFromBackup(image);
    mpPainter->GetLayerManager()->RenderCurrentLayer();
  }
}

void DialogEffect::FinishingStep(int result)
{
  // The copy and the filter's memory go however the step ends.
  ScopedGuard release([this] {
    mpBackup.reset();
    ReleaseFilter();
  });
  // When no layer of the copy's size is current, the action is neither ended nor the layer
  // restored; the guard still frees the copy.
  if (Image* image = LayerImageMatchingBackup(CurrentBitmapLayer())) {
    if (result == QDialog::Accepted) {
      if (!mpPreview->isChecked())
        Apply();
      mpPainter->ActionBitmapEnd();
    } else {
      RestoreFromBackup(image);
      mpPainter->GetLayerManager()->RenderCurrentLayer();
    }
  }
}

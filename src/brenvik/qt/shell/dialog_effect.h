#pragma once

#include <memory>

#include <QDialog>
#include <QPoint>

#include "idle_loop_steps.h"

class Image;
class LayerBitmap;
class PainterQtInterface;
class QCheckBox;

// What the glow and blur dialogs share: while the dialog is open its filter
// is previewed on the current bitmap layer, always from a copy taken when
// the dialog opened; OK keeps the result as one undo step, Cancel puts the
// layer back. Every change of pixels is a step run in the painting loop
// (IdleLoopSteps), never in a toolkit handler.
class DialogEffect : public QDialog
{
  Q_OBJECT

public:
  ~DialogEffect() override;

  DialogEffect(DialogEffect const&) = delete;
  DialogEffect& operator=(DialogEffect const&) = delete;

  // Set once the painting core exists; not owned.
  void SetPainter(PainterQtInterface* pPainter);
  PainterQtInterface* GetPainter() const { return mpPainter; }

  // Runs the dialog through the modal seam.
  int exec() override;

  // The copy of the layer taken when the dialog opened; null outside a run.
  Image const* GetBackup() const { return mpBackup.get(); }
  QPoint GetRememberedPosition() const { return mPosition; }

public slots:
  // Connected by name in both forms; a value change applies while Preview is
  // checked.
  void on_spinboxRadius_valueChanged(int val);
  void on_checkboxPreview_toggled(bool checked);
  // Asks for the filter with the current values (once per tick however
  // often it is asked).
  void Apply();
  void OnFinished(int result);

protected:
  explicit DialogEffect(QWidget* parent);

  // The derived dialog's preview check box, after its setupUi.
  void SetPreviewBox(QCheckBox* pPreview) { mpPreview = pPreview; }

  void showEvent(QShowEvent* event) override;
  void ValueChanged();

  // The filter on the layer image, with the dialog's current values.
  virtual void RunFilter(Image* pImage) = 0;
  // Frees the filter's work memory.
  virtual void ReleaseFilter() = 0;
  // The dialog class's applied flag, shared by its instances: several apply
  // requests within one tick filter once.
  virtual bool& AppliedFlag() = 0;

private:
  void OpeningStep();
  void ApplyStep();
  void RestoreStep();
  void FinishingStep(int result);
  // The current layer when it is a bitmap layer, else null.
  LayerBitmap* CurrentBitmapLayer() const;
  // The layer when it is the backup's size, else null.
  Image* LayerImageMatchingBackup(LayerBitmap* pLayer) const;
  void RestoreFromBackup(Image* pLayerImage);

  PainterQtInterface* mpPainter = nullptr;
  std::unique_ptr<Image> mpBackup;
  QPoint mPosition{-1, -1};
  QCheckBox* mpPreview = nullptr;
  IdleLoopSteps mSteps;
};

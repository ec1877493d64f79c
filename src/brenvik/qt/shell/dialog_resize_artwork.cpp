/*
 * Shows the resize form. The constructor seeds it from the last new-artwork size and safe boundary
 * in the settings, SetSize then replaces them with the canvas's values and fixes the proportion,
 * and the value-changed slots keep width and height in that proportion while the dialog is
 * visible. The two changing flags stop each slot's setValue from bouncing back through the other.
 * Accepting stores width and height in the "new" group.
 */
#include "dialog_resize_artwork.h"

#include "ui_dialog_resize_artwork.h"

#include "float_to_int.h"
#include "message_boxes.h"
#include "modal_dialog_hook.h"
#include "safe_boundary_percent.h"
#include "settings.h"

DialogResizeArtwork::DialogResizeArtwork(QWidget* parent) : QDialog(parent), mpUi(new Ui_DialogResizeArtwork)
{
  mpUi->setupUi(this);

  Settings settings;
  settings.beginGroup(QStringLiteral("safe_boundary"));
  // toUInt turns a missing or unreadable value into 0, and setValue clamps it into the spin box's
  // range.
  mpUi->spinboxSafeBoundary->setValue(static_cast<int>(settings.value(QStringLiteral("size_percent")).toUInt()));
  settings.endGroup();
  settings.beginGroup(QStringLiteral("new"));
  mpUi->spinboxWidth->setValue(static_cast<int>(settings.value(QStringLiteral("canvas_width")).toUInt()));
  mpUi->spinboxHeight->setValue(static_cast<int>(settings.value(QStringLiteral("canvas_height")).toUInt()));
  settings.endGroup();

  // Raised after the load, so a stored 0 is lifted to 1.
  mpUi->spinboxWidth->setMinimum(1);
  mpUi->spinboxHeight->setMinimum(1);
  setWindowTitle(QStringLiteral("Image Size"));
  mpUi->checkboxScaleMagnets->setChecked(true);
  mpUi->checkboxScaleMagnets->hide();
  connect(this, &QDialog::accepted, this, &DialogResizeArtwork::OnAccepted);
}

DialogResizeArtwork::~DialogResizeArtwork()
{
  delete mpUi;
}

void DialogResizeArtwork::SetSize(int width, int height, int safeBoundary)
{
  // Taken before the spin boxes are set; while the dialog is hidden the slots do not link them, so
  // 1920 x 1080 keeps a ratio of about 1.778.
  mAspectRatio = static_cast<float>(width) / static_cast<float>(height);
  mpUi->spinboxWidth->setValue(width);
  mpUi->spinboxHeight->setValue(height);
  mpUi->spinboxSafeBoundary->setValue(SafeBoundaryPixelsToPercent(width, height, safeBoundary));
}

int DialogResizeArtwork::GetCanvasWidth() const
{
  return mpUi->spinboxWidth->value();
}

int DialogResizeArtwork::GetCanvasHeight() const
{
  return mpUi->spinboxHeight->value();
}

int DialogResizeArtwork::GetSafeBoundary() const
{
  return mpUi->spinboxSafeBoundary->value();
}

bool DialogResizeArtwork::IsScaleMagnets() const
{
  return mpUi->checkboxScaleMagnets->isChecked();
}

int DialogResizeArtwork::exec()
{
  // Centred with the size it is shown at.
  GrowToFitContents(*this);
  // Centred on the main window's size; its position is not added.
  if (QWidget* parent = MessageBoxParent()) {
    const QRect p = parent->geometry();
    const QRect d = geometry();
    move((p.right() - p.left()) / 2 - (d.right() - d.left()) / 2, (p.bottom() - p.top()) / 2 - (d.bottom() - d.top()) / 2);
  }
  return ExecModal(*this);
}

void DialogResizeArtwork::OnAccepted()
{
  Settings settings;
  // The safe boundary is not written here; its group in the settings keeps its old value.
  settings.beginGroup(QStringLiteral("new"));
  settings.setValue(QStringLiteral("canvas_width"), mpUi->spinboxWidth->value());
  settings.setValue(QStringLiteral("canvas_height"), mpUi->spinboxHeight->value());
  settings.endGroup();
}

void DialogResizeArtwork::on_spinboxWidth_valueChanged(int val)
{
  mWidthChanging = true;
  // Width 1000 at ratio 1.778 sets the height to 1000 / 1.778 = 562, truncated; that setValue
  // enters the height slot, which sees mWidthChanging and leaves the width at 1000.
  if (!mHeightChanging && isVisible() && mpUi->checkboxKeepAspectRatio->isChecked())
    mpUi->spinboxHeight->setValue(TruncateToIntSaturated(static_cast<float>(val) / mAspectRatio));
  mWidthChanging = false;
}

void DialogResizeArtwork::on_spinboxHeight_valueChanged(int val)
{
  mHeightChanging = true;
  // The mirror case: height 562 gives width 562 x 1.778 = 999, truncated, so a round trip can move
  // a side by a pixel.
  if (!mWidthChanging && isVisible() && mpUi->checkboxKeepAspectRatio->isChecked())
    mpUi->spinboxWidth->setValue(TruncateToIntSaturated(static_cast<float>(val) * mAspectRatio));
  mHeightChanging = false;
}

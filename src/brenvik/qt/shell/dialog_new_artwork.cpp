/*
 * Collects the size, resolution, safe boundary and background of a new artwork. Each exec reloads
 * the stored values into the fields, and only an accepted dialog writes them back, so Cancel
 * leaves the settings as they were. The background is held as a combo box index plus a custom
 * colour. GetBackgroundColor turns that pair into the colour shown on the colour button and read
 * by the caller.
 */
#include "dialog_new_artwork.h"

#include "ui_dialog_new_artwork.h"


#include "color_picker_hook.h"
#include "message_boxes.h"
#include "modal_dialog_hook.h"
#include "settings.h"

namespace {

// The print size of w x h pixels at d dots per inch, width first.
QString SizeText(int w, int h, int d, bool centimetres)
{
  const char* unit = centimetres ? "cm" : "inch";
  // Without a resolution there is no print size.
  if (d <= 0)
    return QStringLiteral("- x - %1").arg(QLatin1String(unit));
  // Inches are pixels over dots per inch, times 2.54 for centimetres: 600 x 300 at 300 dpi gives
  // "2.00 x 1.00 inch" and "5.08 x 2.54 cm".
  const float inchW = static_cast<float>(w) / static_cast<float>(d);
  const float inchH = static_cast<float>(h) / static_cast<float>(d);
  const float shownW = centimetres ? static_cast<float>(static_cast<double>(inchW) * 2.54) : inchW;
  const float shownH = centimetres ? static_cast<float>(static_cast<double>(inchH) * 2.54) : inchH;
  return QString::asprintf(centimetres ? "%.2f x %.2f cm" : "%.2f x %.2f inch", static_cast<double>(shownW),
                           static_cast<double>(shownH));
}

}  // namespace

DialogNewArtwork::DialogNewArtwork(QWidget* parent) : QDialog(parent), mpUi(new Ui_DialogNewArtwork)
{
  mpUi->setupUi(this);
  mpUi->comboboxBgColor->clear();
  // Each entry is inserted at its enum value, so a combo box index and mBackgroundIndex name the
  // same background.
  mpUi->comboboxBgColor->insertItem(BLACK, QStringLiteral("Black"));
  mpUi->comboboxBgColor->insertItem(WHITE, QStringLiteral("White"));
  mpUi->comboboxBgColor->insertItem(CUSTOM, QStringLiteral("Custom..."));
  mpUi->comboboxBgColor->insertItem(NONE, QStringLiteral("None"));
  mpUi->spinboxWidth->setMinimum(1);
  mpUi->spinboxHeight->setMinimum(1);
  UpdateSizeInfo();
  connect(this, &QDialog::accepted, this, &DialogNewArtwork::OnAccepted);
}

DialogNewArtwork::~DialogNewArtwork()
{
  delete mpUi;
}

int DialogNewArtwork::GetWidth() const
{
  return mpUi->spinboxWidth->value();
}

int DialogNewArtwork::GetHeight() const
{
  return mpUi->spinboxHeight->value();
}

int DialogNewArtwork::GetSafeBoundaryPercent() const
{
  return mpUi->spinboxSafeBoundary->value();
}

int DialogNewArtwork::GetDpi() const
{
  return mpUi->spinboxDpi->value();
}

QColor DialogNewArtwork::GetBackgroundColor() const
{
  // Any index other than WHITE, CUSTOM and NONE, BLACK included, gives opaque black; NONE gives
  // fully transparent black.
  switch (mBackgroundIndex) {
    case WHITE:
      return QColor(255, 255, 255, 255);
    case CUSTOM:
      return mCustomColor;
    case NONE:
      return QColor(0, 0, 0, 0);
    default:
      return QColor(0, 0, 0, 255);
  }
}

void DialogNewArtwork::UpdateSizeInfo()
{
  const int w = mpUi->spinboxWidth->value();
  const int h = mpUi->spinboxHeight->value();
  const int d = mpUi->spinboxDpi->value();
  mpUi->labelSizeInfoCm->setText(SizeText(w, h, d, true));
  mpUi->labelSizeInfoInch->setText(SizeText(w, h, d, false));
}

int DialogNewArtwork::exec()
{
  // Centred with the size it is shown at.
  GrowToFitContents(*this);
  // Centred on the main window's size; its position is not added.
  if (QWidget* parent = MessageBoxParent())
    move((parent->width() - 1) / 2 - (width() - 1) / 2, (parent->height() - 1) / 2 - (height() - 1) / 2);

  // Stored values replace whatever the fields held from a previous run; each setValue on a spin
  // box fires its value-changed slot, so the size labels are recounted.
  Settings settings;
  settings.beginGroup(QStringLiteral("safe_boundary"));
  mpUi->spinboxSafeBoundary->setValue(settings.value(QStringLiteral("size_percent")).toInt());
  settings.endGroup();

  settings.beginGroup(QStringLiteral("new"));
  mpUi->spinboxWidth->setValue(static_cast<int>(settings.value(QStringLiteral("canvas_width")).toUInt()));
  mpUi->spinboxHeight->setValue(static_cast<int>(settings.value(QStringLiteral("canvas_height")).toUInt()));
  mpUi->spinboxDpi->setValue(static_cast<int>(settings.value(QStringLiteral("dpi")).toUInt()));
  // The colour is stored as its name text (OnAccepted writes QColor::name()), so any alpha is not
  // kept.
  mCustomColor = QColor(settings.value(QStringLiteral("custom_bg_color")).toString());
  // A damaged stored colour would leave "Custom..." without a colour.
  if (!mCustomColor.isValid())
    mCustomColor = QColor(SettingsDefaults::GetInstance().GetDefault(QStringLiteral("new"),
                                                                     QStringLiteral("custom_bg_color")));
  mBackgroundIndex = settings.value(QStringLiteral("background_index")).toInt();
  // An index no entry has would leave the combo box blank over a black layer.
  if (mBackgroundIndex < BLACK || mBackgroundIndex > NONE)
    mBackgroundIndex = BLACK;
  settings.endGroup();

  // setCurrentIndex does not emit activated, so the colour picker does not open while the dialog
  // is being filled.
  mpUi->comboboxBgColor->setCurrentIndex(mBackgroundIndex);
  mpUi->buttonBgColor->SetColor(GetBackgroundColor());
  return ExecModal(*this);
}

void DialogNewArtwork::on_comboboxBgColor_activated(int index)
{
  mBackgroundIndex = index;
  // Choosing Custom opens the picker at once; a cancelled pick keeps the previous custom colour,
  // while the index still becomes CUSTOM.
  if (index == CUSTOM) {
    const QColor picked = PickColor(mCustomColor, this);
    if (picked.isValid())
      mCustomColor = picked;
  }
  mpUi->buttonBgColor->SetColor(GetBackgroundColor());
}

void DialogNewArtwork::on_spinboxDpi_valueChanged(int)
{
  UpdateSizeInfo();
}

void DialogNewArtwork::on_spinboxWidth_valueChanged(int)
{
  UpdateSizeInfo();
}

void DialogNewArtwork::on_spinboxHeight_valueChanged(int)
{
  UpdateSizeInfo();
}

void DialogNewArtwork::on_buttonBox_clicked(QAbstractButton* button)
{
  const QDialogButtonBox::StandardButton which = mpUi->buttonBox->standardButton(button);
  // Ok reaches OnAccepted through the accepted signal connected in the constructor; other buttons
  // do nothing here.
  if (which == QDialogButtonBox::Ok)
    accept();
  else if (which == QDialogButtonBox::Cancel)
    reject();
}

void DialogNewArtwork::OnAccepted()
{
  // A plain store: the built-in defaults have no say in what is written.
  Settings settings;
  settings.beginGroup(QStringLiteral("new"));
  settings.setValue(QStringLiteral("canvas_width"), mpUi->spinboxWidth->value());
  settings.setValue(QStringLiteral("canvas_height"), mpUi->spinboxHeight->value());
  settings.setValue(QStringLiteral("safe_boundary"), mpUi->spinboxSafeBoundary->value());
  settings.setValue(QStringLiteral("dpi"), mpUi->spinboxDpi->value());
  settings.setValue(QStringLiteral("custom_bg_color"), mCustomColor.name());
  // The combo box's index is written, and it matches mBackgroundIndex because each place that
  // changes one also sets the other.
  settings.setValue(QStringLiteral("background_index"), mpUi->comboboxBgColor->currentIndex());
  settings.endGroup();
}

void DialogNewArtwork::on_buttonBgColor_clicked()
{
  // The picker starts from the button's own colour rather than mCustomColor; a confirmed pick also
  // switches the background to Custom.
  const QColor picked = PickColor(mpUi->buttonBgColor->mColor, this);
  if (!picked.isValid())
    return;
  mCustomColor = picked;
  mpUi->buttonBgColor->SetColor(picked);
  mBackgroundIndex = CUSTOM;
  mpUi->comboboxBgColor->setCurrentIndex(CUSTOM);
}

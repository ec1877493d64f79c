/*
 * Moves the preferences between the application settings and the dialog's widgets: LoadSettings
 * fills the safe boundary, hand tracker and tablet pages, and SaveSettings, run only by OK, writes
 * them back before the core is told to re-read them. Each of the fifteen pressure rows ties a
 * check box, a slider and a spin box to one brush, pen or eraser parameter. PressureRows and the
 * parameter array in LoadSettings list them in the same order, and the live parameter's name
 * becomes both the settings key and the row's entry in mWacomParameterNames. Loading needs the
 * painter, since ranges and names come from its brushes.
 */
#include "dialog_preferences.h"

#include <algorithm>
#include <cmath>

#include <QPointer>
#include <QPushButton>

#include "ui_dialog_preferences.h"

#include "app_resources.h"
#include "brush_eraser.h"
#include "brush_flame.h"
#include "brush_simple.h"
#include "modal_dialog_hook.h"
#include "painter_interface.h"
#include "parameter.h"
#include "qslider_click_n_go.h"
#include "settings.h"
#include "slider_spinbox.h"
#include "viewport.h"

namespace
{
// A brush the core lacks gives a null set, and the lookup passes that on as a null parameter.
template <typename IdEnum>
Parameter const* Find(Parameters<IdEnum> const* pSet, IdEnum id)
{
  return pSet ? pSet->Get(id) : nullptr;
}

// The parameter's user-interface maximum as a whole amount; 0 for a
// parameter without a number range.
int AmountLimit(Parameter const* pParameter)
{
  // Float and int parameters carry their own mInMax; any other kind keeps 0, so LoadSettings gives
  // its row the range 0 to 0.
  float max = 0.0f;
  if (auto const* pFloat = dynamic_cast<ParameterFloat const*>(pParameter))
    max = pFloat->mInMax;
  else if (auto const* pInt = dynamic_cast<ParameterInt const*>(pParameter))
    max = pInt->mInMax;
  // Keeps the conversion defined; no control range goes anywhere near this.
  if (!std::isfinite(max))
    return 0;
  // Truncated toward zero and clamped to 0..1 000 000: an mInMax of 2.7 gives 2 and a negative one
  // gives 0, so the row range -limit..limit never inverts.
  return static_cast<int>(std::clamp(std::trunc(max), 0.0f, 1.0e6f));
}

QString OneOrZero(bool on)
{
  // The switches are stored as the strings "1" and "0"; LoadSettings compares mouse_press against
  // "1" as a string.
  return on ? QStringLiteral("1") : QStringLiteral("0");
}
} // namespace

DialogPreferences::DialogPreferences(QWidget* pParent) : QDialog(pParent), mpUi(new Ui_DialogPreferences)
{
  InitAppResources();
  mpUi->setupUi(this);
  // Auto-exclusive makes checking one hand-tracker radio button uncheck the other, so LoadSettings
  // checks only one of them.
  mpUi->radioLeapShift->setAutoExclusive(true);
  mpUi->radioLeapTwoFingers->setAutoExclusive(true);
  mpUi->contents->UpdateLayout();
}

DialogPreferences::~DialogPreferences()
{
  delete mpUi;
}

void DialogPreferences::SetPainter(PainterQtInterface* pPainter)
{
  mpPainter = pPainter;
  // A new painter has new brushes, so the rows must be loaded again from it.
  mSettingsLoaded = false;
  if (!mpPainter)
    return;
  // The dialog may go before the tick comes.
  QPointer<DialogPreferences> self(this);
  // The check of mSettingsLoaded skips the load when exec() has already done it before the queued
  // event runs.
  mpPainter->AddPreLoopEvent(
    [self] {
      if (self && !self->mSettingsLoaded)
        self->LoadSettings();
    },
    true);
}

int DialogPreferences::exec()
{
  // setResult keeps result() in line with the returned Rejected for callers that read it
  // afterwards.
  if (!mpPainter) {
    setResult(QDialog::Rejected);
    return QDialog::Rejected;
  }
  if (!mSettingsLoaded)
    LoadSettings();
  // Visible is taken from the view on every opening, not from the settings, since the view's state
  // can change outside this dialog.
  if (Viewport* pViewport = mpPainter->GetViewport())
    mpUi->checkboxSafeBoundaryVisible->setChecked(pViewport->IsSafeBoundaryVisible());
  return ExecModal(*this);
}

std::array<DialogPreferences::PressureRow, DialogPreferences::PRESSURE_ROWS> DialogPreferences::PressureRows() const
{
  Ui_DialogPreferences const& u = *mpUi;
  // The order must match the parameters array in LoadSettings: row i drives parameters[i], so the
  // third row (speed) drives the chain's SLOW_1.
  return {{
    {u.checkboxOpacity, u.sliderOpacity, u.spinboxOpacity},
    {u.checkboxSoft, u.sliderSoft, u.spinboxSoft},
    {u.checkboxSpeed, u.sliderSpeed, u.spinboxSpeed},
    {u.checkboxCenter, u.sliderCenter, u.spinboxCenter},
    {u.checkboxFocus, u.sliderFocus, u.spinboxFocus},
    {u.checkboxChaos, u.sliderChaos, u.spinboxChaos},
    {u.checkboxNoise, u.sliderNoise, u.spinboxNoise},
    {u.checkboxPenOpacity, u.sliderPenOpacity, u.spinboxPenOpacity},
    {u.checkboxPenSize, u.sliderPenSize, u.spinboxPenSize},
    {u.checkboxPenHardness, u.sliderPenHardness, u.spinboxPenHardness},
    {u.checkboxPenStep, u.sliderPenStep, u.spinboxPenStep},
    {u.checkboxEraserOpacity, u.sliderEraserOpacity, u.spinboxEraserOpacity},
    {u.checkboxEraserSize, u.sliderEraserSize, u.spinboxEraserSize},
    {u.checkboxEraserHardness, u.sliderEraserHardness, u.spinboxEraserHardness},
    {u.checkboxEraserStep, u.sliderEraserStep, u.spinboxEraserStep},
  }};
}

void DialogPreferences::LoadSettings()
{
  // Set before the work, so the pending pre-loop event and exec() both skip loading afterwards.
  mSettingsLoaded = true;
  Settings settings;

  settings.beginGroup(QStringLiteral("safe_boundary"));
  mpUi->spinboxSafeBoundarySize->setValue(settings.value(QStringLiteral("size_percent")).toInt());
  mpUi->checkboxSafeBoundaryVisible->setChecked(settings.value(QStringLiteral("visible")).toBool());
  mpUi->spinboxSafeBoundaryOpacity->setValue(settings.value(QStringLiteral("opacity")).toInt());
  settings.endGroup();

  settings.beginGroup(QStringLiteral("leap"));
  mpUi->checkboxLeapEnable->setChecked(settings.value(QStringLiteral("enabled")).toBool());
  // Any stored value other than the string "1", an absent key included, selects Shift.
  if (settings.value(QStringLiteral("mouse_press")).toString() == QLatin1String("1"))
    mpUi->radioLeapTwoFingers->setChecked(true);
  else
    mpUi->radioLeapShift->setChecked(true);
  settings.endGroup();

  settings.beginGroup(QStringLiteral("wacom"));
  mpUi->checkboxWacomUsePressure->setChecked(settings.value(QStringLiteral("use_pressure")).toBool());

  BrushFlame* pFlame = mpPainter->GetBrushFlame();
  BrushSimple* pSimple = mpPainter->GetBrushSimple();
  BrushEraser* pEraser = mpPainter->GetBrushEraser();
  auto const* pFlameSet = pFlame ? &pFlame->mParameters : nullptr;
  // The chain parameters belong to the flame brush's strings, so they are missing too when there
  // is no flame brush.
  auto const* pChainSet = pFlame ? &pFlame->mStrings.GetParameters() : nullptr;
  auto const* pSimpleSet = pSimple ? &pSimple->mParameters : nullptr;
  auto const* pEraserSet = pEraser ? &pEraser->mParameters : nullptr;
  using Chain = StringsParameterIds;
  using Pen = BrushSimpleParameterIds;
  using Eraser = BrushEraserParameterIds;
  const std::array<Parameter const*, PRESSURE_ROWS> parameters = {
    Find(pFlameSet, BrushFlameParameterIds::OPACITY),
    Find(pChainSet, Chain::VEL_INF),    Find(pChainSet, Chain::SLOW_1),  Find(pChainSet, Chain::MASS_1),
    Find(pChainSet, Chain::MASS_2),     Find(pChainSet, Chain::DIST_Z),  Find(pChainSet, Chain::RANDD),
    Find(pSimpleSet, Pen::OPACITY),     Find(pSimpleSet, Pen::SIZE),     Find(pSimpleSet, Pen::HARDNESS),
    Find(pSimpleSet, Pen::STEP),        Find(pEraserSet, Eraser::OPACITY), Find(pEraserSet, Eraser::SIZE),
    Find(pEraserSet, Eraser::HARDNESS), Find(pEraserSet, Eraser::STEP),
  };

  const auto rows = PressureRows();
  for (int i = 0; i < PRESSURE_ROWS; ++i) {
    PressureRow const& row = rows[static_cast<size_t>(i)];
    Parameter const* pParameter = parameters[static_cast<size_t>(i)];
    // A brush the core does not have leaves its row out of loading and saving.
    if (!pParameter) {
      // Dropping the stale name matters when a later painter lacks a brush the earlier one had:
      // SaveSettings writes no row without a name.
      mWacomParameterNames.remove(row.mpCheck);
      continue;
    }
    const QString name = QString::fromStdString(pParameter->mName);
    mWacomParameterNames.insert(row.mpCheck, name);

    const int limit = AmountLimit(pParameter);
    // The range is symmetric around 0: an mInMax of 100 gives -100 to 100.
    ConnectSliderSpinbox(row.mpSlider, row.mpSpin, -limit, limit, 0);
    // Once per slider, however often the rows are loaded.
    disconnect(row.mpSlider, nullptr, this, nullptr);
    connect(row.mpSlider, &QSliderClickNGo::MouseDoubleClicked, this, &DialogPreferences::OnWacomSliderDoubleClicked);

    // Keys are checked_ or val_ followed by the parameter's name; an absent key gives an unchecked
    // box and a value of 0.
    row.mpCheck->setChecked(settings.value(QStringLiteral("checked_") + name).toBool());
    row.mpSpin->setValue(settings.value(QStringLiteral("val_") + name).toInt());
  }
  settings.endGroup();

  // Set here as well, because setChecked emits toggled only when the state changes, and the slots
  // would then never run.
  mpUi->tabwidgetWacom->setEnabled(mpUi->checkboxWacomUsePressure->isChecked());
  mpUi->groupLeapMousePress->setEnabled(mpUi->checkboxLeapEnable->isChecked());
}

void DialogPreferences::SaveSettings()
{
  Settings settings;

  settings.beginGroup(QStringLiteral("safe_boundary"));
  settings.setValue(QStringLiteral("size_percent"), mpUi->spinboxSafeBoundarySize->value());
  settings.setValue(QStringLiteral("visible"), mpUi->checkboxSafeBoundaryVisible->isChecked());
  settings.setValue(QStringLiteral("opacity"), static_cast<double>(mpUi->spinboxSafeBoundaryOpacity->value()));
  settings.endGroup();

  settings.beginGroup(QStringLiteral("leap"));
  settings.setValue(QStringLiteral("enabled"), OneOrZero(mpUi->checkboxLeapEnable->isChecked()));
  // mouse_press is "1" when two fingers are chosen, which is the value LoadSettings checks for.
  settings.setValue(QStringLiteral("mouse_press"), OneOrZero(!mpUi->radioLeapShift->isChecked()));
  settings.endGroup();

  settings.beginGroup(QStringLiteral("wacom"));
  settings.setValue(QStringLiteral("use_pressure"), OneOrZero(mpUi->checkboxWacomUsePressure->isChecked()));
  // Rows whose parameter was missing at load have no name, are not written, and keep their old
  // stored values.
  for (PressureRow const& row : PressureRows()) {
    const auto it = mWacomParameterNames.constFind(row.mpCheck);
    if (it == mWacomParameterNames.constEnd())
      continue;
    settings.setValue(QStringLiteral("checked_") + *it, row.mpCheck->isChecked());
    settings.setValue(QStringLiteral("val_") + *it, row.mpSpin->value());
  }
  settings.endGroup();

  // On disk before the core is told to read it.
  settings.sync();
}

void DialogPreferences::on_contents_currentRowChanged(int row)
{
  // The contents list and the stacked pages share their indices.
  mpUi->pages->setCurrentIndex(row);
}

void DialogPreferences::on_buttonBox_clicked(QAbstractButton* pButton)
{
  // Save, then notify, then accept: the core re-reads settings that are already synced to disk.
  if (pButton == mpUi->buttonBox->button(QDialogButtonBox::Ok)) {
    SaveSettings();
    if (mpPainter)
      mpPainter->PreferencesChanged();
    accept();
  } else if (pButton == mpUi->buttonBox->button(QDialogButtonBox::Cancel)) {
    reject();
  }
}

void DialogPreferences::on_checkboxLeapEnable_toggled(bool checked)
{
  mpUi->groupLeapMousePress->setEnabled(checked);
}

void DialogPreferences::on_checkboxWacomUsePressure_toggled(bool checked)
{
  mpUi->tabwidgetWacom->setEnabled(checked);
}

void DialogPreferences::on_buttonWacomReset_clicked()
{
  for (PressureRow const& row : PressureRows())
    row.mpSpin->setValue(0);
}

void DialogPreferences::OnWacomSliderDoubleClicked()
{
  // sender() is the slider connected in LoadSettings; the cast turns any other sender into null,
  // and that is ignored.
  if (auto* pSlider = qobject_cast<QSlider*>(sender()))
    pSlider->setValue(0);
}

/*
 * The Glow dialog supplies its filter to the shared preview steps, with a radius and a strength.
 * Each is shown on a 0 to 100 slider and spin box and converted from those interface units each
 * time the filter runs.
 */
#include "dialog_effect_glow.h"

#include "ui_dialog_effect_glow.h"

#include "image_effects.h"
#include "slider_spinbox.h"

namespace {

bool gGlowApplied = false;

}  // namespace

DialogEffectGlow::DialogEffectGlow(QWidget* parent) : DialogEffect(parent), mpUi(new Ui_DialogEffectGlow)
{
  mpUi->setupUi(this);
  SetPreviewBox(mpUi->checkboxPreview);
  mpUi->checkboxPreview->setChecked(true);
  ImageEffects const& fx = ImageEffects::GetInstance();
  ConnectSliderSpinbox(mpUi->sliderRadius, mpUi->spinboxRadius, 0, 100, fx.InterfaceFromRadius(6));
  ConnectSliderSpinbox(mpUi->sliderStrength, mpUi->spinboxStrength, 0, 100, fx.InterfaceFromStrength(0.5f));
}

DialogEffectGlow::~DialogEffectGlow()
{
  delete mpUi;
}

// Strength changes take the same path as radius changes, so they preview only while Preview is
// checked.
void DialogEffectGlow::on_spinboxStrength_valueChanged(int /*val*/)
{
  ValueChanged();
}

void DialogEffectGlow::RunFilter(Image* pImage)
{
  ImageEffects const& fx = ImageEffects::GetInstance();
  ImageEffects::Glow(pImage, fx.StrengthFromInterface(mpUi->spinboxStrength->value()),
                     fx.RadiusFromInterface(mpUi->spinboxRadius->value()));
}

void DialogEffectGlow::ReleaseFilter()
{
  ImageEffects::GetInstance();
  ImageEffects::Glow(nullptr, 0.0f, 0);
}

bool& DialogEffectGlow::AppliedFlag()
{
  return gGlowApplied;
}

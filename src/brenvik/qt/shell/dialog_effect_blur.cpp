/*
 * The Blur dialog supplies its filter to the shared preview steps: one radius on a slider and spin
 * box in interface units, converted to a pixel radius each time the filter runs.
 */
#include "dialog_effect_blur.h"

#include "ui_dialog_effect_blur.h"

#include "image_effects.h"
#include "slider_spinbox.h"

namespace {

// Shared by every Blur dialog and kept apart from the Glow dialog's flag, so a pending apply of
// one dialog class never cancels the other's.
bool gBlurApplied = false;

}  // namespace

DialogEffectBlur::DialogEffectBlur(QWidget* parent) : DialogEffect(parent), mpUi(new Ui_DialogEffectBlur)
{
  mpUi->setupUi(this);
  SetPreviewBox(mpUi->checkboxPreview);
  mpUi->checkboxPreview->setChecked(true);
  ConnectSliderSpinbox(mpUi->sliderRadius, mpUi->spinboxRadius, 0, 100,
                       ImageEffects::GetInstance().InterfaceFromRadius(6));
}

DialogEffectBlur::~DialogEffectBlur()
{
  delete mpUi;
}

void DialogEffectBlur::RunFilter(Image* pImage)
{
  const int radius = ImageEffects::GetInstance().RadiusFromInterface(mpUi->spinboxRadius->value());
  ImageEffects::FastBlur(pImage, radius);
  ImageEffects::FastBlur(pImage, radius);
}

void DialogEffectBlur::ReleaseFilter()
{
  ImageEffects::FastBlur(nullptr, 0);
}

bool& DialogEffectBlur::AppliedFlag()
{
  return gBlurApplied;
}

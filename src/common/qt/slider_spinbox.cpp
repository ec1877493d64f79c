/*
 * Sets ranges and values on a slider and a spin box and keeps the two in step through signals.
 */
#include "slider_spinbox.h"

#include <QAbstractSlider>
#include <QSpinBox>

void SetupSlider(QAbstractSlider* slider, int min, int max, int value)
{
  // Range before value, so the value is clamped to the new range rather than the old one.
  slider->setMinimum(min);
  slider->setMaximum(max);
  slider->setValue(value);
}

void SetupSpinbox(QSpinBox* spinbox, int min, int max, int value)
{
  spinbox->setMinimum(min);
  spinbox->setMaximum(max);
  spinbox->setValue(value);
}

void ConnectSliderSpinbox(QAbstractSlider* slider, QSpinBox* spinbox, int min, int max, int value)
{
  if (slider)
    SetupSlider(slider, min, max, value);
  if (!spinbox)
    return;
  SetupSpinbox(spinbox, min, max, value);
  if (!slider)
    return;
  QObject::disconnect(slider, nullptr, spinbox, nullptr);
  QObject::disconnect(spinbox, nullptr, slider, nullptr);
  // The two-way link does not loop: setValue emits valueChanged only when the value differs, so
  // the echo from the other widget stops there.
  QObject::connect(slider, &QAbstractSlider::valueChanged, spinbox, &QSpinBox::setValue);
  QObject::connect(spinbox, QOverload<int>::of(&QSpinBox::valueChanged), slider, &QAbstractSlider::setValue);
}

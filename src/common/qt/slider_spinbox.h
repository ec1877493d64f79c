#pragma once

class QAbstractSlider;
class QSpinBox;

// setMinimum, setMaximum, then setValue.
void SetupSlider(QAbstractSlider* slider, int min, int max, int value);
void SetupSpinbox(QSpinBox* spinbox, int min, int max, int value);

// Gives the slider and then the spin box (either may be null) the range and
// the value; when both are given, links them both ways (each one's
// valueChanged(int) to the other's setValue(int)) after removing every earlier
// connection between the two, so calling it again never doubles the links.
void ConnectSliderSpinbox(QAbstractSlider* slider, QSpinBox* spinbox, int min, int max, int value);

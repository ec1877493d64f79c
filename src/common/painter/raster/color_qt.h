#pragma once

#include <QColor>

#include "color_a.h"

// Colours between the painting core and the toolkit.
QColor ColorFromRgba(const ColorAuc& c);
// Un-premultiplies with f = 255 / alpha (single precision), truncating; a
// fully transparent colour gives transparent black.
QColor ColorFromPremultipliedRgba(const ColorAucPremul& c);
ColorAuc ColorToRgba(const QColor& c);
// Same colour in the model either was specified in (HSL, then HSV, then RGB);
// alpha is never compared.
bool SameColor(const QColor& a, const QColor& b);

/*
 * Converts colours between the painting core's byte records and QColor, undoing premultiplication
 * where needed, and compares QColors in the model they were given in.
 */
#include "color_qt.h"

#include <algorithm>

QColor ColorFromRgba(const ColorAuc& c) { return QColor(c.R, c.G, c.B, c.A); }

QColor ColorFromPremultipliedRgba(const ColorAucPremul& c)
{
  if (c.A == 0)
    return QColor(0, 0, 0, 0);
  // For A = 128, f is 1.9921875: a channel of 64 gives 127.5, truncated to 127, and a channel of
  // 128 gives exactly 255.
  const float f = 255.0f / static_cast<float>(c.A);
  // A channel above alpha is not a valid premultiplied colour; keep it in range
  // rather than hand the toolkit an invalid component.
  const auto channel = [f](unsigned char v) { return std::min(static_cast<int>(static_cast<float>(v) * f), 255); };
  return QColor(channel(c.R), channel(c.G), channel(c.B), c.A);
}

ColorAuc ColorToRgba(const QColor& c)
{
  return ColorAuc(static_cast<unsigned char>(c.red()), static_cast<unsigned char>(c.green()),
                  static_cast<unsigned char>(c.blue()), static_cast<unsigned char>(c.alpha()));
}

bool SameColor(const QColor& a, const QColor& b)
{
  // HSL wins over HSV when the two colours use different models; RGB is compared only when neither
  // colour is HSL or HSV.
  if (a.spec() == QColor::Hsl || b.spec() == QColor::Hsl)
    return a.hslHue() == b.hslHue() && a.hslSaturation() == b.hslSaturation() && a.lightness() == b.lightness();
  if (a.spec() == QColor::Hsv || b.spec() == QColor::Hsv)
    return a.hsvHue() == b.hsvHue() && a.hsvSaturation() == b.hsvSaturation() && a.value() == b.value();
  return a.red() == b.red() && a.green() == b.green() && a.blue() == b.blue();
}

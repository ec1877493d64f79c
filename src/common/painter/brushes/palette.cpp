/*
 * Holds the drawing colours: a basic colour and a table of gradient colours. The gradient settings
 * are parameters, and Update copies them into their target variables before queued events run.
 * ApplyNonlinearity fades a colour table toward a target and resamples it along a cubic curve, and
 * PaintCurve draws that curve. The timed walk picks a table index from speed, time and scale, and
 * TakeTimedGradientColor advances the time after each pick.
 */
#include "palette.h"

#include <algorithm>
#include <cmath>

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include "color_qt.h"

namespace {

// NaN comes out as 0, because both comparisons fail and std::max returns its first argument.
float Clamp01(float v)
{
  return std::min(1.0f, std::max(0.0f, v));
}

}  // namespace

// The table starts as opaque white; the basic colour starts with every channel at 0, alpha
// included.
Palette::Palette()
  : mGradientColors(GRADIENT_COLORS_COUNT, ColorAuc(255, 255, 255, 255)), mBasicColor(0, 0, 0, 0), mEvents("")
{
  using Ids = PaletteParameterIds;
  mParameters.Add(new ParameterBool(&mUseGradient, Ids::USE_GRADIENT, "PaletteParameterIds::USE_GRADIENT", false));
  mParameters.Add(new ParameterBool(&mUseGradientTiming, Ids::USE_GRADIENT_TIMING,
                                    "PaletteParameterIds::USE_GRADIENT_TIMING", true));
  mParameters.Add(new ParameterFloat(&mGradientSpeed, Ids::GRADIENT_SPEED, "PaletteParameterIds::GRADIENT_SPEED",
                                     2.0f, 50.0f, 2.0f, 50.0f, 1.0f, 17.0f));
  mParameters.Add(new ParameterFloat(&mExpCoeff1, Ids::GRADIENT_EXP_COEFF1,
                                     "PaletteParameterIds::GRADIENT_EXP_COEFF1", -8.0f, 8.0f, -8.0f, 8.0f, 1.0f, 0.75f));
  mParameters.Add(new ParameterFloat(&mExpCoeff2, Ids::GRADIENT_EXP_COEFF2,
                                     "PaletteParameterIds::GRADIENT_EXP_COEFF2", -7.0f, 9.0f, -7.0f, 9.0f, 1.0f, 4.1f));
  // A reversed range: minimum 1, maximum 0.
  mParameters.Add(new ParameterFloat(&mNormMax, Ids::GRADIENT_NORM_MAX, "PaletteParameterIds::GRADIENT_NORM_MAX",
                                     1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.34f));
  mParameters.Add(new ParameterEnumTarget<PaletteGradientTargetColor::Enum>(
    &mTargetColor, Ids::GRADIENT_TARGET_COLOR, "PaletteParameterIds::GRADIENT_TARGET_COLOR",
    PaletteGradientTargetColor::NONE));
}

Palette::~Palette() = default;

void Palette::Update()
{
  for (auto& entry : mParameters)
    entry.second->UpdateTargetVar();
  // Events run after every parameter has pushed its value, so they see the updated settings.
  mEvents.Process();
}

void Palette::CopySettingsFrom(Palette const& other)
{
  mGradientColors = other.mGradientColors;
  mBasicColor = other.mBasicColor;
  mGradientColorsCount = other.mGradientColorsCount;
  mGradientTimeScale = other.mGradientTimeScale;
  for (auto& entry : mParameters) {
    auto const it = other.mParameters.mMap.find(entry.first);
    // Parameters are matched by id and copied only when the other palette has one of the same
    // type. Every parameter, copied or not, then refreshes its target variable.
    if (it != other.mParameters.mMap.end() && it->second && it->second->mType == entry.second->mType)
      entry.second->CopyValueFrom(it->second);
    entry.second->UpdateTargetVar();
  }
}

void Palette::AddEvent(boost::function<void()> f, bool immediate)
{
  mEvents.Add(f, immediate);
}

std::vector<ColorAuc> Palette::GetGradientOrBasicColorAsVector() const
{
  // Returns a copy either way: the whole table, or one entry holding the basic colour.
  if (mUseGradient)
    return mGradientColors;
  return std::vector<ColorAuc>(1, mBasicColor);
}

QColor Palette::FadeToTarget(QColor& color, int target, float t)
{
  // A target of 0 or a negative t returns the colour untouched, alpha included.
  if (target == 0 || t < 0.0f)
    return color;
  const float s = Clamp01(t);
  const float lightness = static_cast<float>(color.lightnessF());
  // DARK caps lightness at 1 - s, while any other target raises it to at least s. With lightness
  // 0.9 and s 0.25, DARK gives 0.75 and the other target 0.9. The result is opaque.
  float l = target == PaletteGradientTargetColor::DARK ? std::min(1.0f - s, lightness) : std::max(s, lightness);
  l = Clamp01(l);
  color = QColor::fromHslF(color.hslHueF(), color.hslSaturationF(), l, 1.0);
  return color;
}

float Palette::EvaluateCurve(float x) const
{
  const float c1 = mExpCoeff1;
  const float c2 = mExpCoeff2;
  // The cubic has f(0) = 0 and f(1) = u + v + w = 2 for any coefficients, so halving it maps the
  // end points 0 and 1 to 0 and 1. With the defaults 0.75 and 4.1, f(0.5) is about 0.519.
  const float u = 1.0f - c1;
  const float v = 2.0f * c1 + 4.0f - c2;
  const float w = c2 - c1 - 3.0f;
  return u * x + v * (x * x) + w * (x * x * x);
}

void Palette::ApplyNonlinearity(std::vector<ColorAuc>& colors) const
{
  // Only the first count entries are touched; a shorter vector stays short.
  const int count = std::min(static_cast<int>(colors.size()), GRADIENT_COLORS_COUNT);
  const float last = static_cast<float>(GRADIENT_COLORS_COUNT - 1);

  if (mTargetColor != PaletteGradientTargetColor::NONE) {
    for (int i = 0; i < count; ++i) {
      QColor c = ColorFromRgba(colors[static_cast<std::size_t>(i)]);
      // Entry i fades with t = i / last, so the fade is strongest at the end of the table.
      FadeToTarget(c, mTargetColor, static_cast<float>(i) / last);
      colors[static_cast<std::size_t>(i)] = ColorToRgba(c);
    }
  }

  // Every tenth entry becomes a stop at f(h / 3199) / 2; the toolkit keeps the
  // colour added last when two stops share a position.
  QLinearGradient gradient(0.0, 0.0, static_cast<qreal>(GRADIENT_COLORS_COUNT), 0.0);
  for (int h = 0; h < count; h += 10) {
    float pos = EvaluateCurve(static_cast<float>(h) / last) * 0.5f;
    // The negated test also sends NaN to 0; positions above 1 are clamped.
    if (!(pos > 0.0f))
      pos = 0.0f;
    else if (pos > 1.0f)
      pos = 1.0f;
    gradient.setColorAt(static_cast<qreal>(pos), ColorFromRgba(colors[static_cast<std::size_t>(h)]));
  }

  // Painting the gradient into a one-row image samples it once per entry. Source mode writes the
  // gradient's alpha rather than blending it onto the transparent fill.
  QImage image(GRADIENT_COLORS_COUNT, 1, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(0, 0, GRADIENT_COLORS_COUNT, 1, QBrush(gradient));
  }
  // The sampled pixels are read back into the first count entries.
  for (int j = 0; j < count; ++j) {
    const QRgb px = image.pixel(j, 0);
    colors[static_cast<std::size_t>(j)] =
      ColorAuc(static_cast<unsigned char>(qRed(px)), static_cast<unsigned char>(qGreen(px)),
               static_cast<unsigned char>(qBlue(px)), static_cast<unsigned char>(qAlpha(px)));
  }
}

void Palette::MakeBasicColorRamp()
{
  const QColor basic(mBasicColor.R, mBasicColor.G, mBasicColor.B, 255);
  // A grey has no hue (the toolkit reports -1), which wraps to 0.
  float hue = static_cast<float>(basic.hslHueF());
  if (hue > 1.0f)
    hue -= 1.0f;
  else if (hue < 0.0f)
    hue += 1.0f;
  hue = Clamp01(hue);
  const float saturation = Clamp01(static_cast<float>(basic.hslSaturationF()));
  const float last = static_cast<float>(GRADIENT_COLORS_COUNT - 1);

  auto to8bit = [](qreal v) {
    // Channels are truncated, not rounded, so 0.999 gives 254.
    return static_cast<unsigned char>(std::min(255.0f, std::max(0.0f, static_cast<float>(v) * 255.0f)));
  };
  mGradientColors.resize(GRADIENT_COLORS_COUNT);
  for (int i = 0; i < GRADIENT_COLORS_COUNT; ++i) {
    // Lightness runs in equal steps from 0.1 at entry 0 to 1.0 at the last entry.
    const float l = std::min(1.0f, std::max(0.1f, static_cast<float>(i) / last * 0.9f + 0.1f));
    const QColor c = QColor::fromHslF(hue, saturation, l, 1.0);
    mGradientColors[static_cast<std::size_t>(i)] = ColorAuc(to8bit(c.redF()), to8bit(c.greenF()), to8bit(c.blueF()), 255);
  }
}

void Palette::PaintCurve(QPainter* pPainter) const
{
  pPainter->setPen(QPen(QColor(Qt::white), 1));
  // The curve is drawn in a 100 by 100 box from (20, 20) to (120, 120), with y pointing up. The
  // halved curve runs from the bottom left corner to the top right.
  QPainterPath path(QPointF(20.0, 120.0));
  for (int i = 0; i < 100; ++i) {
    const float t = static_cast<float>(i) / 99.0f;
    path.lineTo(20.0 + 100.0 * static_cast<double>(t),
                120.0 - static_cast<double>(EvaluateCurve(t) * 0.5f * 100.0f));
  }
  pPainter->drawPath(path);
}

int Palette::GetTimedGradientIndex() const
{
  // The walk position is speed times elapsed time times scale.
  const float p = mGradientSpeed * mGradientTime * mGradientTimeScale;
  // Keeping this at least 1 leaves the remainder defined when the count is 0 or negative.
  const int count = std::max(1, mGradientColorsCount);
  // Beyond int the truncation is undefined; the remainder of the float is the
  // same walk position.
  if (!(std::fabs(p) < 2147483648.0f))
    return std::isfinite(p) ? static_cast<int>(std::fmod(std::trunc(p), static_cast<float>(count))) : 0;
  // Truncation is toward zero and % keeps the sign, so p = -2.7 gives index -2, which
  // TakeTimedGradientColor replaces with 0.
  return static_cast<int>(p) % count;
}

ColorAuc Palette::TakeTimedGradientColor(int iterations)
{
  int index = GetTimedGradientIndex();
  // This also catches a count larger than the table.
  if (index < 0 || index >= static_cast<int>(mGradientColors.size()))
    index = 0;
  const ColorAuc color = mGradientColors[static_cast<std::size_t>(index)];
  // Time advances only after the colour is read, so the first call uses the current time.
  mGradientTime = mGradientTime + static_cast<float>(iterations);
  return color;
}

#include "brush_simple.h"

#include <cmath>
#include <type_traits>

#include "blend_composite.h"
#include "blend_modes.h"
#include "palette.h"

BrushSimple::BrushSimple(Mouse const* pMouse, Viewport* pViewport, Palette* pPalette)
  : BrushDab(pMouse, pViewport, DabMaskKind::COVERAGE, "BrushSimpleParameterIds::"), mpPalette(pPalette)
{
  BRENVIK_ASSERT(pPalette);
  mParameters.Add(new ParameterEnumTarget<ColorMixMode::Enum>(
    &mBlendingMode, BrushSimpleParameterIds::BLENDING_MODE, "BrushSimpleParameterIds::BLENDING_MODE",
    ColorMixMode::NORMAL));
}

void BrushSimple::ResetPath(Coord2d<float> const& pos)
{
  mDistanceSinceDab = 0.0f;
  mPathPos = pos;
  mPrevPathPos = pos;
}

bool BrushSimple::AdvancePath(Coord2d<float> const& p, float spacing, bool force)
{
  mPathPos = p;
  const float dx = p.x - mPrevPathPos.x;
  const float dy = p.y - mPrevPathPos.y;
  mDistanceSinceDab += std::sqrt(dx * dx + dy * dy);
  mPrevPathPos = p;
  if (!(force || mDistanceSinceDab >= spacing))
    return false;
  mDistanceSinceDab = 0.0f;
  return true;
}

void BrushSimple::SanitizeParameterValues()
{
  // The combo box, presets and documents write the mode as a plain int; one
  // that names no mode paints as NORMAL, and the widgets are told.
  ParameterEnum* mode = mParameters.GetEnum(BrushSimpleParameterIds::BLENDING_MODE);
  if (mode->mValue < 0 || mode->mValue > ColorMixMode::LUMINOSITY) {
    mode->mValue = ColorMixMode::NORMAL;
    mode->ProcessOnChange();
  }
}

template <typename Mode>
void BrushSimple::Render_Impl<Mode>::f(BrushSimple* pBrush)
{
  // Read once per dab: a colour change shows from the next dab on.
  const ColorAucPremul colour = pBrush->mpPalette->mBasicColor;
  pBrush->ForEachFootprintPixel([colour](ColorAucPremul& pixel, float m) {
    if (!(m > 0.0f))
      return;
    // The noise is drawn even for a transparent colour, so the sequence does
    // not depend on the colour.
    const float e = m + dab_detail::DitherNoise();
    if (colour.A == 0)
      return;
    blend_composite::BlendOnePixel<Mode::value>(pixel, colour, e > 0.0f ? e : 0.0f);
  });
}

void BrushSimple::StampDab()
{
  ColorMixMode::EnumToFunctionTemplateArg<BrushSimple::Render_Impl, BrushSimple* const>(mBlendingMode, this);
}

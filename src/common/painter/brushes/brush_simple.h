#pragma once

#include "brush_dab.h"
#include "color_mix_mode.h"

class Palette;

// Parameter ids of the simple brush; the names are "BrushSimpleParameterIds::SIZE"
// and so on, also the keys of the tablet pressure settings.
struct BrushSimpleParameterIds
{
  enum Enum : int
  {
    SIZE = 0,
    OPACITY = 1,
    HARDNESS = 2,
    STEP = 3,
    BLENDING_MODE = 4
  };
};

// The plain round brush ("Pen"): stamps dabs of the palette's basic colour
// along the pointer path, blending each dab pixel in one of the 23 blend
// modes with the dithered mask value as the colour's opacity. Dabs are spaced
// by the length of the sampled path since the last dab.
class BrushSimple : public BrushDab<BrushSimpleParameterIds::Enum>
{
public:
  BrushSimple(Mouse const* pMouse, Viewport* pViewport, Palette* pPalette);

  // Stamps one dab at the path position in the blend mode Mode (a
  // std::integral_constant of ColorMixMode::Enum); reached through
  // ColorMixMode::EnumToFunctionTemplateArg.
  template <typename Mode>
  struct Render_Impl
  {
    static void f(BrushSimple* pBrush);
  };

  ColorMixMode::Enum GetBlendingMode() const { return mBlendingMode; }

protected:
  void ResetPath(Coord2d<float> const& pos) override;
  bool AdvancePath(Coord2d<float> const& p, float spacing, bool force) override;
  void StampDab() override;
  void SanitizeParameterValues() override;

private:
  Palette* mpPalette;
  float mDistanceSinceDab = 0.0f;
  Coord2d<float> mPrevPathPos;
  ColorMixMode::Enum mBlendingMode = ColorMixMode::NORMAL;
};

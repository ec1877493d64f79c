#pragma once

#include "brush_dab.h"

// Parameter ids of the eraser; the names are "BrushEraserParameterIds::SIZE"
// and so on, also the keys of the tablet pressure settings.
struct BrushEraserParameterIds
{
  enum Enum : int
  {
    SIZE = 0,
    OPACITY = 1,
    HARDNESS = 2,
    STEP = 3
  };
};

// Removes paint from the current layer: each dab multiplies the alpha and the
// premultiplied channels under it by the dab's transmittance, so pixels fade
// toward transparency while keeping their colour. Dabs are spaced by straight
// distance from the last dab.
class BrushEraser : public BrushDab<BrushEraserParameterIds::Enum>
{
public:
  BrushEraser(Mouse const* pMouse, Viewport* pViewport);

protected:
  void ResetPath(Coord2d<float> const& pos) override;
  bool AdvancePath(Coord2d<float> const& p, float spacing, bool force) override;
  void StampDab() override;

private:
  Coord2d<float> mLastDabPos;
};

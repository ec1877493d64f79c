/*
 * Erases by scaling each footprint pixel's alpha and premultiplied colour by the dab's mask value,
 * dithered with noise and clamped to 0..1. Path tracking places a dab only once the pointer has
 * moved at least the spacing away from the last dab.
 */
#include "brush_eraser.h"

#include <cmath>

BrushEraser::BrushEraser(Mouse const* pMouse, Viewport* pViewport)
  : BrushDab(pMouse, pViewport, DabMaskKind::TRANSMITTANCE, "BrushEraserParameterIds::")
{
}

void BrushEraser::ResetPath(Coord2d<float> const& pos)
{
  mPathPos = pos;
  mLastDabPos = pos;
}

bool BrushEraser::AdvancePath(Coord2d<float> const& p, float spacing, bool force)
{
  mPathPos = p;
  const float dx = p.x - mLastDabPos.x;
  const float dy = p.y - mLastDabPos.y;
  const float dist = std::sqrt(dx * dx + dy * dy);
  // The negated test also rejects a NaN distance unless force is set, while mPathPos still follows
  // every point.
  if (!(force || dist >= spacing))
    return false;
  mLastDabPos = p;
  return true;
}

void BrushEraser::StampDab()
{
  ForEachFootprintPixel([](ColorAucPremul& pixel, float m) {
    // Cells of 1 remove nothing and draw no noise.
    if (!(m < 1.0f))
      return;
    float x = m + dab_detail::DitherNoise();
    x = x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f;

    // Products are truncated, so a channel never rises and alpha never grows.
    int a = static_cast<int>(static_cast<float>(pixel.A) * x);
    a = a < 0 ? 0 : (a > 255 ? 255 : a);
    auto scaled = [x, a](unsigned char c) {
      const int v = static_cast<int>(static_cast<float>(c) * x);
      // Each colour channel is capped at the new alpha so the pixel stays a valid premultiplied
      // value.
      return static_cast<unsigned char>(v < 0 ? 0 : (v > a ? a : v));
    };
    pixel.A = static_cast<unsigned char>(a);
    pixel.R = scaled(pixel.R);
    pixel.G = scaled(pixel.G);
    pixel.B = scaled(pixel.B);
  });
}

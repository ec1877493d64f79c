#pragma once

#include <cstdint>
#include <vector>

#include "bounding_box.h"
#include "color_a.h"
#include "coord2d.h"
#include "image.h"

class BrushFlame;
class ImageOneFrame;

// A plain painting pass of the flame brush, to compare the brush's own pass
// with: one thread, one hit at a time, every step in the order the pass is
// described, nothing merged, nothing skipped. Slow on purpose.
//
// It shares no code with the brush except the quad rasteriser's drawing of a
// quad's coverage (the area, the placement, the weights and the tiling of
// the hits are its own).
namespace flame_reference {

// Everything one pass reads, taken just before it runs.
struct PassInput
{
  // The brush's view and working variables.
  float scale = 1.0f;
  float scaleInv = 1.0f;
  Coord2d<float> offset;
  bool doFill = true;
  bool doFillPolygons = false;
  int fillPolygonsDetail = 1;
  int detail = 1;
  int step = 1;
  bool useAntiAliasing = true;
  bool highQuality = true;
  int previewMegaIterations = 40;
  int previewSubsteps = 2;
  float opacity = 0.3f;
  int blendingMode = 0;
  int followMode = 0;
  int partNum = 100;
  // The fade and the stroke.
  float fadeRate = 0.0f;
  float fadeValue = 0.0f;
  int fadeIndex = 0;
  bool finishing = false;
  bool drawing = true;
  // Frames 0 to 3 of the chain, all 301 points, view pixels.
  float x[4][301] = {};
  float y[4][301] = {};
  // The palette.
  bool useGradient = false;
  bool useGradientTiming = true;
  float gradientSpeed = 17.0f;
  float gradientTime = 0.0f;
  std::vector<ColorAuc> gradientColors;
  int gradientColorsCount = 3200;
  ColorAuc basicColor;
  // The hit buffer's size and tiling.
  int width = 0;
  int height = 0;
  bool tiling = false;
  BoundingBox<int> tilingBox;
};

// What the pass leaves behind besides the layer's pixels.
struct PassResult
{
  BoundingBox<int> paintedBox;
  int megaIterationsTimesTen = 0;  // M x 10, to tell the counts in messages
  int stepIterations = 0;
  int runs = 0;
  float fadeValue = 0.0f;
  int fadeIndex = 0;
  int fadeRampLength = 0;
  bool drawing = true;
  float gradientTime = 0.0f;
  float gradientTimeScale = 0.0f;
  // Intensity and fade value of every run, in order.
  std::vector<int> intensities;
  std::vector<float> fadeValues;
};

// Takes the input of the pass the brush is about to run on its hit buffer.
PassInput CaptureInput(BrushFlame& brush, ImageOneFrame const& frame);

// Paints one pass onto the layer as the brush does with a mix function that
// draws its hit buffer onto that layer. The layer has the hit buffer's size.
// Throws std::logic_error when the pass would leave what the description
// covers (a tap written unchecked outside the buffer, a position beyond int).
PassResult PaintPass(PassInput const& input, Image& layer);

// The saturation curve (100000 entries) and the 64 x 64 splat kernel.
std::vector<float> const& SaturationCurve();
std::vector<int32_t> const& SplatKernel();

// One touched pixel mixed onto its premultiplied pixel: h summed hits, col the
// straight colour (each channel as a float), the run's intensity, the fill
// and smooth flags that choose the divisor, and the mix mode (0 Normal,
// 1 Lighten, 2 Darken).
void MixPixel(uint32_t h, float const col[3], int intensity, bool fill, bool smooth, int mix,
              ColorAucPremul& px);

} // namespace flame_reference

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "brush.h"
#include "coord2d.h"
#include "mouse.h"
#include "mouse_pos_buffer.h"
#include "parameters.h"
#include "pseudo_random.h"

class Image;
class Viewport;

// What a dab mask cell holds: how much colour a dab lays down (the simple
// brush) or the factor it leaves on a pixel (the eraser).
struct DabMaskKind
{
  enum Enum
  {
    COVERAGE = 0,
    TRANSMITTANCE = 1
  };
};

// The precomputed round footprint of a dab: 501 x 501 floats for offsets
// -250..250 from the centre; the cell of (dx, dy) is (dx + 250) * 501 + (dy + 250).
// Building is skipped when size, hardness and opacity are those of the last
// build, so a brush may ask for it every tick.
class DabMask
{
public:
  static constexpr int RADIUS = 250;
  static constexpr int SIDE = 2 * RADIUS + 1;

  explicit DabMask(DabMaskKind::Enum kind);

  // size must lie in [MIN_SIZE, MAX_SIZE] (see ClampDabSize); cells farther
  // than trunc(size + 1) from the centre keep their old values.
  void Build(float size, float hardness, float opacity);

  float At(int dx, int dy) const { return mCells[static_cast<std::size_t>((dx + RADIUS) * SIDE + (dy + RADIUS))]; }

private:
  float& Cell(int dx, int dy) { return mCells[static_cast<std::size_t>((dx + RADIUS) * SIDE + (dy + RADIUS))]; }

  DabMaskKind::Enum mKind;
  std::vector<float> mCells;
  bool mBuilt = false;
  float mBuiltSize = 0.0f;
  float mBuiltHardness = 0.0f;
  float mBuiltOpacity = 0.0f;
};

namespace dab_detail {

// Dab radii the mask can hold: trunc(size + 1) must stay within the mask's
// 250-pixel reach, whatever a preset or a direct write put into SIZE.
constexpr float MIN_SIZE = 1.0f;
constexpr float MAX_SIZE = 249.0f;

// SIZE as the dab code may use it: within [MIN_SIZE, MAX_SIZE], not-a-number
// giving MIN_SIZE.
float ClampDabSize(float size);

// Noise added to a mask value before it is used, about half a byte level:
// r * 2^-31 * 0.004 - 0.002 with r the next value of the program's generator.
inline float DitherNoise()
{
  constexpr float kTwoPowMinus31 = 1.0f / 2147483648.0f;
  return static_cast<float>(PseudoRandom::Next()) * kTwoPowMinus31 * 0.004f - 0.002f;
}

// Whether a dab of radius size (within [MIN_SIZE, MAX_SIZE]) at (cx, cy) can
// reach a pixel of a width x height image. Centres that fail (not-a-number
// included) are skipped whole: they could paint nothing, and their pixel
// positions might not fit an int.
bool DabReachesImage(float cx, float cy, float size, int width, int height);

// The cursor ring of a dab brush of radius size (canvas pixels) around the
// pointer, in view coordinates; its points are white over dark view pixels
// and black over light ones. An unusable pointer position gives no points.
void GenerateDabCursor(RenderPoints& points, Mouse const& mouse, float size, float scale,
                       Image const* pViewImage);

// The new SIZE value of a size step, computed in double, clamped to the
// parameter's output range.
float SteppedDabSize(ParameterFloat const& size, bool increase);

} // namespace dab_detail

// The shared body of the dab brushes (the simple brush and the eraser): a round
// mask stamped along a Catmull-Rom spline through the last four pointer
// positions, sampled 1000 times a tick, spaced by STEP percent of the diameter.
// What a dab does to a pixel, and how spacing is measured, is the derived
// brush's. IdEnum is the brush's parameter id enum; ids 0 to 3 are SIZE,
// OPACITY, HARDNESS and STEP.
template <typename IdEnum>
class BrushDab : public Brush
{
public:
  ~BrushDab() override = default;

  void StartDrawing() override;
  void FinishDrawing() override;
  void Update() override;
  RenderPoints* GenerateCursor() override;
  void IncreaseBrushSize() override;
  void DecreaseBrushSize() override;

  // True before the first stroke and after FinishDrawing, false while a
  // stroke is open (FinishDrawingImmediately leaves it false).
  virtual bool Finished() { return mFinished; }

  // Rebuilds the mask from the working variables.
  void UpdateMask();
  // Moves changed parameter values into the working variables and rebuilds the
  // mask when size, opacity or hardness changed.
  void RefreshMask();
  // Refills the backup set with callback-free copies of the live parameters.
  void StoreParametersBackup();

  DabMask const& GetMask() const { return mMask; }
  float GetSize() const { return mSize; }
  float GetOpacity() const { return mOpacity; }
  Coord2d<float> GetPathPos() const { return mPathPos; }

  // The live parameters, bound by the tools panel and scaled by the tablet
  // controller, and the copies that pressure is applied from.
  Parameters<IdEnum> mParameters;
  Parameters<IdEnum> mParametersBackup;

protected:
  // idScope is the id enum's scope with "::", the prefix of the parameter names.
  BrushDab(Mouse const* pMouse, Viewport* pViewport, DabMaskKind::Enum maskKind, std::string const& idScope);

  // Sets the path state to a stroke's first canvas position.
  virtual void ResetPath(Coord2d<float> const& pos) = 0;
  // Takes one path sample into mPathPos and the spacing state; returns whether
  // a dab is due there (always when force is set), updating the spacing state
  // for the dab.
  virtual bool AdvancePath(Coord2d<float> const& p, float spacing, bool force) = 0;
  // Stamps one dab at mPathPos into mpImage.
  virtual void StampDab() = 0;
  // Brings parameter values read from outside that the derived brush cannot
  // use back into range, before they reach its working variables.
  virtual void SanitizeParameterValues() {}

  // Visits the pixels of a dab at mPathPos: rows outer, columns inner, pixels
  // outside the image skipped; f(pixel, maskValue).
  template <typename F>
  void ForEachFootprintPixel(F&& f);

  // Pointer position in canvas pixels, by the viewport's scale.
  Coord2d<float> PointerCanvasPos() const;

  bool mFirstUpdate = true;
  DabMask mMask;
  bool mFinished = true;
  Coord2d<float> mPathPos;
  float mSize = 25.0f;
  float mOpacity = 0.5f;
  float mHardness = 0.0f;
  float mStep = 20.0f;
  std::unique_ptr<MousePosBuffer> mpMousePosBuffer;

private:
  void WidenPaintedBox(float cx, float cy);
  ParameterFloat* SizeParameter() { return mParameters.GetFloat(IdEnum::SIZE); }
};

template <typename IdEnum>
template <typename F>
void BrushDab<IdEnum>::ForEachFootprintPixel(F&& f)
{
  const float s = mSize;
  const float cx = mPathPos.x;
  const float cy = mPathPos.y;
  // Every pixel position below then fits an int.
  if (!dab_detail::DabReachesImage(cx, cy, s, mWidth, mHeight))
    return;
  ColorAucPremul* pixels = mpImage->GetPixels();
  const int start = static_cast<int>(-s);
  for (int dy = start; static_cast<float>(dy) <= s; ++dy) {
    // Offsets landing between -1 and 0 truncate to row (column) 0.
    const int row = static_cast<int>(cy + static_cast<float>(dy));
    if (row < 0 || row >= mHeight)
      continue;
    ColorAucPremul* rowPixels = pixels + static_cast<std::ptrdiff_t>(row) * mWidth;
    for (int dx = start; static_cast<float>(dx) <= s; ++dx) {
      const int col = static_cast<int>(cx + static_cast<float>(dx));
      if (col < 0 || col >= mWidth)
        continue;
      // The mask is symmetric, so (dy, dx) names the same value and walks it
      // contiguously along a row.
      f(rowPixels[col], mMask.At(dy, dx));
    }
  }
}

// The members are defined in brush_dab.cpp for the two dab brushes' id enums.

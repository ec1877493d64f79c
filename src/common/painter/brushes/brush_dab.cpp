/*
 * Builds the round dab mask and drives the stroke shared by the dab brushes. StartDrawing resets
 * the path and fills a four-slot pointer buffer. Each Update then pushes the pointer's canvas
 * position and fits a Catmull-Rom spline through the four slots. It samples that spline 1000
 * times, letting the derived brush's AdvancePath decide where dabs fall and StampDab apply them.
 * The mask is rebuilt only when size, opacity or hardness change. The painted box gathered from
 * dab bounds is cut to the image and handed to the image's Update.
 */
#include "brush_dab.h"

#include <algorithm>
#include <cmath>

#include "brush_eraser.h"
#include "brush_simple.h"
#include "image.h"
#include "scoped_guard.h"
#include "viewport.h"
#include "math_constants.h"

namespace {

// The largest float below 2^31: positions beyond it do not fit an int.
constexpr float kIntLimit = 2147483520.0f;
// Pointer positions farther out than this give no cursor.
constexpr float kCursorPosLimit = 1073741824.0f;

} // namespace

// ---------------------------------------------------------------------------
// DabMask

DabMask::DabMask(DabMaskKind::Enum kind)
  : mKind(kind),
    mCells(static_cast<std::size_t>(SIDE) * SIDE, kind == DabMaskKind::TRANSMITTANCE ? 1.0f : 0.0f)
{
}

void DabMask::Build(float size, float hardness, float opacity)
{
  BRENVIK_ASSERT(size >= dab_detail::MIN_SIZE && size <= dab_detail::MAX_SIZE);
  // Bitwise equal inputs give the same cells (a not-a-number input never
  // compares equal and so always rebuilds).
  if (mBuilt && size == mBuiltSize && hardness == mBuiltHardness && opacity == mBuiltOpacity)
    return;

  const float s = size;
  // Opacity within 0..1, not-a-number giving 0; the eraser removes at most 30 %.
  float o = opacity > 0.0f ? (opacity < 1.0f ? opacity : 1.0f) : 0.0f;
  if (mKind == DabMaskKind::TRANSMITTANCE)
    o = 0.3f * o;
  // Below size 2 the hardness is size / 2, so even the centre stays soft.
  const float h = std::min(std::max(hardness, 1.0f), s * 0.5f);
  const float full = std::min(s, 1.0f);

  // n is the quadrant's reach and r2 the squared radius. Example: size 10.5 gives n = 11 and r2 =
  // trunc(110.25) = 110, so only cells with dx² + dy² ≤ 110 get a dab value.
  const int n = static_cast<int>(s + 1.0f);
  const int r2 = static_cast<int>(s * s);
  const float outside = mKind == DabMaskKind::TRANSMITTANCE ? 1.0f : 0.0f;

  // The mask is symmetric in both axes: one quadrant is computed.
  for (int dx = 0; dx <= n; ++dx) {
    for (int dy = 0; dy <= n; ++dy) {
      const int d2 = dx * dx + dy * dy;
      // Cells beyond the radius but within n take the untouched value: 1 for the eraser, 0 for
      // coverage.
      float cell = outside;
      if (d2 <= r2) {
        const float d = std::sqrt(static_cast<float>(d2));
        // w runs from 0 at the rim to h² at the centre. Where w < 1 the value follows a raised
        // cosine, so a larger hardness narrows the soft band. Example: s = 10, h = 2, d = 8 gives
        // w = 0.8 and v = 0.5 - 0.5·cos(0.8π) ≈ 0.905.
        const float w = (s - d) * h * h / s;
        float v = full;
        if (w < 1.0f)
          v = static_cast<float>(0.5 - 0.5 * std::cos(static_cast<double>(kPi * w)));
        // Eraser cells hold the factor left on a pixel, 1 - v·o; with o ≤ 0.3, at least 70 %
        // always survives. Coverage cells hold v·o.
        cell = mKind == DabMaskKind::TRANSMITTANCE ? 1.0f - v * o : v * o;
      }
      // The four mirrored writes fill every quadrant. On an axis, two of them hit the same cell
      // with the same value.
      Cell(dx, dy) = cell;
      Cell(-dx, dy) = cell;
      Cell(dx, -dy) = cell;
      Cell(-dx, -dy) = cell;
    }
  }

  // The raw inputs are stored rather than the clamped ones, so the early-return test compares like
  // with like.
  mBuilt = true;
  mBuiltSize = size;
  mBuiltHardness = hardness;
  mBuiltOpacity = opacity;
}

// ---------------------------------------------------------------------------
// Helpers

namespace dab_detail {

float ClampDabSize(float size)
{
  // The negated test sends not-a-number to MIN_SIZE as well as sizes below it.
  if (!(size >= MIN_SIZE))
    return MIN_SIZE;
  return size > MAX_SIZE ? MAX_SIZE : size;
}

bool DabReachesImage(float cx, float cy, float size, int width, int height)
{
  // A pixel is touched only when some centre + offset lands in (-1, width),
  // offsets running over -size..size; the margins here are a little wider.
  if (width <= 0 || height <= 0)
    return false;
  // Example: size 10 on a 100-wide image accepts centres with -12 < cx < 112. The kIntLimit test
  // keeps cx + reach below 2^31, so truncating positions to int stays defined.
  const float reach = size + 2.0f;
  const bool inX = cx > -reach && cx < static_cast<float>(width) + reach && cx + reach < kIntLimit;
  const bool inY = cy > -reach && cy < static_cast<float>(height) + reach && cy + reach < kIntLimit;
  return inX && inY;
}

void GenerateDabCursor(RenderPoints& points, Mouse const& mouse, float size, float scale,
                       Image const* pViewImage)
{
  points.mPoints.clear();
  points.mColors.clear();
  points.mCount = 0;

  // The negated test also rejects not-a-number positions, and the limit keeps the casts to int
  // below defined.
  if (!(std::fabs(mouse.pos.x) < kCursorPosLimit && std::fabs(mouse.pos.y) < kCursorPosLimit))
    return;
  const int x0 = static_cast<int>(mouse.pos.x);
  const int y0 = static_cast<int>(mouse.pos.y);
  const float r = size * scale;
  // One point per π/size radians. Size 25 gives a step of about 0.126, so the loop makes 51 points
  // from a = 0 up to 6.333.
  const float step = kPi / size;
  if (!(step > 0.0f))
    return;

  // Without a view image or its pixels the size is 0, so every point stays white.
  const int viewWidth = pViewImage && pViewImage->mpPixels ? pViewImage->GetWidth() : 0;
  const int viewHeight = pViewImage && pViewImage->mpPixels ? pViewImage->GetHeight() : 0;

  // 2 pi + 0.05, so that the last point closes the ring.
  for (float a = 0.0f; static_cast<double>(a) <= 6.333185482025146; a += step) {
    const float x = static_cast<float>(x0 + std::cos(static_cast<double>(a)) * r);
    const float y = static_cast<float>(y0 + std::sin(static_cast<double>(a)) * r);

    unsigned char c = 255;
    // The bounds are strict. A pixel whose channels sum above 500 counts as light and turns the
    // point black.
    if (x > 0.0f && x < static_cast<float>(viewWidth) && y > 0.0f && y < static_cast<float>(viewHeight)) {
      ColorAucPremul const& p = pViewImage->GetPixel(static_cast<int>(x), static_cast<int>(y));
      if (p.R + p.G + p.B > 500)
        c = 0;
    }

    points.mPoints.push_back(x);
    points.mPoints.push_back(y);
    points.mColors.insert(points.mColors.end(), {c, c, c, 255});
    ++points.mCount;
  }
}

float SteppedDabSize(ParameterFloat const& size, bool increase)
{
  const double v = static_cast<double>(size.mValue);
  // Up by 10 % plus 1, down by 10 % minus 1: 25 becomes 28.5 or about 21.73 before clamping.
  const float stepped = static_cast<float>(increase ? v * 1.1 + 1.0 : v / 1.1 - 1.0);
  return size.ClampToOutput(stepped);
}

} // namespace dab_detail

// ---------------------------------------------------------------------------
// BrushDab

template <typename IdEnum>
BrushDab<IdEnum>::BrushDab(Mouse const* pMouse, Viewport* pViewport, DabMaskKind::Enum maskKind,
                           std::string const& idScope)
  : Brush(pMouse, pViewport), mMask(maskKind)
{
  mParameters.Add(new ParameterFloat(&mSize, IdEnum::SIZE, idScope + "SIZE", 1.0f, 100.0f, 1.0f, 100.0f,
                                     1.0f, 25.0f));
  mParameters.Add(new ParameterFloat(&mOpacity, IdEnum::OPACITY, idScope + "OPACITY", 0.0f, 1.0f, 0.0f,
                                     1.0f, 1.0f, 0.5f));
  mParameters.Add(new ParameterFloat(&mHardness, IdEnum::HARDNESS, idScope + "HARDNESS", 0.0f, 5.0f,
                                     0.0f, 5.0f, 1.0f, 0.0f));
  mParameters.Add(new ParameterFloat(&mStep, IdEnum::STEP, idScope + "STEP", 1.0f, 100.0f, 1.0f, 100.0f,
                                     1.0f, 20.0f));
  UpdateMask();
  // Four slots, one for each control point of the spline in Update.
  mpMousePosBuffer = std::make_unique<MousePosBuffer>(4);
}

template <typename IdEnum>
void BrushDab<IdEnum>::StartDrawing()
{
  Brush::StartDrawing();
  mFirstUpdate = true;
  mFinished = false;
  UpdateMask();

  const Coord2d<float> offset = mpViewport->GetOffset();
  const float scaleInv = mpViewport->GetScaleInv();
  ResetPath(Coord2d<float>(mpMouse->pos.x * scaleInv - offset.x, mpMouse->pos.y * scaleInv - offset.y));

  const Coord2d<float> pos = PointerCanvasPos();
  // Every slot holds the press position, so the first ticks' splines start there rather than at
  // stale positions.
  for (int i = 0; i < mpMousePosBuffer->GetCapacity(); ++i)
    mpMousePosBuffer->Push(pos);

  // The backup is taken at each stroke's start, so pressure applies from the values held at the
  // press.
  StoreParametersBackup();
}

template <typename IdEnum>
void BrushDab<IdEnum>::FinishDrawing()
{
  // Clears mDrawing directly instead of calling Brush::FinishDrawing, and sets mFinished, which
  // FinishDrawingImmediately leaves false.
  mDrawing = false;
  mFinished = true;
}

template <typename IdEnum>
void BrushDab<IdEnum>::Update()
{
  Brush::Update();
  // Runs every tick, even without a stroke, so the mask and cursor follow panel changes between
  // strokes.
  RefreshMask();

  if (!IsDrawing())
    return;
  // After a stroke's first tick, ticks without pointer movement paint nothing and leave
  // mPaintedBox as it was.
  if (!mFirstUpdate && !mpMouse->moved)
    return;
  // The guard clears mFirstUpdate on every exit below, so only the stroke's first painting tick
  // forces a dab at u = 0.
  ScopedGuard clearFirstUpdate([this] { mFirstUpdate = false; });

  mpMousePosBuffer->Push(PointerCanvasPos());
  MousePosBuffer const& buffer = *mpMousePosBuffer;
  const Coord2d<float> p0 = buffer[0];
  const Coord2d<float> p1 = buffer[1];
  const Coord2d<float> p2 = buffer[2];
  const Coord2d<float> p3 = buffer[3];

  // Inverted, so that the first dab sets it.
  mPaintedBox = BoundingBox<int>(mWidth - 1, mHeight - 1, 0, 0);

  // Example: size 25 with step 20 gives 10 pixels between dabs, while step 100 gives the full
  // diameter of 50.
  const float spacing = mSize * mStep / 50.0f;
  const CatmullRomCoefficients splineX(p0.x, p1.x, p2.x, p3.x);
  const CatmullRomCoefficients splineY(p0.y, p1.y, p2.y, p3.y);

  // t = 1 is never sampled: it is the next tick's t = 0.
  for (int u = 0; u < 1000; ++u) {
    const float t = static_cast<float>(u) / 1000.0f;
    const Coord2d<float> p(splineX.Evaluate(t), splineY.Evaluate(t));
    if (!AdvancePath(p, spacing, u == 0 && mFirstUpdate))
      continue;
    // Checked before widening the box, so far-off dabs neither paint nor reach the int casts in
    // WidenPaintedBox.
    if (!dab_detail::DabReachesImage(p.x, p.y, mSize, mWidth, mHeight))
      continue;
    WidenPaintedBox(p.x, p.y);
    StampDab();
  }

  // Dab bounds may run past the image by size + 1 on each side; the box is cut to the image before
  // Update.
  mPaintedBox.minX = std::max(mPaintedBox.minX, 0);
  mPaintedBox.minY = std::max(mPaintedBox.minY, 0);
  mPaintedBox.maxX = std::min(mPaintedBox.maxX, mpImage->GetWidth() - 1);
  mPaintedBox.maxY = std::min(mPaintedBox.maxY, mpImage->GetHeight() - 1);
  mpImage->Update(mPaintedBox);
}

template <typename IdEnum>
RenderPoints* BrushDab<IdEnum>::GenerateCursor()
{
  // Uses the clamped size, so a raw SIZE outside the mask's range still draws a ring of the
  // painted radius.
  dab_detail::GenerateDabCursor(mCursorPoints, *mpMouse, dab_detail::ClampDabSize(mSize), mScale,
                                mpViewport->GetViewImage());
  return &mCursorPoints;
}

template <typename IdEnum>
void BrushDab<IdEnum>::IncreaseBrushSize()
{
  ParameterFloat* size = SizeParameter();
  // mSize takes the new value when RefreshMask next moves parameter values into the working
  // variables.
  size->mValue = dab_detail::SteppedDabSize(*size, true);
  size->ProcessOnChange();
}

template <typename IdEnum>
void BrushDab<IdEnum>::DecreaseBrushSize()
{
  ParameterFloat* size = SizeParameter();
  size->mValue = dab_detail::SteppedDabSize(*size, false);
  size->ProcessOnChange();
}

template <typename IdEnum>
void BrushDab<IdEnum>::UpdateMask()
{
  // SIZE may have reached mSize without the refresh's clamp.
  mSize = dab_detail::ClampDabSize(mSize);
  mMask.Build(mSize, mHardness, mOpacity);
}

template <typename IdEnum>
void BrushDab<IdEnum>::RefreshMask()
{
  SanitizeParameterValues();
  // STEP is not tested: it sets dab spacing only and does not change the mask.
  const bool changed = mParameters.GetFloat(IdEnum::SIZE)->Changed() ||
                       mParameters.GetFloat(IdEnum::OPACITY)->Changed() ||
                       mParameters.GetFloat(IdEnum::HARDNESS)->Changed();
  for (auto& entry : mParameters)
    entry.second->UpdateTargetVar();
  // A preset or a direct write may hold a size the mask cannot cover.
  mSize = dab_detail::ClampDabSize(mSize);
  if (changed)
    UpdateMask();
}

template <typename IdEnum>
void BrushDab<IdEnum>::StoreParametersBackup()
{
  for (auto const& entry : mParameters) {
    std::unique_ptr<Parameter> copy(entry.second->Clone());
    copy->ClearOnChangeCallbacks();
    mParametersBackup.Add(copy.release());
  }
}

template <typename IdEnum>
Coord2d<float> BrushDab<IdEnum>::PointerCanvasPos() const
{
  const Coord2d<float> offset = mpViewport->GetOffset();
  const float scale = mpViewport->GetScale();
  // The view-to-canvas rule from Brush, with x / scale in place of x * scaleInv.
  return Coord2d<float>(mpMouse->pos.x / scale - offset.x, mpMouse->pos.y / scale - offset.y);
}

template <typename IdEnum>
void BrushDab<IdEnum>::WidenPaintedBox(float cx, float cy)
{
  const float s = mSize;
  // One pixel beyond the radius on each side. Example: centre 50.5 with size 10 gives columns 39
  // to 61.
  const int x0 = static_cast<int>(cx - s - 1.0f);
  const int x1 = static_cast<int>(cx + s + 1.0f);
  const int y0 = static_cast<int>(cy - s - 1.0f);
  const int y1 = static_cast<int>(cy + s + 1.0f);
  mPaintedBox.minX = std::min({mPaintedBox.minX, x0, x1});
  mPaintedBox.maxX = std::max({mPaintedBox.maxX, x0, x1});
  mPaintedBox.minY = std::min({mPaintedBox.minY, y0, y1});
  mPaintedBox.maxY = std::max({mPaintedBox.maxY, y0, y1});
}

// Explicit instantiations for the two dab brushes' id enums, so the template members can stay in
// this file.
template class BrushDab<BrushEraserParameterIds::Enum>;
template class BrushDab<BrushSimpleParameterIds::Enum>;

/*
 * Builds the flame brush's parameters and keeps a saved brush set and a saved chain set for each
 * chain follow mode, swapping the live values with them whenever the follow-mode parameter
 * changes. Each tick, Update refreshes the working variables (unless locked), steps the spring
 * chain with the mouse, runs the painting pass while drawing and then shifts the chain frames.
 * StartDrawing resets the gradient time and backs up the live parameters, and FinishDrawing leaves
 * the brush drawing so the stroke can fade out. The rest derives the fade rate, builds the cursor
 * dots, steps the brush size, draws the debug overlay and counts the quads of a pass.
 */
#include "brush_flame.h"

#include <algorithm>
#include <cmath>

#include "debug_assert.h"
#include "float_to_int.h"
#include "layer.h"
#include "layer_manager.h"
#include "palette.h"
#include "scoped_guard.h"
#include "viewport.h"
#include "work_team.h"

namespace {

using Ids = BrushFlameParameterIds;
using ChainIds = StringsParameterIds;

// The saved sets are written with the parameters' own clamping, and keep
// their announced value in step (they have no listeners).
void SetSavedFloat(Parameter* p, float value)
{
  if (auto pf = dynamic_cast<ParameterFloat*>(p)) {
    pf->mValue = pf->ClampToOutput(value);
    pf->ProcessOnChange();
  }
}

void SetSavedInt(Parameter* p, int value)
{
  if (auto pi = dynamic_cast<ParameterInt*>(p)) {
    pi->mValue = pi->ClampToOutput(value);
    pi->ProcessOnChange();
  }
}

void SetSavedBool(Parameter* p, bool value)
{
  if (auto pb = dynamic_cast<ParameterBool*>(p)) {
    // Booleans need no clamping, only the announcement.
    pb->mValue = value;
    pb->ProcessOnChange();
  }
}

// Ids of a set in ascending order, so that copies run their listeners in a
// fixed order.
template <typename Set>
std::vector<int> SortedIds(Set const& set)
{
  std::vector<int> ids;
  ids.reserve(set.mMap.size());
  for (auto const& entry : set.mMap)
    ids.push_back(entry.first);
  std::sort(ids.begin(), ids.end());
  return ids;
}

// Clones of every parameter of source, without listeners.
template <typename Set>
void CloneInto(Set& target, Set const& source)
{
  // Cleared first, so ids that source lacks do not survive from an earlier clone.
  target.Clear();
  target.SetValuesFrom(source);
}

// Every parameter of target takes the value of source's parameter with the
// same id.
template <typename Set>
void CopyValues(Set& target, Set const& source)
{
  for (int id : SortedIds(target)) {
    Parameter* pTarget = target.mMap[id];
    auto const it = source.mMap.find(id);
    // Ids missing from source, null entries and parameters of a different type are skipped, and
    // the target keeps its value for them.
    if (pTarget && it != source.mMap.end() && it->second && pTarget->mType == it->second->mType)
      pTarget->CopyValueFrom(it->second);
  }
}

// The order in which the constructor builds the saved sets and the switch walks them.
constexpr StringsMouseFollowMode::Enum kFollowModes[3] = {
  StringsMouseFollowMode::FLAME, StringsMouseFollowMode::FOLLOW, StringsMouseFollowMode::RIBBON};

StringsMouseFollowMode::Enum FollowModeOrFlame(int value)
{
  // Only 0, 1 and 2 pass through as cast; any other value, such as 7 or -1, yields FLAME.
  return value >= 0 && value <= 2 ? static_cast<StringsMouseFollowMode::Enum>(value) : StringsMouseFollowMode::FLAME;
}

}  // namespace

BrushFlame::BrushFlame(Mouse const* pMouse, Viewport* pViewport, Palette* pPalette, LayerManager* pLayerManager)
  : Brush(pMouse, pViewport), mStrings(pMouse), mpPalette(pPalette), mpLayerManager(pLayerManager)
{
  BRENVIK_ASSERT(pPalette);
  mStrings.Reset();
  // Order matters: the live parameters must exist before each mode's sets are cloned from them,
  // and the defaults are then written into those clones, not into the live sets.
  CreateParameters();
  for (StringsMouseFollowMode::Enum mode : kFollowModes)
    CreateFollowModeParameters(mode);
  SetFollowModeDefaults();

  ParameterEnum* pFollow = mStrings.mParameters.GetEnum(ChainIds::MOUSE_FOLLOW_MODE);
  // Recorded as applied before the listener is added, so the call below only mends an out-of-range
  // value; a valid value equals mAppliedFollowMode and nothing is switched.
  mAppliedFollowMode = FollowModeOrFlame(pFollow->mValue);
  pFollow->mOnChangeCallbacksTyped.Add([this](ParameterEnum* p) { SwitchFollowMode(p); });
  SwitchFollowMode(pFollow);
}

BrushFlame::~BrushFlame() = default;

// Each parameter is bound to its working variable by address; RefreshParameters later pushes the
// parameter values into these variables through UpdateTargetVar.
void BrushFlame::CreateParameters()
{
  mParameters.Add(new ParameterBool(&mDoFill, Ids::DO_FILL, "BrushFlameParameterIds::DO_FILL", true));
  mParameters.Add(
    new ParameterFloat(&mFade, Ids::FADE, "BrushFlameParameterIds::FADE", 0.0f, 10.0f, 0.0f, 10.0f, 1.0f, 1.0f));
  mParameters.Add(
    new ParameterInt(&mDetail, Ids::DETAIL, "BrushFlameParameterIds::DETAIL", 1.0f, 4.0f, 1.0f, 4.0f, 1.0f, 1));
  mParameters.Add(new ParameterFloat(&mOpacity, Ids::OPACITY, "BrushFlameParameterIds::OPACITY", 0.0f, 1.0f, 0.0f,
                                     1.0f, 1.0f, 0.3f));
  mParameters.Add(new ParameterBool(&mUseSplines, Ids::USE_SPLINES, "BrushFlameParameterIds::USE_SPLINES", true));
  mParameters.Add(
    new ParameterInt(&mStep, Ids::STEP, "BrushFlameParameterIds::STEP", 1.0f, 20.0f, 1.0f, 20.0f, 1.0f, 1));
  mParameters.Add(new ParameterBool(&mUseAntiAliasing, Ids::USE_ANTI_ALIASING,
                                    "BrushFlameParameterIds::USE_ANTI_ALIASING", true));
  mParameters.Add(new ParameterEnumTarget<ImageOneFrameMixMode::Enum>(
    &mBlendingMode, Ids::BLENDING_MODE, "BrushFlameParameterIds::BLENDING_MODE", ImageOneFrameMixMode::NORMAL));
  mParameters.Add(new ParameterBool(&mDrawStrings, Ids::DRAW_STRINGS, "BrushFlameParameterIds::DRAW_STRINGS", false));
  mParameters.Add(
    new ParameterBool(&mDoFillPolygons, Ids::DO_FILL_POLYGONS, "BrushFlameParameterIds::DO_FILL_POLYGONS", false));
  mParameters.Add(new ParameterInt(&mFillPolygonsDetail, Ids::FILL_POLYGONS_DETAIL,
                                   "BrushFlameParameterIds::FILL_POLYGONS_DETAIL", 1.0f, 10.0f, 1.0f, 10.0f, 1.0f, 1));
}

// Writes only into the FOLLOW and RIBBON sets; FLAME keeps the live defaults it was cloned from.
void BrushFlame::SetFollowModeDefaults()
{
  StringsParameterSet& follow = *mFollowModeStringsParameters[StringsMouseFollowMode::FOLLOW];
  SetSavedInt(follow.Get(ChainIds::PART_NUM), 50);
  SetSavedFloat(follow.Get(ChainIds::NORM_LEN), 2.5f);
  SetSavedFloat(follow.Get(ChainIds::VEL_INF), 0.05f);
  SetSavedFloat(follow.Get(ChainIds::SLOW_1), 0.4f);
  SetSavedFloat(follow.Get(ChainIds::MASS_1), 75.0f);
  SetSavedFloat(follow.Get(ChainIds::MASS_2), 0.001f);
  SetSavedFloat(follow.Get(ChainIds::DIST_Z), 90.0f);
  SetSavedFloat(follow.Get(ChainIds::RANDD), 100.0f);
  SetSavedBool(mFollowModeParameters[StringsMouseFollowMode::FOLLOW]->Get(Ids::DO_FILL), false);

  StringsParameterSet& ribbon = *mFollowModeStringsParameters[StringsMouseFollowMode::RIBBON];
  SetSavedInt(ribbon.Get(ChainIds::PART_NUM), 20);
  SetSavedFloat(ribbon.Get(ChainIds::SLOW_1), 0.93f);
  SetSavedFloat(ribbon.Get(ChainIds::MASS_1), 0.0f);
  // Below the range: the parameter keeps its minimum, 0.001.
  SetSavedFloat(ribbon.Get(ChainIds::MASS_2), 0.0f);
  SetSavedFloat(ribbon.Get(ChainIds::DIST_Z), 300.0f);
  SetSavedFloat(ribbon.Get(ChainIds::RANDD), 0.0f);
  SetSavedInt(mFollowModeParameters[StringsMouseFollowMode::RIBBON]->Get(Ids::DETAIL), 2);
}

void BrushFlame::CreateFollowModeParameters(StringsMouseFollowMode::Enum mode)
{
  // Both sets start as clones of the live sets, so a mode's sets hold every id the live sets hold.
  // Only the follow-mode entry of the chain clone is set to the mode itself.
  auto brushSet = std::make_unique<ParameterSet>();
  CloneInto(*brushSet, mParameters);
  auto chainSet = std::make_unique<StringsParameterSet>();
  CloneInto(*chainSet, mStrings.mParameters);
  ParameterEnum* pMode = chainSet->GetEnum(ChainIds::MOUSE_FOLLOW_MODE);
  pMode->mValue = static_cast<int>(mode);
  pMode->ProcessOnChange();
  // Assigning replaces any earlier sets of this mode, and the old ones are destroyed.
  mFollowModeParameters[mode] = std::move(brushSet);
  mFollowModeStringsParameters[mode] = std::move(chainSet);
}

void BrushFlame::SwitchFollowMode(ParameterEnum* pParameter)
{
  // A value that names no mode (written from outside) becomes "Flame" in the
  // parameter itself, so that the chain never holds it; announcing that runs
  // this switch again with the mended value.
  if (pParameter && FollowModeOrFlame(pParameter->mValue) != pParameter->mValue) {
    pParameter->mValue = StringsMouseFollowMode::FLAME;
    pParameter->ProcessOnChange();
    return;
  }
  // A null parameter is taken as value 0.
  const StringsMouseFollowMode::Enum newMode = FollowModeOrFlame(pParameter ? pParameter->mValue : 0);
  const StringsMouseFollowMode::Enum oldMode = mAppliedFollowMode;
  if (newMode == oldMode)
    return;

  // Keep what the user set in the mode being left.
  ParameterSet& oldBrush = *mFollowModeParameters[oldMode];
  StringsParameterSet& oldChain = *mFollowModeStringsParameters[oldMode];
  CopyValues(oldBrush, mParameters);
  CopyValues(oldChain, mStrings.mParameters);
  // The copy above wrote the live follow-mode value, which is already the new mode, into the old
  // chain set, so that entry is put back to the old mode.
  ParameterEnum* pOldMode = oldChain.GetEnum(ChainIds::MOUSE_FOLLOW_MODE);
  pOldMode->mValue = static_cast<int>(oldMode);
  pOldMode->ProcessOnChange();

  // Opacity and blend mode belong to no mode.
  for (StringsMouseFollowMode::Enum mode : kFollowModes) {
    ParameterSet& set = *mFollowModeParameters[mode];
    for (Ids::Enum id : {Ids::BLENDING_MODE, Ids::OPACITY}) {
      Parameter* pSaved = set.Get(id);
      Parameter* pLive = mParameters.Get(id);
      if (pSaved && pLive && pSaved->mType == pLive->mType)
        pSaved->CopyValueFrom(pLive);
    }
  }

  // Remembered before the live values change, so that a listener that sets
  // the follow mode again finds nothing to switch.
  mAppliedFollowMode = newMode;
  CopyValues(mParameters, *mFollowModeParameters[newMode]);
  // The new mode's chain set holds that mode as its follow-mode value, so the live follow-mode
  // parameter keeps newMode after the copy.
  CopyValues(mStrings.mParameters, *mFollowModeStringsParameters[newMode]);
}

StringsMouseFollowMode::Enum BrushFlame::GetFollowMode() const
{
  return FollowModeOrFlame(static_cast<int>(mStrings.mMouseFollowMode));
}

ImageOneFrameMixMode::Enum BrushFlame::GetMixMode() const
{
  const int mode = static_cast<int>(mBlendingMode);
  // Values outside 0 to 2 are painted as NORMAL.
  return mode >= 0 && mode <= 2 ? mBlendingMode : ImageOneFrameMixMode::NORMAL;
}

void BrushFlame::StartDrawing()
{
  Brush::StartDrawing();
  mFinishing = false;
  // Each stroke starts the palette's gradient time at zero.
  mpPalette->mGradientTime = 0.0f;
  StoreParametersBackup();
}

void BrushFlame::FinishDrawing()
{
  // Brush::FinishDrawing is not called: mDrawing is forced true, so ticks keep painting with
  // mFinishing set.
  mDrawing = true;
  mFinishing = true;
}

void BrushFlame::RefreshParameters()
{
  // A blend mode written from outside that names no mode is used as
  // "Normal"; it never reaches the working variable as it is.
  ParameterEnum* pMix = mParameters.GetEnum(Ids::BLENDING_MODE);
  if (pMix->mValue < ImageOneFrameMixMode::NORMAL || pMix->mValue > ImageOneFrameMixMode::DARKEN)
    pMix->mValue = ImageOneFrameMixMode::NORMAL;
  for (int id : SortedIds(mParameters))
    mParameters.mMap[id]->UpdateTargetVar();
  // Below 0.0001 the rate is simply mFade, so a FADE of 0 gives a rate of 0.
  if (static_cast<double>(mFade) < 0.0001) {
    mFadeRate = mFade;
  } else {
    // FADE 1 gives the fastest fade (10), FADE 10 the slowest (1).
    const float rate = ((mFade - 1.0f) / 9.0f) * -9.0f + 10.0f;
    mFadeRate = std::min(10.0f, std::max(1.0f, rate));
  }
}

void BrushFlame::StoreParametersBackup()
{
  CloneInto(mParametersBackup, mParameters);
  CloneInto(mStringsParametersBackup, mStrings.mParameters);
}

bool BrushFlame::IsCurrentLayerEditable() const
{
  // No current layer counts as a bitmap layer.
  Layer* pLayer = mpLayerManager ? mpLayerManager->GetCurrentLayer() : nullptr;
  return pLayer && pLayer->GetType() == LayerType::EDITABLE;
}

void BrushFlame::RefreshStrokeScale()
{
  if (!IsCurrentLayerEditable())
    return;
  // Without an editable layer the scale keeps its last value, for example one set through
  // SetStrokeScale.
  mStrokeScale = mpLayerManager->GetCurrentLayer()->GetStrokeAreaScale();
}

void BrushFlame::Update()
{
  Brush::Update();
  if (mParametersLock == 0)
    RefreshParameters();
  RefreshStrokeScale();
  // The pass's helpers wake while the chain steps. A stroke's passes are
  // much alike: the last one tells whether a team is wanted, and how large.
  std::unique_ptr<WorkTeam> pEarlyTeam;
  // A team is formed early only while drawing, and only when the last pass's team had more than
  // one thread.
  if (IsDrawing() && mLastTeamThreads > 1)
    pEarlyTeam = FormPassTeam(mLastTeamThreads);
  mpEarlyTeam = pEarlyTeam.get();
  // This guard is destroyed before pEarlyTeam, which is declared earlier, so the raw pointer is
  // cleared before the team it points to goes away.
  const ScopedGuard forgetEarlyTeam([this] { mpEarlyTeam = nullptr; });
  mStrings.Update(TruncateToIntSaturated(mpMouse->pos.x), TruncateToIntSaturated(mpMouse->pos.y),
                  TruncateToIntSaturated(mpMouse->pos_prev.x), TruncateToIntSaturated(mpMouse->pos_prev.y));
  if (IsDrawing()) {
    UpdatePaint();
    if (mDrawStrings)
      DrawStringPoints();
  }
  // The frames are shifted only after the pass and the overlay have read them.
  mStrings.ShiftFrames();
}

RenderPoints* BrushFlame::GenerateCursor()
{
  mCursorPoints.mPoints.clear();
  mCursorPoints.mColors.clear();
  mCursorPoints.mCount = 0;

  Image const* pView = mpViewport ? mpViewport->GetViewImage() : nullptr;
  StringVec const& frame = mStrings.mFrames[1];
  // Capped at MAX_PARTICLES, so a larger point count never indexes past the frame's arrays.
  const int last = std::min(GetPointsCount(), StringVec::MAX_PARTICLES);
  for (int i = std::max(0, GetFirstPointIndex()); i < last; ++i) {
    const int x = TruncateToIntSaturated(frame.mX[i]);
    const int y = TruncateToIntSaturated(frame.mY[i]);
    // White over dark canvas (and off the view), black over bright.
    unsigned char v = 255;
    // A coordinate of 0 also gets the off-view white, and the pixel is read only inside the view
    // image.
    if (x > 0 && y > 0 && pView && pView->mpPixels && x < pView->GetWidth() && y < pView->GetHeight()) {
      ColorAucPremul const& px = pView->GetPixel(x, y);
      // The sum is out of 765 at most; for example, 200, 200 and 150 give 550, which counts as
      // bright.
      if (px.R + px.G + px.B > 500)
        v = 0;
    }
    mCursorPoints.mPoints.push_back(static_cast<float>(x));
    mCursorPoints.mPoints.push_back(static_cast<float>(y));
    mCursorPoints.mColors.insert(mCursorPoints.mColors.end(), {v, v, v, 255});
    ++mCursorPoints.mCount;
  }
  return &mCursorPoints;
}

void BrushFlame::IncreaseBrushSize()
{
  ParameterInt* p = mStrings.mParameters.GetInt(ChainIds::PART_NUM);
  // Worked example: a PART_NUM of 50 becomes 50 × 1.1 + 1 = 56; decreasing 50 gives 50 / 1.1 − 1 ≈
  // 44.45, which truncates to 44. Both results then pass through the parameter's clamp.
  const double stepped = static_cast<double>(p->mValue) * 1.1 + 1.0;
  p->mValue = p->ClampToOutput(TruncateToIntSaturated(static_cast<float>(std::trunc(stepped))));
  p->ProcessOnChange();
}

void BrushFlame::DecreaseBrushSize()
{
  ParameterInt* p = mStrings.mParameters.GetInt(ChainIds::PART_NUM);
  const double stepped = static_cast<double>(p->mValue) / 1.1 - 1.0;
  p->mValue = p->ClampToOutput(TruncateToIntSaturated(static_cast<float>(std::trunc(stepped))));
  p->ProcessOnChange();
}

void BrushFlame::DrawStringPoints()
{
  // Reuses the cursor's points, which are in view coordinates, and maps them back to image
  // coordinates through mScale and mOffset.
  GenerateCursor();
  ImageOneFrame& frame = *mpImageOneFrame;
  frame.SetMode(2);
  frame.mColor[0] = 255;
  frame.mColor[1] = 255;
  frame.mColor[2] = 255;
  frame.mIntensity = 10000000;
  const int imageWidth = mpImage ? mpImage->GetWidth() : 0;
  const int imageHeight = mpImage ? mpImage->GetHeight() : 0;
  for (int n = 0; n < mCursorPoints.mCount; ++n) {
    const float x = mCursorPoints.mPoints[2 * n] / mScale - mOffset.x;
    const float y = mCursorPoints.mPoints[2 * n + 1] / mScale - mOffset.y;
    // A coordinate of exactly 0 is excluded, and the negated form also skips NaN results.
    if (!(x > 0.0f && x < static_cast<float>(imageWidth) && y > 0.0f && y < static_cast<float>(imageHeight)))
      continue;
    const int px = static_cast<int>(x);
    const int py = static_cast<int>(y);
    // The hit buffer's own size is checked separately from the image's.
    if (px >= frame.mWidth || py >= frame.mHeight)
      continue;
    // 100000 hits of weight 1: the first lists the pixel, the rest only count.
    const int32_t q = px + py * frame.mWidth;
    frame.AddHitAtIndex(q, 1);
    frame.AddHitAtIndex(q, 99999);
  }
  // Always mixed as NORMAL, whatever blend mode the brush has.
  mMixImageOneFrame(mpImageOneFrame, ImageOneFrameMixMode::NORMAL, true);
}

int BrushFlame::GetPolygonsCount(int detail, bool /*svg*/)
{
  // A negative detail reads the parameter's value, not the working variable.
  if (detail < 0)
    detail = mParameters.GetInt(Ids::FILL_POLYGONS_DETAIL)->mValue;
  // The counts do not depend on an SVG writer, so none is faked here.
  const bool doFill = mDoFill;
  const bool doFillPolygons = mDoFillPolygons;
  const int fillPolygonsDetail = mFillPolygonsDetail;
  // These three working variables are forced to polygon-fill settings only for GetIterationCounts
  // and are restored right after, so the count describes polygon mode at the asked detail.
  mDoFill = true;
  mDoFillPolygons = true;
  mFillPolygonsDetail = detail;
  float mega = 0.0f;
  int substeps = 0;
  GetIterationCounts(mega, substeps);
  const int points = GetPointsCount();
  mDoFill = doFill;
  mDoFillPolygons = doFillPolygons;
  mFillPolygonsDetail = fillPolygonsDetail;

  const int ribbon = GetFollowMode() == StringsMouseFollowMode::RIBBON ? 1 : 0;
  // There is one quad per neighbouring pair of points (one fewer in ribbon mode) for each
  // iteration and substep; for example, 20 points in ribbon mode with 2 mega iterations and 3
  // substeps give 18 × 2 × 3 = 108.
  return TruncateToIntSaturated(static_cast<float>(points - 1 - ribbon) * mega * static_cast<float>(substeps));
}

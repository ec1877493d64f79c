// The flame brush's painting pass: runs of mega iterations, each painted by
// all threads into the hit buffer and then mixed onto the layer.

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "brush_flame.h"
#include "debug_assert.h"
#include "palette.h"
#include "scoped_guard.h"
#include "singleton.h"
#include "statistics.h"
#include "thread_budget.h"
#include "timer.h"
#include "work_team.h"
#include "math_constants.h"

namespace {


// int(value) for a value that is finite and fits, else the fallback.
int TruncateOr(float value, int fallback)
{
  if (!(value > -2147483648.0f && value < 2147483648.0f))
    return fallback;
  return static_cast<int>(value);
}

void AddStatistic(char const* name, float value)
{
  Singleton<StatisticsBunch>::GetInstance()->Add(name, value);
}

}  // namespace

void BrushFlame::GetIterationCounts(float& megaIterations, int& substeps) const
{
  if (!mDoFill) {
    megaIterations = 100.0f;
    substeps = 10;
  } else if (mDoFillPolygons) {
    // 4^detail quads per chain point and pass.
    const float level = std::pow(2.0f, static_cast<float>(mFillPolygonsDetail - 1));
    megaIterations = std::max(1.0f, 4.0f * level);
    substeps = std::max(1, TruncateOr(level, 1));
  } else if (mHighQuality) {
    megaIterations = static_cast<float>(100 * mDetail);
    substeps = TruncateOr(megaIterations / 20.0f + 5.0f, 1);
  } else {
    megaIterations = static_cast<float>(mPreviewMegaIterations);
    substeps = mPreviewSubsteps;
  }
  // Every sample count divides by S.
  substeps = std::max(1, substeps);
}

void BrushFlame::ComputeStepIterations(float megaIterations)
{
  int n;
  if (!mpPalette->mUseGradient)
    n = TruncateOr(megaIterations, 1);
  else if (mpPalette->mUseGradientTiming)
    n = TruncateOr(megaIterations / 10.0f, 1);
  else
    n = TruncateOr(megaIterations / 20.0f, 1);

  // A fade walks one ramp entry per run: at least ten runs while it lasts.
  const bool fading =
    mFadeRate > 0.0f && ((mFinishing && mFadeValue > 0.0f) || (!mFinishing && mFadeValue < 1.0f));
  if (fading && static_cast<float>(n) > megaIterations / 10.0f)
    n = TruncateOr(megaIterations / 10.0f, 1);
  if (n <= 0)
    n = 1;
  mStepIterations = n;
}

int BrushFlame::GetPointsCount() const
{
  const int64_t count = static_cast<int64_t>(mDoFill ? 1 : 0) + mStrings.mPartNum +
                        (GetFollowMode() == StringsMouseFollowMode::RIBBON ? 1 : 0);
  return static_cast<int>(std::min<int64_t>(StringVec::MAX_PARTICLES, std::max<int64_t>(1, count)));
}

int BrushFlame::GetFirstPointIndex() const
{
  return (mDoFill ? 1 : 0) + (GetFollowMode() == StringsMouseFollowMode::RIBBON ? 1 : 0);
}

void BrushFlame::ConfigureImageOneFrame()
{
  ImageOneFrame& frame = *mpImageOneFrame;
  const bool colorRecords = !mDoFill || (mpPalette->mUseGradient && !mpPalette->mUseGradientTiming);
  frame.SetMode(colorRecords ? 1 : 2);
  frame.mSmooth = (mDoFillPolygons || mUseAntiAliasing) ? 1 : 0;
  frame.mSpare = 0;
  frame.mFill = mDoFill ? 1 : 0;
}

void BrushFlame::AdvanceFade(float step)
{
  if (mFadeRate > 0.0f) {
    // A raised cosine from 0 to 1 sampled every step radians. The angle is
    // accumulated by addition, as it always was, so ramps stay the same.
    const Timer timer;
    mFadeRamp.clear();
    mFadeRamp.push_back(0.0f);
    float g = 0.0f;
    int k = 1;
    for (;; ++k) {
      g = g + step;
      if (g > kPi || k == MAX_FADE_RAMP - 1) {
        mFadeRamp.push_back(1.0f);
        break;
      }
      const float value = static_cast<float>((std::cos(static_cast<double>(kPi + g)) + 1.0) * 0.5);
      mFadeRamp.push_back(value);
      if (value >= 1.0f)
        break;
    }
    mFadeRampLength = k;
    AddStatistic("timer_fade_prerender", timer.Elapsed());
  } else {
    mDrawing = !mFinishing;
    return;
  }

  if (mFinishing) {
    if (mFadeValue <= 0.0f) {
      mDrawing = false;
      return;
    }
    --mFadeIndex;
    if (mFadeIndex <= 0 || mFadeIndex >= mFadeRampLength) {
      mFadeValue = 0.0f;
      mFadeIndex = 0;
      mDrawing = false;
    } else {
      mFadeValue = mFadeRamp[static_cast<std::size_t>(mFadeIndex)];
    }
  } else {
    if (mFadeValue >= 1.0f)
      return;
    ++mFadeIndex;
    if (mFadeIndex <= 0 || mFadeIndex >= mFadeRampLength) {
      mFadeValue = 1.0f;
      mFadeIndex = mFadeRampLength;
    } else {
      mFadeValue = mFadeRamp[static_cast<std::size_t>(mFadeIndex)];
    }
  }
}

float BrushFlame::ComputeHitWeight(float megaIterations, float substeps) const
{
  // W = fade * (20 o + 0.3 o^2) * 100 / (M S scale (0.5 scale + 0.5)), o the
  // opacity in percent; polygons divide by a further 665.6. On an editable
  // layer the stroke's own scale counts too.
  const float a = megaIterations * substeps * mScale;
  double q = static_cast<double>(a) * (0.5 * static_cast<double>(mScale) + 0.5);
  if (IsCurrentLayerEditable())
    q = q / static_cast<double>(mStrokeScale);
  const float denominator = static_cast<float>(q);

  const float o = mOpacity * 100.0f;
  const double strength = static_cast<double>(20.0f * o) + static_cast<double>(o * o) * 0.3;
  const double fade = mFadeRate > 0.0f ? static_cast<double>(100.0f * mFadeValue) : 100.0;
  float w = static_cast<float>(fade * strength * 100.0);
  if (mDoFillPolygons)
    w = static_cast<float>(static_cast<double>(w) / 665.6);
  return w / denominator;
}

int BrushFlame::ThreadsForPass(float megaIterations, int substeps, int points, int firstPoint, int pointStep,
                               bool polygons) const
{
  // Work of the pass in nanoseconds on one thread: per point and mega
  // iteration, S fill samples (about 6 ns each) or S quads (about 1.5 us).
  // A member pays off when it gets at least kWorkPerMember of it: below
  // that, waking it and handing out the points costs more than it saves.
  constexpr double kSampleNanoseconds = 6.0;
  constexpr double kQuadNanoseconds = 1500.0;
  constexpr double kWorkPerMember = 100000.0;
  const double drawn = static_cast<double>(RunPointsCount(points, firstPoint, pointStep));
  const double work = drawn * static_cast<double>(megaIterations) * substeps *
                      (polygons ? kQuadNanoseconds : kSampleNanoseconds);
  if (!(work > kWorkPerMember))
    return 1;
  return static_cast<int>(std::min(1024.0, work / kWorkPerMember));
}

std::unique_ptr<WorkTeam> BrushFlame::FormPassTeam(int threads) const
{
  if (mThreadCount > 0)
    return std::make_unique<WorkTeam>(mThreadCount);
  return std::make_unique<WorkTeam>(ThreadBudget::Process().Acquire(threads));
}

void BrushFlame::UpdatePaint()
{
  BRENVIK_ASSERT(mpImageOneFrame);
  BRENVIK_ASSERT(mpImage);
  const Timer passTimer;
  // A preview turns anti-aliasing off for this pass only, also when a mix
  // throws.
  const bool antiAliasing = mUseAntiAliasing;
  const ScopedGuard restoreAntiAliasing([this, antiAliasing] { mUseAntiAliasing = antiAliasing; });
  const int pointStep = mDoFill ? 1 : std::max(1, mStep);

  // A preview paints filled, without anti-aliasing; DO_FILL comes back with
  // the next parameter refresh.
  if (!mHighQuality) {
    mUseAntiAliasing = false;
    mDoFill = true;
  }

  float mega = 0.0f;
  int substeps = 1;
  GetIterationCounts(mega, substeps);
  mpPalette->mGradientTimeScale = ((1.0f / mega) / 5.0f) * 30.0f;

  const int firstPoint = GetFirstPointIndex();
  const int points = GetPointsCount();
  ComputeStepIterations(mega);
  const int n = mStepIterations;
  const float fadeStep = static_cast<float>(static_cast<double>((2.0f * mFadeRate) / mega) *
                                            (static_cast<double>(n) * 0.1));

  ImageOneFrame& frame = *mpImageOneFrame;
  ColorAuc color;
  if (!mpPalette->mUseGradient) {
    color = mpPalette->mBasicColor;
    frame.mColor[0] = color.R;
    frame.mColor[1] = color.G;
    frame.mColor[2] = color.B;
  }

  // Line and fill modes have nothing to give an SVG file: while one is
  // written they paint nothing, so no hits are left in a buffer that no mix
  // would empty.
  const bool svg = mpSvgWriter != nullptr;
  const bool paints = !svg || mDoFillPolygons;
  const bool lineMode = !mDoFill;
  const bool colorRecords = !mDoFill || (mpPalette->mUseGradient && !mpPalette->mUseGradientTiming);

  // The runs of the pass. The last one may reach beyond M.
  PaintRun common{};
  common.pColor = &color;
  common.pointsCount = points;
  common.firstPoint = firstPoint;
  common.pointStep = pointStep;
  common.gradientStep = Palette::GRADIENT_COLORS_COUNT / points;
  common.invMega = 1.0f / mega;
  common.invSubsteps = 1.0f / static_cast<float>(substeps);
  common.substeps = substeps;
  common.dotStep = 0.001f;
  common.counters = !colorRecords;
  std::vector<PaintRun> runs;
  if (mega > 0.0f) {
    for (int j0 = 0; static_cast<float>(j0) < mega; j0 += n) {
      PaintRun run = common;
      run.j0 = j0;
      run.j1 = j0 + n;
      if (lineMode) {
        run.dotBegin = TruncateOr(std::floor(static_cast<float>(j0) / mega * 1000.0f), 0);
        run.dotEnd = TruncateOr(std::floor(static_cast<float>(j0 + n) / mega * 1000.0f), 0);
      }
      runs.push_back(run);
    }
  }
  const int runCount = static_cast<int>(runs.size());

  mPaintedBox = BoundingBox<int>();
  AddStatistic("count_mega_iterations", mega / static_cast<float>(n));

  // Counter hits may come from many threads; colour records are not added
  // atomically, so those runs paint on this thread alone (the mix may still
  // use a team of its own). The team lives for the whole pass.
  // The team the tick formed ahead is sized by the pass before, which is
  // near enough.
  std::unique_ptr<WorkTeam> pOwnTeam;
  WorkTeam* pTeam = nullptr;
  mLastTeamThreads = 0;
  if (paints && !colorRecords && runCount > 0) {
    mLastTeamThreads = mThreadCount > 0 ? mThreadCount
                                        : ThreadsForPass(mega, substeps, points, firstPoint, pointStep,
                                                         mDoFillPolygons && !svg);
    pTeam = mpEarlyTeam;
    if (!pTeam) {
      pOwnTeam = FormPassTeam(mLastTeamThreads);
      pTeam = pOwnTeam.get();
    }
  }
  const int members = pTeam ? pTeam->GetSize() : 1;
  mPassThreads = members;
  if (mDoFillPolygons && !svg) {
    if (mPolygonCanvases.size() < static_cast<std::size_t>(members))
      mPolygonCanvases.resize(static_cast<std::size_t>(members));
    for (int t = 0; t < members; ++t) {
      if (!mPolygonCanvases[static_cast<std::size_t>(t)].IsAllocated())
        ResetPolygonCanvas(mPolygonCanvases[static_cast<std::size_t>(t)]);
    }
  }

  // Runs differ only in colour, fade and weight, which the mix reads and the
  // counter hits do not (without an SVG file, which takes the weight): the
  // points of all runs are painted in one job, each run's hits gathered on
  // their own, and every run is then merged into the hit buffer and mixed in
  // its turn. One hand-off per pass instead of three per run.
  const bool gathered = paints && !colorRecords && !svg && runCount > 0;
  // A few points per claim once every member gets plenty of them.
  const int64_t jobPoints = RunPointsCount(points, firstPoint, pointStep) * (gathered ? runCount : 1);
  const int claimChunk =
    static_cast<int>(std::max<int64_t>(1, std::min<int64_t>(MAX_CLAIM_CHUNK, jobPoints / (members * 16))));
  for (PaintRun& run : runs)
    run.claimChunk = claimChunk;
  auto sample = [this, &runs](int runsFrom, int runsCount) {
    return [this, &runs, runsFrom, runsCount](int member) {
      PaintStringsParallel(runs.data() + runsFrom, runsCount, mNextPoint.next, member);
    };
  };
  // Once every member has handed in its sums, each band of the buffer is
  // added by one member; a merge worth less than a hand-off is done here.
  auto merge = [this, &frame, &pTeam](int run) {
    const int bands = mParallelHits.GetBandsCount();
    const std::size_t sums = mParallelHits.GetRunSums(run);
    mLastRunSums = std::max(mLastRunSums, sums);
    if (!pTeam || bands == 1 || sums < TEAM_MERGE_SUMS) {
      for (int band = 0; band < bands; ++band)
        mParallelHits.Merge(frame, band, run);
      return;
    }
    mNextBand.next.store(0, std::memory_order_relaxed);
    pTeam->Run([this, &frame, bands, run](int) {
      for (int band; (band = mNextBand.next.fetch_add(1, std::memory_order_relaxed)) < bands;)
        mParallelHits.Merge(frame, band, run);
    });
  };
  float sampleSeconds = 0.0f;
  if (gathered) {
    const Timer sampleTimer;
    // Runs are merged in bands only when the team will merge them: one
    // bucket per run and member reads much faster on one thread. The last
    // pass tells, as passes of a stroke are much alike.
    const bool teamMerges = pTeam && mLastRunSums >= TEAM_MERGE_SUMS;
    mLastRunSums = 0;
    mParallelHits.Prepare(members, runCount, teamMerges ? members : 1);
    mNextPoint.next.store(0, std::memory_order_relaxed);
    if (pTeam)
      pTeam->Run(sample(0, runCount));
    else
      sample(0, runCount)(0);
    // Each run's share goes into its time.
    sampleSeconds = sampleTimer.Elapsed() / static_cast<float>(runCount);
  }

  float mixSeconds = 0.0f;
  float runSeconds = 0.0f;
  for (int r = 0; r < runCount; ++r) {
    PaintRun& run = runs[static_cast<std::size_t>(r)];
    const Timer runTimer;
    ConfigureImageOneFrame();
    if (mpPalette->mUseGradient && mpPalette->mUseGradientTiming) {
      color = mpPalette->TakeTimedGradientColor(n);
      frame.mColor[0] = color.R;
      frame.mColor[1] = color.G;
      frame.mColor[2] = color.B;
    }
    AdvanceFade(fadeStep);
    run.weight = ComputeHitWeight(mega, static_cast<float>(substeps));

    if (gathered) {
      merge(r);
    } else if (paints) {
      mNextPoint.next.store(0, std::memory_order_relaxed);
      if (run.counters) {
        mParallelHits.Prepare(members);
        if (pTeam)
          pTeam->Run(sample(r, 1));
        else
          sample(r, 1)(0);
        merge(0);
      } else {
        sample(r, 1)(0);
      }
    }

    if (svg)
      continue;
    // A weight below 1 discards the run's hits.
    frame.mIntensity = TruncateOr(run.weight, run.weight > 0.0f ? std::numeric_limits<int>::max() : 0);
    const float seconds = runTimer.Elapsed() + sampleSeconds;
    AddStatistic("timer_brush_flame_mega", seconds);
    runSeconds += seconds;

    const Timer mixTimer;
    const BoundingBox<int> box = mMixImageOneFrame(mpImageOneFrame, GetMixMode(), true);
    const float mixed = mixTimer.Elapsed();
    AddStatistic("timer_brush_flame_draw_image_one_frame", mixed);
    mixSeconds += mixed;
    if (!box.IsEmpty())
      mPaintedBox.Unite(box);
  }
  AddStatistic("timer_brush_flame_update_paint_drawI1F", mixSeconds);
  AddStatistic("timer_brush_flame_update_paint_fillI1F", runSeconds);

  const Timer layerTimer;
  mpImage->Update(mPaintedBox);
  AddStatistic("timer_brush_flame_update_layer", layerTimer.Elapsed());

  AddStatistic("timer_brush_flame_update_paint", passTimer.Elapsed());
}

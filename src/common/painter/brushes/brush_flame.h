#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "brush.h"
#include "color_a.h"
#include "image_one_frame.h"
#include "parallel_hits.h"
#include "parameters.h"
#include "polygon_rasterizer.h"
#include "strings_chain.h"

class LayerManager;
class Palette;
class SvgWriter;
class WorkTeam;

// Parameter ids of the flame brush; their qualified names are the parameters'
// names and the keys of the tablet pressure settings.
struct BrushFlameParameterIds
{
  enum Enum : int
  {
    DO_FILL = 0,
    DO_FILL_POLYGONS = 1,
    FILL_POLYGONS_DETAIL = 2,
    FADE = 3,
    DETAIL = 4,
    OPACITY = 5,
    USE_SPLINES = 6,
    STEP = 7,
    USE_ANTI_ALIASING = 8,
    BLENDING_MODE = 9,
    DRAW_STRINGS = 10
  };
  static constexpr int COUNT = 11;
};

// The flame brush: a spring chain follows the pointer, and while the brush
// draws, every tick paints the stretch between two successive chain states
// into the hit buffer and has the mix function draw it onto the current layer.
//
// Three ways of painting: line mode (each chain point's own path as
// anti-aliased dots), fill mode (sampled lines between neighbouring points)
// and polygon mode (quads between neighbouring paths, rasterised or written
// to an SVG file). Each chain follow mode keeps its own brush and chain
// settings; opacity and blend mode are shared by all of them.
//
// The brush is used by one thread at a time (the painting tick or the
// stroke-repaint thread); only the painting pass itself runs in parallel.
class BrushFlame : public Brush
{
public:
  using ParameterSet = Parameters<BrushFlameParameterIds::Enum>;
  using StringsParameterSet = Parameters<StringsParameterIds::Enum>;

  // The ramp of a fade never holds more entries than this; a ramp that would
  // be longer (a FADE value just above 0) ends with 1 at the last entry.
  static constexpr int MAX_FADE_RAMP = 8192;

  BrushFlame(Mouse const* pMouse, Viewport* pViewport, Palette* pPalette, LayerManager* pLayerManager);
  ~BrushFlame() override;

  void StartDrawing() override;
  // Keeps drawing while the stroke fades out; the fade ends it.
  void FinishDrawing() override;
  void Update() override;
  RenderPoints* GenerateCursor() override;
  // Step the chain's PART_NUM up (x 1.1 + 1) or down (/ 1.1 - 1).
  void IncreaseBrushSize() override;
  void DecreaseBrushSize() override;

  // The painting pass of one tick.
  virtual void UpdatePaint();

  // Working variables from the changed parameters, then the fade rate.
  void RefreshParameters();
  // Clones of the live brush and chain parameters, without callbacks, for
  // the tablet controller to scale from.
  void StoreParametersBackup();

  // Quads of one pass at the given polygon detail (a negative detail means
  // the current FILL_POLYGONS_DETAIL). The working variables stay as they are.
  int GetPolygonsCount(int detail, bool svg);
  int GetPolygonsCountRaster(int detail) { return GetPolygonsCount(detail, false); }
  int GetPolygonsCountSvg(int detail) { return GetPolygonsCount(detail, true); }
  int GetPolygonsCountCurrent(int detail) { return GetPolygonsCount(detail, mpSvgWriter != nullptr); }

  // Replaces the saved sets of the mode by clones of the live sets.
  void CreateFollowModeParameters(StringsMouseFollowMode::Enum mode);
  // Runs when the chain's follow mode changes: saves the live settings into
  // the old mode's sets and loads the new mode's. A value outside the known
  // modes counts as "Flame".
  void SwitchFollowMode(ParameterEnum* pParameter);
  // Debugging overlay: the chain points as bright dots.
  void DrawStringPoints();

  // Pieces of the pass, public for the tools that report on it.
  void GetIterationCounts(float& megaIterations, int& substeps) const;
  void ComputeStepIterations(float megaIterations);
  int GetPointsCount() const;
  int GetFirstPointIndex() const;
  void ConfigureImageOneFrame();
  void AdvanceFade(float step);
  float ComputeHitWeight(float megaIterations, float substeps) const;

  // The follow mode as the brush uses it: an unknown value counts as "Flame".
  StringsMouseFollowMode::Enum GetFollowMode() const;
  // The blend mode as the pass uses it: an unknown value counts as "Normal".
  ImageOneFrameMixMode::Enum GetMixMode() const;

  float GetFadeValue() const { return mFadeValue; }
  float GetFadeRate() const { return mFadeRate; }
  int GetFadeIndex() const { return mFadeIndex; }
  int GetFadeRampLength() const { return mFadeRampLength; }
  int GetStepIterations() const { return mStepIterations; }
  // Threads the last pass painted with (its team's size).
  int GetPassThreads() const { return mPassThreads; }
  bool IsFinishing() const { return mFinishing; }
  float GetStrokeScale() const { return mStrokeScale; }
  // For a brush without a layer manager: the scale an editable layer's
  // stroke box gives the stroke.
  void SetStrokeScale(float scale) { mStrokeScale = scale; }
  Palette* GetPalette() const { return mpPalette; }

  Strings mStrings;

protected:
  // What every thread of one run of the pass reads; nothing in it changes
  // while the run lasts.
  struct PaintRun
  {
    ColorAuc const* pColor;
    int pointsCount;     // P
    int firstPoint;      // F
    int pointStep;       // d
    int gradientStep;    // K
    int j0;              // first mega iteration of the run
    int j1;              // j0 + N
    float invMega;       // 1 / M
    float invSubsteps;   // 1 / S
    int substeps;        // S
    int dotBegin;        // floor(j0 / M * 1000), line mode only
    int dotEnd;          // floor((j0 + N) / M * 1000), line mode only
    float dotStep;       // 0.001
    float weight;        // W
    bool counters;       // hits go to the thread's gathered sums (mode 2)
    int claimChunk;      // points a member claims at once
  };

  // Chain points a run goes through: F, F + d, ... below P.
  static int64_t RunPointsCount(int points, int firstPoint, int pointStep)
  {
    const int64_t step = pointStep > 0 ? pointStep : 1;
    return std::max<int64_t>(0, (static_cast<int64_t>(points) - firstPoint + step - 1) / step);
  }

  // The body every member of a team executes (member 0 is the thread of the
  // pass), for one run or several at once: the points of every run are
  // claimed a few at a time from `next`, run by run (run r's point k is item
  // r x points + k). Counter hits are gathered under their run's index.
  void PaintStringsParallel(PaintRun const* runs, int runCount, std::atomic<int>& next, int member);

  Palette* mpPalette;
  LayerManager* mpLayerManager;

public:
  // Working variables of the parameters.
  bool mDoFill = true;
  bool mDoFillPolygons = false;
  int mFillPolygonsDetail = 1;
  float mFade = 1.0f;

protected:
  float mFadeRate = 0.0f;
  float mFadeValue = 0.0f;
  int mFadeIndex = 0;
  int mFadeRampLength = 0;

public:
  int mDetail = 1;
  float mOpacity = 0.3f;
  bool mUseSplines = true;
  int mStep = 1;
  bool mUseAntiAliasing = true;
  ImageOneFrameMixMode::Enum mBlendingMode = ImageOneFrameMixMode::NORMAL;

protected:
  int mStepIterations = 0;
  int mPassThreads = 1;
  bool mFinishing = false;

public:
  bool mDrawStrings = false;
  // False for the preview re-render of a stored stroke.
  bool mHighQuality = true;

protected:
  float mStrokeScale = 1.0f;

public:
  // While set, polygon-mode quads go to this file instead of the hit buffer.
  // Not owned.
  SvgWriter* mpSvgWriter = nullptr;
  int mPreviewMegaIterations = 40;
  int mPreviewSubsteps = 2;
  // While not zero, Update leaves the working variables alone.
  int mParametersLock = 0;
  // Threads of a pass's team; 0 sizes the team to the pass's work within
  // the process's thread budget.
  int mThreadCount = 0;

  ParameterSet mParameters;
  ParameterSet mParametersBackup;
  StringsParameterSet mStringsParametersBackup;
  std::map<StringsMouseFollowMode::Enum, std::unique_ptr<ParameterSet>> mFollowModeParameters;
  std::map<StringsMouseFollowMode::Enum, std::unique_ptr<StringsParameterSet>> mFollowModeStringsParameters;

private:
  void CreateParameters();
  void SetFollowModeDefaults();
  bool IsCurrentLayerEditable() const;
  void RefreshStrokeScale();
  // Threads worth waking for a pass of so many samples (or quads).
  int ThreadsForPass(float megaIterations, int substeps, int points, int firstPoint, int pointStep,
                     bool polygons) const;

  // The follow mode whose settings the live sets hold.
  StringsMouseFollowMode::Enum mAppliedFollowMode = StringsMouseFollowMode::FLAME;
  // Reused by every fade step.
  std::vector<float> mFadeRamp;
  // One scratch canvas per painting thread, kept across runs (each one is all
  // zero between quads).
  std::vector<PolygonCanvas> mPolygonCanvases;
  // Gathers the counter hits of the runs, per thread, before they are added.
  ParallelHits mParallelHits;
  // Below this many gathered sums a run is merged by the pass's thread alone:
  // handing the merge to the team would cost more than it saves.
  static constexpr std::size_t TEAM_MERGE_SUMS = std::size_t(1) << 15;
  static constexpr int MAX_CLAIM_CHUNK = 4;
  // The most sums a run of the last pass gathered.
  std::size_t mLastRunSums = 0;
  // Threads the last pass's team was formed with (0 for none).
  int mLastTeamThreads = 0;
  // The team a tick forms for its pass before it steps the chain, so that
  // the helpers wake meanwhile; null outside a tick. Owned by Update.
  WorkTeam* mpEarlyTeam = nullptr;
  // A team of `threads` members for a pass: pinned by mThreadCount, or else
  // leased from the process's budget.
  std::unique_ptr<WorkTeam> FormPassTeam(int threads) const;
  // Claim counters of the points and of the merge bands, each on a cache line
  // of its own: every member hits them, and nothing else should move with
  // them.
  struct alignas(64) ClaimCounter
  {
    std::atomic<int> next{0};
  };
  ClaimCounter mNextPoint;
  ClaimCounter mNextBand;
  // Quads go to the SVG file one at a time.
  std::mutex mSvgMutex;
};

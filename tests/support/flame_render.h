#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "color_a.h"
#include "coord2d.h"
#include "image.h"

class BrushFlame;

// Renders a flame stroke off screen, tick by tick as the painting loop does:
// press on the first sample, then per tick the pointer state, the palette
// update and the brush update (whose mix function draws the hit buffer onto
// the layer), the release after the last sample (or at releaseTick), and
// further ticks while the stroke fades out.
//
// Settings are given by parameter name, e.g. "BrushFlameParameterIds::DO_FILL",
// "StringsParameterIds::PART_NUM" or "PaletteParameterIds::USE_GRADIENT", with
// the values in the parameters' text form. The chain's follow mode is applied
// first, since switching it loads that mode's saved settings.
struct FlameRenderSettings
{
  int mWidth = 400;
  int mHeight = 300;
  float mViewScale = 1.0f;
  Coord2d<float> mViewOffset;
  std::vector<std::pair<std::string, std::string>> mParameters;
  ColorAuc mBasicColor{255, 255, 255, 255};
  // The gradient table: "" leaves it white, "rainbow" a full hue circle,
  // "ramp" the palette's lightness ramp of the basic colour.
  std::string mGradient;
  // When not empty, the gradient table itself (it replaces mGradient).
  std::vector<ColorAuc> mGradientTable;
  ColorAucPremul mBackground{0, 0, 0, 255};
  // Threads of the painting runs and of the mix; 0 lets every pass size its
  // team to its work within the process's thread budget, as the program does.
  int mThreads = 0;
  // Tick of the release; -1 releases after the last sample.
  int mReleaseTick = -1;
  // Upper bound of the fade-out ticks after the release.
  int mMaxFadeTicks = 2000;
  bool mTiling = false;
  bool mHighQuality = true;
  // When set, polygon quads go to this SVG file.
  std::string mSvgPath;
  // Records the weight sums of every run (costs a walk over the hit list).
  bool mRecordWeights = false;
};

// One mix of the hit buffer onto the layer (one run of a pass).
struct FlameRenderRun
{
  int mTick = 0;
  int mMode = 0;
  int mIntensity = 0;
  int mEntries = 0;           // listed pixels (duplicates included)
  uint64_t mWeightSum = 0;    // sum of the hits' weights, when recorded
};

struct FlameRenderResult
{
  std::unique_ptr<Image> mpImage;
  int mTicks = 0;
  // Ticks in which the brush painted (while it was drawing).
  int mPasses = 0;
  std::vector<FlameRenderRun> mRuns;
};

// The whole file; throws std::runtime_error when it cannot be read.
std::string ReadTextFile(std::string const& path);

// One "x y" sample per line; empty lines and lines starting with '#' are
// skipped. Throws std::runtime_error naming the line when one is malformed.
std::vector<Coord2d<float>> ParsePointerPath(std::string const& text);
std::vector<Coord2d<float>> ReadPointerPath(std::string const& path);

// "name = value" per line, '#' comments; throws on a malformed line.
std::vector<std::pair<std::string, std::string>> ParseFlameParameters(std::string const& text);

// Sets one parameter of the brush, its chain or the palette by name. Throws
// std::runtime_error for an unknown name or a value the parameter refuses.
void SetFlameParameter(BrushFlame& brush, std::string const& name, std::string const& value);

// One flame brush on an off-screen layer, driven tick by tick. The brush,
// its chain, the palette, the hit buffer and the layer live as long as the
// session. Throws std::runtime_error on bad settings (a bad size or
// parameter) or when the SVG file cannot be written.
class FlameRenderSession
{
public:
  FlameRenderSession(FlameRenderSettings const& settings, Coord2d<float> start);
  ~FlameRenderSession();

  FlameRenderSession(FlameRenderSession const&) = delete;
  FlameRenderSession& operator=(FlameRenderSession const&) = delete;

  // Input of the next tick, as the painting loop handles its events first.
  void Press();
  void Release();
  // One tick with the pointer at pos: palette update, then brush update.
  void Tick(Coord2d<float> pos);
  // One tick with the pointer where it is.
  void Tick();

  bool IsDrawing();
  int GetTicks() const;
  int GetPasses() const;
  BrushFlame& GetBrush();
  Image& GetLayer();
  std::vector<FlameRenderRun>& GetRuns();
  // Ends the stroke at once and closes the SVG file; returns the layer.
  std::unique_ptr<Image> Finish();

private:
  struct State;
  std::unique_ptr<State> mpState;
};

// Throws std::runtime_error on bad settings (an empty path, a bad size or
// parameter) or when the SVG file cannot be written.
FlameRenderResult RenderFlameStroke(FlameRenderSettings const& settings, std::vector<Coord2d<float>> const& path);

// Writes the image as a PNG (straight alpha); throws on failure.
void WriteImagePng(Image const& image, std::string const& path);

// FNV-1a over the pixel bytes, for comparing renders.
uint64_t ImageFingerprint(Image const& image);

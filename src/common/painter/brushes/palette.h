#pragma once

#include <vector>

#include <boost/function.hpp>

#include <QColor>

#include "color_a.h"
#include "delayed_events.h"
#include "parameters.h"

class QPainter;

// Parameter ids of the palette; their qualified names are the parameters' names.
struct PaletteParameterIds
{
  enum Enum : int
  {
    USE_GRADIENT = 0,
    USE_GRADIENT_TIMING = 1,
    GRADIENT_SPEED = 2,
    GRADIENT_EXP_COEFF1 = 3,
    GRADIENT_EXP_COEFF2 = 4,
    GRADIENT_NORM_MAX = 5,
    GRADIENT_TARGET_COLOR = 6
  };
};

// Fade of gradient colours toward a target: none, toward black, toward white.
// Any non-zero value other than DARK acts as LIGHT.
struct PaletteGradientTargetColor
{
  enum Enum
  {
    NONE = 0,
    DARK = 1,
    LIGHT = 2
  };
};

// The brushes' colour source: a basic colour, or a table of gradient colours
// that the flame brush walks over time (or spreads along its chain). The
// colour panel writes the basic colour's R, G and B and the table's entries;
// parameter values reach their targets only in Update, which also runs the
// palette's own queue of deferred changes once per tick.
class Palette
{
public:
  static constexpr int GRADIENT_COLORS_COUNT = 3200;

  Palette();
  virtual ~Palette();

  Palette(Palette const&) = delete;
  Palette& operator=(Palette const&) = delete;

  // Once per painting tick, before the brushes update.
  void Update();
  // The colours, the table and the parameter values of another palette,
  // without its listeners or its queue: the re-render paints with a copy.
  void CopySettingsFrom(Palette const& other);
  // Posts to the palette's queue; see DelayedEvents::Add.
  void AddEvent(boost::function<void()> f, bool immediate);

  // The straight basic colour the brushes paint with when no gradient is used.
  ColorAuc GetBasicColor() const { return mBasicColor; }
  // The whole table with the gradient on, else just the basic colour.
  std::vector<ColorAuc> GetGradientOrBasicColorAsVector() const;

  // Caps the lightness at 1 - t (target DARK) or raises it to at least t (any
  // other non-zero target), with t clamped to [0, 1]; target 0 or t < 0 leave
  // the colour alone. The result is opaque; it is returned and written back.
  static QColor FadeToTarget(QColor& color, int target, float t);

  // The nonlinearity curve f(x) = u x + v x^2 + w x^3 with u = 1 - c1,
  // v = 2 c1 + 4 - c2, w = c2 - c1 - 3; f(0) / 2 = 0 and f(1) / 2 = 1.
  float EvaluateCurve(float x) const;
  // Reshapes a table along the curve, after fading it to the target colour.
  void ApplyNonlinearity(std::vector<ColorAuc>& colors) const;
  // Fills the table with a lightness ramp of the basic colour's hue and
  // saturation, from lightness 0.1 (entry 0) to white.
  void MakeBasicColorRamp();
  // Draws the curve into a 100 x 100 box whose lower left corner is (20, 120).
  void PaintCurve(QPainter* pPainter) const;

  // The timed walk: entry int(speed * time * time scale) mod count.
  int GetTimedGradientIndex() const;
  // The colour of the timed walk now; then the time advances by the run's
  // number of iterations.
  ColorAuc TakeTimedGradientColor(int iterations);

  Parameters<PaletteParameterIds::Enum>& GetParameters() { return mParameters; }

  std::vector<ColorAuc> mGradientColors;
  ColorAuc mBasicColor;
  int mGradientColorsCount = GRADIENT_COLORS_COUNT;
  bool mUseGradient = false;
  bool mUseGradientTiming = true;
  float mGradientSpeed = 17.0f;
  // Set by the flame brush at the start of every pass.
  float mGradientTimeScale = 2.0f;
  // Reset when a stroke starts, advanced by the flame brush's runs.
  float mGradientTime = 0.0f;
  float mExpCoeff1 = 0.75f;
  float mExpCoeff2 = 4.1f;
  // Stored and carried with the other settings; no computation reads it.
  float mNormMax = 0.34f;
  PaletteGradientTargetColor::Enum mTargetColor = PaletteGradientTargetColor::NONE;
  DelayedEvents mEvents;
  Parameters<PaletteParameterIds::Enum> mParameters;
};

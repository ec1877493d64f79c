#pragma once

#include <functional>
#include <string>
#include <unordered_map>

class BrushFlame;
class PainterQtInterface;
class QTabletEvent;

// Tablet pressure on brush parameters: while a stroke is drawn with a pen,
// chosen parameters of the current brush (the flame brush, the simple brush
// or the eraser) rise with the pressure from the values they had when the
// stroke began, and get those values back when the pen is lifted. Which
// parameters, and by how much, are settings of the group "wacom".
class WacomController
{
public:
  // The painter is not owned. The settings are read in the first tick, once
  // the core and its brushes exist.
  explicit WacomController(PainterQtInterface* pPainter);
  ~WacomController();

  WacomController(WacomController const&) = delete;
  WacomController& operator=(WacomController const&) = delete;

  // Rereads "wacom/use_pressure" and the amount of every driven parameter.
  void LoadSettings();
  // Sets the driven parameters of the current brush to their start value
  // plus amount x pressure (input units, clamped); pressure 0 gives the start
  // values back. A pressure outside 0..1 is clamped, one that is not finite
  // counts as 0; a parameter whose ranges have no width is left alone. Does
  // nothing before the artwork is set up.
  void ApplyPressure(float pressure);
  // The flame brush's part of it, for any flame brush, from start values
  // kept in the brush's backup.
  static void ApplyFlamePressure(BrushFlame& brush, std::unordered_map<std::string, float> const& amounts,
                                 float pressure);
  // The same with a copy of today's amounts, for the stroke re-render, which
  // paints with a brush of its own on its own thread.
  std::function<void(BrushFlame&, float)> MakeFlamePressureApplier() const;
  // A tablet event of the tick: the release gives the start values back, a
  // move while the brush draws applies its pressure, a press does nothing.
  void OnTabletEvent(QTabletEvent const& event);

  PainterQtInterface* mpPainter;
  // By parameter name: the amount in input units; 0 drives nothing.
  std::unordered_map<std::string, float> mPressureAmounts;
  bool mUsePressure = true;
  // Stored as the pressure of each point of a vector stroke.
  float mLastPressure = 0.0f;
};

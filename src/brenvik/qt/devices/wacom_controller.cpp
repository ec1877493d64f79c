#include "wacom_controller.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <initializer_list>

#include <QTabletEvent>

#include "brush_eraser.h"
#include "brush_flame.h"
#include "brush_manager.h"
#include "brush_simple.h"
#include "painter_interface.h"
#include "scoped_guard.h"
#include "settings.h"

namespace
{
constexpr std::initializer_list<StringsParameterIds::Enum> kChainIds = {
  StringsParameterIds::PART_NUM, StringsParameterIds::VEL_INF, StringsParameterIds::SLOW_1,
  StringsParameterIds::MASS_1,   StringsParameterIds::MASS_2,  StringsParameterIds::DIST_Z,
  StringsParameterIds::RANDD};
constexpr std::initializer_list<BrushSimpleParameterIds::Enum> kSimpleIds = {
  BrushSimpleParameterIds::OPACITY, BrushSimpleParameterIds::SIZE, BrushSimpleParameterIds::HARDNESS,
  BrushSimpleParameterIds::STEP};
constexpr std::initializer_list<BrushEraserParameterIds::Enum> kEraserIds = {
  BrushEraserParameterIds::OPACITY, BrushEraserParameterIds::SIZE, BrushEraserParameterIds::HARDNESS,
  BrushEraserParameterIds::STEP};

// v held between the two ends, whichever is the smaller.
float ClampBetween(float v, float a, float b)
{
  return std::clamp(v, std::min(a, b), std::max(a, b));
}

// The start value on the input side, from the backup's output value.
template <typename P>
float StartInput(float value, P const& b)
{
  return b.mInMin + (value - b.mOutMin) / (b.mOutMax - b.mOutMin) * (b.mInMax - b.mInMin);
}

template <typename P>
float ToOutput(float input, P const& l)
{
  return l.mOutMin + (input - l.mInMin) / (l.mInMax - l.mInMin) * (l.mOutMax - l.mOutMin);
}

// Both ranges of the start and the live parameter must have a width: the
// mapping divides by them (a placeholder for a missing id, or a range set
// equal at binding, has none).
template <typename P>
bool HasRanges(P const& p)
{
  return p.mInMin != p.mInMax && p.mOutMin != p.mOutMax;
}

// One driven parameter: its current value from its start value and the
// pressure; bools, enums and texts are left alone, and so is a parameter
// whose mapping gives no finite value.
void ApplyToParameter(Parameter* pLive, Parameter* pBackup, float amount, float pressure)
{
  if (auto* pLiveFloat = dynamic_cast<ParameterFloat*>(pLive)) {
    auto* pB = dynamic_cast<ParameterFloat*>(pBackup);
    if (!pB || !HasRanges(*pB) || !HasRanges(*pLiveFloat))
      return;
    const float s = ClampBetween(StartInput(pB->mValue, *pB), pB->mInMin, pB->mInMax);
    const float x = s + amount * pressure;
    const float v = ClampBetween(ToOutput(x, *pLiveFloat), pLiveFloat->mOutMin, pLiveFloat->mOutMax);
    if (!std::isfinite(v))
      return;
    pLiveFloat->mValue = v;
    pLiveFloat->ProcessOnChange();
  } else if (auto* pLiveInt = dynamic_cast<ParameterInt*>(pLive)) {
    auto* pB = dynamic_cast<ParameterInt*>(pBackup);
    if (!pB || !HasRanges(*pB) || !HasRanges(*pLiveInt))
      return;
    const float s =
      std::round(ClampBetween(StartInput(static_cast<float>(pB->mValue), *pB), pB->mInMin, pB->mInMax));
    const float x = std::trunc(s + amount * pressure);
    const float v = std::round(
      ClampBetween(ToOutput(x, *pLiveInt), pLiveInt->mOutMin, pLiveInt->mOutMax));
    // Only a value an int holds is converted.
    if (!(v >= static_cast<float>(INT_MIN) && v < static_cast<float>(INT_MAX)))
      return;
    pLiveInt->mValue = static_cast<int>(v);
    pLiveInt->ProcessOnChange();
  }
}

// A pen's pressure runs from 0 to 1; anything else is a driver's fault.
float SanePressure(float pressure)
{
  return std::isfinite(pressure) ? std::clamp(pressure, 0.0f, 1.0f) : 0.0f;
}

template <typename IdEnum>
void ApplyToSet(Parameters<IdEnum>& live, Parameters<IdEnum>& backup, std::initializer_list<IdEnum> ids,
                std::unordered_map<std::string, float> const& amounts, float pressure)
{
  for (IdEnum id : ids) {
    Parameter* pLive = live.Get(id);
    Parameter* pBackup = backup.Get(id);
    if (!pLive || !pBackup)
      continue;
    const auto it = amounts.find(pLive->mName);
    const float amount = it == amounts.end() ? 0.0f : std::trunc(it->second);
    if (amount == 0.0f)
      continue;
    ApplyToParameter(pLive, pBackup, amount, pressure);
  }
}

template <typename IdEnum>
void LoadAmounts(Settings& settings, Parameters<IdEnum> const& set, std::initializer_list<IdEnum> ids,
                 std::unordered_map<std::string, float>& amounts)
{
  for (IdEnum id : ids) {
    Parameter const* pParameter = set.Get(id);
    if (!pParameter)
      continue;
    const QString name = QString::fromStdString(pParameter->mName);
    // No caller default: a key without a stored or built-in value reads as
    // false or 0.
    const bool on = settings.value(QStringLiteral("checked_") + name).toBool();
    const int amount = settings.value(QStringLiteral("val_") + name).toInt();
    amounts[pParameter->mName] = on ? static_cast<float>(amount) : 0.0f;
  }
}
} // namespace

WacomController::WacomController(PainterQtInterface* pPainter) : mpPainter(pPainter)
{
  mpPainter->AddPreLoopEvent([this] { LoadSettings(); }, true);
}

WacomController::~WacomController() = default;

void WacomController::LoadSettings()
{
  Settings settings;
  settings.beginGroup(QStringLiteral("wacom"));
  mUsePressure = settings.value(QStringLiteral("use_pressure")).toBool();
  if (BrushFlame* pFlame = mpPainter->GetBrushFlame()) {
    LoadAmounts(settings, pFlame->mParameters, {BrushFlameParameterIds::OPACITY}, mPressureAmounts);
    LoadAmounts(settings, pFlame->mStrings.GetParameters(), kChainIds, mPressureAmounts);
  }
  if (BrushSimple* pSimple = mpPainter->GetBrushSimple())
    LoadAmounts(settings, pSimple->mParameters, kSimpleIds, mPressureAmounts);
  if (BrushEraser* pEraser = mpPainter->GetBrushEraser())
    LoadAmounts(settings, pEraser->mParameters, kEraserIds, mPressureAmounts);
  settings.endGroup();
}

void WacomController::ApplyPressure(float pressure)
{
  if (!mpPainter->IsArtworkInitialized())
    return;
  // Muted: these are not edits of a stroke's paint settings.
  mpPainter->ChangeLockCount(false);
  ScopedGuard unmute([this] { mpPainter->ChangeLockCount(true); });
  pressure = SanePressure(pressure);
  mLastPressure = pressure;

  BrushManager* pManager = mpPainter->GetBrushManager();
  const BrushId::Enum id = pManager ? pManager->GetCurrentBrushId() : BrushId::NONE;
  if (id == BrushId::FLAME) {
    ApplyFlamePressure(*mpPainter->GetBrushFlame(), mPressureAmounts, pressure);
  } else if (id == BrushId::SIMPLE) {
    BrushSimple* pBrush = mpPainter->GetBrushSimple();
    if (pBrush->mParametersBackup.mMap.empty())
      pBrush->StoreParametersBackup();
    ApplyToSet(pBrush->mParameters, pBrush->mParametersBackup, kSimpleIds, mPressureAmounts, pressure);
  } else if (id == BrushId::ERASER) {
    BrushEraser* pBrush = mpPainter->GetBrushEraser();
    if (pBrush->mParametersBackup.mMap.empty())
      pBrush->StoreParametersBackup();
    ApplyToSet(pBrush->mParameters, pBrush->mParametersBackup, kEraserIds, mPressureAmounts, pressure);
  }
}

void WacomController::ApplyFlamePressure(BrushFlame& brush, std::unordered_map<std::string, float> const& amounts,
                                         float pressure)
{
  pressure = SanePressure(pressure);
  if (brush.mParametersBackup.mMap.empty())
    brush.StoreParametersBackup();
  ApplyToSet(brush.mParameters, brush.mParametersBackup, {BrushFlameParameterIds::OPACITY}, amounts, pressure);
  ApplyToSet(brush.mStrings.GetParameters(), brush.mStringsParametersBackup, kChainIds, amounts, pressure);
}

std::function<void(BrushFlame&, float)> WacomController::MakeFlamePressureApplier() const
{
  return [amounts = mPressureAmounts](BrushFlame& brush, float pressure) {
    ApplyFlamePressure(brush, amounts, pressure);
  };
}

void WacomController::OnTabletEvent(QTabletEvent const& event)
{
  // The press reaches the canvas as a mouse press; the brush keeps its start
  // values when it starts drawing.
  if (event.type() == QEvent::TabletPress)
    return;
  if (!mpPainter->IsArtworkInitialized())
    return;
  if (event.type() == QEvent::TabletRelease) {
    ApplyPressure(0.0f);
    return;
  }
  BrushManager* pManager = mpPainter->GetBrushManager();
  Brush* pBrush = pManager ? pManager->GetCurrentBrush() : nullptr;
  if (pBrush && pBrush->IsDrawing() && mUsePressure)
    ApplyPressure(static_cast<float>(event.pressure()));
}

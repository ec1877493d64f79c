/*
 * Holds a detached snapshot of the flame brush's and the chain's parameter sets together with the
 * colour choice, and writes it back into a live brush. Set clones each live parameter in ascending
 * id order, lets each clone announce once, then strips every stored listener. UpdateFrom refreshes
 * the stored values in place. ApplyToPainter mutes the painter, applies the sets through
 * ApplyToBrush, sets the gradient or the basic colour, then notifies. Sorting ids makes both the
 * application and the printed text independent of the hash map's layout.
 */
#include "editor_path_paint_params.h"

#include <algorithm>
#include <memory>
#include <ostream>
#include <vector>

#include "painter_interface.h"
#include "scoped_guard.h"

namespace {

// Ids in ascending order: applying a snapshot announces its values in a
// fixed order, whatever the hash map's layout.
template <typename Set>
std::vector<int> SortedIds(Set const& set)
{
  // Ids whose entry is null are left out.
  std::vector<int> ids;
  ids.reserve(set.mMap.size());
  for (auto const& entry : set.mMap) {
    if (entry.second)
      ids.push_back(entry.first);
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

// Each live parameter replaces the stored one of its id by a clone, which
// announces itself once before it loses its listeners.
template <typename Set>
void TakeSnapshot(Set& stored, Set const& live)
{
  for (int id : SortedIds(live)) {
    Parameter* clone = live.mMap.at(id)->Clone();
    stored.Add(clone);
    clone->ProcessOnChange();
  }
  // Listeners are stripped from every stored entry, including any that the live set no longer has.
  for (auto& entry : stored)
    entry.second->ClearOnChangeCallbacks();
}

template <typename Set>
void CopyDeep(Set& target, Set const& source)
{
  target.Clear();
  target = source;
}

template <typename Set>
void PrintSet(std::ostream& os, Set const& set)
{
  for (int id : SortedIds(set)) {
    os << "\n    ";
    // Sorted ids keep the printed text stable from run to run.
    PrintParameter(os, set.mMap.at(id));
  }
  os << '\n';
}

}  // namespace

// Both colours start as transparent black.
EditorPathPaintParams::EditorPathPaintParams() : mGradient(QColor(0, 0, 0, 0)), mBasicColor(0, 0, 0, 0) {}

EditorPathPaintParams::~EditorPathPaintParams() = default;

// Copy construction uses each member's own copy; assignment goes through CopyDeep, which empties
// the target sets first.
EditorPathPaintParams::EditorPathPaintParams(EditorPathPaintParams const& other)
  : mValid(other.mValid),
    mBrushFlameParameters(other.mBrushFlameParameters),
    mStringsParameters(other.mStringsParameters),
    mGradient(other.mGradient),
    mBasicColor(other.mBasicColor),
    mUseGradient(other.mUseGradient)
{
}

EditorPathPaintParams& EditorPathPaintParams::operator=(EditorPathPaintParams const& other)
{
  if (this == &other)
    return *this;
  mValid = other.mValid;
  CopyDeep(mBrushFlameParameters, other.mBrushFlameParameters);
  CopyDeep(mStringsParameters, other.mStringsParameters);
  mGradient = other.mGradient;
  mBasicColor = other.mBasicColor;
  mUseGradient = other.mUseGradient;
  return *this;
}

void EditorPathPaintParams::CopyColours(Gradient const& gradient, QColor const& basic, bool useGradient)
{
  mGradient = gradient;
  // The copy would carry the live gradient's listeners; a snapshot tells
  // nobody about its stops.
  mGradient.mColorChangedCallbacks.Clear();
  mGradient.mEnabledChangedCallbacks.Clear();
  mBasicColor = basic;
  mUseGradient = useGradient;
}

void EditorPathPaintParams::Set(BrushFlameSet const& brushFlame, StringsSet const& strings, Gradient const& gradient,
                                QColor const& basic, bool useGradient)
{
  // The brush set comes first, then the chain set, then the colours; the snapshot counts as valid
  // only after all three.
  TakeSnapshot(mBrushFlameParameters, brushFlame);
  TakeSnapshot(mStringsParameters, strings);
  CopyColours(gradient, basic, useGradient);
  mValid = true;
}

void EditorPathPaintParams::UpdateFrom(BrushFlameSet const& brushFlame, StringsSet const& strings,
                                       Gradient const& gradient, QColor const& basic, bool useGradient)
{
  mBrushFlameParameters.SetValuesFrom(brushFlame);
  mStringsParameters.SetValuesFrom(strings);
  CopyColours(gradient, basic, useGradient);
}

void EditorPathPaintParams::ApplyToPainter(PainterQtInterface& painter) const
{
  painter.ChangeLockCount(false);
  // Unmuted on every way out, so a failed write cannot leave the core deaf
  // to later parameter changes.
  ScopedGuard unmute([&painter] { painter.ChangeLockCount(true); });

  BrushFlame* pFlame = painter.GetBrushFlame();
  // Without a brush, the colour, the notification and everything else are skipped, though the
  // guard still unmutes.
  if (!pFlame)
    return;
  ApplyToBrush(*pFlame);

  if (mUseGradient)
    painter.SetGradient(mGradient);
  else
    painter.SetBasicColor(mBasicColor);
  // The notification comes only after both the brush and the colour are in place.
  painter.OnParametersChanged();
}

void EditorPathPaintParams::ApplyToBrush(BrushFlame& flame) const
{
  BrushFlameSet& liveFlame = flame.mParameters;
  StringsSet& liveStrings = flame.mStrings.mParameters;

  // The follow mode first: switching it loads that mode's own sets into the
  // live ones, which the values below then overwrite.
  liveStrings.GetEnum(StringsParameterIds::MOUSE_FOLLOW_MODE)
    ->SetValueFrom(mStringsParameters.GetEnum(StringsParameterIds::MOUSE_FOLLOW_MODE));

  auto apply = [](auto& live, auto const& stored) {
    for (int id : SortedIds(stored)) {
      Parameter const* pStored = stored.mMap.at(id);
      auto const it = live.mMap.find(id);
      // A live parameter takes the stored value. A missing or null id gets a listener-free clone
      // instead, so the live set gains the parameter.
      if (it != live.mMap.end() && it->second) {
        it->second->SetValueFrom(pStored);
      } else {
        std::unique_ptr<Parameter> clone(pStored->Clone());
        clone->ClearOnChangeCallbacks();
        live.Add(clone.release());
      }
    }
  };
  apply(liveFlame, mBrushFlameParameters);
  apply(liveStrings, mStringsParameters);
  // Once all values are in, every live parameter, including untouched ones, updates its target.
  for (auto& entry : liveFlame)
    entry.second->UpdateTargetVar();
  for (auto& entry : liveStrings)
    entry.second->UpdateTargetVar();
}

std::ostream& operator<<(std::ostream& os, EditorPathPaintParams const& params)
{
  os << "  brush flame params:";
  PrintSet(os, params.mBrushFlameParameters);
  os << "  strings params:";
  PrintSet(os, params.mStringsParameters);
  os << "  use gradient: " << (params.mUseGradient ? 1 : 0) << '\n';
  os << "  gradient: ";
  Gradient const& g = params.mGradient;
  for (int i = 0; i < Gradient::kStopsCount; ++i) {
    // Stops beyond either vector print as OFF with a default QColor.
    const bool known = i < static_cast<int>(g.mStopColors.size()) && i < static_cast<int>(g.mStopEnabled.size());
    const QColor c = known ? g.mStopColors[static_cast<std::size_t>(i)] : QColor();
    const bool on = known && g.mStopEnabled[static_cast<std::size_t>(i)];
    os << i << ':' << (on ? "ON" : "OFF") << ":(" << c.red() << ", " << c.green() << ", " << c.blue() << ", "
       << c.alpha() << ") ";
  }
  os << '\n';
  // QColor::name gives the #rrggbb form, so alpha is not printed.
  os << "  basic color: " << params.mBasicColor.name().toStdString();
  return os;
}

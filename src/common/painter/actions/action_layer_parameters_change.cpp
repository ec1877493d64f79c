/*
 * Records a change of a layer's parameters as two copies, the values before and the values after.
 * Undo and redo look the layer up by id every time and set one copy on it. Consecutive steps on
 * one layer fold into the oldest, which keeps its own values before the change and takes the
 * newest values after it.
 */
#include "action_layer_parameters_change.h"

#include <algorithm>
#include <ostream>

#include "layer_bitmap.h"
#include "layer_manager.h"
#include "painter_interface.h"

ActionLayerParametersChange::ActionLayerParametersChange(Parameters<LayerParameterIds::Enum> const& parameters,
                                                         PainterInterface* pCore, int layerId)
  : Action(ActionType::ACTION_LAYER_PARAMETERS_CHANGE), mpCore(pCore), mLayerId(layerId)
{
  // The values are copied into the step's own parameters, so later changes to the layer leave them
  // as they are.
  mParametersOld.SetValuesFrom(parameters);
}

void ActionLayerParametersChange::SetParametersNew(Parameters<LayerParameterIds::Enum> const& parameters)
{
  mParametersNew.SetValuesFrom(parameters);
}

void ActionLayerParametersChange::Apply(Parameters<LayerParameterIds::Enum> const& values)
{
  LayerManager* manager = mpCore ? mpCore->GetLayerManager() : nullptr;
  // Only a LayerBitmap takes the values; a null core, a missing id or any other layer type makes
  // undo and redo do nothing.
  auto* layer = manager ? dynamic_cast<LayerBitmap*>(manager->GetLayerById(mLayerId)) : nullptr;
  if (layer)
    layer->GetParameters().SetValuesFrom(values);
}

std::vector<int> ActionLayerParametersChange::ChangedIds() const
{
  std::vector<int> ids;
  // An id that is in the old values but missing from the new ones counts as changed; ids that
  // appear only in the new values are not checked. Sorting lets IsMergableWith compare two lists
  // with ==.
  for (auto const& [id, before] : mParametersOld) {
    Parameter const* after = mParametersNew.Get(static_cast<LayerParameterIds::Enum>(id));
    if (!after || !before->HasSameValueAs(after))
      ids.push_back(id);
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

bool ActionLayerParametersChange::IsMergableWith(Action* pOther)
{
  auto* other = dynamic_cast<ActionLayerParametersChange*>(pOther);
  if (!other || other->mLayerId != mLayerId)
    return false;
  const std::vector<int> mine = ChangedIds();
  const std::vector<int> theirs = other->ChangedIds();
  // Two opacity drags give {opacity} twice and merge; an opacity change followed by a blend mode
  // change gives two different lists and stays two steps.
  return mine.empty() || theirs.empty() || mine == theirs;
}

void ActionLayerParametersChange::MergeWith(Action* pOther)
{
  // mParametersOld stays as it is, so undoing the merged step goes back to the state before the
  // first change.
  if (auto* other = dynamic_cast<ActionLayerParametersChange*>(pOther))
    mParametersNew.SetValuesFrom(other->mParametersNew);
}

void ActionLayerParametersChange::Print(std::ostream& os) const
{
  Action::Print(os);
  os << " mLayerId:" << mLayerId << " mParametersOld:" << '\n'
     << mParametersOld << " mParametersNew:" << '\n'
     << mParametersNew;
}

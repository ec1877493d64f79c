#pragma once

#include <iosfwd>
#include <vector>

#include "action.h"
#include "layer.h"
#include "parameters.h"

class PainterInterface;

// A change of a layer's opacity, visibility or blend mode. It keeps copies of
// the layer's parameters before and after the change (copies that notify
// nobody) and finds the layer by id through the painting core, so it works
// whether or not the layer is in the stack at the time it was recorded.
class ActionLayerParametersChange : public Action
{
public:
  // The parameters as they are before the change; the core is not owned.
  ActionLayerParametersChange(Parameters<LayerParameterIds::Enum> const& parameters, PainterInterface* pCore,
                              int layerId);

  // The parameters after the change.
  void SetParametersNew(Parameters<LayerParameterIds::Enum> const& parameters);

  void Undo() override { Apply(mParametersOld); }
  void Redo() override { Apply(mParametersNew); }
  void PrintName() override {}
  int GetType() const override { return ActionType::ACTION_LAYER_PARAMETERS_CHANGE; }
  int WorksOnLayerWithId() const override { return mLayerId; }
  // Steps of the same layer merge when they changed the same parameters, or
  // when either changed nothing, so dragging the opacity leaves one step.
  // Steps of different layers never merge: each layer keeps its own way back.
  bool IsMergableWith(Action* pOther) override;
  // Takes the other step's values after the change; ours before it stay.
  void MergeWith(Action* pOther) override;
  void Print(std::ostream& os) const override;

  Parameters<LayerParameterIds::Enum> mParametersOld;
  Parameters<LayerParameterIds::Enum> mParametersNew;
  PainterInterface* mpCore;
  int mLayerId;

private:
  // The layer's own parameters take the values, and tell their listeners.
  void Apply(Parameters<LayerParameterIds::Enum> const& values);
  // The ids whose value differs between before and after, ascending.
  std::vector<int> ChangedIds() const;
};

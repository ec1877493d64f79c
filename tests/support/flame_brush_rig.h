#pragma once

#include <memory>

#include "brush_flame.h"
#include "mouse.h"
#include "palette.h"
#include "viewport.h"

// A flame brush with what it needs around it, for code that only reads and
// writes its parameters. Values are stored as a loaded file stores them:
// straight into the parameter, then announced.
struct FlameBrushRig
{
  using Ids = BrushFlameParameterIds;
  using ChainIds = StringsParameterIds;

  FlameBrushRig()
  {
    viewport.SetCanvasSize(64, 64);
    flame = std::make_unique<BrushFlame>(&mouse, &viewport, &palette, nullptr);
  }

  ParameterFloat* Float(Ids::Enum id) { return flame->mParameters.GetFloat(id); }
  ParameterInt* Int(Ids::Enum id) { return flame->mParameters.GetInt(id); }
  ParameterBool* Bool(Ids::Enum id) { return flame->mParameters.GetBool(id); }
  ParameterEnum* Enum(Ids::Enum id) { return flame->mParameters.GetEnum(id); }
  ParameterFloat* Float(ChainIds::Enum id) { return flame->mStrings.mParameters.GetFloat(id); }
  ParameterInt* Int(ChainIds::Enum id) { return flame->mStrings.mParameters.GetInt(id); }
  ParameterEnum* Enum(ChainIds::Enum id) { return flame->mStrings.mParameters.GetEnum(id); }

  template <typename P, typename V>
  static void Set(P* p, V value)
  {
    p->mValue = value;
    p->ProcessOnChange();
  }

  // Switching the follow mode loads that mode's settings, so it goes first.
  void SetFollowMode(StringsMouseFollowMode::Enum mode) { Set(Enum(ChainIds::MOUSE_FOLLOW_MODE), int(mode)); }

  Mouse mouse;
  Viewport viewport;
  Palette palette;
  std::unique_ptr<BrushFlame> flame;
};

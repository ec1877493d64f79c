#include "editor_path_paint_params.h"

namespace
{
// Clones of every parameter of the live set, each announcing itself once, and
// then nobody listens to them.
template <typename IdEnum>
void TakeClones(Parameters<IdEnum>& snapshot, Parameters<IdEnum> const& live)
{
  for (auto const& [id, pSource] : live.mMap) {
    if (!pSource)
      continue;
    Parameter* pClone = snapshot.Add(pSource->Clone());
    pClone->ProcessOnChange();
  }
  for (auto& entry : snapshot.mMap)
    if (entry.second)
      entry.second->ClearOnChangeCallbacks();
}
} // namespace

EditorPathPaintParams::EditorPathPaintParams()
  : mGradient(QColor(0, 0, 0, 0)), mBasicColor(0, 0, 0, 0)
{
}

EditorPathPaintParams::~EditorPathPaintParams() = default;

// The parameter sets clone themselves (each clone announces itself once);
// the gradient is copied without the live gradient's listeners.
EditorPathPaintParams::EditorPathPaintParams(EditorPathPaintParams const& other)
  : mValid(other.mValid), mBrushFlameParameters(other.mBrushFlameParameters),
    mStringsParameters(other.mStringsParameters), mGradient(other.mGradient), mBasicColor(other.mBasicColor),
    mUseGradient(other.mUseGradient)
{
  mGradient.mColorChangedCallbacks.Clear();
  mGradient.mEnabledChangedCallbacks.Clear();
}

EditorPathPaintParams& EditorPathPaintParams::operator=(EditorPathPaintParams const& other)
{
  if (this == &other)
    return *this;
  mValid = other.mValid;
  // Every stored parameter goes, also ids the source does not hold.
  mBrushFlameParameters.Clear();
  mStringsParameters.Clear();
  mBrushFlameParameters = other.mBrushFlameParameters;
  mStringsParameters = other.mStringsParameters;
  TakeGradient(other.mGradient);
  mBasicColor = other.mBasicColor;
  mUseGradient = other.mUseGradient;
  return *this;
}

void EditorPathPaintParams::Set(Parameters<BrushFlameParameterIds::Enum> const& brushFlameParameters,
                                Parameters<StringsParameterIds::Enum> const& stringsParameters,
                                Gradient const& gradient, QColor const& basicColor, bool useGradient)
{
  TakeClones(mBrushFlameParameters, brushFlameParameters);
  TakeClones(mStringsParameters, stringsParameters);
  TakeGradient(gradient);
  mBasicColor = basicColor;
  mValid = true;
  mUseGradient = useGradient;
}

void EditorPathPaintParams::UpdateFrom(Parameters<BrushFlameParameterIds::Enum> const& brushFlameParameters,
                                       Parameters<StringsParameterIds::Enum> const& stringsParameters,
                                       Gradient const& gradient, QColor const& basicColor, bool useGradient)
{
  // Ranges, step and clamped value of ids we hold; clones without
  // listeners of the others.
  mBrushFlameParameters.SetValuesFrom(brushFlameParameters);
  mStringsParameters.SetValuesFrom(stringsParameters);
  mUseGradient = useGradient;
  TakeGradient(gradient);
  mBasicColor = basicColor;
}

void EditorPathPaintParams::TakeGradient(Gradient const& gradient)
{
  mGradient = gradient;
  mGradient.mColorChangedCallbacks.Clear();
  mGradient.mEnabledChangedCallbacks.Clear();
}

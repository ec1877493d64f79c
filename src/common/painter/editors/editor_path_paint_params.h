#pragma once

#include <QColor>

#include "brush_flame.h"
#include "gradient.h"
#include "parameters.h"
#include "strings_chain.h"

// The paint settings an editable stroke is painted with: clones of the flame
// brush's and the chain's parameters, the gradient, the basic colour and the
// choice between them. A snapshot notifies nobody: the clones keep the live
// parameters' targets but none of their listeners.
class EditorPathPaintParams
{
public:
  EditorPathPaintParams();
  ~EditorPathPaintParams();

  // Deep copies: every parameter is cloned.
  EditorPathPaintParams(EditorPathPaintParams const& other);
  EditorPathPaintParams& operator=(EditorPathPaintParams const& other);

  // Takes a fresh snapshot of the live sets and marks it valid.
  void Set(Parameters<BrushFlameParameterIds::Enum> const& brushFlameParameters,
           Parameters<StringsParameterIds::Enum> const& stringsParameters, Gradient const& gradient,
           QColor const& basicColor, bool useGradient);
  // Refreshes the snapshot's values from the live sets; validity stays.
  void UpdateFrom(Parameters<BrushFlameParameterIds::Enum> const& brushFlameParameters,
                  Parameters<StringsParameterIds::Enum> const& stringsParameters, Gradient const& gradient,
                  QColor const& basicColor, bool useGradient);

  bool mValid = false;
  Parameters<BrushFlameParameterIds::Enum> mBrushFlameParameters;
  Parameters<StringsParameterIds::Enum> mStringsParameters;
  Gradient mGradient;
  QColor mBasicColor;
  bool mUseGradient = false;

private:
  void TakeGradient(Gradient const& gradient);
};

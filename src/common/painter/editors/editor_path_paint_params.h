#pragma once

#include <iosfwd>

#include <QColor>

#include "brush_flame.h"
#include "gradient.h"
#include "parameters.h"
#include "strings_chain.h"

class PainterQtInterface;

// The paint settings an editable stroke is painted with: clones of the flame
// brush's and the chain's parameters, the gradient, the basic colour and the
// choice between them. The stored parameters keep the live targets they were
// cloned from, but no listeners: a snapshot never notifies anybody, and
// nothing here ever writes a target.
class EditorPathPaintParams
{
public:
  using BrushFlameSet = Parameters<BrushFlameParameterIds::Enum>;
  using StringsSet = Parameters<StringsParameterIds::Enum>;

  EditorPathPaintParams();
  ~EditorPathPaintParams();

  // Deep copies: every parameter is cloned.
  EditorPathPaintParams(EditorPathPaintParams const& other);
  EditorPathPaintParams& operator=(EditorPathPaintParams const& other);

  // Takes a snapshot of the live sets and marks it valid.
  void Set(BrushFlameSet const& brushFlame, StringsSet const& strings, Gradient const& gradient, QColor const& basic,
           bool useGradient);
  // Refreshes the snapshot from the live sets (ranges, step and clamped value
  // of each parameter it holds); validity stays as it is.
  void UpdateFrom(BrushFlameSet const& brushFlame, StringsSet const& strings, Gradient const& gradient,
                  QColor const& basic, bool useGradient);
  // Writes the snapshot into the live core with the parameter lock muted, the
  // follow mode first (it switches the brush's per-mode sets).
  void ApplyToPainter(PainterQtInterface& painter) const;
  // The brush and chain part of it, into any flame brush (the re-render
  // paints with a brush of its own).
  void ApplyToBrush(BrushFlame& flame) const;

  bool mValid = false;
  BrushFlameSet mBrushFlameParameters;
  StringsSet mStringsParameters;
  Gradient mGradient;
  QColor mBasicColor;
  bool mUseGradient = false;

private:
  void CopyColours(Gradient const& gradient, QColor const& basic, bool useGradient);
};

// Diagnostic text: both parameter sets, the flag, the nine stops and the colour.
std::ostream& operator<<(std::ostream& os, EditorPathPaintParams const& params);

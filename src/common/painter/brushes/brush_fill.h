#pragma once

#include "brush.h"

class PainterQtInterface;

// The fill tool: a press fills the whole current bitmap layer once, with the
// colour panel's gradient when the palette uses a gradient, otherwise with the
// basic colour. The next tick does the fill and ends the drawing state, so
// holding the button fills nothing more.
class BrushFill : public Brush
{
public:
  BrushFill(Mouse const* pMouse, Viewport* pViewport, PainterQtInterface* pPainter);
  ~BrushFill() override;

  // Does not run Brush::Update: the fill needs no view bookkeeping.
  void Update() override;
  void Draw() override;

  PainterQtInterface* mpPainter;
  // False: gradient from top (stop 0) to bottom; true: from left to right.
  // Written directly by the tools panel.
  bool mHorizontal = false;
};

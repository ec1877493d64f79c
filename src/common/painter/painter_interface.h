#pragma once

class BrushFlame;
class Gradient;
class LayerManager;
class Palette;

// The single access point to the painting core, implemented by the canvas
// widget. Only the operations that other code calls so far are
// declared; nothing is ever deleted through these bases.
class PainterInterface
{
public:
  virtual Palette* GetPalette() = 0;
  virtual LayerManager* GetLayerManager() = 0;
  // The core's flame brush; null from an interface that has none.
  virtual BrushFlame* GetBrushFlame() { return nullptr; }

protected:
  ~PainterInterface() = default;
};

// The part of the access point that refers to toolkit-side objects.
class PainterQtInterface : public PainterInterface
{
public:
  // The colour panel's current gradient.
  virtual Gradient const* GetGradient() const = 0;

protected:
  ~PainterQtInterface() = default;
};

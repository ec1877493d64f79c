#pragma once

class Gradient;
class LayerManager;
class Palette;

// The single access point to the painting core, implemented by the canvas
// widget. Only the operations the painting core itself calls so far are
// declared; nothing is ever deleted through these bases.
class PainterInterface
{
public:
  virtual Palette* GetPalette() = 0;
  virtual LayerManager* GetLayerManager() = 0;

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

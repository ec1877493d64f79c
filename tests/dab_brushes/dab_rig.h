#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "brush_eraser.h"
#include "image.h"
#include "mouse.h"
#include "viewport.h"

// A viewport whose view image a test can supply.
class TestViewport : public Viewport
{
public:
  void SetViewImage(std::unique_ptr<Image> image) { mpViewImage = std::move(image); }
};

// Pointer state, viewport and target image of a dab brush, driven the way the
// painting tick drives them.
struct DabRig
{
  Mouse mouse;
  TestViewport viewport;
  Image image;

  DabRig(int width, int height) : image(width, height)
  {
    viewport.SetCanvasSize(width, height);
    // Only what the brushes report counts.
    image.mChanged = false;
    image.mChangedRegion = BoundingBox<int>();
  }

  // A tick with a move event to (x, y).
  void MoveTo(float x, float y)
  {
    mouse.pos_prev = mouse.pos;
    mouse.pos = Coord2d<float>(x, y);
    mouse.moved = true;
  }
  // A tick without a move event.
  void Stay()
  {
    mouse.pos_prev = mouse.pos;
    mouse.moved = false;
  }
  void PressAt(float x, float y)
  {
    mouse.pos = Coord2d<float>(x, y);
    mouse.pos_prev = mouse.pos;
    mouse.pos_press = mouse.pos;
    mouse.moved = false;
    mouse.button_pressed = 1;
  }
  // Presses at (x, y) and runs the stroke's first tick.
  template <typename Brush>
  void StartStroke(Brush& brush, float x, float y)
  {
    PressAt(x, y);
    brush.StartDrawing();
    brush.Update();
  }
};

// Sets a float parameter of a brush the way a control does: written, then
// announced.
template <typename Brush, typename Id>
void SetFloat(Brush& brush, Id id, float value)
{
  ParameterFloat* p = brush.mParameters.GetFloat(id);
  p->mValue = value;
  p->ProcessOnChange();
}

// A dab brush that records where it stamps.
template <typename Brush>
class RecordingBrush : public Brush
{
public:
  using Brush::Brush;
  std::vector<Coord2d<float>> mDabs;

protected:
  void StampDab() override
  {
    mDabs.push_back(this->GetPathPos());
    Brush::StampDab();
  }
};

using RecordingEraser = RecordingBrush<BrushEraser>;

#pragma once

#include <cstring>
#include <vector>

#include <boost/function.hpp>

#include "action_brush_stroke_bitmap.h"
#include "actions.h"
#include "canvas.h"
#include "delayed_events.h"
#include "image.h"
#include "layer_bitmap.h"
#include "layer_manager.h"
#include "mouse.h"
#include "stub_painter.h"
#include "viewport.h"

// A painting core without the canvas widget: canvas, layer stack (top layer
// first), undo history and the two loop queues, behind the painter
// interface. What the canvas widget does for the shell is done here the way
// the widget does it: a new artwork (sized canvas, cleared history, the
// callback, a canvas-sized export image allocated after it), the bitmap
// bracket of direct layer edits, and the pre-loop and mid-loop queues with
// their run-at-once rule. Tick runs the two queues as one painting tick.
class PainterCoreRig : public StubPainter
{
public:
  struct SetupCall
  {
    int width, height;
    bool keepLayers;
  };

  PainterCoreRig(int width, int height, int safeBoundary = 0)
    : canvas(width, height), layers(&canvas, &mouse, &viewport)
  {
    layers.mTopFirst = true;
    canvas.mSafeBoundary = safeBoundary;
    viewport.SetCanvasSize(width, height);
    snapshot.Init(width, height);
    mpCanvas = &canvas;
    mpLayerManager = &layers;
    mpViewport = &viewport;
    mpMouse = &mouse;
    mpMouseGui = &mouse;
    mpActions = &actions;
  }

  ~PainterCoreRig()
  {
    // Steps may still point at the snapshot and the stack.
    actions.Clear();
  }

  void SetupNewArtwork(int width, int height, boost::function<void()> funAfter, bool keepLayers) override
  {
    setupCalls.push_back({width, height, keepLayers});
    mArtworkInitialized = false;
    mIsSaved = true;
    savedComplete = true;
    actions.Clear();
    RecordingLock lock(&actions);
    canvas.Init(width, height);
    viewport.SetCanvasSize(width, height);
    snapshot.Init(width, height);
    if (!keepLayers)
      layers.Clear();
    if (funAfter)
      funAfter();
    if (layers.GetLayersCount() == 0) {
      layers.AddNewBitmapLayer(ColorAuc(0, 0, 0, 255));
      layers.AddNewBitmapLayer(ColorAuc(0, 0, 0, 0));
      layers.MoveLayer(1, 0);
    }
    exportImage.Init(width, height);
    mArtworkInitialized = true;
  }

  void AddMainLoopEvent(boost::function<void()> const& fn, bool runNow) override { mainLoop.Add(fn, runNow); }
  void AddPreLoopEvent(boost::function<void()> const& fn, bool runNow) override { preLoop.Add(fn, runNow); }

  void ActionBitmapBegin() override
  {
    ++bitmapBegins;
    if (auto* layer = dynamic_cast<LayerBitmap*>(layers.GetCurrentLayer()))
      CopyIntoSnapshot(*layer->GetImage());
  }

  void ActionBitmapEnd() override
  {
    ++bitmapEnds;
    auto* layer = dynamic_cast<LayerBitmap*>(layers.GetCurrentLayer());
    if (!layer)
      return;
    auto* step = new ActionBrushStrokeBitmap(layer->GetId(), &layers, snapshot.GetPixels());
    step->ExtendBoundingBox(layer->GetImage()->GetWholeBox());
    step->Finish();
    actions.AddAction(step);
    CopyIntoSnapshot(*layer->GetImage());
  }

  // One painting tick's queues.
  void Tick()
  {
    preLoop.Process();
    mainLoop.Process();
  }

  // Runs the function inside the pre-loop queue, as the main window's
  // document commands do.
  void RunInPreLoop(boost::function<void()> fn)
  {
    preLoop.Add(fn, false);
    Tick();
  }

  Canvas canvas;
  Mouse mouse;
  Viewport viewport;
  LayerManager layers;
  Actions actions;
  Image snapshot;
  Image exportImage;
  DelayedEvents preLoop{"pre-loop"};
  DelayedEvents mainLoop{"mid-loop"};
  std::vector<SetupCall> setupCalls;
  bool savedComplete = true;
  int bitmapBegins = 0;
  int bitmapEnds = 0;

private:
  void CopyIntoSnapshot(Image const& image)
  {
    if (snapshot.GetWidth() != image.GetWidth() || snapshot.GetHeight() != image.GetHeight())
      snapshot.Init(image.GetWidth(), image.GetHeight());
    if (image.GetPixelsCount() > 0)
      std::memcpy(static_cast<void*>(snapshot.GetPixels()), image.GetPixels(),
                  static_cast<size_t>(image.GetPixelsCount()) * sizeof(ColorAucPremul));
  }
};

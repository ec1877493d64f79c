#pragma once

#include <memory>

#include "canvas.h"
#include "fake_renderer.h"
#include "settings_sandbox.h"
#include "viewport.h"

// A canvas with its safe boundary, a renderer of the given drawing size and
// the viewport over both, with fresh settings.
struct ViewRig
{
  SettingsSandbox sandbox;
  Canvas canvas;
  FakeRenderer renderer;
  std::unique_ptr<Viewport> viewport;

  ViewRig(int canvasWidth, int canvasHeight, int safeBoundary, int widgetWidth, int widgetHeight,
          int screenWidth = 1920, int screenHeight = 1080)
    : canvas(canvasWidth, canvasHeight), renderer(widgetWidth, widgetHeight, screenWidth, screenHeight)
  {
    canvas.mSafeBoundary = safeBoundary;
    viewport = std::make_unique<Viewport>(&canvas, &renderer);
  }

  // What the canvas widget does when it builds the core and on every new
  // artwork: fit, applied at the next update.
  void Fit()
  {
    viewport->FitToWindow();
    viewport->Update();
  }

  Viewport& v() { return *viewport; }
};

// The default artwork: 800 x 600 plus a 70-pixel border.
inline std::unique_ptr<ViewRig> DefaultArtwork(int widgetWidth, int widgetHeight)
{
  return std::make_unique<ViewRig>(940, 740, 70, widgetWidth, widgetHeight);
}

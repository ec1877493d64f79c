#pragma once

#include <functional>
#include <memory>

#include <QString>


class QPainter;
class RendererGl;

// What the painting core asks of the widget that shows it. The core does all
// the work of a frame but the OpenGL calls and the painting of overlays; the
// canvas widget fills these in with its context current, and a core run
// without a window (tests, tools) leaves the drawing ones empty.
struct PainterCoreHooks
{
  // The renderer the core draws through; empty makes a plain RendererGl.
  std::function<std::unique_ptr<RendererGl>()> createRenderer;
  // The screen in device pixels and its pixel ratio, for the renderer;
  // empty ones report the canvas widget's size and 1.
  std::function<int()> screenWidth;
  std::function<int()> screenHeight;
  std::function<int()> devicePixelRatio;

  // Construction: the staging image, the canvas texture (the viewport's view
  // image size) and the checkerboard texture.
  std::function<void()> createTextures;
  // Every frame, first: context current, modelview matrix pushed, projection
  // for the widget, cleared, blending on.
  std::function<void()> beginFrame;
  // Pops the modelview matrix that beginFrame pushed.
  std::function<void()> popFrameMatrix;
  // The changed region of the view image into the canvas texture; returns
  // whether anything was uploaded.
  std::function<bool()> uploadView;
  // The checkerboard and the canvas texture.
  std::function<void()> drawCanvas;
  // The overlays over the frame, painted with a QPainter.
  std::function<void()> paintOverlays;
  // Waits until the GL pipeline has drawn the frame.
  std::function<void()> finish;
  // The GL viewport and projection for the widget's current size.
  std::function<void()> resize;

  // A repaint of the widget, which runs the next tick (the timer's target).
  std::function<void()> requestRepaint;
  // The modal question before a new stroke replaces the stroke of an
  // editable layer: 0 cancel, 1 discard, 5 discard without asking (the user
  // suppressed it). Empty keeps the old stroke (0).
  std::function<int()> askSingleStroke;
  // The placement buttons under a placed picture, painted into the overlay;
  // called every frame, also when no picture is being placed.
  std::function<void(QPainter*)> drawScalableImageControls;
  // The canvas cursor for the next frame.
  std::function<void()> updateCursor;
  // Whether a modal window (a message box, a dialog) is up over the program
  // now; empty means never.
  std::function<bool()> modalWindowUp;

  // The tablet pressure last applied, stored with each point of a vector
  // stroke; empty means no tablet (0).
  std::function<float()> tabletPressure;

  // The modal progress dialog of stroke re-renders. progressStart shows it
  // and returns when it is closed; empty ones show nothing.
  std::function<void(int)> progressSetMaximum;
  std::function<void(int)> progressIncrement;
  std::function<void(QString const&)> progressStart;
  std::function<void()> progressClose;
  // Whether a mouse button is held now; empty means none.
  std::function<bool()> mouseButtonsHeld;
};

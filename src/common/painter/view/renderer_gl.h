#pragma once

#include <functional>

#include "renderer.h"

// The renderer on fixed-function OpenGL 1.x. Every call needs the canvas
// widget's context current, on the GUI thread.
class RendererGl : public Renderer
{
public:
  RendererGl() = default;
  virtual ~RendererGl() = default;

  RendererGl(RendererGl const&) = delete;
  RendererGl& operator=(RendererGl const&) = delete;

  // A closed white outline, whatever colour is set; line smoothing is left off.
  void DrawRect(float x, float y, float width, float height) override;
  void DrawPoint(RenderPoints const& points) override;
  // The image's pixels as they are, with the raster position at (int(x), int(y)).
  void DrawImage(Image const& image, float x, float y) override;
  void SetColor(unsigned char r, unsigned char g, unsigned char b, unsigned char a) override;
  int GetScreenWidth() const override;
  int GetScreenHeight() const override;
  int GetDevicePixelRatio() const override;
  int GetWidth() override { return mWidth; }
  int GetHeight() override { return mHeight; }
  float GetFrameRate() const override { return mFrameRate; }
  int GetMaxTextureSize() override;

  // Orthographic projection over the drawing area; with flipY, y grows down
  // from the top edge. A zNear of -1 means 0 and a zFar of -1 means 10000.
  // The width is not used: the projection takes the stored size.
  void SetOrtho(bool flipY, float width, float height, float zNear, float zFar);
  void DrawLine(int x1, int y1, int x2, int y2, int width, unsigned char r, unsigned char g, unsigned char b,
                unsigned char a);
  int GetViewportWidth();
  int GetViewportHeight();

  // Written by the canvas widget: the drawing size at creation, on resize and
  // every tick; the frame rate every tick.
  int mWidth = 0;
  int mHeight = 0;
  float mFrameRate = 0.0f;

  // Set by the canvas widget right after creating the renderer: screen size
  // in device pixels and the device pixel ratio.
  std::function<int()> mFunPtr_GetScreenWidth;
  std::function<int()> mFunPtr_GetScreenHeight;
  std::function<int()> mFunPtr_GetDevicePixelRatio;
};

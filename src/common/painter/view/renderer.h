#pragma once

class Image;
struct RenderPoints;

// The drawing back end. The viewport and the canvas widget learn from it the
// sizes they work with (drawing area, screen in device pixels, largest
// texture) and the frame rate; the drawing calls are a few immediate-mode
// helpers. Owners hold the concrete class, so nothing is deleted through this
// base.
class Renderer
{
public:
  virtual void DrawRect(float x, float y, float width, float height) = 0;
  virtual void DrawPoint(RenderPoints const& points) = 0;
  virtual void DrawImage(Image const& image, float x, float y) = 0;
  virtual void SetColor(unsigned char r, unsigned char g, unsigned char b, unsigned char a) = 0;
  virtual int GetScreenWidth() const = 0;
  virtual int GetScreenHeight() const = 0;
  virtual int GetDevicePixelRatio() const = 0;
  // Drawing area of the canvas widget, in widget pixels.
  virtual int GetWidth() = 0;
  virtual int GetHeight() = 0;
  virtual float GetFrameRate() const = 0;
  virtual int GetMaxTextureSize() = 0;

protected:
  Renderer() = default;
  ~Renderer() = default;
  Renderer(Renderer const&) = default;
  Renderer& operator=(Renderer const&) = default;
};

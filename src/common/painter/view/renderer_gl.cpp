/*
 * Draws through fixed-function OpenGL in immediate mode. DrawRect, DrawPoint and DrawLine switch
 * 2D texturing off for their primitives and switch it back on when done, whatever it was before.
 * DrawImage copies pixels at a raster position. Screen size and pixel ratio come from callbacks
 * the canvas widget installs. The texture limit and viewport size are read back from GL state.
 */
#include "renderer_gl.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstddef>

#include "brush.h"
#include "debug_assert.h"
#include "image.h"

void RendererGl::DrawRect(float x, float y, float width, float height)
{
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_LINE_SMOOTH);
  glColor4ub(255, 255, 255, 255);
  glBegin(GL_LINE_LOOP);
  glVertex2f(x, y);
  glVertex2f(x + width, y);
  glVertex2f(x + width, y + height);
  glVertex2f(x, y + height);
  glEnd();
  glEnable(GL_TEXTURE_2D);
}

void RendererGl::DrawPoint(RenderPoints const& points)
{
  // Never past the ends of the lists, whatever the count says.
  const std::size_t count = std::min({static_cast<std::size_t>(std::max(points.mCount, 0)),
                                      points.mPoints.size() / 2, points.mColors.size() / 4});
  glDisable(GL_TEXTURE_2D);
  glPointSize(1.0f);
  glBegin(GL_POINTS);
  for (std::size_t i = 0; i < count; ++i) {
    // The colour bytes are taken as blue, green, red, alpha.
    const unsigned char* c = &points.mColors[4 * i];
    glColor4ub(c[2], c[1], c[0], c[3]);
    glVertex2f(points.mPoints[2 * i], points.mPoints[2 * i + 1]);
  }
  glEnd();
  glEnable(GL_TEXTURE_2D);
}

void RendererGl::DrawImage(Image const& image, float x, float y)
{
  BRENVIK_ASSERT(image.mpPixels);
  // Both coordinates are truncated toward zero, so an x of 3.7 places the image at column 3.
  glRasterPos2i(static_cast<int>(x), static_cast<int>(y));
  glDrawPixels(image.GetWidth(), image.GetHeight(), GL_RGBA, GL_UNSIGNED_BYTE, image.GetPixels());
}

void RendererGl::SetColor(unsigned char r, unsigned char g, unsigned char b, unsigned char a)
{
  glColor4ub(r, g, b, a);
}

int RendererGl::GetScreenWidth() const
{
  BRENVIK_ASSERT(mFunPtr_GetScreenWidth);
  // Asserts that the callback was installed before asking it.
  return mFunPtr_GetScreenWidth();
}

int RendererGl::GetScreenHeight() const
{
  BRENVIK_ASSERT(mFunPtr_GetScreenHeight);
  return mFunPtr_GetScreenHeight();
}

int RendererGl::GetDevicePixelRatio() const
{
  BRENVIK_ASSERT(mFunPtr_GetDevicePixelRatio);
  return mFunPtr_GetDevicePixelRatio();
}

int RendererGl::GetMaxTextureSize()
{
  GLint size = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
  return size;
}

void RendererGl::SetOrtho(bool flipY, float /*width*/, float height, float zNear, float zFar)
{
  const double nearPlane = zNear == -1.0f ? 0.0 : static_cast<double>(zNear);
  const double farPlane = zFar == -1.0f ? 10000.0 : static_cast<double>(zFar);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // The projection spans the stored drawing size, not the width passed in.
  glOrtho(0.0, static_cast<double>(GetWidth()), 0.0, static_cast<double>(GetHeight()), nearPlane, farPlane);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  if (flipY) {
    glScalef(1.0f, -1.0f, 1.0f);
    // The translate applies before the flip, so with a height of 600 a vertex at y 0 lands at 600
    // and one at y 600 lands at 0.
    glTranslatef(0.0f, -height, 0.0f);
  }
}

void RendererGl::DrawLine(int x1, int y1, int x2, int y2, int width, unsigned char r, unsigned char g,
                          unsigned char b, unsigned char a)
{
  glDisable(GL_TEXTURE_2D);
  glColor4ub(r, g, b, a);
  // The width stays set after the call and applies to later lines.
  glLineWidth(static_cast<float>(width));
  glBegin(GL_LINES);
  glVertex2i(x1, y1);
  glVertex2i(x2, y2);
  glEnd();
  glEnable(GL_TEXTURE_2D);
}

int RendererGl::GetViewportWidth()
{
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  // GL_VIEWPORT returns x, y, width, height, so index 2 is the width and index 3 the height.
  return viewport[2];
}

int RendererGl::GetViewportHeight()
{
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  return viewport[3];
}

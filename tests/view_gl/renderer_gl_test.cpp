/*
 * Checks RendererGl against a real GL context made current by GlTest. SetOrtho sets the projection
 * from the renderer's size and near/far values, optionally adds a model-view that flips y, and
 * leaves GL_MODELVIEW as the matrix mode. The drawing helpers are checked for the GL state they
 * leave behind, and the viewport and texture-size getters for agreeing with GL's own queries.
 */
#include <GL/gl.h>

#include "gl_context.h"
#include "brush.h"
#include "renderer_gl.h"

using RendererGlTest = GlTest;

TEST_F(RendererGlTest, OrthoProjectionWithYDown)
{
  RendererGl renderer;
  renderer.mWidth = 1000;
  renderer.mHeight = 500;
  GLfloat p[16] = {};
  GLfloat m[16] = {};

  // -1 stands for 0 near and 10000 far.
  renderer.SetOrtho(true, 123.0f, 500.0f, -1.0f, -1.0f);
  glGetFloatv(GL_PROJECTION_MATRIX, p);
  // The scale terms are 2/1000 and 2/500, which match mWidth and mHeight.
  EXPECT_FLOAT_EQ(p[0], 2.0f / 1000.0f);
  EXPECT_FLOAT_EQ(p[5], 2.0f / 500.0f);
  // Near 0 and far 10000 give -2 / (10000 - 0), and -(10000 + 0) / 10000 = -1 at p[14].
  EXPECT_FLOAT_EQ(p[10], -2.0f / 10000.0f);
  EXPECT_FLOAT_EQ(p[12], -1.0f);
  EXPECT_FLOAT_EQ(p[13], -1.0f);
  EXPECT_FLOAT_EQ(p[14], -1.0f);
  // Model-view: y' = h - y.
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  EXPECT_FLOAT_EQ(m[5], -1.0f);
  EXPECT_FLOAT_EQ(m[13], 500.0f);
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);

  // As the canvas widget calls it: near 1, far 0, no flip.
  renderer.SetOrtho(false, 0.0f, 0.0f, 1.0f, 0.0f);
  glGetFloatv(GL_PROJECTION_MATRIX, p);
  // Near 1 and far 0 give -2 / (0 - 1) = 2 and -(0 + 1) / (0 - 1) = 1.
  EXPECT_FLOAT_EQ(p[10], 2.0f);
  EXPECT_FLOAT_EQ(p[14], 1.0f);
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  EXPECT_FLOAT_EQ(m[5], 1.0f);
  EXPECT_FLOAT_EQ(m[13], 0.0f);
}

TEST_F(RendererGlTest, DrawingHelpersLeaveTheirState)
{
  RendererGl renderer;
  glEnable(GL_LINE_SMOOTH);
  renderer.DrawRect(1.0f, 2.0f, 3.0f, 4.0f);
  // DrawRect switches line smoothing off, keeps 2D texturing on and leaves the current colour
  // white.
  EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH));
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  GLfloat colour[4] = {};
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_FLOAT_EQ(colour[0], 1.0f);

  RenderPoints points;
  points.mPoints = {1.0f, 1.0f};
  points.mColors = {10, 20, 30, 255};
  // A count beyond the lists draws only what is there.
  points.mCount = 5;
  // Texturing is turned off first so the check below shows that DrawPoint switches it back on.
  glDisable(GL_TEXTURE_2D);
  renderer.DrawPoint(points);
  glGetFloatv(GL_CURRENT_COLOR, colour);
  // The bytes are taken as blue, green, red, alpha.
  EXPECT_FLOAT_EQ(colour[0], 30.0f / 255.0f);
  EXPECT_FLOAT_EQ(colour[2], 10.0f / 255.0f);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));

  renderer.DrawLine(0, 0, 10, 10, 3, 1, 2, 3, 4);
  GLfloat width = 0.0f;
  glGetFloatv(GL_LINE_WIDTH, &width);
  // DrawLine leaves its width argument, 3, as the current line width.
  EXPECT_FLOAT_EQ(width, 3.0f);

  glViewport(0, 0, 37, 21);
  EXPECT_EQ(renderer.GetViewportWidth(), 37);
  EXPECT_EQ(renderer.GetViewportHeight(), 21);
  GLint maxTexture = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
  EXPECT_GT(maxTexture, 0);
  EXPECT_EQ(renderer.GetMaxTextureSize(), maxTexture);
  // None of the calls above left a GL error.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

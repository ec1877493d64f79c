#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <cstring>

#include <gtest/gtest.h>

// Suites whose folder ends in "_gl" run on a virtual X display with Mesa's
// software renderer; the canvas needs a real context there.
TEST(OpenGlSuite, RealContextCanBeMadeCurrent)
{
  QOpenGLContext context;
  ASSERT_TRUE(context.create());
  QOffscreenSurface surface;
  surface.setFormat(context.format());
  surface.create();
  ASSERT_TRUE(surface.isValid());
  ASSERT_TRUE(context.makeCurrent(&surface));
  auto* gl = context.functions();
  const auto* version = reinterpret_cast<const char*>(gl->glGetString(GL_VERSION));
  ASSERT_NE(version, nullptr);
  EXPECT_GT(std::strlen(version), 0u);
  context.doneCurrent();
}

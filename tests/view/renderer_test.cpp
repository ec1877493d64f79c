/*
 * Checks that RendererGl's width, height and frame rate getters return its public fields and that
 * the screen sizes and pixel ratio come from function pointers its owner sets. Calling one of
 * those before its pointer is set ends the process with a message naming the pointer.
 */
#include <gtest/gtest.h>

#include "renderer_gl.h"

TEST(RendererGl, SizesAndFrameRateAreTheStoredValues)
{
  RendererGl renderer;
  EXPECT_EQ(renderer.GetWidth(), 0);
  EXPECT_EQ(renderer.GetFrameRate(), 0.0f);
  renderer.mWidth = 1000;
  renderer.mHeight = 700;
  renderer.mFrameRate = 40.0f;
  Renderer& base = renderer;
  EXPECT_EQ(base.GetWidth(), 1000);
  EXPECT_EQ(base.GetHeight(), 700);
  EXPECT_EQ(base.GetFrameRate(), 40.0f);
  renderer.mFunPtr_GetDevicePixelRatio = [] { return 2; };
  // The screen lambdas call back into GetDevicePixelRatio, which now returns 2: 1440 * 2 = 2880,
  // 900 * 2 = 1800.
  renderer.mFunPtr_GetScreenWidth = [&renderer] { return 1440 * renderer.GetDevicePixelRatio(); };
  renderer.mFunPtr_GetScreenHeight = [&renderer] { return 900 * renderer.GetDevicePixelRatio(); };
  EXPECT_EQ(base.GetScreenWidth(), 2880);
  EXPECT_EQ(base.GetScreenHeight(), 1800);
}

TEST(RendererGlDeathTest, ScreenFunctionsMustBeSet)
{
  RendererGl renderer;
  EXPECT_DEATH(renderer.GetScreenWidth(), "mFunPtr_GetScreenWidth");
  EXPECT_DEATH(renderer.GetScreenHeight(), "mFunPtr_GetScreenHeight");
  EXPECT_DEATH(renderer.GetDevicePixelRatio(), "mFunPtr_GetDevicePixelRatio");
}

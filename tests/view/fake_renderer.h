/*
 * A Renderer for tests that draws nothing and reports the sizes it was given: drawing area, screen
 * (1920 x 1080 by default) and largest texture (8192 by default). Its device pixel ratio is always
 * 1 and its frame rate 40 unless changed. The fields are public, so a test can change a size, such
 * as mWidth before a resize, between viewport updates.
 */
#pragma once

#include "renderer.h"

// A renderer whose sizes a test sets: drawing area, screen, largest texture
// and frame rate. It draws nothing.
class FakeRenderer : public Renderer
{
public:
  FakeRenderer(int width, int height, int screenWidth = 1920, int screenHeight = 1080, int maxTexture = 8192)
    : mWidth(width), mHeight(height), mScreenWidth(screenWidth), mScreenHeight(screenHeight),
      mMaxTexture(maxTexture)
  {
  }

  void DrawRect(float, float, float, float) override {}
  void DrawPoint(RenderPoints const&) override {}
  void DrawImage(Image const&, float, float) override {}
  void SetColor(unsigned char, unsigned char, unsigned char, unsigned char) override {}
  int GetScreenWidth() const override { return mScreenWidth; }
  int GetScreenHeight() const override { return mScreenHeight; }
  int GetDevicePixelRatio() const override { return 1; }
  int GetWidth() override { return mWidth; }
  int GetHeight() override { return mHeight; }
  float GetFrameRate() const override { return mFrameRate; }
  int GetMaxTextureSize() override { return mMaxTexture; }

  int mWidth;
  int mHeight;
  int mScreenWidth;
  int mScreenHeight;
  int mMaxTexture;
  float mFrameRate = 40.0f;
};

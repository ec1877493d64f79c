#include <GL/gl.h>

#include <QGuiApplication>
#include <QScreen>

#include <memory>
#include <vector>

#include "canvas.h"
#include "gl_context.h"
#include "gl_texture.h"
#include "image_noise.h"
#include "renderer_gl.h"
#include "settings_sandbox.h"
#include "texture_readback.h"
#include "viewport.h"

namespace
{
// The screen functions as the canvas widget sets them: the primary screen in
// device pixels.
void UseThePrimaryScreen(RendererGl& renderer)
{
  renderer.mFunPtr_GetDevicePixelRatio = [] {
    return static_cast<int>(QGuiApplication::primaryScreen()->devicePixelRatio());
  };
  renderer.mFunPtr_GetScreenWidth = [&renderer] {
    return QGuiApplication::primaryScreen()->size().width() * renderer.GetDevicePixelRatio();
  };
  renderer.mFunPtr_GetScreenHeight = [&renderer] {
    return QGuiApplication::primaryScreen()->size().height() * renderer.GetDevicePixelRatio();
  };
}
} // namespace

using ViewUploadTest = GlTest;

// The draw step's path: the view's changed region, taken under the viewport's
// mutex, uploaded through a staging buffer of the view image's size, in a
// widget larger than the screen.
TEST_F(ViewUploadTest, UploadedRegionsMatchTheViewImage)
{
  SettingsSandbox sandbox;
  RendererGl renderer;
  UseThePrimaryScreen(renderer);
  const int screenWidth = renderer.GetScreenWidth();
  const int screenHeight = renderer.GetScreenHeight();
  ASSERT_GT(screenWidth, 0);
  renderer.mWidth = screenWidth + 300;
  renderer.mHeight = screenHeight + 200;

  Canvas canvas(screenWidth + 500, screenHeight + 400);
  canvas.mSafeBoundary = 40;
  FillPremultipliedNoise(*canvas.GetImage(), 1);
  Viewport viewport(&canvas, &renderer);
  Image& view = *viewport.GetViewImage();
  EXPECT_EQ(view.GetWidth(), Viewport::ViewSizeFor(screenWidth, renderer.GetMaxTextureSize()));

  // The staging buffer holds a whole view image, whatever the screen.
  Image staging(view.GetWidth(), view.GetHeight());
  GlTexture texture;
  texture.Create(view.GetWidth(), view.GetHeight(), GL_RGBA);
  texture.SetStagingBuffer(staging.GetPixels(), staging.GetWidth(), staging.GetHeight());
  auto upload = [&texture](Image const& image, BoundingBox<int> const& region) {
    texture.Upload(image.GetPixels(), region, GL_RGBA);
  };

  viewport.FitToWindow();
  viewport.Update();
  EXPECT_EQ(viewport.GetWidgetWidth(), std::min(renderer.mWidth, view.GetWidth()));
  ASSERT_TRUE(viewport.TakeViewChanges(upload));
  EXPECT_EQ(TextureDiffersFromImage(texture, view), "");

  // A stroke's box, then a step of zoom (almost the whole view, packed).
  struct Step
  {
    BoundingBox<int> canvasBox;
    int zoomSteps;
  } const steps[] = {{BoundingBox<int>(200, 150, 263, 190), 0}, {BoundingBox<int>(), 1}, {BoundingBox<int>(0, 0, 0, 0), 0}};
  for (Step const& step : steps) {
    FillPremultipliedNoise(*canvas.GetImage(), 2);
    if (!step.canvasBox.IsEmpty())
      canvas.GetImage()->Update(step.canvasBox);
    if (step.zoomSteps)
      viewport.ZoomBySteps(step.zoomSteps);
    viewport.Update();
    BoundingBox<int> region;
    ASSERT_TRUE(viewport.TakeViewChanges([&](Image const& image, BoundingBox<int> const& r) {
      region = r;
      upload(image, r);
    }));
    EXPECT_FALSE(region.IsEmpty());
    EXPECT_EQ(TextureDiffersFromImage(texture, view), "") << "after the region from " << region.minX << ", "
                                                         << region.minY;
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

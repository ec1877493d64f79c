#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <memory>

#include "gl_texture.h"
#include "image.h"

namespace
{
// A GL context needs a display: run these under xvfb-run (Mesa) or on a
// desktop. Without one they are skipped.
struct GlSetup
{
  std::unique_ptr<QGuiApplication> app;
  std::unique_ptr<QOpenGLContext> context;
  std::unique_ptr<QOffscreenSurface> surface;
  bool ok = false;

  GlSetup()
  {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
      return;
    static int argc = 1;
    static char name[] = "brenvik_bench";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance())
      app = std::make_unique<QGuiApplication>(argc, argv);
    context = std::make_unique<QOpenGLContext>();
    if (!context->create())
      return;
    surface = std::make_unique<QOffscreenSurface>();
    surface->setFormat(context->format());
    surface->create();
    ok = surface->isValid() && context->makeCurrent(surface.get());
  }
};

GlSetup& Gl()
{
  static GlSetup setup;
  return setup;
}
} // namespace

// Uploads of the view image (2048 x 1280, the view of a 1920 x 1080 screen)
// into the canvas texture, each finished before the next. Argument: the
// box's side in pixels, 0 for the whole image (read in place; every other
// box is packed into the staging buffer first).
static void BM_TextureUpload(benchmark::State& state)
{
  if (!Gl().ok) {
    state.SkipWithError("no OpenGL context (run under xvfb-run)");
    return;
  }
  Image view(2048, 1280);
  for (int i = 0; i < view.GetPixelsCount(); ++i)
    view.mpPixels[i] = ColorAucPremul(static_cast<unsigned char>(i), 10, 20, 255);
  Image staging(view.GetWidth(), view.GetHeight());
  GlTexture texture;
  texture.Create(view.GetWidth(), view.GetHeight(), GL_RGBA);
  texture.SetStagingBuffer(staging.GetPixels(), staging.GetWidth(), staging.GetHeight());
  const int side = static_cast<int>(state.range(0));
  const BoundingBox<int> box = side == 0 ? view.GetWholeBox() : BoundingBox<int>(500, 300, 500 + side - 1, 300 + side - 1);
  for (auto _ : state) {
    texture.Upload(view.GetPixels(), box, GL_RGBA);
    glFinish();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(box.GetWidth()) * box.GetHeight() * 4);
}
BENCHMARK(BM_TextureUpload)->Arg(0)->Arg(1024)->Arg(256)->Arg(64)->Arg(16)->UseRealTime();

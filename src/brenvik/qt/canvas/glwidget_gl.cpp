// The OpenGL steps of the canvas widget's frame, which the painting core
// asks for through its hooks; every one runs with this widget's context
// current (the frame set-up makes it so).
#include "glwidget.h"

#include <GL/gl.h>

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>

#include "gl_texture.h"
#include "image.h"
#include "renderer_gl.h"
#include "viewport.h"

namespace
{
// The checkerboard repeats every 20 pixels; its texture is that much larger
// than the view, so a shift of up to 39 pixels still covers the widget.
constexpr int kChessboardCell = 10;
constexpr int kChessboardMargin = 20;

// The checkerboard's shift for the view's offset and scale: between -39 and
// -1, so the pattern moves with the canvas while panning.
int ChessboardShift(float offset, float scale)
{
  return static_cast<int>(offset * scale) % kChessboardMargin - kChessboardMargin;
}
} // namespace

void GLWidget::BeginFrameGl()
{
  makeCurrent();
  // The overlay painter of the last frame may have left its program bound.
  if (QOpenGLContext* pContext = QOpenGLContext::currentContext())
    pContext->functions()->glUseProgram(0);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  RendererGl* pRenderer = mpCore->mpRenderer.get();
  pRenderer->SetOrtho(true, static_cast<float>(width()), static_cast<float>(height()), 1.0f, 0.0f);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_BLEND);
  glEnable(GL_LINE_SMOOTH);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glColor4ub(255, 255, 255, 255);
}

void GLWidget::PopFrameMatrixGl()
{
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

void GLWidget::CreateTexturesGl()
{
  Image const* pView = mpCore->GetViewport()->GetViewImage();
  const int width = pView->GetWidth();
  const int height = pView->GetHeight();
  // Partial uploads are packed here; any box of the view fits.
  mpTextureStagingImage = std::make_unique<Image>(width, height);

  mpTextureCanvas = std::make_unique<GlTexture>();
  mpTextureCanvas->Create(width, height, GL_RGBA);
  mpTextureCanvas->SetStagingBuffer(mpTextureStagingImage->GetPixels(), width, height);

  mpTextureChessboard = std::make_unique<GlTexture>();
  mpTextureChessboard->Create(width + kChessboardMargin, height + kChessboardMargin, GL_RGBA);
  Image chessboard(width + kChessboardMargin, height + kChessboardMargin);
  chessboard.FillChessboard(kChessboardCell, ColorAucPremul(0x99, 0x99, 0x99, 255),
                            ColorAucPremul(0x66, 0x66, 0x66, 255));
  chessboard.Update(chessboard.GetWholeBox());
  mpTextureChessboard->SetStagingBuffer(mpTextureStagingImage->GetPixels(), width, height);
  mpTextureChessboard->Upload(chessboard.GetPixels(), chessboard.GetWholeBox(), GL_RGBA);
}

bool GLWidget::UploadViewGl()
{
  return mpCore->GetViewport()->TakeViewChanges([this](Image const& view, BoundingBox<int> const& region) {
    mpTextureCanvas->Upload(view.GetPixels(), region, GL_RGBA);
  });
}

void GLWidget::DrawCanvasGl()
{
  Viewport const* pViewport = mpCore->GetViewport();
  const float scale = pViewport->GetScale();
  const Coord2d<float> offset = pViewport->GetOffset();
  mpTextureChessboard->Draw(static_cast<float>(ChessboardShift(offset.x, scale)),
                            static_cast<float>(ChessboardShift(offset.y, scale)));
  mpTextureCanvas->Draw(0.0f, 0.0f);
}

void GLWidget::PaintOverlays()
{
  // Ending the painter swaps the buffers.
  QPainter painter(this);
  // The toolkit folds its old high-quality hint into Antialiasing.
  painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
}

void GLWidget::ResizeGl()
{
  glViewport(0, 0, width(), height());
  mpCore->mpRenderer->SetOrtho(true, static_cast<float>(width()), static_cast<float>(height()), 1.0f, 0.0f);
}

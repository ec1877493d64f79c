/*
 * Hooks the canvas's overlay painter so that a frame is grabbed after the overlays and before the
 * buffer swap, which the hook now does itself; the destructor restores the old hook and turns
 * automatic swapping back on.
 */
#include "canvas_frame_reader.h"

#include <gtest/gtest.h>

#include "glwidget.h"
#include "test_wait.h"

namespace
{
struct BufferSwapSwitch : QGLWidget
{
  using QGLWidget::setAutoBufferSwap;
};

void SetAutoBufferSwap(QGLWidget* pWidget, bool on)
{
  // The using-declaration names QGLWidget's protected member, so this pointer can call it on any
  // widget.
  void (QGLWidget::*set)(bool) = &BufferSwapSwitch::setAutoBufferSwap;
  (pWidget->*set)(on);
}
} // namespace

CanvasFrameReader::CanvasFrameReader(GLWidget* pCanvas)
  : mpCanvas(pCanvas), mOverlays(pCanvas->GetCore()->mHooks.paintOverlays)
{
  SetAutoBufferSwap(mpCanvas, false);
  mpCanvas->GetCore()->mHooks.paintOverlays = [this] {
    mOverlays();
    if (mWanted) {
      mFrame = mpCanvas->grabFrameBuffer();
      mWanted = false;
      mTaken = true;
    }
    mpCanvas->swapBuffers();
  };
}

CanvasFrameReader::~CanvasFrameReader()
{
  mpCanvas->GetCore()->mHooks.paintOverlays = mOverlays;
  SetAutoBufferSwap(mpCanvas, true);
}

QImage CanvasFrameReader::Next()
{
  for (int i = 0; i < 2; ++i) {
    mWanted = true;
    mTaken = false;
    if (!WaitUntil([this] { return mTaken; })) {
      mWanted = false;
      ADD_FAILURE() << "the canvas painted no frame";
      return QImage();
    }
  }
  return mFrame;
}

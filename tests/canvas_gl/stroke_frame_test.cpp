// A stroke painted through the widget's own input shows in the frame where
// the pointer went: at scale 1 the nearest filtering makes each frame pixel
// the canvas pixel under it.
#include <GL/gl.h>

#include <array>
#include <functional>
#include <vector>

#include <QMouseEvent>

#include <gtest/gtest.h>

#include "actions.h"
#include "brush_manager.h"
#include "canvas.h"
#include "canvas_test_shell.h"
#include "glwidget.h"
#include "image.h"
#include "settings_sandbox.h"
#include "user_report_recorder.h"
#include "viewport.h"

namespace
{
void SendMouseTo(QWidget* pWidget, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held)
{
  QMouseEvent event(type, QPointF(pos), button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(pWidget, &event);
}

TEST(StrokeFrame, ScriptedDragShowsInTheFrameWhereThePointerWent)
{
  SettingsSandbox settings;
  UserReportRecorder reports;
  CanvasTestShell shell;
  shell.resize(1024, 768);
  ASSERT_TRUE(shell.Start());
  GLWidget* pCanvas = shell.Canvas();
  pCanvas->StopPeriodicUpdate();
  pCanvas->setFixedSize(1024, 768);
  auto tick = [pCanvas] {
    pCanvas->repaint();
    QCoreApplication::processEvents();
  };
  QCoreApplication::processEvents();
  tick();
  tick();
  Viewport* pViewport = pCanvas->GetViewport();
  ASSERT_EQ(1.0f, pViewport->GetScale());
  ASSERT_EQ(Coord2d<float>(42.0f, 14.0f), pViewport->GetOffset());

  // A horizontal pen stroke across widget x 300..500 at y 400.
  pCanvas->GetBrushManager()->SelectBrush(BrushId::SIMPLE);
  SendMouseTo(pCanvas, QEvent::MouseMove, QPoint(300, 400), Qt::NoButton, Qt::NoButton);
  tick();
  SendMouseTo(pCanvas, QEvent::MouseButtonPress, QPoint(300, 400), Qt::LeftButton, Qt::LeftButton);
  tick();
  for (int x = 310; x <= 500; x += 10) {
    SendMouseTo(pCanvas, QEvent::MouseMove, QPoint(x, 400), Qt::NoButton, Qt::LeftButton);
    tick();
  }
  SendMouseTo(pCanvas, QEvent::MouseButtonRelease, QPoint(500, 400), Qt::LeftButton, Qt::NoButton);
  tick();
  ASSERT_EQ(1, pCanvas->GetActions()->GetCount());

  // Widget (x, y) shows canvas (x - 42, y - 14): on the stroke's line, and
  // well away from it, where the canvas is still black.
  const std::vector<QPoint> probes = {QPoint(350, 400), QPoint(400, 400), QPoint(450, 400), QPoint(400, 395),
                                      QPoint(400, 405), QPoint(400, 200), QPoint(700, 600)};
  std::vector<std::array<unsigned char, 4>> read(probes.size());
  PainterCore* pCore = pCanvas->GetCore();
  std::function<void()> overlays = pCore->mHooks.paintOverlays;
  pCore->mHooks.paintOverlays = [&] {
    for (std::size_t i = 0; i < probes.size(); ++i)
      glReadPixels(probes[i].x(), pCanvas->height() - 1 - probes[i].y(), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                   read[i].data());
    overlays();
  };
  tick();
  pCore->mHooks.paintOverlays = overlays;

  Image const* pImage = pCanvas->GetCanvas()->GetImage();
  for (std::size_t i = 0; i < probes.size(); ++i) {
    SCOPED_TRACE(std::to_string(probes[i].x()) + ", " + std::to_string(probes[i].y()));
    ColorAucPremul const& c = pImage->GetPixel(probes[i].x() - 42, probes[i].y() - 14);
    EXPECT_EQ(c.R, read[i][0]);
    EXPECT_EQ(c.G, read[i][1]);
    EXPECT_EQ(c.B, read[i][2]);
  }
  // The white pen shows on the black canvas along its line, nothing far away.
  for (std::size_t i : {0u, 1u, 2u})
    EXPECT_GT(read[i][0], 150) << probes[i].x();
  for (std::size_t i : {5u, 6u})
    EXPECT_EQ(0, read[i][0]) << probes[i].y();
}
} // namespace

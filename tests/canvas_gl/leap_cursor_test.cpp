#include <QCursor>
#include <QScreen>

#include <gtest/gtest.h>

#include "canvas_test_shell.h"
#include "glwidget.h"
#include "leap_motion_controller.h"
#include "settings_sandbox.h"
#include "test_wait.h"

namespace
{

// Under the X server the hand tracker's cursor move reaches the real
// pointer: a box position lands on the canvas's screen.
TEST(LeapCursor, ABoxPositionMovesThePointerOnTheCanvasScreen)
{
  SettingsSandbox settings;
  CanvasTestShell shell;
  shell.resize(400, 300);
  ASSERT_TRUE(shell.Start());
  LeapMotionController* pLeap = shell.Canvas()->GetLeapMotionController();
  ASSERT_NE(nullptr, pLeap);

  // The virtual display is one 1280 x 1024 screen.
  ASSERT_EQ(QRect(0, 0, 1280, 1024), shell.Canvas()->screen()->geometry());
  pLeap->SimulateMouseMove(Leap::Vector{0.25f, 0.75f, 0.5f});
  const QPoint expected(320, 768);
  EXPECT_TRUE(WaitUntil([&expected] { return QCursor::pos() == expected; }))
      << QCursor::pos().x() << "," << QCursor::pos().y();
}

} // namespace

#include <gtest/gtest.h>

#include "application_constants.h"
#include "cursor_manager.h"
#include "glwidget.h"
#include "message_box_recorder.h"
#include "settings_sandbox.h"

namespace
{
// This suite runs without a display, where no OpenGL context can be made.
// Fault: quitting from the constructor does nothing before the event loop
// runs; the widget says why the program has to end instead.
TEST(CanvasWidgetWithoutGl, TellsTheUserAndWhoeverMadeIt)
{
  SettingsSandbox settings;
  MessageBoxRecorder boxes;
  GLWidget canvas;
  if (canvas.isValid())
    GTEST_SKIP() << "OpenGL is available here";
  EXPECT_EQ(GLWidget::StartupError::NO_OPENGL, canvas.GetStartupError());
  ASSERT_EQ(1u, boxes.Boxes().size());
  EXPECT_EQ(MessageBoxKind::CRITICAL, boxes.Boxes()[0].kind);
  EXPECT_EQ(QStringLiteral("We are sorry, but %1 is unable to start, because your system has no OpenGL support.")
              .arg(GetProductTitle()),
            boxes.Boxes()[0].text);
  // The widget is whole all the same: nothing is built, nothing ticks.
  EXPECT_EQ(nullptr, canvas.GetLayerManager());
  EXPECT_FALSE(canvas.GetCore()->mPainterCoreInitialized);
  EXPECT_EQ(&canvas, CursorManager::GetInstance().mpDefaultWidget.data());
}

TEST(CursorManagerTest, KindsWithoutACursorAndMissingWidgetsChangeNothing)
{
  QWidget widget;
  CursorManager& cursors = CursorManager::GetInstance();
  QPointer<QWidget> before = cursors.mpDefaultWidget;
  cursors.mpDefaultWidget = nullptr;
  cursors.SetCursor(2);  // no widget at all: nothing happens
  widget.setCursor(Qt::CrossCursor);
  for (int kind : {-1, 23, 99}) {
    cursors.SetCursor(kind, &widget);
    EXPECT_EQ(Qt::CrossCursor, widget.cursor().shape()) << kind;
  }
  cursors.SetCursor(0, &widget);
  EXPECT_EQ(Qt::BlankCursor, widget.cursor().shape());
  cursors.mpDefaultWidget = &widget;
  cursors.SetCursor(2);
  EXPECT_EQ(Qt::ArrowCursor, widget.cursor().shape());
  cursors.mpDefaultWidget = before;
}
} // namespace

#pragma once

// The main window with pointer events sent to its canvas as the toolkit
// delivers them, each handled by a tick of its own, and strokes painted
// that way.
#include <cmath>
#include <vector>

#include <QAction>
#include <QRect>
#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QTest>
#include <QWindow>

#include "../main_window_gl/main_window_fixture.h"
#include "actions.h"
#include "bounding_box_editor.h"
#include "brush.h"
#include "brush_manager.h"
#include "editor.h"
#include "editor_mods.h"
#include "editor_path.h"
#include "image.h"
#include "layer_bitmap.h"
#include "layer_editable.h"
#include "layer_manager.h"
#include "panel_controls.h"
#include "scalable_image.h"
#include "stroke_repaint_thread.h"
#include "viewport.h"

using Point = Coord2d<float>;

class PointerFixture : public MainWindowFixture
{
protected:
  void SetUp() override { ASSERT_TRUE(Show()); }

  LayerManager* Layers() { return Canvas()->GetLayerManager(); }
  PanelControls* Tools() { return mpWindow->GetPanelControls(); }

  QAction* Entry(const char* text)
  {
    for (QAction* pAction : mpWindow->actions())
      if (pAction->text() == QString::fromUtf8(text))
        return pAction;
    return nullptr;
  }

  void Send(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held)
  {
    QMouseEvent event(type, QPointF(pos), button, held, Qt::NoModifier);
    QApplication::sendEvent(Canvas(), &event);
  }

  // One pointer move, handled by a tick of its own.
  void MoveTo(QPoint pos, bool held)
  {
    Send(QEvent::MouseMove, pos, Qt::NoButton, held ? Qt::LeftButton : Qt::NoButton);
    ASSERT_TRUE(Ticks());
  }

  // Hover, press, a move in steps along the given points, release: a tick
  // after every event.
  void Drag(std::vector<QPoint> const& path)
  {
    MoveTo(path.front(), false);
    Send(QEvent::MouseButtonPress, path.front(), Qt::LeftButton, Qt::LeftButton);
    ASSERT_TRUE(Ticks());
    for (std::size_t i = 1; i < path.size(); ++i)
      MoveTo(path[i], true);
    Send(QEvent::MouseButtonRelease, path.back(), Qt::LeftButton, Qt::NoButton);
    ASSERT_TRUE(Ticks());
  }

  // A point of the widget in the coordinates of the window it is in.
  static QPoint InWindow(QWidget* pWidget, QPoint local) { return pWidget->mapTo(pWidget->window(), local); }

  // The pointer moved to the widget's point as a user moves it: the window
  // system moves its pointer there and sends the leave, enter and move
  // events to the windows it crosses. Waits until the widget has seen the
  // pointer enter.
  static bool PointerTo(QWidget* pWidget, QPoint local)
  {
    const QPoint global = pWidget->mapToGlobal(local);
    QCursor::setPos(global);
    return TickUntil([pWidget, global] { return QCursor::pos() == global && pWidget->underMouse(); });
  }

  // A left click with the pointer there, through the widget's window, so the
  // toolkit picks the receiver and gives the click focus as it does for a
  // user.
  static bool ClickThroughWindow(QWidget* pWidget, QPoint local)
  {
    if (!PointerTo(pWidget, local))
      return false;
    QTest::mouseClick(pWidget->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, InWindow(pWidget, local));
    return true;
  }

  static std::vector<QPoint> Line(QPoint from, QPoint to, int steps = 8)
  {
    std::vector<QPoint> path;
    for (int i = 0; i <= steps; ++i)
      path.push_back(from + (to - from) * i / steps);
    return path;
  }

  bool RepaintIdle()
  {
    StrokeRepaintThread* pThread = Canvas()->GetStrokeRepaintThread();
    QMutexLocker lock(&pThread->mMutex);
    return !pThread->IsActive() && !Canvas()->mEvents.repaintStroke.mPending;
  }

  bool BrushIdle()
  {
    Brush* pBrush = Canvas()->GetBrushManager()->GetCurrentBrush();
    return !pBrush || !pBrush->IsDrawing();
  }

  static QPoint Screen(BoundingBoxEditor const& box, Point canvas)
  {
    const Point s = box.ToScreen(canvas);
    return QPoint(static_cast<int>(std::lround(s.x)), static_cast<int>(std::lround(s.y)));
  }

  static Point CanvasAt(BoundingBoxEditor const& box, QPoint screen)
  {
    return box.ToCanvas(Point(static_cast<float>(screen.x()), static_cast<float>(screen.y())));
  }

  Point ViewToCanvas(QPoint view)
  {
    Viewport const* pView = Canvas()->GetViewport();
    const float s = pView->GetScale();
    return Point(static_cast<float>(view.x()) / s - pView->GetOffset().x,
                 static_cast<float>(view.y()) / s - pView->GetOffset().y);
  }

  // The alpha-weighted centre of the paint.
  static QPointF Centroid(Image const& image)
  {
    double sum = 0.0;
    double x = 0.0;
    double y = 0.0;
    for (int row = 0; row < image.GetHeight(); ++row)
      for (int column = 0; column < image.GetWidth(); ++column) {
        const double a = image.GetPixel(column, row).A;
        sum += a;
        x += a * column;
        y += a * row;
      }
    return sum > 0.0 ? QPointF(x / sum, y / sum) : QPointF();
  }

  static QRect AlphaBox(Image const& image)
  {
    QRect box;
    for (int y = 0; y < image.GetHeight(); ++y)
      for (int x = 0; x < image.GetWidth(); ++x)
        if (image.GetPixel(x, y).A > 0)
          box |= QRect(x, y, 1, 1);
    return box;
  }

  // A new vector layer with a stroke dragged across the middle of the view,
  // painted and recorded.
  LayerEditable* PaintVectorStroke() { return PaintVectorStroke(Layers()->AddNewEditableLayer()); }

  // The same on the given vector layer, the current one.
  LayerEditable* PaintVectorStroke(LayerEditable* pLayer)
  {
    EXPECT_NE(nullptr, pLayer);
    if (!pLayer || !Ticks())
      return nullptr;
    EXPECT_EQ(pLayer->GetEditorPath(), Canvas()->GetEditor()->GetPath());
    const QPoint start(Canvas()->width() * 4 / 10, Canvas()->height() * 4 / 10);
    const QPoint end(Canvas()->width() * 6 / 10, Canvas()->height() * 6 / 10);
    std::vector<QPoint> stroke = Line(start, end, 20);
    for (std::size_t i = 1; i < stroke.size(); i += 2)
      stroke[i].ry() += 10;
    Drag(stroke);
    EXPECT_TRUE(TickUntil([this] { return BrushIdle() && RepaintIdle(); }));
    EXPECT_GT(pLayer->GetEditorPath()->mPoints.size(), 5u);
    return pLayer;
  }
};

// Toolkit input of the canvas: nothing here touches the painting core. Pointer,
// tablet and resize events become deferred calls in the core's single-slot
// events, which the next tick runs in a fixed order; the wheel zooms through
// the viewport's own posted request; keys go to the main window.
#include "glwidget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QExposeEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QTabletEvent>
#include <QWheelEvent>
#include <QWindow>

#include "cursor_manager.h"
#include "message_boxes.h"
#include "wacom_controller.h"

namespace
{
// The toolkit's tablet event frees a private part in its destructor but does
// not copy it: a copy would free it twice. What the tablet controller reads
// is kept as values and made into an event again when the tick runs it.
struct TabletEventCopy
{
  explicit TabletEventCopy(QTabletEvent const& e)
    : type(e.type()), pos(e.posF()), globalPos(e.globalPosF()), device(e.deviceType()),
      pointerType(e.pointerType()), pressure(e.pressure()), xTilt(e.xTilt()), yTilt(e.yTilt()),
      tangentialPressure(e.tangentialPressure()), rotation(e.rotation()), z(e.z()), modifiers(e.modifiers()),
      uniqueId(e.uniqueId()), button(e.button()), buttons(e.buttons())
  {
  }

  QTabletEvent Make() const
  {
    return QTabletEvent(type, pos, globalPos, device, pointerType, pressure, xTilt, yTilt, tangentialPressure,
                        rotation, z, modifiers, uniqueId, button, buttons);
  }

  QEvent::Type type;
  QPointF pos;
  QPointF globalPos;
  int device;
  int pointerType;
  qreal pressure;
  int xTilt;
  int yTilt;
  qreal tangentialPressure;
  qreal rotation;
  int z;
  Qt::KeyboardModifiers modifiers;
  qint64 uniqueId;
  Qt::MouseButton button;
  Qt::MouseButtons buttons;
};
// Set when the brush-name field gains the focus: the next click selects all
// of its text.
bool sNameFieldFocused = false;
} // namespace

void GLWidget::mousePressEvent(QMouseEvent* pEvent)
{
  const QMouseEvent event(*pEvent);
  // Asked here, outside the tick: a modal question inside it would hold
  // the painting loop.
  const PainterCore::SingleStrokeAnswer answer = mpCore->AskSingleStrokeQuestion(event.buttons());
  mEvents.mousePress.Set([this, event, answer] {
    if (!mOwedTabletRelease) {
      mpCore->OnMousePress(event, answer);
      return;
    }
    // An owed pen lift gives the start values back before a new stroke
    // takes its own; the mutex, held across both, keeps a pass from ending
    // in between.
    QMutexLocker lock(&mpCore->GetStrokeRepaintThread()->mMutex);
    SettleTabletRelease();
    mpCore->OnMousePress(event, answer);
  });
}

void GLWidget::mouseMoveEvent(QMouseEvent* pEvent)
{
  const QPoint pos = pEvent->pos();
  mEvents.mouseMove.Set([this, pos] { mpCore->OnMouseMove(pos.x(), pos.y()); });
}

void GLWidget::mouseReleaseEvent(QMouseEvent*)
{
  // Any release ends what the press began.
  mEvents.mouseRelease.Set([this] { mpCore->OnMouseRelease(); });
}

void GLWidget::tabletEvent(QTabletEvent* pEvent)
{
  QEvent::Type mouseType;
  Qt::MouseButtons held;
  DelayedEvent* pSlot;
  switch (pEvent->type()) {
  case QEvent::TabletPress:
    mouseType = QEvent::MouseButtonPress;
    held = Qt::LeftButton;
    pSlot = &mEvents.tabletPress;
    break;
  case QEvent::TabletRelease:
    mouseType = QEvent::MouseButtonRelease;
    held = Qt::NoButton;
    pSlot = &mEvents.tabletRelease;
    break;
  case QEvent::TabletMove:
    mouseType = QEvent::MouseMove;
    held = Qt::NoButton;
    pSlot = &mEvents.tabletMove;
    break;
  default:
    return;
  }
  // The stroke follows the pen as a mouse path, pressed with the left button
  // whichever pen button it was; the pressure goes to the tablet controller.
  QMouseEvent mouse(mouseType, pEvent->posF(), Qt::LeftButton, held, Qt::NoModifier);
  if (mouseType == QEvent::MouseButtonPress)
    mousePressEvent(&mouse);
  else if (mouseType == QEvent::MouseButtonRelease)
    mouseReleaseEvent(&mouse);
  else
    mouseMoveEvent(&mouse);
  // Pressure changes brush parameters, which the repaint thread uses while
  // it runs: the same gate as the other pointer bodies. A move or press
  // that finds the thread busy is dropped, the next one brings the current
  // pressure; a lift must not be, or the raised values would stay and the
  // next stroke would start from them: it runs once the thread is idle.
  const TabletEventCopy tablet(*pEvent);
  if (tablet.type == QEvent::TabletRelease) {
    pSlot->Set([this, tablet] {
      mOwedTabletRelease = [this, tablet] { mpWacomController->OnTabletEvent(tablet.Make()); };
      if (!SettleTabletRelease())
        mpCore->RunWhenRepaintThreadIdle([this] { SettleTabletRelease(); });
    });
  } else {
    pSlot->Set([this, tablet] {
      mpCore->RunWhileRepaintThreadIdle([this, &tablet] {
        // In the order the pen sent them.
        SettleTabletRelease();
        mpWacomController->OnTabletEvent(tablet.Make());
      });
    });
  }
  pEvent->accept();
}

bool GLWidget::SettleTabletRelease()
{
  if (!mOwedTabletRelease)
    return true;
  return mpCore->RunWhileRepaintThreadIdle([this] {
    const std::function<void()> release = std::move(mOwedTabletRelease);
    mOwedTabletRelease = nullptr;
    release();
  });
}

void GLWidget::wheelEvent(QWheelEvent* pEvent)
{
  const QPoint delta = pEvent->angleDelta();
  mpCore->OnWheel(delta.y() != 0 ? delta.y() : delta.x(), pEvent->modifiers());
}

void GLWidget::keyPressEvent(QKeyEvent* pEvent)
{
  emit EventPressFromGlWidgetChanged(QKeyEvent(*pEvent));
}

void GLWidget::keyReleaseEvent(QKeyEvent* pEvent)
{
  emit EventReleaseFromGlWidgetChanged(QKeyEvent(*pEvent));
}

void GLWidget::leaveEvent(QEvent*)
{
  CursorManager::GetInstance().SetCursor(CursorType::BASIC);
}

bool GLWidget::eventFilter(QObject* pObject, QEvent* pEvent)
{
  if (pObject == windowHandle() && pEvent->type() == QEvent::Expose && testAttribute(Qt::WA_WState_InPaintEvent) &&
      windowHandle()->isExposed() && !static_cast<QExposeEvent*>(pEvent)->region().isEmpty()) {
    mHeldRepaint = true;
    return true;
  }
  if (pObject == mNewBrushNameEdit) {
    if (pEvent->type() == QEvent::FocusIn) {
      sNameFieldFocused = true;
    } else if (pEvent->type() == QEvent::MouseButtonRelease && sNameFieldFocused) {
      sNameFieldFocused = false;
      mNewBrushNameEdit->selectAll();
    }
  }
  return QGLWidget::eventFilter(pObject, pEvent);
}

void GLWidget::resizeGL(int, int)
{
  // The body reads the size the widget has when the tick runs.
  mpCore->SetWidgetSize(width(), height());
  mEvents.resize.Set([this] { mpCore->Resize_Process(); });
}

bool GLWidget::event(QEvent* pEvent)
{
  // The canvas paints itself straight onto the screen, and its paint runs
  // the painting tick, which may open a nested event loop (a modal box, the
  // busy cursor). A repaint or an expose delivered in that loop would paint
  // the canvas inside its own paint: the toolkit warns of the recursion, and
  // the tick further up would only skip the frame anyway. Such a request is
  // held until the paint has ended.
  if (pEvent->type() == QEvent::UpdateRequest && testAttribute(Qt::WA_WState_InPaintEvent)) {
    mHeldRepaint = true;
    return true;
  }
  // The native window behind the canvas gets its exposes; it may be made
  // again when the canvas moves to another parent.
  if (pEvent->type() == QEvent::WinIdChange) {
    if (QWindow* pWindow = windowHandle())
      pWindow->installEventFilter(this);
  }
  return QGLWidget::event(pEvent);
}

void GLWidget::paintEvent(QPaintEvent* pEvent)
{
  {
    // A box up inside the tick would hold the painting loop, and the canvas
    // would show whatever was on the screen before: the boxes the tick
    // raises come up once it has returned, over the artwork.
    const BoxesAfterPaintingStep boxesAfterTick;
    if (!mpCore->PaintEvent())
      QGLWidget::paintEvent(pEvent);
  }
  if (mHeldRepaint) {
    mHeldRepaint = false;
    // A held request leaves the region pending, and the toolkit asks again
    // only once that is painted: the request is posted anew, and the whole
    // canvas marked for it.
    update();
    QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
  }
}

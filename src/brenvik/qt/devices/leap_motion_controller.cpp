#include "leap_motion_controller.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "settings.h"

namespace
{
// Sent synchronously, so the receiver has handled it before the key handler
// returns.
void SendButtonEvent(QWidget* pWidget, QEvent::Type type, QPoint globalPos)
{
  const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
  QMouseEvent event(type, QPointF(pWidget->mapFromGlobal(globalPos)), QPointF(globalPos), Qt::LeftButton, buttons,
                    Qt::NoModifier);
  QApplication::sendEvent(pWidget, &event);
}
} // namespace

LeapMotionController::LeapMotionController(QWidget* pParent) : QObject(pParent), mpParentWidget(pParent)
{
  LoadSettings();
}

void LeapMotionController::LoadSettings()
{
  Settings settings;
  settings.beginGroup(QStringLiteral("leap"));
  mEnabled = settings.value(QStringLiteral("enabled")).toBool();
  mMousePressMode = settings.value(QStringLiteral("mouse_press")) == QVariant(QStringLiteral("1")) ? 1 : 0;
  settings.endGroup();
}

bool LeapMotionController::TakesKey(QKeyEvent const* pEvent) const
{
  return mEnabled && mMousePressMode == 0 && pEvent->key() == Qt::Key_Shift && !mFrame.pointables.isEmpty() &&
         !pEvent->isAutoRepeat() && !QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
}

bool LeapMotionController::OnKeyPress(QKeyEvent* pEvent)
{
  if (!TakesKey(pEvent))
    return false;
  SimulateMousePress(EventOrigin::KEYBOARD);
  return true;
}

bool LeapMotionController::OnKeyRelease(QKeyEvent* pEvent)
{
  if (!TakesKey(pEvent))
    return false;
  SimulateMouseRelease(EventOrigin::KEYBOARD);
  return true;
}

void LeapMotionController::SimulateMousePress(EventOrigin::Enum origin)
{
  if (mButtonDown)
    return;
  const QPoint pos = QCursor::pos();
  mpPressWidget = QApplication::widgetAt(pos);
  if (!mpPressWidget)
    return;
  SendButtonEvent(mpPressWidget, QEvent::MouseButtonPress, pos);
  mButtonDown = true;
  mPressOrigin = origin;
}

void LeapMotionController::SimulateMouseRelease(EventOrigin::Enum origin)
{
  if (!mButtonDown || origin != mPressOrigin)
    return;
  const QPoint pos = QCursor::pos();
  QWidget* pWidget = mpPressWidget ? mpPressWidget.data() : QApplication::widgetAt(pos);
  if (!pWidget) {
    mpPressWidget = nullptr;
    return;
  }
  SendButtonEvent(pWidget, QEvent::MouseButtonRelease, pos);
  mButtonDown = false;
  mpPressWidget = nullptr;
}

/*
 * Connects to the tracker's local WebSocket service, turns each text message into a Leap::Frame,
 * moves the system cursor to the frontmost tip and sends simulated left-button events to the
 * widget under it. LoadSettings drives Connect and Disconnect; OnMessage then runs once per
 * message. OnMessage and the key handlers share mFrame, mButtonDown, mpPressWidget and
 * mPressOrigin, so a press started by one origin is let go only by the same origin. Moving the
 * cursor and finding the screen go through replaceable std::function members.
 */
#include "leap_motion_controller.h"

#include <cmath>

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QUrl>
#include <QWebSocket>
#include <QWidget>

#include "json_reader.h"
#include "settings.h"

namespace
{
// Sent synchronously, so the receiver has handled it before the key handler
// returns.
void SendButtonEvent(QWidget* pWidget, QEvent::Type type, QPoint globalPos)
{
  // The changed button is always LeftButton; the held buttons show it down after a press and none
  // after a release.
  const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
  QMouseEvent event(type, QPointF(pWidget->mapFromGlobal(globalPos)), QPointF(globalPos), Qt::LeftButton, buttons,
                    Qt::NoModifier);
  QApplication::sendEvent(pWidget, &event);
}

QVariantMap MapOf(QVariant const& value)
{
  // Anything that is not an object, null or an array included, reads as an empty map, whose
  // lookups give invalid variants and so zeros downstream.
  return value.userType() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

QVariantList ListOf(QVariant const& value)
{
  return value.userType() == QMetaType::QVariantList ? value.toList() : QVariantList();
}

// A cursor far off every screen is as good as any further one, and keeps the
// sum with the screen's origin inside int.
constexpr float kCursorLimit = 1 << 24;

int CursorCoordinate(float product)
{
  // Products past the limit, infinities included, pin to ±16777216: width 1920 times 1e30 gives
  // 16777216.
  return static_cast<int>(std::fmax(-kCursorLimit, std::fmin(kCursorLimit, product)));
}
} // namespace

LeapMotionController::LeapMotionController(QWidget* pParent)
    : QObject(pParent),
      mpParentWidget(pParent),
      mpSocket(new QWebSocket(QString(), QWebSocketProtocol::Version13, this)),
      mMoveCursor([](QPoint pos) { QCursor::setPos(pos); })
{
  // Without a parent the primary screen is used; with no screen at all the rect is empty and
  // SimulateMouseMove places nothing.
  mCanvasScreenGeometry = [this] {
    QScreen* pScreen = mpParentWidget ? mpParentWidget->screen() : QGuiApplication::primaryScreen();
    return pScreen ? pScreen->geometry() : QRect();
  };
  // Both limits are set, so neither one big frame nor many small ones can make a message beyond 1
  // MiB.
  mpSocket->setMaxAllowedIncomingFrameSize(kMaxMessageBytes);
  mpSocket->setMaxAllowedIncomingMessageSize(kMaxMessageBytes);
  LoadSettings();
}

void LeapMotionController::LoadSettings()
{
  Settings settings;
  settings.beginGroup(QStringLiteral("leap"));
  const bool enabled = settings.value(QStringLiteral("enabled")).toBool();
  bool portRead = false;
  const int port = settings.value(QStringLiteral("port"), kDefaultPort).toInt(&portRead);
  // A port that is not a number, or is outside 1..65535 such as 70000, falls back to 6437.
  mPort = portRead && port > 0 && port <= 65535 ? port : kDefaultPort;
  // Only a value equal to the string "1" selects mode 1; absent or anything else is mode 0.
  mMousePressMode = settings.value(QStringLiteral("mouse_press")) == QVariant(QStringLiteral("1")) ? 1 : 0;
  settings.endGroup();

  // The port is reread here, yet a new value only takes effect at the next Connect.
  if (enabled == mEnabled)
    return;
  mEnabled = enabled;
  if (mEnabled)
    Connect();
  else
    Disconnect();
}

void LeapMotionController::Connect()
{
  // Whole messages only: a frame split over several WebSocket frames would
  // not parse piece by piece.
  connect(mpSocket, &QWebSocket::connected, this, &LeapMotionController::OnConnected);
  // Disconnect drops these connections, so turning the setting off and on does not connect each
  // slot twice.
  connect(mpSocket, &QWebSocket::disconnected, this, &LeapMotionController::OnDisconnected);
  connect(mpSocket, &QWebSocket::textMessageReceived, this, &LeapMotionController::OnMessage);
  connect(&mHeartbeatTimer, &QTimer::timeout, this, &LeapMotionController::Heartbeat);
  // The service listens on this machine only; nothing else is ever asked.
  mpSocket->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/v2.json").arg(mPort)));
}

void LeapMotionController::Disconnect()
{
  mpSocket->close(QWebSocketProtocol::CloseCodeNormal, QString());
  mHeartbeatTimer.disconnect(this);
  mpSocket->disconnect(this);
}

void LeapMotionController::OnConnected()
{
  mpSocket->sendTextMessage(QStringLiteral("{\"enableGestures\": true}"));
}

void LeapMotionController::OnDisconnected()
{
  mHeartbeatTimer.stop();
}

void LeapMotionController::Heartbeat()
{
  mpSocket->sendTextMessage(QStringLiteral("{\"heartbeat\": true}"));
}

void LeapMotionController::OnMessage(const QString& message)
{
  // Reset first, so a message that is dropped also empties the pointables, and TakesKey stops
  // taking Shift.
  mFrame = Leap::Frame();
  mFrame.interactionBox.size = {1.0f, 1.0f, 1.0f};

  JsonReader reader;
  // A parse of the text "null" succeeds with an invalid result; that is dropped like a parse
  // failure.
  if (!reader.Parse(message.toUtf8()) || !reader.Result().isValid())
    return;
  const QVariantMap root = MapOf(reader.Result());

  const QVariantMap box = MapOf(root.value(QStringLiteral("interactionBox")));
  mFrame.interactionBox.center = Leap::VectorFromVariant(box.value(QStringLiteral("center")));
  mFrame.interactionBox.size = Leap::VectorFromVariant(box.value(QStringLiteral("size")));

  // Hand id -> index in hands; a later hand with the same id wins.
  QHash<int, int> handIndex;
  for (QVariant const& element : ListOf(root.value(QStringLiteral("hands")))) {
    const QVariantMap m = MapOf(element);
    Leap::Hand hand;
    hand.id = Leap::IdFromVariant(m.value(QStringLiteral("id")));
    hand.direction = Leap::VectorFromVariant(m.value(QStringLiteral("direction")));
    hand.palmNormal = Leap::VectorFromVariant(m.value(QStringLiteral("palmNormal")));
    hand.palmPosition = Leap::VectorFromVariant(m.value(QStringLiteral("palmPosition")));
    hand.stabilizedPalmPosition = Leap::VectorFromVariant(m.value(QStringLiteral("stabilizedPalmPosition")));
    hand.palmVelocity = Leap::VectorFromVariant(m.value(QStringLiteral("palmVelocity")));
    hand.sphereCenter = Leap::VectorFromVariant(m.value(QStringLiteral("sphereCenter")));
    hand.sphereRadius = Leap::FloatFromVariant(m.value(QStringLiteral("sphereRadius")));
    // With a repeated id both hands stay in the list, but the hash points at the later one.
    handIndex.insert(hand.id, mFrame.hands.size());
    mFrame.hands.append(hand);
  }

  const QVariantList pointables = ListOf(root.value(QStringLiteral("pointables")));
  // Each pass appends exactly once, so i is the index the pointable gets in mFrame.pointables.
  for (int i = 0; i < pointables.size(); ++i) {
    const QVariantMap m = MapOf(pointables.at(i));
    Leap::Pointable pointable;
    pointable.id = Leap::IdFromVariant(m.value(QStringLiteral("id")));
    pointable.handId = Leap::IdFromVariant(m.value(QStringLiteral("handId")));
    pointable.stabilizedTipPosition = Leap::VectorFromVariant(m.value(QStringLiteral("stabilizedTipPosition")));
    pointable.tipPosition = Leap::VectorFromVariant(m.value(QStringLiteral("tipPosition")));
    pointable.tipVelocity = Leap::VectorFromVariant(m.value(QStringLiteral("tipVelocity")));
    pointable.direction = Leap::VectorFromVariant(m.value(QStringLiteral("direction")));
    pointable.length = Leap::FloatFromVariant(m.value(QStringLiteral("length")));
    // The frontmost tip has the smallest stabilized z; the first among equals.
    if (mFrame.frontmostPointable < 0 ||
        mFrame.pointables.at(mFrame.frontmostPointable).stabilizedTipPosition.z > pointable.stabilizedTipPosition.z)
      mFrame.frontmostPointable = i;
    mFrame.pointables.append(pointable);
    // A handId missing from the hash counts on hands[0]: hands 5 and 7 with handId 9 raise the
    // first hand's count; a negative handId counts nowhere.
    if (pointable.handId >= 0 && !mFrame.hands.isEmpty())
      ++mFrame.hands[handIndex.value(pointable.handId, 0)].pointableCount;
  }
  if (mFrame.pointables.size() == 2)
    mFrame.twoPointables = 1;

  // A box without width or height places nothing.
  Leap::InteractionBox const& frameBox = mFrame.interactionBox;
  // Normalize divides by each size, and frontmostPointable is valid only when pointables is not
  // empty.
  if (!mFrame.pointables.isEmpty() && frameBox.size.x != 0.0f && frameBox.size.y != 0.0f && frameBox.size.z != 0.0f)
    SimulateMouseMove(
        frameBox.Normalize(mFrame.pointables.at(mFrame.frontmostPointable).stabilizedTipPosition));

  // In mode 1, fewer than two pointables release a press by the frames unless Shift alone is held;
  // a keyboard press is untouched since the origin differs.
  if (mMousePressMode == 1) {
    if (mFrame.pointables.size() >= 2)
      SimulateMousePress(EventOrigin::LEAP_MOTION);
    else if (mButtonDown && QGuiApplication::keyboardModifiers() != Qt::ShiftModifier)
      SimulateMouseRelease(EventOrigin::LEAP_MOTION);
  }
  // Emitted for every parsed message, with or without pointables.
  emit FrameReceived(mFrame);
}

void LeapMotionController::SimulateMouseMove(int x, int y)
{
  mMoveCursor(QPoint(x, y));
}

void LeapMotionController::SimulateMouseMove(Leap::Vector pos)
{
  // A NaN position would stay NaN through the clamp, so it moves nothing.
  if (!std::isfinite(pos.x) || !std::isfinite(pos.y))
    return;
  // The screen's origin is added, so the cursor stays on the canvas's
  // screen when that is not the first.
  const QRect g = mCanvasScreenGeometry();
  if (g.isEmpty())
    return;
  // Example: a screen at (1920,0) sized 1280x1024 with pos (0.5,0.5) puts the cursor at
  // (2560,512).
  const float width = static_cast<float>(g.right() - g.left() + 1);
  const float height = static_cast<float>(g.bottom() - g.top() + 1);
  SimulateMouseMove(g.left() + CursorCoordinate(width * pos.x), g.top() + CursorCoordinate(height * pos.y));
}

bool LeapMotionController::TakesKey(QKeyEvent const* pEvent) const
{
  // A real left button already down means the user is dragging, so Shift is left to the window.
  return mEnabled && mMousePressMode == 0 && pEvent->key() == Qt::Key_Shift && !mFrame.pointables.isEmpty() &&
         !pEvent->isAutoRepeat() && !QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
}

bool LeapMotionController::OnKeyPress(QKeyEvent* pEvent)
{
  if (!TakesKey(pEvent))
    return false;
  // True even when the press found no widget, so the window never also handles this Shift.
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
  // A second press while down would leave a widget with two presses and one release.
  if (mButtonDown)
    return;
  const QPoint pos = QCursor::pos();
  // Stored so the release goes to the same widget even after the cursor moved away.
  mpPressWidget = QApplication::widgetAt(pos);
  if (!mpPressWidget)
    return;
  SendButtonEvent(mpPressWidget, QEvent::MouseButtonPress, pos);
  mButtonDown = true;
  mPressOrigin = origin;
}

void LeapMotionController::SimulateMouseRelease(EventOrigin::Enum origin)
{
  // A keyboard release cannot end a press by the frames, nor the other way round.
  if (!mButtonDown || origin != mPressOrigin)
    return;
  const QPoint pos = QCursor::pos();
  // The QPointer turns null when the pressed widget was destroyed; the widget now under the cursor
  // gets the release instead.
  QWidget* pWidget = mpPressWidget ? mpPressWidget.data() : QApplication::widgetAt(pos);
  if (!pWidget) {
    mpPressWidget = nullptr;
    return;
  }
  SendButtonEvent(pWidget, QEvent::MouseButtonRelease, pos);
  // Cleared only after the event was delivered, so the next press is accepted.
  mButtonDown = false;
  mpPressWidget = nullptr;
}

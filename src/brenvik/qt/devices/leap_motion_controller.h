#pragma once

#include <functional>

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "leap_frame.h"

class QKeyEvent;
class QWebSocket;

// Who pressed the simulated left button; only a release of the same origin
// lets it go.
struct EventOrigin
{
  enum Enum
  {
    LEAP_MOTION = 0,  // the frames (two fingers)
    KEYBOARD = 1      // the Shift key
  };
};

// The client of the hand tracker's local service, a WebSocket server on this
// machine that sends one JSON frame per message. The cursor follows the
// frontmost finger or tool tip; while fingers are in view, Shift (or a
// second finger, as chosen) presses a simulated left button on the widget
// under the cursor. Every frame read is emitted as FrameReceived. Settings:
// group "leap".
class LeapMotionController : public QObject
{
  Q_OBJECT

public:
  // Messages beyond this are refused by the socket: a frame is about 10 KB.
  static constexpr int kMaxMessageBytes = 1 << 20;
  static constexpr int kDefaultPort = 6437;

  // A Qt child of the canvas widget, whose screen the cursor is placed on.
  // Connects when "leap/enabled" is on.
  explicit LeapMotionController(QWidget* pParent);

  // Rereads "leap/enabled", "leap/mouse_press" and "leap/port"; connects or
  // disconnects only when "leap/enabled" changed. Nothing reconnects by
  // itself: a refused or lost connection stays so until the setting is
  // turned off and on again.
  void LoadSettings();
  // Opens the socket on the service's address, always on this machine.
  void Connect();
  // Closes normally (1000, no reason) and drops the socket's connections.
  void Disconnect();

  // The main window offers every key to these first and handles the key
  // only when they return false. They take a Shift that is not
  // auto-repeated, while enabled in Shift mode with a finger in view and the
  // real left button up, and turn it into the simulated press or release;
  // true then, even when the press or release found nothing to do.
  bool OnKeyPress(QKeyEvent* pEvent);
  bool OnKeyRelease(QKeyEvent* pEvent);

  QWidget* mpParentWidget;
  // A Qt child; lives as long as the controller.
  QWebSocket* mpSocket = nullptr;
  // Connected to Heartbeat(), never started: the service does not need it.
  QTimer mHeartbeatTimer;
  bool mButtonDown = false;
  // The widget that got the simulated press; null while the button is up,
  // and when the widget has gone since.
  QPointer<QWidget> mpPressWidget;
  Leap::Frame mFrame;
  EventOrigin::Enum mPressOrigin = EventOrigin::LEAP_MOTION;
  // 0: the Shift key presses the simulated button; 1: two or more pointables.
  int mMousePressMode = 0;
  bool mEnabled = false;
  // Only so tests reach a server of their own; the host is always local.
  int mPort = kDefaultPort;
  // Puts the system cursor at a global position; tests watch it here. The
  // toolkit can move the pointer under X11 only, not in a Wayland session.
  std::function<void(QPoint)> mMoveCursor;
  // The geometry of the screen that holds the canvas; tests stand in a
  // second screen here.
  std::function<QRect()> mCanvasScreenGeometry;

signals:
  void FrameReceived(const Leap::Frame& frame);

public slots:
  // A left-button press on the widget under the cursor, sent at once; does
  // nothing while the button is down or when no widget is there.
  void SimulateMousePress(EventOrigin::Enum origin);
  // The release on the widget that got the press; only for the origin that
  // pressed.
  void SimulateMouseRelease(EventOrigin::Enum origin);
  void SimulateMouseMove(int x, int y);
  // A normalised box position onto the screen that holds the canvas,
  // measured from that screen's origin.
  void SimulateMouseMove(Leap::Vector pos);
  void OnConnected();
  void OnDisconnected();
  void Heartbeat();
  // One whole message of the service: a frame. The frame is reset first; a
  // message that is not JSON, or is null, is dropped there.
  void OnMessage(const QString& message);

private:
  bool TakesKey(QKeyEvent const* pEvent) const;
};

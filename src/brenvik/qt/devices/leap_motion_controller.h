#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "leap_frame.h"

class QKeyEvent;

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

// The client of the hand tracker's local service. It keeps the frame it read
// last and its settings (group "leap"); every frame it reads is emitted as
// FrameReceived. While fingers are in view, Shift (or a second finger, as
// chosen) presses a simulated left button on the widget under the cursor.
// The connection to the service is not made yet.
class LeapMotionController : public QObject
{
  Q_OBJECT

public:
  // A Qt child of the canvas widget, whose screen the cursor is placed on.
  explicit LeapMotionController(QWidget* pParent);

  // Rereads "leap/enabled" and "leap/mouse_press".
  void LoadSettings();

  // The main window offers every key to these first and handles the key
  // only when they return false. They take a Shift that is not
  // auto-repeated, while enabled in Shift mode with a finger in view and the
  // real left button up, and turn it into the simulated press or release;
  // true then, even when the press or release found nothing to do.
  bool OnKeyPress(QKeyEvent* pEvent);
  bool OnKeyRelease(QKeyEvent* pEvent);

  QWidget* mpParentWidget;
  bool mButtonDown = false;
  // The widget that got the simulated press; null while the button is up,
  // and when the widget has gone since.
  QPointer<QWidget> mpPressWidget;
  Leap::Frame mFrame;
  EventOrigin::Enum mPressOrigin = EventOrigin::LEAP_MOTION;
  // 0: the Shift key presses the simulated button; 1: two or more pointables.
  int mMousePressMode = 0;
  bool mEnabled = false;

signals:
  void FrameReceived(const Leap::Frame& frame);

public slots:
  // A left-button press on the widget under the cursor, sent at once; does
  // nothing while the button is down or when no widget is there.
  void SimulateMousePress(EventOrigin::Enum origin);
  // The release on the widget that got the press; only for the origin that
  // pressed.
  void SimulateMouseRelease(EventOrigin::Enum origin);

private:
  bool TakesKey(QKeyEvent const* pEvent) const;
};

#pragma once

#include <QObject>

#include "leap_frame.h"

class QWidget;

// The client of the hand tracker's local service. It keeps the frame it read
// last and its settings (group "leap"); every frame it reads is emitted as
// FrameReceived. The connection to the service is not made yet.
class LeapMotionController : public QObject
{
  Q_OBJECT

public:
  // A Qt child of the canvas widget, whose screen the cursor is placed on.
  explicit LeapMotionController(QWidget* pParent);

  // Rereads "leap/enabled" and "leap/mouse_press".
  void LoadSettings();

  QWidget* mpParentWidget;
  bool mButtonDown = false;
  QWidget* mpPressWidget = nullptr;
  Leap::Frame mFrame;
  // 0: the Shift key presses the simulated button; 1: two or more pointables.
  int mMousePressMode = 0;
  bool mEnabled = false;

signals:
  void FrameReceived(const Leap::Frame& frame);
};

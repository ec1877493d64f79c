#include "leap_motion_controller.h"

#include <QWidget>

#include "settings.h"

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

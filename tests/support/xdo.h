#pragma once

// The window system's own pointer and keyboard under the virtual display,
// moved and pressed with xdotool as a user would.
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "test_wait.h"

// One xdotool call; its output without the final line break. Every call that
// waits for a window is bounded by the wait limit.
inline QString Xdo(QStringList const& args)
{
  QProcess xdo;
  xdo.start(QStringLiteral("xdotool"), args);
  if (!xdo.waitForFinished(kWaitLimitMs)) {
    xdo.kill();
    xdo.waitForFinished();
    ADD_FAILURE() << "xdotool " << args.join(' ').toStdString() << " did not finish";
    return QString();
  }
  return QString::fromLocal8Bit(xdo.readAllStandardOutput()).trimmed();
}

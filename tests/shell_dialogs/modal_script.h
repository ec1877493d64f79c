#pragma once

#include <functional>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include "test_wait.h"

// Runs script from inside the modal loop that run() starts, once the dialog
// shows. Should the loop still run after the wait limit, the watchdog fails the test
// and calls end() (which must end the loop), so a broken dialog never hangs
// the suite.
inline void RunModal(QWidget& dialog, const std::function<void()>& run, const std::function<void()>& script,
                     const std::function<void()>& end)
{
  bool scripted = false;
  QTimer start;
  start.setSingleShot(true);
  start.setInterval(0);
  QObject::connect(&start, &QTimer::timeout, [&] {
    EXPECT_TRUE(dialog.isVisible()) << "the modal loop runs without showing the dialog";
    // As the user's window would be; window shortcuts need it.
    QApplication::setActiveWindow(&dialog);
    scripted = true;
    script();
  });
  QTimer watchdog;
  watchdog.setSingleShot(true);
  watchdog.setInterval(kWaitLimitMs);
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    ADD_FAILURE() << "the modal loop was still running after " << kWaitLimitMs << " ms";
    end();
  });
  start.start();
  watchdog.start();
  run();
  EXPECT_TRUE(scripted) << "the modal loop ended before the script ran";
}

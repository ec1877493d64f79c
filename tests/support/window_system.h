#pragma once

#include <QCloseEvent>
#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

// A close request from the window system (the title bar, a window-manager
// shortcut): a close event delivered to the native window. Returns whether
// the widget let itself be closed.
inline bool WindowSystemClose(QWidget& w)
{
  QCloseEvent event;
  QCoreApplication::sendEvent(w.windowHandle(), &event);
  return event.isAccepted();
}

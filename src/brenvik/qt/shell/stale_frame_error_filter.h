#pragma once

#include <QAbstractNativeEventFilter>

// Keeps one harmless X11 error off the console. Whenever one of our windows
// moves or changes size, also while a closing dialog is being withdrawn, the
// toolkit's X11 plugin looks for the frame the window manager put around it
// and asks the server where the window sits inside that frame. A window
// manager may destroy the frame between the two requests; the server then
// answers the second with BadWindow, the plugin goes on without margins, and
// prints the error. That answer (BadWindow to a coordinate translation, a
// request the program itself never makes) is dropped; every other error is
// printed as before.
class StaleFrameErrorFilter : public QAbstractNativeEventFilter
{
public:
  bool nativeEventFilter(const QByteArray& eventType, void* pMessage, long* pResult) override;
};

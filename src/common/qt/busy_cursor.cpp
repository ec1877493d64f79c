#include "busy_cursor.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>

BusyCursor::BusyCursor()
{
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    return;
  QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  mActive = true;
  // A tick further up the stack skips the frames this may start, as it does
  // under a modal dialog.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

BusyCursor::~BusyCursor()
{
  End();
}

void BusyCursor::End()
{
  if (!mActive)
    return;
  mActive = false;
  QGuiApplication::restoreOverrideCursor();
}

AskingCursor::AskingCursor()
{
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || !QGuiApplication::overrideCursor())
    return;
  QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
  mActive = true;
}

AskingCursor::~AskingCursor()
{
  if (mActive)
    QGuiApplication::restoreOverrideCursor();
}

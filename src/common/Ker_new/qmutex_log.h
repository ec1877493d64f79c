#pragma once

#include <QMutex>
#include <QString>

// A mutex that logs its creation to the standard error stream, so the locks
// of the painting loop, the viewport and the repaint thread show up in the
// log with the thread that made them.
class QMutexLog : public QMutex
{
public:
  QMutexLog(QString name, QMutex::RecursionMode mode);

  // Its owner may rename it later; only the creation name is logged.
  QString mName;
};

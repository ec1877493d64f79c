/*
 * Builds the mutex with the given recursion mode, then writes one debug line to standard error
 * naming it and its mode.
 */
#include "qmutex_log.h"

#include <iostream>
#include <string>
#include <utility>

#include "dbg.h"

QMutexLog::QMutexLog(QString name, QMutex::RecursionMode mode)
  : QMutex(mode), mName(std::move(name))
{
  const std::string text = "mutex_" + mName.toStdString() + " QMutexLog(): mode: " +
                           (mode == QMutex::Recursive ? "Recursive" : "NonRecursive");
  Dbg::GetInstance().WriteLine(std::cerr, __FILE__, __LINE__, text);
}

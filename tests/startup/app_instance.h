#pragma once

#include <QCoreApplication>

#include "application.h"

// The suite's application object.
inline Application& App()
{
  return *static_cast<Application*>(QCoreApplication::instance());
}

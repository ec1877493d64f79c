#pragma once

#include <QCoreApplication>
#include <QString>

// The PSD reader's and writer's messages share one translation context.
inline QString PsdTr(char const* text)
{
  return QCoreApplication::translate("PsdLayers", text);
}

#pragma once

#include <QObject>
#include <QString>

// The child of parent with this object name and type, or null.
template <typename T>
T* Child(QObject const& parent, const char* name)
{
  return parent.findChild<T*>(QString::fromLatin1(name));
}

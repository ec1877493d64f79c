#pragma once

#include <QMetaType>

// The kind of notice: its value selects the settings group and the service
// path of the check.
struct DialogUpdateCheckerMode
{
  enum Enum
  {
    Update = 0,
    Upgrade = 1
  };
};

Q_DECLARE_METATYPE(DialogUpdateCheckerMode::Enum)

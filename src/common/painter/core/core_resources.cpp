#include "core_resources.h"

#include <mutex>

#include <QtGlobal>

// In the global namespace: the macro declares the registration function
// where it stands.
static void RegisterCoreIcons()
{
  Q_INIT_RESOURCE(core_icons);
}

void InitCoreResources()
{
  static std::once_flag once;
  std::call_once(once, RegisterCoreIcons);
}

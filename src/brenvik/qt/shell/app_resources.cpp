#include "app_resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace. The list names every
// .qrc file of the application; registering one twice is harmless.
static void InitAppQrcFiles()
{
#include "app_qrc_list.inc"
}

void InitAppResources()
{
  static const bool done = (InitAppQrcFiles(), true);
  Q_UNUSED(done)
}

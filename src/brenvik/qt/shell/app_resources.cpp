#include "app_resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitBrenvikQrc() { Q_INIT_RESOURCE(brenvik); }

void InitAppResources()
{
  static const bool done = (InitBrenvikQrc(), true);
  Q_UNUSED(done)
}

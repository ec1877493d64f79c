/*
 * Reads the salt from the brush_share group of Settings on each call.
 */
#include "digest_salt.h"

#include "settings.h"

QString DigestSalt()
{
  Settings settings;
  settings.beginGroup(QStringLiteral("brush_share"));
  return settings.value(QStringLiteral("digest_salt")).toString();
}

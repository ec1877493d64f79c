#include "digest_salt.h"

#include <QSettings>

QString DefaultDigestSalt()
{
  return QStringLiteral("Kq7Tz2Wm9R");
}

QString DigestSalt()
{
  QSettings settings;
  settings.beginGroup(QStringLiteral("brush_share"));
  return settings.value(QStringLiteral("digest_salt"), DefaultDigestSalt()).toString();
}

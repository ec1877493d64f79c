/*
 * Decides which addresses from outside may be opened or fetched: a page address must be valid,
 * have a host and use http or https, and a download address must also use https or name a loopback
 * host.
 */
#include "web_address.h"

#include <QHostAddress>
#include <QString>
#include <QUrl>

namespace {

bool IsLoopbackHost(const QString& host)
{
  if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
    return true;
  const QHostAddress address(host);
  return !address.isNull() && address.isLoopback();
}

} // namespace

bool IsWebPageAddress(const QUrl& url)
{
  if (!url.isValid() || url.host().isEmpty())
    return false;
  const QString scheme = url.scheme();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool IsSecureDownloadAddress(const QUrl& url)
{
  if (!IsWebPageAddress(url))
    return false;
  return url.scheme() == QLatin1String("https") || IsLoopbackHost(url.host());
}

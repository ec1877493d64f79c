/*
 * Builds the standard folder paths and the web service addresses, cutting trailing slashes so
 * callers can append "/name". The two base addresses are read from the "web" settings group with
 * built-in fallbacks, and each endpoint is the interface base plus a fixed path.
 */
#include "application_paths.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include "settings.h"

namespace WebSettings {
const char* const kGroup = "web";
const char* const kSiteUrlKey = "site_url";
const char* const kInterfaceSiteUrlKey = "interface_site_url";
const char* const kDefaultSiteUrl = "https://www.brenvik.example";
const char* const kDefaultInterfaceSiteUrl = "https://api.brenvik.example";
} // namespace WebSettings

namespace {

QString WithoutTrailingSlash(QString path)
{
  // The size check keeps a lone "/" intact, while "a//" becomes "a".
  while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
    path.chop(1);
  return path;
}

QString WebSetting(const char* key, const char* fallback)
{
  Settings settings;
  settings.beginGroup(QString::fromLatin1(WebSettings::kGroup));
  // The fallback is used both when the key is absent and when its value is blank after trimming,
  // so a value of only spaces gives the built-in address.
  QString url = settings.value(QString::fromLatin1(key), QString::fromLatin1(fallback)).toString().trimmed();
  if (url.isEmpty())
    url = QString::fromLatin1(fallback);
  return WithoutTrailingSlash(url);
}

} // namespace

QString GetDataLocation()
{
  // Qt returns an empty string for a location it cannot determine, and that stays empty here.
  return WithoutTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::DataLocation));
}

QString GetHomeLocation()
{
  return WithoutTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::HomeLocation));
}

QString GetTempLocation()
{
  return WithoutTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::TempLocation));
}

QString GetPicturesLocation()
{
  return WithoutTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
}

// The ".." is kept as written, not resolved.
QString GetResourcesPath() { return QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources"); }

QString GetWebSiteUrl() { return WebSetting(WebSettings::kSiteUrlKey, WebSettings::kDefaultSiteUrl); }

// Unlike the other results this one ends in a slash, because the suffix is appended after the cut.
QString GetProductPageUrl() { return GetWebSiteUrl() + QStringLiteral("/products/brenvik/"); }

QString GetAppInterfaceUrl()
{
  return WebSetting(WebSettings::kInterfaceSiteUrlKey, WebSettings::kDefaultInterfaceSiteUrl) +
         QStringLiteral("/products/brenvik/app_interface");
}

// Each endpoint reads the settings afresh through GetAppInterfaceUrl, so a changed setting takes
// effect on the next call.
QString GetUpdateCheckUrl() { return GetAppInterfaceUrl() + QStringLiteral("/update_check.php"); }
QString GetUpgradeCheckUrl() { return GetAppInterfaceUrl() + QStringLiteral("/upgrade_check.php"); }
QString GetBrushUploadUrl() { return GetAppInterfaceUrl() + QStringLiteral("/upload_brush.php"); }
QString GetFeedbackUrl() { return GetAppInterfaceUrl() + QStringLiteral("/feedback.php"); }
QString GetBrushLibraryUrl() { return GetAppInterfaceUrl() + QStringLiteral("/link_brushes.php"); }
QString GetGalleryDefaultFileUrl() { return GetAppInterfaceUrl() + QStringLiteral("/BVGalleryDefault.dat"); }
QString GetSplashUrl() { return GetAppInterfaceUrl() + QStringLiteral("/splash.php"); }

/*
 * Tests the application's fixed values and the ones derived from them: version numbers and string,
 * names, canvas sizes, the platform and store lookup tables, parsing of compiler-style build date
 * text, standard folder paths and web addresses. The folder and web tests each open a
 * SettingsSandbox and check that it is valid before anything else. Settings they write then land
 * in the sandbox. The endpoint test writes base addresses into the "web" group and then calls the
 * getters, so they must read those settings each time they are called.
 */
#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "application_constants.h"
#include "application_paths.h"
#include "settings.h"
#include "settings_sandbox.h"

TEST(ApplicationConstants, VersionAndNames)
{
  EXPECT_EQ(GetVersionMajor(), 3);
  EXPECT_EQ(GetVersionMinor(), 2);
  EXPECT_EQ(GetVersionPatch(), 0);
  // Three numbers: the zero patch is written.
  EXPECT_EQ(GetVersionString(), QStringLiteral("3.2.0"));
  EXPECT_EQ(GetVersionNumber(), 320);
  // The number packs major, minor and patch as decimal digits: 3 x 100 + 2 x 10 + 0 = 320.
  EXPECT_EQ(GetVersionNumber(), GetVersionMajor() * 100 + GetVersionMinor() * 10 + GetVersionPatch());
  EXPECT_EQ(GetProductName(), QStringLiteral("Brenvik"));
  EXPECT_EQ(GetProductTitle(), QStringLiteral("Brenvik 3"));
  EXPECT_EQ(GetOrganizationName(), QStringLiteral("Ostwerk"));
  EXPECT_EQ(GetDefaultCanvasSize(), QSize(800, 600));
  EXPECT_EQ(GetFallbackCanvasSize(), QSize(800, 600));
  EXPECT_EQ(GetLogoResource(), QStringLiteral(":/images/brenviklogo.png"));
  EXPECT_EQ(GetManualFileName(), QStringLiteral("Brenvik_Manual_v.3.2.pdf"));
}

TEST(ApplicationConstants, PlatformAndStoreTables)
{
  struct Case
  {
    int id;
    const char* platform;
    const char* store;
  };
  // Ids outside the table, negative or past its last entry (3, 100), give empty strings for both
  // names rather than failing; only id 1 has a store name.
  const Case cases[] = {
    {-1, "", ""}, {0, "win", ""}, {1, "mac", "macappstore"}, {2, "lin", ""}, {3, "", ""}, {100, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(GetPlatformName(c.id), QString::fromLatin1(c.platform));
    EXPECT_EQ(GetStoreName(c.id), QString::fromLatin1(c.store));
  }
  // This build is for Linux and not sold through a store.
  EXPECT_EQ(GetPlatformId(), 2);
  EXPECT_EQ(GetPlatformName(GetPlatformId()), QStringLiteral("lin"));
  EXPECT_EQ(GetStoreId(), 0);
  EXPECT_TRUE(GetStoreName(GetStoreId()).isEmpty());
  EXPECT_TRUE(GetStoreAppId().isEmpty());
}

TEST(ApplicationConstants, BuildDateParsesCompilerText)
{
  struct Case
  {
    const char* text;
    QDate expected;
  };
  // The text follows the standard __DATE__ layout: month abbreviation, day padded with a blank to
  // two characters, year. An impossible day, unreadable text or an empty string all yield a null
  // QDate.
  const Case cases[] = {
    {"Mar  5 2024", QDate(2024, 3, 5)},   // blank before a one-digit day
    {"Dec 12 2023", QDate(2023, 12, 12)},
    {"Jan 31 2025", QDate(2025, 1, 31)},
    {"Feb 30 2024", QDate()},             // no such day
    {"garbage", QDate()},
    {"", QDate()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(BuildDateFromText(QString::fromLatin1(c.text)), c.expected);
  }
  // The build date must be valid, not before 2020, and no later than tomorrow, which gives a day's
  // slack against the test machine's clock.
  const QDate built = GetBuildDate();
  ASSERT_TRUE(built.isValid());
  EXPECT_LE(built, QDate::currentDate().addDays(1));
  EXPECT_GE(built.year(), 2020);
}

TEST(ApplicationFolders, StandardFoldersHaveNoTrailingSlash)
{
  SettingsSandbox sandbox;
  ASSERT_TRUE(sandbox.IsValid());
  for (const QString& folder : {GetDataLocation(), GetHomeLocation(), GetTempLocation(), GetPicturesLocation()}) {
    SCOPED_TRACE(folder.toStdString());
    EXPECT_FALSE(folder.isEmpty());
    // A trailing slash is accepted only when the whole path is a single character, the root "/".
    EXPECT_FALSE(folder.size() > 1 && folder.endsWith(QLatin1Char('/')));
  }
  // The data folder is named after the maker and the title with its major version.
  EXPECT_TRUE(GetDataLocation().endsWith(QStringLiteral("/Ostwerk/Brenvik 3"))) << GetDataLocation().toStdString();
  // Comparing QDir objects lets equivalent spellings of the same folder match.
  EXPECT_EQ(QDir(GetHomeLocation()), QDir(QStandardPaths::writableLocation(QStandardPaths::HomeLocation)));
}

TEST(ApplicationFolders, ResourcesLieBesideTheExecutable)
{
  // The expected path is plain concatenation, so the ".." stays unresolved in the string the
  // getter must return.
  EXPECT_EQ(GetResourcesPath(), QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources"));
  // The build places executables in <cfg>/bin and the resources in <cfg>/Resources.
  EXPECT_TRUE(QDir(GetResourcesPath()).exists()) << GetResourcesPath().toStdString();
}

TEST(WebAddresses, DefaultsAreHttpsUnderTheExampleDomain)
{
  SettingsSandbox sandbox;
  ASSERT_TRUE(sandbox.IsValid());
  EXPECT_EQ(GetWebSiteUrl(), QStringLiteral("https://www.brenvik.example"));
  EXPECT_EQ(GetProductPageUrl(), QStringLiteral("https://www.brenvik.example/products/brenvik/"));
  EXPECT_EQ(GetAppInterfaceUrl(), QStringLiteral("https://api.brenvik.example/products/brenvik/app_interface"));
}

TEST(WebAddresses, EveryEndpointIsTheInterfaceBaseWithOnePath)
{
  SettingsSandbox sandbox;
  ASSERT_TRUE(sandbox.IsValid());
  struct Case
  {
    QString (*get)();
    const char* path;
  };
  const Case cases[] = {
    {GetUpdateCheckUrl, "/update_check.php"},  {GetUpgradeCheckUrl, "/upgrade_check.php"},
    {GetBrushUploadUrl, "/upload_brush.php"},  {GetFeedbackUrl, "/feedback.php"},
    {GetBrushLibraryUrl, "/link_brushes.php"}, {GetGalleryDefaultFileUrl, "/BVGalleryDefault.dat"},
    {GetSplashUrl, "/splash.php"},
  };
  // The empty base falls back to the built-in defaults. A set base must give the same addresses
  // with or without its trailing slash, so no double slash appears.
  for (const char* base : {"", "http://127.0.0.1:8123", "http://127.0.0.1:8123/"}) {
    {
      // The Settings object lives only in this block and is gone before the getters run.
      Settings settings;
      settings.beginGroup(QStringLiteral("web"));
      settings.setValue(QStringLiteral("interface_site_url"), QString::fromLatin1(base));
      settings.setValue(QStringLiteral("site_url"), QString::fromLatin1(base));
    }
    // A set base replaces both the site and the interface host, so both start with the same value.
    const QString site = *base ? QStringLiteral("http://127.0.0.1:8123") : QStringLiteral("https://www.brenvik.example");
    const QString iface = (*base ? QStringLiteral("http://127.0.0.1:8123") : QStringLiteral("https://api.brenvik.example")) +
                          QStringLiteral("/products/brenvik/app_interface");
    SCOPED_TRACE(base);
    EXPECT_EQ(GetWebSiteUrl(), site);
    EXPECT_EQ(GetProductPageUrl(), site + QStringLiteral("/products/brenvik/"));
    EXPECT_EQ(GetAppInterfaceUrl(), iface);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.path);
      // For example, the empty base gives the default interface address followed by
      // "/feedback.php".
      EXPECT_EQ(c.get(), iface + QString::fromLatin1(c.path));
    }
  }
}

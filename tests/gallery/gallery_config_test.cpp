/*
 * Tests GalleryConfig, the singleton that holds the gallery's picture limits and service URLs. On
 * building, it reads an enciphered local copy, or a built-in copy when there is none, and
 * downloads the configuration from the web site. A valid download replaces both the values and the
 * local copy. Each test writes the local copy, points the services at a FakeGallery and rebuilds
 * the singleton with BuildAndRefresh, which waits for the download to end. Limits bundles the
 * three values read back, so that one comparison checks them all and prints them on a mismatch.
 */
#include <QFile>
#include <QMetaObject>

#include <gtest/gtest.h>

#include "gallery_fixture.h"

namespace {

using GalleryConfigTest = GalleryFixture;

struct Limits
{
  int width;
  int height;
  int compression;
  bool operator==(const Limits& o) const
  {
    return width == o.width && height == o.height && compression == o.compression;
  }
};

std::ostream& operator<<(std::ostream& os, const Limits& l)
{
  return os << l.width << "x" << l.height << " q" << l.compression;
}

Limits Read(const GalleryConfig& config)
{
  return {config.GetPicMaxWidth(), config.GetPicMaxHeight(), config.GetPicCompression()};
}

// The values held by the built-in copy, as the first test spells out.
const Limits kDefaults{1280, 1280, 99};

TEST_F(GalleryConfigTest, BuiltInCopyIsTheDefaultConfigurationUnderTheBuiltInKey)
{
  BuildAndRefresh(); // registers the built-in copy
  QFile file(QStringLiteral(":/configs/BVGalleryDefault.dat"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text("picMaxWidth = 1280\npicMaxHeight = 1280\npicCompression = 99\n");
  // Enciphering is deterministic with the built-in key and IV, so equal bytes prove both the text
  // and the key of the resource.
  EXPECT_EQ(file.readAll(), Encipher(text));
}

TEST_F(GalleryConfigTest, FirstStartReadsTheBuiltInCopyThenKeepsTheDownloadForTheNextStart)
{
  FakeGallery gallery;
  const QByteArray download = Encipher("# gallery\npicMaxWidth = 2048\npicMaxHeight = 1536\npicCompression = 80\n");
  gallery.config = Ok(download);
  PointServicesAt(gallery);
  // With no local copy, the first start has only the built-in copy to read.
  ASSERT_TRUE(ReadLocalCopy().isNull());

  GalleryConfig& config = GalleryConfig::GetInstance();
  EXPECT_EQ(Read(config), kDefaults) << "the built-in copy, until the download arrives";
  ASSERT_TRUE(WaitUntil([&] { return !config.IsRefreshPending(); }));
  EXPECT_EQ(Read(config), (Limits{2048, 1536, 80}));
  EXPECT_EQ(ReadLocalCopy(), download);
  // Exactly one GET, aimed at the configuration file's path on the site.
  EXPECT_EQ(1, gallery.ConfigDownloads());
  EXPECT_EQ(gallery.server.Requests().front().method, QByteArray("GET"));
  EXPECT_EQ(gallery.server.Requests().front().target,
            QByteArray("/products/brenvik/app_interface/BVGalleryDefault.dat"));

  // The next start reads the local copy, whatever the service does then.
  gallery.config = NotFound();
  GalleryConfig::ResetInstance();
  GalleryConfig& next = BuildAndRefresh();
  EXPECT_EQ(Read(next), (Limits{2048, 1536, 80}));
  EXPECT_EQ(ReadLocalCopy(), download);
  // Even a 404 on the next start raises no message box.
  EXPECT_TRUE(mBoxes.Boxes().empty());
}

TEST_F(GalleryConfigTest, ObsoleteCopyIsDeletedAtEveryStart)
{
  FakeGallery gallery;
  PointServicesAt(gallery);
  const QString obsolete = GalleryConfig::GetObsoleteCopyPath();
  // A second pass shows that the obsolete copy is deleted at every start, not only at the first.
  for (int start = 0; start < 2; ++start) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(obsolete).absolutePath()));
    QFile file(obsolete);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old");
    file.close();
    GalleryConfig::ResetInstance();
    BuildAndRefresh();
    EXPECT_FALSE(QFile::exists(obsolete)) << "start " << start;
  }
}

TEST_F(GalleryConfigTest, ZeroByteLocalCopyGivesTheDefaults)
{
  FakeGallery gallery;
  PointServicesAt(gallery);
  // A zero-byte copy is read as no values, which gives the defaults instead of an error.
  WriteLocalCopy(QByteArray());
  EXPECT_EQ(Read(BuildAndRefresh()), kDefaults);
}

// Every case starts from a valid 1500x900 q70 local copy. No reply here may change the values or
// the file, yet each reply must still have been requested once.
TEST_F(GalleryConfigTest, DownloadsThatAreNoConfigurationChangeNothing)
{
  const QByteArray local = Encipher("picMaxWidth = 1500\npicMaxHeight = 900\npicCompression = 70\n");
  // Printable, with a valid key, but far beyond what a configuration is.
  const QByteArray huge = "picMaxWidth = 2048\n" + QByteArray(100 * 1024, ' ');
  // 300 bytes from a fixed formula: i=0 gives 11, i=1 gives 84, i=4 gives 303 & 0xff = 47.
  QByteArray garbage;
  for (int i = 0; i < 300; ++i)
    garbage.append(char((i * 73 + 11) & 0xff));
  struct Case
  {
    const char* name;
    Response reply;
  };
  const Case cases[] = {
    {"empty body", Ok(QByteArray())},
    {"garbage", Ok(garbage)},
    {"another key", Ok(Encipher("picMaxWidth = 2048\n", std::vector<unsigned char>(16, 7)))},
    {"plain text", Ok("picMaxWidth = 2048\n")},
    {"no key", Ok(Encipher("hello = 1\n"))},
    {"100 KiB", Ok(Encipher(huge))},
    {"404", NotFound()},
    {"500", Response::Simple(500, "Internal Server Error", Encipher("picMaxWidth = 2048\n"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeGallery gallery;
    gallery.config = c.reply;
    PointServicesAt(gallery);
    WriteLocalCopy(local);
    GalleryConfig::ResetInstance();
    GalleryConfig& config = BuildAndRefresh();
    EXPECT_EQ(1, gallery.ConfigDownloads());
    EXPECT_EQ(Read(config), (Limits{1500, 900, 70}));
    EXPECT_EQ(ReadLocalCopy(), local);
  }
  EXPECT_TRUE(mBoxes.Boxes().empty());
}

TEST_F(GalleryConfigTest, SilentServiceTimesOutWithoutAWord)
{
  FakeGallery gallery;
  gallery.config = Response::Silent();
  PointServicesAt(gallery);
  const QByteArray local = Encipher("picMaxWidth = 1500\n");
  WriteLocalCopy(local);
  GalleryConfig& config = BuildAndRefresh(); // the client's own 10 s
  // After the client's timeout the width is still the local copy's 1500, and the file is
  // untouched.
  EXPECT_EQ(config.GetPicMaxWidth(), 1500);
  EXPECT_EQ(ReadLocalCopy(), local);
  EXPECT_TRUE(mBoxes.Boxes().empty());
}

// Each value is checked alone, and a value out of range resets only its own key. For example,
// "picMaxHeight = 16385\npicMaxWidth = 1" gives {1, 1280, 99}. The cases bound width and height at
// 1 and 16384, and compression at 0 and 100 inclusive.
TEST_F(GalleryConfigTest, ValuesOutsideTheirRangeGiveTheirDefaults)
{
  struct Case
  {
    const char* text;
    Limits expected;
  };
  const Case cases[] = {
    {"picMaxWidth = 2048", {2048, 1280, 99}},
    {"picMaxWidth = 0", kDefaults},
    {"picMaxWidth = 20000", kDefaults},
    {"picMaxWidth = -5", kDefaults},
    {"picMaxWidth = abc", kDefaults},
    {"picMaxWidth = 16384\npicMaxHeight = 1", {16384, 1, 99}},
    {"picMaxHeight = 16385\npicMaxWidth = 1", {1, 1280, 99}},
    {"picCompression = 101", kDefaults},
    {"picCompression = -1", kDefaults},
    {"picCompression = 0", {1280, 1280, 0}},
    {"picCompression = 100", {1280, 1280, 100}},
  };
  FakeGallery gallery;
  PointServicesAt(gallery);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    WriteLocalCopy(Encipher(c.text));
    GalleryConfig::ResetInstance();
    EXPECT_EQ(Read(BuildAndRefresh()), c.expected);
  }
}

TEST_F(GalleryConfigTest, KeyAndVectorComeFromTheSettingsAndFallBackWhenMalformed)
{
  FakeGallery gallery;
  PointServicesAt(gallery);
  // The first case enciphers its copy with this key and IV and stores the same bytes in the
  // settings as hex. The other cases store malformed entries, so the built-in key and IV must be
  // used, and their copies are enciphered with those.
  const std::vector<unsigned char> key(32, 0x5a);
  const std::vector<unsigned char> iv(16, 0xa5);
  struct Case
  {
    const char* name;
    QString keyHex;
    QString ivHex;
    QByteArray copy;
  };
  const Case cases[] = {
    {"settings' key and vector", QByteArray(32, 0x5a).toHex(), QByteArray(16, char(0xa5)).toHex(),
     Encipher("picMaxWidth = 2000\n", key, iv)},
    {"short key", "abcd", "", Encipher("picMaxWidth = 2000\n")},
    {"not hex", QString(32, QLatin1Char('z')), "", Encipher("picMaxWidth = 2000\n")},
    {"long vector", "", QByteArray(17, 1).toHex(), Encipher("picMaxWidth = 2000\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      Settings settings;
      settings.setValue(QStringLiteral("gallery_config/key"), c.keyHex);
      settings.setValue(QStringLiteral("gallery_config/iv"), c.ivHex);
    }
    WriteLocalCopy(c.copy);
    GalleryConfig::ResetInstance();
    EXPECT_EQ(BuildAndRefresh().GetPicMaxWidth(), 2000);
  }
}

TEST_F(GalleryConfigTest, QuittingDropsTheDownloadButKeepsTheValues)
{
  FakeGallery gallery;
  // A silent reply keeps the download pending, so quitting has a request in flight to drop.
  gallery.config = Response::Silent();
  PointServicesAt(gallery);
  WriteLocalCopy(Encipher("picMaxWidth = 1500\n"));
  GalleryConfig& config = GalleryConfig::GetInstance();
  // Waiting for the accepted connection ensures the request has really started before quitting.
  ASSERT_TRUE(WaitUntil([&] { return gallery.server.ConnectionsAccepted() == 1; }));
  ASSERT_TRUE(config.IsRefreshPending());

  // Invoking the aboutToQuit signal directly emits it at once, as the application would on exit.
  ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
  EXPECT_FALSE(config.IsRefreshPending());
  EXPECT_EQ(config.GetPicMaxWidth(), 1500);
  EXPECT_EQ(config.GetLoginUrl(), gallery.server.Url(QStringLiteral("/gallery/list.php")));
  EXPECT_EQ(config.GetPublishUrl(), gallery.server.Url(QStringLiteral("/gallery/xx_publish.php")));
}

} // namespace

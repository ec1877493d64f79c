/*
 * Tests the splash screen's update against one loopback HTTP server that plays both the splash
 * service and the host of its pictures. SetUp points the service setting at that server before any
 * SplashScreen is built. Each test then sets the reply text and the picture response, which the
 * server's handler reads as each request arrives. It runs RequestUpdate, waits until no request is
 * pending, and checks the stored settings, the files below the data location and the requests the
 * server received.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QNetworkProxy>

#include <gtest/gtest.h>

#include "application_paths.h"
#include "http_test_server.h"
#include "network_test_util.h"
#include "picture_format_files.h"
#include "splash_fixture.h"
#include "splash_screen.h"
#include "test_files.h"
#include "tga_bytes.h"

namespace {

using Response = HttpTestServer::Response;
using Received = HttpTestServer::ReceivedRequest;

// The handler matches a request's target against this exact path; any other target gets the
// picture response.
const QByteArray kServicePath = "/products/brenvik/app_interface/splash.php";

// A 200 response whose only header is the Content-Type, given as the full header line.
Response Ok(const QByteArray& body, const QByteArray& type = "text/plain")
{
  return Response::Simple(200, "OK", body, {"Content-Type: " + type});
}

// The splash service and its pictures on the loopback address: the service
// answers with the reply text, every other path with the picture response.
class SplashUpdate : public SplashFixture
{
protected:
  // Members are built in declaration order and mServer comes last, so mReply and mPicture exist
  // before the server can call this handler.
  SplashUpdate()
    : mServer([this](const Received& r) {
        if (r.target == kServicePath)
          return Ok(mReply);
        return mPicture;
      })
  {
    // Requests go straight to the loopback server and not through any proxy set for the
    // application.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
  }

  void SetUp() override
  {
    SplashFixture::SetUp();
    // The base address of the server, stored before a SplashScreen is built so that its update
    // asks this server.
    QSettings().setValue(QStringLiteral("web/interface_site_url"), mServer.Url(QString()));
    // A 64 x 48 picture, so a later start can be told from the 360 x 220 default by its size.
    mPictureBytes = PictureBytes(64, 48);
    mPicture = Ok(mPictureBytes, "image/png");
  }

  // The service reply naming the picture at the path of the loopback server.
  QByteArray Reply(const QByteArray& version, const QString& picturePath, const QByteArray& extra = QByteArray())
  {
    // For example, Reply("7", "/new.png", "timeout = 2.5\n") gives the lines version = 7, url =
    // the server's address for /new.png, and timeout = 2.5.
    return "version = " + version + "\nurl = " + mServer.Url(picturePath).toLatin1() + "\n" + extra;
  }

  // Asks the service and waits until the update has finished.
  void RunUpdate(SplashScreen& splash)
  {
    splash.RequestUpdate();
    ASSERT_TRUE(WaitUntil([&] { return splash.GetPendingRequests() == 0; }));
  }

  // Every file below the data folder and below the test's own folders.
  QStringList FilesBelow(const QString& root) const
  {
    QStringList files;
    // Hidden and system files count too, and subfolders are walked, so any stray or temporary file
    // left by an update shows up; sorting makes the list comparable.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
      files.append(QDir(root).relativeFilePath(it.next()));
    files.sort();
    return files;
  }

  QByteArray mReply;
  QByteArray mPictureBytes;
  Response mPicture;
  HttpTestServer mServer;
};

// The stored version equals the reply's, so only the service is asked: the timeout reaches this
// splash but is not stored, and no splash folder is made.
TEST_F(SplashUpdate, SameVersionChangesOnlyTheTimeout)
{
  Store("version", "7");
  mReply = Reply("7", "/new.png", "timeout = 2.5\n");
  SplashScreen splash;
  RunUpdate(splash);
  ASSERT_EQ(1, mServer.Requests().size());
  EXPECT_EQ(kServicePath, mServer.Requests()[0].target);
  EXPECT_FLOAT_EQ(2.5f, splash.GetTimeout());
  EXPECT_EQ(QVariant("7"), Stored("version"));
  EXPECT_EQ(QVariant(), Stored("path"));
  EXPECT_EQ(QVariant(), Stored("timeout"));
  EXPECT_FALSE(QDir(SplashScreen::GetSplashFolder()).exists());
}

// A new version makes a second request, for the picture, and stores it under a fixed name in the
// splash folder. The spot and target lists are stored joined by "|", in the order they were given.
TEST_F(SplashUpdate, NewVersionStoresThePictureThenTheSettings)
{
  mReply = Reply("8", "/pictures/summer.png",
                 "timeout = 2.5\n"
                 "spot[] = [1, 2, 30, 40]\n"
                 "spot_target[] = https://a.example/x\n"
                 "spot[] = [5,5,9,9]\n"
                 "spot_target[] = http://b.example/y\n");
  SplashScreen splash;
  RunUpdate(splash);
  ASSERT_EQ(2, mServer.Requests().size());
  EXPECT_EQ("/pictures/summer.png", mServer.Requests()[1].target);

  const QString path = GetDataLocation() + "/Data/Splash/splash_picture";
  EXPECT_EQ(path, SplashScreen::GetSplashPicturePath());
  EXPECT_EQ(mPictureBytes, ReadAll(path));
  EXPECT_EQ(QVariant("8"), Stored("version"));
  EXPECT_EQ(QVariant(path), Stored("path"));
  EXPECT_EQ(QVariant("2.5"), Stored("timeout"));
  EXPECT_EQ(QVariant("[1, 2, 30, 40]|[5,5,9,9]"), Stored("spots"));
  EXPECT_EQ(QVariant("https://a.example/x|http://b.example/y"), Stored("targets"));
  EXPECT_EQ(QStringList{"Data/Splash/splash_picture"}, FilesBelow(GetDataLocation()));
  // The picture on screen changes only at the next start.
  EXPECT_EQ(QSize(360, 220), splash.GetImage().size());

  // A new SplashScreen reads the stored picture, spots, targets and timeout.
  SplashScreen next;
  EXPECT_EQ(QSize(64, 48), next.GetImage().size());
  ASSERT_EQ(2u, next.GetSpots().size());
  EXPECT_EQ(BoundingBox<int>(5, 5, 9, 9), next.GetSpots()[1]);
  EXPECT_EQ(QStringList({"https://a.example/x", "http://b.example/y"}), next.GetTargets());
  EXPECT_FLOAT_EQ(2.5f, next.GetTimeout());
}

// Without a timeout line the value 3 is stored. Other values are kept to six significant digits:
// 12.3456789 is stored as 12.3457. Each case raises the version so that every run stores anew.
TEST_F(SplashUpdate, TimeoutIsStoredInTheGeneralNumberFormat)
{
  const std::pair<QByteArray, QString> cases[] = {
    {"", "3"}, {"timeout = 3\n", "3"}, {"timeout = 0.5\n", "0.5"}, {"timeout = 12.3456789\n", "12.3457"},
  };
  int version = 10;
  for (auto const& [line, stored] : cases) {
    mReply = Reply(QByteArray::number(++version), "/p.png", line);
    SplashScreen splash;
    RunUpdate(splash);
    EXPECT_EQ(QVariant(stored), Stored("timeout")) << line.constData();
    EXPECT_EQ(QVariant(QString::number(version)), Stored("version"));
  }
}

// A previous picture and its settings survive every failed update.
TEST_F(SplashUpdate, BadPicturesStoreNothing)
{
  // The earlier picture, version, path and spots that every failed case must leave as they are.
  const QByteArray previous = PictureBytes(10, 10);
  ASSERT_TRUE(QDir().mkpath(SplashScreen::GetSplashFolder()));
  WriteAll(SplashScreen::GetSplashPicturePath(), previous);
  Store("version", "1");
  Store("path", SplashScreen::GetSplashPicturePath());
  Store("spots", "[0,0,1,1]");

  QBuffer wide;
  // One pixel wider than the side cap; it is encoded as PNG into the buffer.
  QImage wideImage(SplashScreen::MAX_PICTURE_SIDE + 1, 2, QImage::Format_RGB32);
  wideImage.fill(Qt::black);
  wideImage.save(&wide, "PNG");
  // The header announces one byte over the size cap, and the streamed response sends that many
  // bytes.
  QByteArray overLimit = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " +
                         QByteArray::number(SplashScreen::MAX_PICTURE_BYTES + 1) + "\r\nConnection: close\r\n\r\n";
  const Response oversized = Response::Streamed(overLimit, SplashScreen::MAX_PICTURE_BYTES + 1);

  const std::pair<const char*, Response> cases[] = {
    {"not found", Response::Simple(404, "Not Found", "gone")},
    {"server error", Response::Simple(500, "Internal Server Error", "")},
    {"text instead of a picture", Ok("<html>hello</html>", "image/png")},
    {"empty body", Ok("", "image/png")},
    {"truncated picture", Ok(mPictureBytes.left(mPictureBytes.size() / 2), "image/png")},
    {"wider than the cap", Ok(wide.data(), "image/png")},
    {"larger than the cap", oversized},
  };
  // Each case still costs two requests, the service and then the picture, yet changes nothing that
  // was stored.
  for (auto const& [name, response] : cases) {
    mPicture = response;
    mReply = Reply("2", "/p.png", "timeout = 9\nspot[] = [1,1,2,2]\n");
    const int before = mServer.Requests().size();
    SplashScreen splash;
    RunUpdate(splash);
    EXPECT_EQ(before + 2, mServer.Requests().size()) << name;
    EXPECT_EQ(previous, ReadAll(SplashScreen::GetSplashPicturePath())) << name;
    EXPECT_EQ(QVariant("1"), Stored("version")) << name;
    EXPECT_EQ(QVariant(), Stored("timeout")) << name;
    EXPECT_EQ(QVariant("[0,0,1,1]"), Stored("spots")) << name;
    EXPECT_EQ(QStringList{"Data/Splash/splash_picture"}, FilesBelow(GetDataLocation())) << name;
  }
}

// Pictures this machine's plugins decode, in formats the program does not
// read, are not stored, nor is a TGA beyond the cap (the stored file's name
// does not say TGA: it is found by its header and measured all the same).
TEST_F(SplashUpdate, PicturesItDoesNotShowAreNotStored)
{
  // Nothing was stored before, so after each case the data location must stay empty and both
  // settings unset.
  const std::pair<const char*, QByteArray> cases[] = {
    {"an animated cursor", OtherFormatBytes("cursor.ani")},
    {"a flat PSD", OtherFormatBytes("picture.psd")},
    {"a TGA wider than the cap", BlackTga(SplashScreen::MAX_PICTURE_SIDE + 1, 1)},
  };
  int version = 1;
  for (auto const& [name, bytes] : cases) {
    mPicture = Ok(bytes, "image/png");
    mReply = Reply(QByteArray::number(++version), "/pictures/start");
    SplashScreen splash;
    RunUpdate(splash);
    EXPECT_EQ(QVariant(), Stored("version")) << name;
    EXPECT_EQ(QVariant(), Stored("path")) << name;
    EXPECT_EQ(QStringList(), FilesBelow(GetDataLocation())) << name;
  }
  // Two requests for each of the three cases.
  EXPECT_EQ(2 * 3, mServer.Requests().size());
}

// Pictures of the listed formats besides PNG are stored as they came and
// shown at the next start; a TGA, stored under a name that does not say so,
// is found by its header.
TEST_F(SplashUpdate, WebpAndTgaPicturesAreStoredAndShown)
{
  const TgaKind tga{"true colour 24, top left", 2, 24, 0, true};
  QImage tgaPicture(kTgaWidth, kTgaHeight, QImage::Format_ARGB32);
  const std::vector<QRgb> tgaPixels = TgaExpected(tga);
  // The expected TGA picture is filled row by row: index i goes to column i % width and row i /
  // width.
  for (int i = 0; i < kTgaWidth * kTgaHeight; ++i)
    tgaPicture.setPixel(i % kTgaWidth, i / kTgaWidth, tgaPixels[static_cast<size_t>(i)]);
  const struct
  {
    const char* name;
    QByteArray bytes;
    QImage picture;
  } cases[] = {
    {"WebP", ListedFormatBytesOf("webp"), ListedFormatSample().convertToFormat(QImage::Format_ARGB32)},
    {"TGA", TgaFile(tga), tgaPicture},
  };
  int version = 1;
  for (auto const& c : cases) {
    // A content type that names no picture format, so the format must come from the bytes
    // themselves.
    mPicture = Ok(c.bytes, "application/octet-stream");
    mReply = Reply(QByteArray::number(++version), "/pictures/start");
    {
      SplashScreen splash;
      RunUpdate(splash);
    }
    // The stored file holds the bytes exactly as they came, not a converted picture.
    EXPECT_EQ(c.bytes, Bytes(SplashScreen::GetSplashPicturePath())) << c.name;
    EXPECT_EQ(QVariant(QString::number(version)), Stored("version")) << c.name;
    EXPECT_EQ(QVariant(SplashScreen::GetSplashPicturePath()), Stored("path")) << c.name;

    SplashScreen next;
    // Both sides are brought to ARGB32 so that only pixels are compared.
    EXPECT_TRUE(next.GetImage().toImage().convertToFormat(QImage::Format_ARGB32) == c.picture) << c.name;
  }
}

TEST_F(SplashUpdate, BadRepliesStoreNothing)
{
  Store("version", "1");
  const std::pair<const char*, Response> cases[] = {
    {"service error", Response::Simple(503, "Unavailable", Reply("2", "/p.png"))},
    {"larger than the cap", Ok(Reply("2", "/p.png") + QByteArray(SplashScreen::MAX_REPLY_BYTES, ' '))},
    {"no address", Ok("version = 2\n")},
    {"file address", Ok("version = 2\nurl = file:///etc/hostname\n")},
    {"plain http to another host", Ok("version = 2\nurl = http://example.org/p.png\n")},
    {"relative address", Ok("version = 2\nurl = /p.png\n")},
  };
  // Each case gets its own server as the service, so the fixture's server must receive nothing.
  for (auto const& [name, response] : cases) {
    // A structured binding cannot be captured directly, so the response is captured through a
    // named reference.
    HttpTestServer service([&response = response](const Received&) { return response; });
    QSettings().setValue(QStringLiteral("web/interface_site_url"), service.Url(QString()));
    SplashScreen splash;
    RunUpdate(splash);
    EXPECT_EQ(1, service.Requests().size()) << name;
    EXPECT_EQ(QVariant("1"), Stored("version")) << name;
    EXPECT_EQ(QVariant(), Stored("path")) << name;
    EXPECT_TRUE(FilesBelow(GetDataLocation()).isEmpty()) << name;
  }
  EXPECT_TRUE(mServer.Requests().isEmpty());
}

// The file name is ours: nothing in the address reaches the path.
TEST_F(SplashUpdate, HostilePictureAddressesStoreOnlyInTheSplashFolder)
{
  // Traversal segments, encoded separators, a bare slash, a zero byte and a drive path: none may
  // change where the picture is written.
  const char* paths[] = {
    "/../../../../evil.png",
    "/a/%2e%2e%2f%2e%2e%2f%2e%2e%2fevil.png",
    "/a/..%2F..%2Fevil.png",
    "/",
    "/x/..",
    "/%00evil.png",
    "/C:%5Cevil.png",
  };
  int version = 1;
  for (const char* path : paths) {
    mReply = Reply(QByteArray::number(++version), QString::fromLatin1(path));
    SplashScreen splash;
    RunUpdate(splash);
    EXPECT_EQ(QVariant(QString::number(version)), Stored("version")) << path;
    EXPECT_EQ(QVariant(SplashScreen::GetSplashPicturePath()), Stored("path")) << path;
    EXPECT_EQ(QStringList{"Data/Splash/splash_picture"}, FilesBelow(GetDataLocation())) << path;
    // Nothing may land in the test's other folder or beside the data home.
    EXPECT_EQ(QStringList(), FilesBelow(mFiles.path())) << path;
    EXPECT_FALSE(QFile::exists(QDir(mDataHome.path()).filePath("../evil.png"))) << path;
  }
}

TEST_F(SplashUpdate, UnwritableFolderStoresNothing)
{
  // A file where the folder should be: the folder cannot be made.
  ASSERT_TRUE(QDir().mkpath(GetDataLocation() + "/Data"));
  // A file stands at the splash folder's path, so that folder cannot be made.
  WriteAll(SplashScreen::GetSplashFolder(), "in the way");
  mReply = Reply("2", "/p.png");
  {
    SplashScreen splash;
    RunUpdate(splash);
  }
  EXPECT_EQ(QVariant(), Stored("version"));
  EXPECT_EQ(QVariant(), Stored("path"));

  // A folder where the picture should be: the picture cannot be renamed into place.
  ASSERT_TRUE(QFile::remove(SplashScreen::GetSplashFolder()));
  ASSERT_TRUE(QDir().mkpath(SplashScreen::GetSplashPicturePath()));
  {
    SplashScreen splash;
    RunUpdate(splash);
  }
  EXPECT_EQ(QVariant(), Stored("version"));
  EXPECT_EQ(QVariant(), Stored("path"));
  EXPECT_TRUE(QFileInfo(SplashScreen::GetSplashPicturePath()).isDir());
  EXPECT_EQ(QStringList(), FilesBelow(GetDataLocation()));
}

// A plain http address that is not on this machine starts no request at all, so nothing is pending
// straight after the call.
TEST_F(SplashUpdate, ServiceOutsideThisMachineMustBeHttps)
{
  QSettings().setValue(QStringLiteral("web/interface_site_url"), QStringLiteral("http://example.org"));
  SplashScreen splash;
  splash.RequestUpdate();
  EXPECT_EQ(0, splash.GetPendingRequests());
  // Gives any late work time to store something before the check.
  Settle(50);
  EXPECT_EQ(QVariant(), Stored("version"));
}

// Text after the zero byte is ignored: the version stays 5 and not 99, and the spots are stored as
// an empty string, not as the later line.
TEST_F(SplashUpdate, ReplyIsReadUpToItsFirstZeroByte)
{
  QByteArray reply = Reply("5", "/p.png");
  reply.append('\0');
  reply.append("version = 99\nspot[] = [1,1,2,2]\n");
  mReply = reply;
  SplashScreen splash;
  RunUpdate(splash);
  EXPECT_EQ(QVariant("5"), Stored("version"));
  EXPECT_EQ(QVariant(""), Stored("spots"));
}

} // namespace

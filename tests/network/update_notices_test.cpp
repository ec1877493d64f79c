// The start-up checks against the loopback service: what a reply and its
// page leave in the stored notice, and what the artist is then shown.
#include <functional>
#include <memory>

#include <QDialog>
#include <QImage>
#include <QTemporaryDir>
#include <QLabel>
#include <QMap>
#include <QSettings>
#include <QSignalSpy>
#include <QUrl>

#include <algorithm>

#include <gtest/gtest.h>

#include "application_paths.h"
#include "dialog_update_checker.h"
#include "http_test_server.h"
#include "message_box_recorder.h"
#include "modal_dialog_driver.h"
#include "multipart_reader.h"
#include "settings_sandbox.h"
#include "test_wait.h"

namespace
{
// The handler drops this many leading bytes of each target without checking them, so
// ".../app_interface/update_check.php" is looked up as "/update_check.php".
const QByteArray kBase = "/products/brenvik/app_interface";

class Notices : public ::testing::Test
{
protected:
  // Serving here gives a server and a stored URL even to tests that never call CheckWith.
  void SetUp() override { Serve(); }

  // A fresh service for each start (a server takes a bounded number of
  // connections).
  void Serve()
  {
    // The handler reads mReplies through this at request time, so entries added after Serve still
    // apply.
    mpServer = std::make_unique<HttpTestServer>([this](HttpTestServer::ReceivedRequest const& request) {
      const QByteArray path = request.target.mid(kBase.size());
      if (mReplies.contains(path))
        return HttpTestServer::Response::Simple(200, "OK", mReplies.value(path));
      return HttpTestServer::Response::Simple(404, "Not Found", "");
    });
    QSettings settings;
    // Rewritten on every Serve so the stored URL follows the server just created.
    settings.setValue(QStringLiteral("web/interface_site_url"), mpServer->Url(QString()));
  }

  // The start-up check with the update reply given (the upgrade check
  // answers nothing); returns how often GotUpdate(update) came, the
  // announcement of a notice stored before included.
  int CheckWith(QByteArray const& reply)
  {
    // Resetting mpServer destroys the previous server first.
    Serve();
    mReplies["/update_check.php"] = reply;
    mReplies["/upgrade_check.php"] = "";
    DialogUpdateChecker checker;
    int got = 0;
    // Only Update-mode announcements are counted.
    QObject::connect(&checker, &DialogUpdateChecker::GotUpdate, [&got](DialogUpdateCheckerMode::Enum mode) {
      got += mode == DialogUpdateCheckerMode::Update ? 1 : 0;
    });
    // Requests are counted from here, so the wait below needs only this check's requests.
    const int before = mpServer->Requests().size();
    checker.Check();
    // Both checks, then the page when one is asked for.
    const bool page = reply.contains("html");
    EXPECT_TRUE(WaitUntil([&] {
      return checker.GetRemoteData().GetPendingCount() == 0 && mpServer->Requests().size() >= before + (page ? 3 : 2);
    }));
    EXPECT_TRUE(WaitUntil([&] { return checker.GetRemoteData().GetPendingCount() == 0; }));
    return got;
  }

  // Both helpers use the "update/" group; a missing key reads as an empty string.
  QString Stored(QString const& key) const { return QSettings().value(QStringLiteral("update/") + key).toString(); }
  void Store(QString const& key, QString const& value) { QSettings().setValue(QStringLiteral("update/") + key, value); }

  // Declared first, so the sandbox exists before SetUp writes settings and is destroyed last.
  SettingsSandbox mSettings;
  QMap<QByteArray, QByteArray> mReplies;
  // Declared after mReplies, so the server is destroyed before the map its handler reads.
  std::unique_ptr<HttpTestServer> mpServer;
};
} // namespace

TEST_F(Notices, BothChecksAskWithTheVersionAtStartUp)
{
  // An empty update reply names no page, so exactly the two checks are sent.
  CheckWith("");
  ASSERT_EQ(2, mpServer->Requests().size());
  QList<QByteArray> targets;
  for (HttpTestServer::ReceivedRequest const& request : mpServer->Requests()) {
    targets << request.target;
    EXPECT_EQ(QByteArray("POST"), request.method);
    const QList<FormPart> parts = ReadFormParts(request.Header("Content-Type"), request.body);
    EXPECT_EQ(QList<QByteArray>{"version"}, PartNames(parts));
    EXPECT_EQ(QByteArray("320"), PartBody(parts, "version"));
  }
  // Sorted because the two checks may arrive in either order.
  std::sort(targets.begin(), targets.end());
  EXPECT_EQ((QList<QByteArray>{kBase + "/update_check.php", kBase + "/upgrade_check.php"}), targets);
}

// A notice is kept only if its version is above 320, its page loads and data_version does not come
// first. Keys missing from the reply get the defaults checked below, and "html" holds the page's
// content, not its address.
TEST_F(Notices, ARepliedNoticeIsStoredOnlyWithItsPageAndANewerVersion)
{
  mReplies["/notes/330.html"] = "<p>New brushes</p>";
  struct Case
  {
    const char* what;
    QByteArray reply;
    bool stored;
  };
  const Case cases[] = {
    {"newer, with page", "version = 330\ndata_version = 1\nhtml = \"notes/330.html\"\nmenu_item = Get 3.3...", true},
    {"page fails", "version = 330\nhtml = notes/missing.html", false},
    {"same version", "version = 320\nhtml = notes/330.html", false},
    {"older version", "version = 310\nhtml = notes/330.html", false},
    {"no page", "version = 330\nmenu_item = x", false},
    {"data_version first", "data_version = 7\nversion = 330\nhtml = notes/330.html", false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    // Clearing removes the previous case's notice, so no stored notice is announced and got counts
    // only this reply.
    QSettings().clear();
    const int got = CheckWith(c.reply);
    EXPECT_EQ(c.stored ? 1 : 0, got);
    if (c.stored) {
      EXPECT_EQ(QStringLiteral("330"), Stored("version"));
      EXPECT_EQ(QStringLiteral("1"), Stored("data_version"));
      EXPECT_EQ(QStringLiteral("<p>New brushes</p>"), Stored("html"));
      EXPECT_EQ(QStringLiteral("Get 3.3..."), Stored("menu_item"));
      EXPECT_EQ(QStringLiteral("Download"), Stored("button_ok"));
      EXPECT_EQ(QStringLiteral("Not now"), Stored("button_cancel"));
      EXPECT_EQ(QStringLiteral("1"), Stored("show_popup"));
      EXPECT_EQ(QStringLiteral("0"), Stored("seen"));
    } else {
      EXPECT_EQ(QString(), Stored("version"));
      EXPECT_EQ(QString(), Stored("html"));
    }
  }
}

TEST_F(Notices, ANoticePopsUpAgainOnlyWhenItChanges)
{
  mReplies["/n.html"] = "<p>n</p>";
  DialogUpdateChecker probe;
  // The same probe answers differently after each check, so ShouldShowPopup reads the stored
  // notice each time it is called.
  const auto popup = [&probe] { return probe.ShouldShowPopup(DialogUpdateCheckerMode::Update); };

  CheckWith("version = 330\ndata_version = 1\nhtml = n.html\nmenu_item = Old");
  EXPECT_TRUE(popup());
  Store("seen", "1"); // shown once
  // Same data version, new texts: stored (announced at the start and again
  // once stored), no pop-up.
  EXPECT_EQ(2, CheckWith("version = 330\ndata_version = 1\nhtml = n.html\nmenu_item = New"));
  EXPECT_EQ(QStringLiteral("New"), probe.MenuItemText(DialogUpdateCheckerMode::Update));
  EXPECT_FALSE(popup());
  // A new data version: unseen again.
  CheckWith("version = 330\ndata_version = 2\nhtml = n.html\nmenu_item = New");
  // A new data_version clears the seen mark.
  EXPECT_TRUE(popup());
  Store("seen", "1");

  // show_popup 0 never pops up; a later 1 pops up once.
  CheckWith("version = 330\ndata_version = 2\nhtml = n.html\nshow_popup = 0");
  EXPECT_FALSE(popup());
  CheckWith("version = 330\ndata_version = 2\nhtml = n.html\nshow_popup = 1");
  // Changing show_popup from 0 to 1 counts as a change, even with data_version unchanged and seen
  // set.
  EXPECT_TRUE(popup());
  Store("seen", "1");
  CheckWith("version = 330\ndata_version = 2\nhtml = n.html\nshow_popup = 1");
  EXPECT_FALSE(popup());
}

TEST_F(Notices, APageOverTheCapIsNotStored)
{
  // 300 KiB is past the page cap, so the notice is dropped and nothing is announced.
  mReplies["/big.html"] = QByteArray(300 * 1024, 'x');
  EXPECT_EQ(0, CheckWith("version = 330\nhtml = big.html"));
  EXPECT_EQ(QString(), Stored("version"));
}

TEST_F(Notices, APageAddressLeavesTheInterfaceNever)
{
  const QString base = GetAppInterfaceUrl();
  // A relative path is joined to the interface base, so "notes/a.html" becomes base +
  // "/notes/a.html".
  EXPECT_EQ(base + QStringLiteral("/notes/a.html"), DialogUpdateChecker::PageAddress(QStringLiteral("notes/a.html")));
  for (QString const& path : {QStringLiteral("@evil.example/x"), QStringLiteral("../../../x")}) {
    const QString address = DialogUpdateChecker::PageAddress(path);
    // An empty result counts as refused, so only a returned address must keep the interface's
    // host.
    if (!address.isEmpty()) {
      EXPECT_EQ(QUrl(base).host(), QUrl(address).host()) << path.toStdString();
    }
  }
}

TEST_F(Notices, AStoredPageIsShownWithoutReadingAnything)
{
  // A picture on disk that the page names, as it could name any file or
  // device: drawn, the notice would show its red.
  QTemporaryDir dir;
  // The picture lives in the temporary directory and goes away with it.
  const QString picture = dir.filePath(QStringLiteral("red.png"));
  QImage red(60, 60, QImage::Format_ARGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(picture));
  // Storing the notice directly lets Exec show it without any request.
  Store("version", "330");
  Store("html", "<p>Hi<img src=\"" + picture + "\"></p><table background=\"" + picture +
                  "\" width=\"200\"><tr><td>cell</td></tr></table>");
  Store("menu_item", "Update");
  DialogUpdateChecker checker;
  QString shown;
  QImage seen;
  ModalDialogDriver driver;
  // Queued before Exec because Exec blocks on the modal dialog; done(Accepted) is what returns
  // control.
  driver.Queue([&](QDialog& dialog) {
    shown = dialog.findChild<QLabel*>(QStringLiteral("label"))->text();
    seen = dialog.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    dialog.done(QDialog::Accepted);
  });
  checker.Exec(DialogUpdateCheckerMode::Update);
  EXPECT_TRUE(shown.contains(QStringLiteral("Hi")));
  EXPECT_TRUE(shown.contains(QStringLiteral("cell")));
  // The label text must not carry the file's path, not only avoid drawing it.
  EXPECT_FALSE(shown.contains(picture));
  ASSERT_FALSE(seen.isNull());
  int redPixels = 0;
  // Any drawn part of the 60x60 red picture or table background would add pure-red pixels here.
  for (int y = 0; y < seen.height(); ++y)
    for (int x = 0; x < seen.width(); ++x)
      redPixels += seen.pixel(x, y) == qRgb(255, 0, 0) ? 1 : 0;
  EXPECT_EQ(0, redPixels);
}

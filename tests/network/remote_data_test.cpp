/*
 * Drives RemoteData against a loopback HttpTestServer, checking that each started Get or Post
 * reports exactly once, through an Outcome's body or error callback, and only from the event loop.
 * The tests cover the headers sent, how statuses and redirects are reported, the refusal of other
 * schemes, time-outs forced with ExpireTimeouts or inspected with PendingTimeoutTimers, and the
 * reply size limit, both default and per owner. They also cover concurrent requests, requests
 * dropped with the client or by a callback, and the multipart body of a post. WaitForReport waits
 * for the first report, then settles so that a duplicate would show. The last two tests check
 * LambdaConnectorHelper's connection and lifetime.
 */
#include <QAction>
#include <QFile>
#include <QHttpMultiPart>
#include <QNetworkProxy>
#include <QPointer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "http_test_server.h"
#include "lambda_connector_helper.h"
#include "network_test_util.h"
#include "remote_data.h"
#include "test_certificate.h"

namespace {

using Response = HttpTestServer::Response;
using Received = HttpTestServer::ReceivedRequest;

class RemoteDataTest : public ::testing::Test
{
protected:
  // The application proxy is process-wide, so it is set again before every test.
  void SetUp() override
  {
    // Whatever the environment says, test traffic goes straight to the
    // loopback server.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
  }

  // Runs the event loop until the outcome has a report, then a little longer
  // to see that no second one follows.
  static void WaitForReport(const Outcome& outcome)
  {
    // Reports() counts bodies and errors together, so this waits for either kind.
    ASSERT_TRUE(WaitUntil([&] { return outcome.Reports() > 0; }));
    // A second report during the settle would raise Reports() above one, which the tests then
    // check.
    Settle(100);
  }
};

// A 200 reply with a text/plain content type and the given body.
Response Ok(const QByteArray& body)
{
  return Response::Simple(200, "OK", body, {"Content-Type: text/plain"});
}

TEST_F(RemoteDataTest, GetSendsTheClientHeadersAndReportsTheBody)
{
  HttpTestServer server([](const Received&) { return Ok("version = 3\n"); });
  RemoteData remote;
  Outcome outcome;
  // Get returns true once the request is started; the result itself comes later.
  ASSERT_TRUE(remote.Get(server.Url("/check.php"), outcome.OnBody(), outcome.OnError(), kUnreachedTimeoutMs));
  EXPECT_EQ(outcome.Reports(), 0) << "reports come from the event loop, never from inside Get";
  WaitForReport(outcome);

  EXPECT_EQ(outcome.bodies, 1);
  EXPECT_EQ(outcome.errors, 0);
  EXPECT_EQ(outcome.body, QByteArray("version = 3\n"));
  EXPECT_EQ(remote.GetPendingCount(), 0);

  ASSERT_EQ(server.Requests().size(), 1);
  const Received& r = server.Requests().front();
  EXPECT_EQ(r.method, QByteArray("GET"));
  EXPECT_EQ(r.target, QByteArray("/check.php"));
  EXPECT_EQ(r.version, QByteArray("HTTP/1.1"));
  EXPECT_TRUE(r.body.isEmpty());

  // The client sets User-Agent, Accept, Accept-Encoding, Accept-Language and
  // Connection. The toolkit's HTTP layer puts Host first and fills in its own
  // value for a header left empty: "Keep-Alive" for Connection, the system
  // locale's languages for Accept-Language. Accept-Encoding is "identity",
  // since an empty one would let the toolkit ask for compressed replies and
  // inflate them without any bound.
  const QList<QByteArray> names = r.HeaderNames();
  EXPECT_EQ(names, (QList<QByteArray>{"Host", "User-Agent", "Accept", "Accept-Encoding", "Connection",
                                      "Accept-Language"}))
    << names.join(", ").constData();
  // Host carries the loopback address and the server's port, as server.Url builds it.
  EXPECT_EQ(r.Header("Host"), QString("127.0.0.1:%1").arg(server.Port()).toLatin1());
  EXPECT_EQ(r.Header("User-Agent"), QByteArray("Brenvik 3"));
  EXPECT_EQ(r.Header("Accept"), QByteArray("*/*"));
  EXPECT_EQ(r.Header("Connection"), QByteArray("Keep-Alive"));
  EXPECT_EQ(r.Header("Accept-Encoding"), QByteArray("identity"));
  EXPECT_FALSE(r.Header("Accept-Language").isEmpty());
}

TEST_F(RemoteDataTest, CompressedRepliesAreNeverInflated)
{
  // 40 MiB of zeros in about 40 KiB: inflated, it would pass the reply limit
  // in memory before any check could see it.
  const QByteArray packed = qCompress(QByteArray(40 * 1024 * 1024, '\0'), 9).mid(4);
  HttpTestServer server([&](const Received&) {
    return Response::Simple(200, "OK", packed, {"Content-Encoding: deflate"});
  });
  RemoteData remote;
  Outcome outcome;
  ASSERT_TRUE(remote.Get(server.Url("/packed"), outcome.OnBody(), outcome.OnError(), kUnreachedTimeoutMs));
  WaitForReport(outcome);
  EXPECT_EQ(outcome.bodies, 1);
  // The body equals the packed bytes, so the client passed them on without inflating them.
  EXPECT_EQ(outcome.body, packed) << "delivered as sent";
}

// In each row, bodies 1 means a success with the given body; the -1 error and status are then
// unused. For a 3xx, the error is 0 and the HTTP status is reported; for a 4xx or 5xx, the
// toolkit's error code comes with status 0.
TEST_F(RemoteDataTest, StatusesAreReportedAsTheClientPromises)
{
  struct Case
  {
    const char* name;
    Response response;
    int bodies;
    QByteArray body;
    int error;
    int status;
  };
  const std::vector<Case> cases = {
    {"200 with a body", Ok("hello"), 1, "hello", -1, -1},
    {"204 is success with an empty body", Response::Simple(204, "No Content", "", {}, false), 1, "", -1, -1},
    {"201 is success", Response::Simple(201, "Created", "made"), 1, "made", -1, -1},
    {"301 is reported, not followed",
     Response::Simple(301, "Moved Permanently", "", {"Location: /elsewhere"}), 0, "", 0, 301},
    {"302 to another scheme is not followed",
     Response::Simple(302, "Found", "", {"Location: file:///etc/passwd"}), 0, "", 0, 302},
    {"404 is the toolkit's error with status 0", Response::Simple(404, "Not Found", "missing"), 0, "",
     QNetworkReply::ContentNotFoundError, 0},
    {"500 is the toolkit's error with status 0", Response::Simple(500, "Internal Server Error", "oops"), 0, "",
     QNetworkReply::InternalServerError, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh server per case; the handler captures c by reference, which lives for the whole
    // iteration.
    HttpTestServer server([&](const Received&) { return c.response; });
    RemoteData remote;
    Outcome outcome;
    ASSERT_TRUE(remote.Get(server.Url("/x"), outcome.OnBody(), outcome.OnError(), kUnreachedTimeoutMs));
    WaitForReport(outcome);
    EXPECT_EQ(outcome.Reports(), 1);
    EXPECT_EQ(outcome.bodies, c.bodies);
    if (c.bodies == 1) {
      EXPECT_EQ(outcome.body, c.body);
    } else {
      EXPECT_EQ(outcome.error, c.error);
      EXPECT_EQ(outcome.status, c.status);
    }
    // One request on the server shows the Location header was never followed.
    EXPECT_EQ(server.Requests().size(), 1) << "a redirect is never followed";
    EXPECT_EQ(remote.GetPendingCount(), 0);
  }
}

TEST_F(RemoteDataTest, AddressesCopiedOutOfHtmlAreDecoded)
{
  struct Case
  {
    QString address;
    QByteArray target; // as it arrives, percent-decoded
  };
  const std::vector<Case> cases = {
    {"/q?a=1&amp;b=2", "/q?a=1&b=2"},
    {"/q?x=&lt;y&gt;", "/q?x=<y>"},
    {"/q?s=&quot;hi&quot;", "/q?s=\"hi\""},
    {"/q?a=&amp;lt;", "/q?a=<"}, // the passes run in order over the whole text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address.toStdString());
    HttpTestServer server([](const Received&) { return Ok("x"); });
    RemoteData remote;
    Outcome outcome;
    ASSERT_TRUE(remote.Get(server.Url(c.address), outcome.OnBody(), outcome.OnError(), kUnreachedTimeoutMs));
    WaitForReport(outcome);
    ASSERT_EQ(server.Requests().size(), 1);
    // The target is percent-decoded before the compare, since the request may carry <, > and the
    // quote percent-encoded.
    EXPECT_EQ(QByteArray::fromPercentEncoding(server.Requests().front().target), c.target);
  }
}

TEST_F(RemoteDataTest, MakeUrlDecodesEntitiesAndKeepsLatin1)
{
  EXPECT_EQ(RemoteData::MakeUrl("http://h/p?a=1&amp;b=2").query(QUrl::FullyDecoded), QString("a=1&b=2"));
  // Outside Latin-1 becomes "?", which then starts the query.
  const QUrl url = RemoteData::MakeUrl(QString::fromUtf8("http://h/a\xe2\x82\xac"));
  EXPECT_EQ(url.path(), QString("/a"));
  EXPECT_TRUE(url.hasQuery());
  // An empty string gives an invalid URL.
  EXPECT_FALSE(RemoteData::MakeUrl("").isValid());
}

// The addresses are an empty string and an IPv6 host with no closing bracket. Get and Post return
// false, and no callback ever runs. The form handed to Post is still deleted, and WaitUntil allows
// that deletion to come from the event loop.
TEST_F(RemoteDataTest, InvalidAddressReturnsFalseCallsNothingAndDisposesOfTheForm)
{
  RemoteData remote;
  Outcome got;
  Outcome posted;
  for (const QString& address : {QString(), QString("http://[::1")}) {
    SCOPED_TRACE(address.toStdString());
    EXPECT_FALSE(remote.Get(address, got.OnBody(), got.OnError(), 100));
    QPointer<QHttpMultiPart> form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    EXPECT_FALSE(remote.Post(address, form, posted.OnBody(), posted.OnError(), 100));
    EXPECT_TRUE(WaitUntil([&] { return form.isNull(); })) << "the form is deleted";
  }
  Settle(200);
  EXPECT_EQ(got.Reports(), 0);
  EXPECT_EQ(posted.Reports(), 0);
  EXPECT_EQ(remote.GetPendingCount(), 0);
}

// Every address here is refused for its scheme: file, including an upper-case FILE, then qrc,
// data, ftp, a "localhost:" prefix and a path with no scheme. Get and Post still return true, and
// the refusal comes later as ProtocolUnknownError with status 0.
TEST_F(RemoteDataTest, OnlyHttpAndHttpsAreFetched)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString localPath = dir.filePath("secret.txt");
  {
    QFile file(localPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("account data");
  }
  HttpTestServer server([](const Received&) { return Ok("x"); });
  const QStringList addresses = {
    QUrl::fromLocalFile(localPath).toString(),
    "FILE://" + localPath,
    "qrc:/images/logo.png",
    "data:text/plain,hello",
    QString("ftp://127.0.0.1:%1/x").arg(server.Port()),
    QString("localhost:%1/x").arg(server.Port()), // "localhost" is read as the scheme
    "relative/path",
  };
  for (const QString& address : addresses) {
    SCOPED_TRACE(address.toStdString());
    RemoteData remote;
    Outcome got;
    ASSERT_TRUE(remote.Get(address, got.OnBody(), got.OnError(), kUnreachedTimeoutMs));
    EXPECT_EQ(got.Reports(), 0) << "refused later, like any other failure";
    WaitForReport(got);
    EXPECT_EQ(got.Reports(), 1);
    EXPECT_EQ(got.bodies, 0);
    EXPECT_EQ(got.error, int(QNetworkReply::ProtocolUnknownError));
    EXPECT_EQ(got.status, 0);

    Outcome posted;
    QPointer<QHttpMultiPart> form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    form->append(RemoteData::CreateFormPart("email", "someone@example.org"));
    ASSERT_TRUE(remote.Post(address, form, posted.OnBody(), posted.OnError(), kUnreachedTimeoutMs));
    WaitForReport(posted);
    EXPECT_EQ(posted.Reports(), 1);
    EXPECT_EQ(posted.error, int(QNetworkReply::ProtocolUnknownError));
    // The posted form is deleted even though it was never sent.
    EXPECT_TRUE(form.isNull());
  }
  // No accepted connection shows that the ftp and localhost forms never reached the server's port.
  EXPECT_EQ(server.ConnectionsAccepted(), 0);
}

// A refused scheme's error waits for the event loop; destroying the client before that must cancel
// the report.
TEST_F(RemoteDataTest, RefusedSchemeIsDroppedWithTheClient)
{
  Outcome got;
  {
    RemoteData remote;
    ASSERT_TRUE(remote.Get("file:///etc/hostname", got.OnBody(), got.OnError(), kUnreachedTimeoutMs));
  }
  Settle(100);
  EXPECT_EQ(got.Reports(), 0);
}

// ExpireTimeouts returns how many pending time-outs it ran out, one for the single silent request,
// which ends it as TimeoutError.
TEST_F(RemoteDataTest, SilenceTimesOutExactlyOnce)
{
  HttpTestServer server([](const Received&) { return Response::Silent(); });
  RemoteData remote;
  Outcome outcome;
  ASSERT_TRUE(remote.Get(server.Url("/quiet"), outcome.OnBody(), outcome.OnError(), kUnreachedTimeoutMs));
  ASSERT_TRUE(WaitUntil([&] { return server.Requests().size() == 1; }));
  ASSERT_EQ(ExpireTimeouts(remote), 1);
  WaitForReport(outcome);
  EXPECT_EQ(outcome.errors, 1);
  EXPECT_EQ(outcome.error, int(QNetworkReply::TimeoutError));
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(remote.GetPendingCount(), 0);

  // Nothing more when the peer finally closes.
  server.CloseAll();
  Settle(200);
  EXPECT_EQ(outcome.Reports(), 1);
}

TEST_F(RemoteDataTest, TimeoutAfterHeadersStillReportsOnce)
{
  // Headers announce a body that never comes.
  HttpTestServer server([](const Received&) {
    // The head announces 100 bytes but only 3 follow, and closeAtEnd false keeps the connection
    // open, so only the time-out can end the reply.
    Response r;
    r.pieces = {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nabc"};
    r.closeAtEnd = false;
    return r;
  });
  RemoteData remote;
  Outcome outcome;
  bool headersSeen = false;
  ASSERT_TRUE(remote.Get(server.Url("/partial"), outcome.OnBody(), outcome.OnError(), kUnreachedTimeoutMs));
  // Replies are children of the RemoteData; metaDataChanged marks the arrival of the headers, so
  // the time-out below is forced after them.
  for (QNetworkReply* reply : remote.findChildren<QNetworkReply*>())
    QObject::connect(reply, &QNetworkReply::metaDataChanged, [&] { headersSeen = true; });
  ASSERT_TRUE(WaitUntil([&] { return headersSeen; }));
  ASSERT_EQ(ExpireTimeouts(remote), 1);
  WaitForReport(outcome);
  server.CloseAll();
  Settle(200);
  EXPECT_EQ(outcome.Reports(), 1);
  EXPECT_EQ(outcome.error, int(QNetworkReply::TimeoutError));
  EXPECT_EQ(outcome.status, 0);
}

// A requested time-out of 0 or below becomes 10000 ms, and a positive one is kept as given. Right
// after Get there is one single-shot, active timer per request.
TEST_F(RemoteDataTest, TimeoutBelowOneMeansTheDefault)
{
  HttpTestServer server([](const Received&) { return Response::Silent(); });
  struct Case
  {
    int requested;
    int interval;
  };
  // One silent server serves all four cases, each with its own client.
  for (const Case c : {Case{0, 10000}, Case{-5, 10000}, Case{1, 1}, Case{2500, 2500}}) {
    SCOPED_TRACE(c.requested);
    RemoteData remote;
    Outcome outcome;
    ASSERT_TRUE(remote.Get(server.Url("/t"), outcome.OnBody(), outcome.OnError(), c.requested));
    const QList<QTimer*> timers = PendingTimeoutTimers(remote);
    ASSERT_EQ(timers.size(), 1) << "one time-out timer, owned by the reply";
    EXPECT_EQ(timers.front()->interval(), c.interval);
    EXPECT_TRUE(timers.front()->isSingleShot());
    EXPECT_TRUE(timers.front()->isActive());
    if (c.requested == 1) {
      // The peer says nothing, ever: a time-out of 1 ms runs out whenever
      // it is checked.
      WaitForReport(outcome);
      EXPECT_EQ(outcome.error, int(QNetworkReply::TimeoutError));
    }
  }
}

TEST_F(RemoteDataTest, ProgressKeepsASlowTransferAlive)
{
  // The head and the first byte, then the rest once the test lets it go.
  HttpTestServer server([](const Received&) {
    // The whole 8-byte body is "abcdefgh": "a" comes with the head, and heldAfterFirstPiece keeps
    // the other seven back until Release.
    Response r;
    r.pieces = {"HTTP/1.1 200 OK\r\nContent-Length: 8\r\nConnection: close\r\n\r\na", "b", "c", "d", "e", "f", "g",
                "h"};
    r.heldAfterFirstPiece = true;
    return r;
  });
  RemoteData remote;
  Outcome outcome;
  ASSERT_TRUE(remote.Get(server.Url("/slow"), outcome.OnBody(), outcome.OnError(), kUnreachedTimeoutMs));
  ASSERT_TRUE(WaitUntil([&] { return server.Requests().size() == 1; }));
  // A silence timer that has stopped is one that has run out: the
  // transfer must then end as a time-out unless arriving data starts it
  // again, which is what keeps a long transfer with short pauses alive.
  QList<QTimer*> timers = PendingTimeoutTimers(remote);
  ASSERT_EQ(timers.size(), 1);
  QTimer* timer = timers.front();
  // The connected check fails the test if the timer ever fires once data has restarted it.
  QObject::connect(timer, &QTimer::timeout, [] { ADD_FAILURE() << "the silence timer ran out"; });
  // Stopping the timer by hand stands for a silence that has already run out, so only the arriving
  // bytes can start it again.
  timer->stop();
  server.Release();
  WaitForReport(outcome);
  EXPECT_EQ(outcome.Reports(), 1);
  EXPECT_EQ(outcome.bodies, 1);
  EXPECT_EQ(outcome.body, QByteArray("abcdefgh"));
}

TEST_F(RemoteDataTest, RefusedConnectionIsAnError)
{
  // The probe takes a free port and closes it when it leaves scope, so a connection to that port
  // is expected to be refused.
  quint16 port = 0;
  {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    port = probe.serverPort();
  }
  RemoteData remote;
  Outcome outcome;
  ASSERT_TRUE(remote.Get(QString("http://127.0.0.1:%1/x").arg(port), outcome.OnBody(), outcome.OnError(), kUnreachedTimeoutMs));
  WaitForReport(outcome);
  EXPECT_EQ(outcome.Reports(), 1);
  EXPECT_EQ(outcome.error, int(QNetworkReply::ConnectionRefusedError));
  EXPECT_EQ(outcome.status, 0);
}

TEST_F(RemoteDataTest, CertificateErrorsAreNeverIgnored)
{
  if (!QSslSocket::supportsSsl())
    GTEST_SKIP() << "no TLS support in this build of the toolkit";
  // A test-only self-signed certificate for "localhost": the client sees it
  // as untrusted and as the wrong host, and must not go on.
  const TestCertificate test = TestCertificate::Load();
  ASSERT_FALSE(test.IsNull());
  const QSslCertificate& certificate = test.certificate;
  const QSslKey& key = test.key;

  HttpTestServer server([](const Received&) { return Ok("secret"); }, certificate, key);
  RemoteData remote;
  Outcome outcome;
  ASSERT_TRUE(remote.Get(QString("https://127.0.0.1:%1/x").arg(server.Port()), outcome.OnBody(),
                         outcome.OnError(), kUnreachedTimeoutMs));
  WaitForReport(outcome);
  EXPECT_EQ(outcome.Reports(), 1);
  EXPECT_EQ(outcome.bodies, 0);
  // The handshake fails before any request is written, with status 0.
  EXPECT_EQ(outcome.error, int(QNetworkReply::SslHandshakeFailedError));
  EXPECT_EQ(outcome.status, 0);
  EXPECT_TRUE(server.Requests().isEmpty()) << "no request goes over an untrusted channel";
}

TEST_F(RemoteDataTest, RepliesOverTheLimitAreRefused)
{
  const qint64 limit = RemoteData::MAX_REPLY_BYTES;
  struct Case
  {
    const char* name;
    QByteArray head;
    qint64 fill;
    bool close;
    bool success;
  };
  // Over the announced limit, only 4096 bytes are sent and the connection stays open, so the
  // refusal must come from the Content-Length header. The other two rows end with the peer's
  // close, one byte over the limit and exactly at it.
  const std::vector<Case> cases = {
    // Refused on the announcement, long before the time-out.
    {"announced length over the limit",
     "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(limit + 1) + "\r\n\r\n", 4096, false, false},
    {"unannounced body one byte over the limit", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", limit + 1, true,
     false},
    {"body exactly at the limit",
     "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(limit) + "\r\nConnection: close\r\n\r\n", limit,
     true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpTestServer server([&](const Received&) { return Response::Streamed(c.head, c.fill, c.close); });
    RemoteData remote;
    Outcome outcome;
    // Generous silence limit: 32 MiB through a sanitizer build on a loaded
    // two-core machine can stall for seconds without anything being wrong.
    ASSERT_TRUE(remote.Get(server.Url("/big"), outcome.OnBody(), outcome.OnError(), kUnreachedTimeoutMs));
    WaitForReport(outcome);
    EXPECT_EQ(outcome.Reports(), 1);
    if (c.success) {
      EXPECT_EQ(outcome.bodies, 1);
      // A body of exactly MAX_REPLY_BYTES still counts as a success.
      EXPECT_EQ(outcome.body.size(), limit);
    } else {
      EXPECT_EQ(outcome.bodies, 0);
      EXPECT_EQ(outcome.error, int(QNetworkReply::UnknownContentError));
      EXPECT_EQ(outcome.status, 0);
    }
    outcome.body.clear();
  }
}

// A reply holds at most one byte over its limit and then stops reading the
// network: neither more data nor the peer's close arrives after that. The
// refusal has to come from the bytes that did arrive, never from the silence
// time-out; the toolkit's rate-limited progress reports may never mention
// the last of them.
TEST_F(RemoteDataTest, RepliesOverTheLimitAreRefusedWhileThePeerStaysConnected)
{
  // pauseMs 0 streams the body after the head; any other value sends the head, waits, then writes
  // the whole body at once. Without Content-Length and with the peer open in the refused cases,
  // only the count of bytes can trigger the refusal.
  struct Case
  {
    const char* name;
    qint64 limit;
    qint64 bytes;
    int pauseMs; // before the body, sent in one write; 0: streamed after the head
    bool close;
    bool success;
  };
  // 300 KiB is the limit for the far-over and at-limit cases.
  const qint64 big = 300 * 1024; // several of the toolkit's read blocks
  const std::vector<Case> cases = {
    {"one byte over, streamed", 1000, 1001, 0, false, false},
    {"far over, streamed", big, 1024 * 1024, 0, false, false},
    {"far over, in one burst", big, 1024 * 1024, 200, false, false},
    {"at the limit, in one burst", big, big, 200, true, true},
  };
  const QByteArray head = "HTTP/1.1 200 OK\r\n\r\n"; // no length: only the bytes tell
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpTestServer server([&](const Received&) {
      if (c.pauseMs == 0)
        return Response::Streamed(head, c.bytes, c.close);
      Response r;
      r.pieces = {head, QByteArray(int(c.bytes), 'x')};
      r.pieceDelayMs = c.pauseMs;
      r.closeAtEnd = c.close;
      return r;
    });
    RemoteData remote;
    remote.SetMaxReplyBytes(c.limit);
    Outcome outcome;
    ASSERT_TRUE(remote.Get(server.Url("/x"), outcome.OnBody(), outcome.OnError(), kUnreachedTimeoutMs));
    WaitForReport(outcome);
    EXPECT_EQ(outcome.Reports(), 1);
    if (c.success) {
      EXPECT_EQ(outcome.bodies, 1);
      EXPECT_EQ(outcome.body, QByteArray(int(c.bytes), 'x'));
    } else {
      EXPECT_EQ(outcome.bodies, 0);
      EXPECT_EQ(outcome.error, int(QNetworkReply::UnknownContentError)) << "not the time-out";
      EXPECT_EQ(outcome.status, 0);
    }
  }
}

// An owner may ask for a lower limit; each request keeps the limit it was
// started with.
TEST_F(RemoteDataTest, OwnerLimitAppliesToRequestsStartedAfterIt)
{
  struct Case
  {
    const char* name;
    QByteArray head;
    qint64 fill;
    bool success;
  };
  const qint64 limit = 1000;
  const std::vector<Case> cases = {
    {"announced length over the limit",
     "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(limit + 1) + "\r\nConnection: close\r\n\r\n",
     limit + 1, false},
    {"unannounced body one byte over the limit", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", limit + 1,
     false},
    {"unannounced body at the limit", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", limit, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpTestServer server([&](const Received&) { return Response::Streamed(c.head, c.fill); });
    RemoteData remote;
    remote.SetMaxReplyBytes(limit);
    Outcome outcome;
    ASSERT_TRUE(remote.Get(server.Url("/x"), outcome.OnBody(), outcome.OnError(), kUnreachedTimeoutMs));
    // A later change does not reach the request in flight.
    remote.SetMaxReplyBytes(10);
    WaitForReport(outcome);
    EXPECT_EQ(outcome.Reports(), 1);
    if (c.success) {
      EXPECT_EQ(outcome.body, QByteArray(limit, 'x'));
    } else {
      EXPECT_EQ(outcome.bodies, 0);
      EXPECT_EQ(outcome.error, int(QNetworkReply::UnknownContentError));
    }
  }

  // The default equals MAX_REPLY_BYTES. A negative value is clamped to 0, and a value above the
  // maximum to the maximum, so the limit can only be lowered.
  RemoteData remote;
  EXPECT_EQ(RemoteData::MAX_REPLY_BYTES, remote.GetMaxReplyBytes());
  remote.SetMaxReplyBytes(-5);
  EXPECT_EQ(0, remote.GetMaxReplyBytes());
  remote.SetMaxReplyBytes(RemoteData::MAX_REPLY_BYTES + 1);
  EXPECT_EQ(RemoteData::MAX_REPLY_BYTES, remote.GetMaxReplyBytes());
}

// Three requests are in flight at once. The fast one and the 404 report while the slow one is held
// after its first byte, and each Outcome gets only its own result.
TEST_F(RemoteDataTest, SimultaneousRequestsReportIndependently)
{
  HttpTestServer server([](const Received& r) {
    if (r.target == "/slow") {
      Response slow = Ok("slow");
      slow.pieces = {"HTTP/1.1 200 OK\r\nContent-Length: 4\r\nConnection: close\r\n\r\ns", "low"};
      slow.heldAfterFirstPiece = true;
      return slow;
    }
    if (r.target == "/missing")
      return Response::Simple(404, "Not Found", "");
    return Ok("fast");
  });
  RemoteData remote;
  Outcome slow, fast, missing;
  ASSERT_TRUE(remote.Get(server.Url("/slow"), slow.OnBody(), slow.OnError(), kUnreachedTimeoutMs));
  ASSERT_TRUE(remote.Get(server.Url("/fast"), fast.OnBody(), fast.OnError(), kUnreachedTimeoutMs));
  ASSERT_TRUE(remote.Get(server.Url("/missing"), missing.OnBody(), missing.OnError(), kUnreachedTimeoutMs));
  EXPECT_EQ(remote.GetPendingCount(), 3);
  ASSERT_TRUE(WaitUntil([&] { return fast.Reports() == 1 && missing.Reports() == 1; }));
  EXPECT_EQ(slow.Reports(), 0);
  server.Release();
  WaitForReport(slow);
  EXPECT_EQ(slow.body, QByteArray("slow"));
  EXPECT_EQ(fast.body, QByteArray("fast"));
  EXPECT_EQ(missing.error, int(QNetworkReply::ContentNotFoundError));
  EXPECT_EQ(slow.Reports() + fast.Reports() + missing.Reports(), 3);
  EXPECT_EQ(remote.GetPendingCount(), 0);
}

TEST_F(RemoteDataTest, DestroyingTheClientDropsRequestsInFlight)
{
  HttpTestServer server([](const Received&) {
    Response r = Ok("late");
    r.pieces = {"HTTP/1.1 200 OK\r\nContent-Length: 4\r\nConnection: close\r\n\r\nl", "ate"};
    r.heldAfterFirstPiece = true;
    return r;
  });
  Outcome outcome;
  int reportsBefore = 0;
  {
    RemoteData remote;
    // A short time-out, which a surviving timer would report within the
    // settling below. A loaded machine may reach it before the client goes:
    // that report is the client's due, only later ones are faults.
    ASSERT_TRUE(remote.Get(server.Url("/x"), outcome.OnBody(), outcome.OnError(), 300));
    ASSERT_TRUE(WaitUntil([&] { return server.Requests().size() == 1; }));
    // A time-out reported before the client goes is counted here, so only reports after
    // destruction fail the test.
    reportsBefore = outcome.Reports();
  }
  // The rest of the body comes after the client has gone.
  server.Release();
  Settle(600);
  EXPECT_EQ(outcome.Reports(), reportsBefore);
}

// The /ok body callback deletes the client while the silent /quiet request is still pending.
// Nothing may run after that: neither a second call of either /ok callback nor a report for
// /quiet.
TEST_F(RemoteDataTest, ACallbackMayDeleteTheClient)
{
  HttpTestServer server([](const Received& r) {
    return r.target == "/quiet" ? Response::Silent() : Ok("body");
  });
  auto* remote = new RemoteData;
  Outcome other;
  int reports = 0;
  ASSERT_TRUE(remote->Get(server.Url("/quiet"), other.OnBody(), other.OnError(), kUnreachedTimeoutMs));
  ASSERT_TRUE(remote->Get(
    server.Url("/ok"),
    [&](const QByteArray&) {
      ++reports;
      delete remote;
      remote = nullptr;
    },
    [&](int, int) { ++reports; }, kUnreachedTimeoutMs));
  ASSERT_TRUE(WaitUntil([&] { return remote == nullptr; }));
  Settle(200);
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(other.Reports(), 0);
}

// One part of a multipart body: its header lines and its content.
struct RawFormPart
{
  // Header lines with their line ends trimmed, then the bytes after the blank line.
  QList<QByteArray> headers;
  QByteArray content;
};

// Walks from one "--boundary" delimiter to the next, stopping at the closing "--boundary--" or
// when no further delimiter follows; the guard caps it at 100 parts. Traced on "--B\r\nH:
// v\r\n\r\nabc\r\n--B--": pos goes 0, 3, 5, the next delimiter is found at 16, the chunk is "H:
// v\r\n\r\nabc", giving header "H: v" and content "abc". Then pos becomes 18, and the "--" after B
// ends the loop.
QList<RawFormPart> SplitMultipart(const QByteArray& body, const QByteArray& boundary)
{
  QList<RawFormPart> parts;
  const QByteArray delimiter = "--" + boundary;
  int pos = body.indexOf(delimiter);
  for (int guard = 0; pos >= 0 && guard < 100; ++guard) {
    pos += delimiter.size();
    if (body.mid(pos, 2) == "--")
      break;
    pos += 2; // CRLF after the delimiter
    const int next = body.indexOf("\r\n" + delimiter, pos);
    if (next < 0)
      break;
    const QByteArray chunk = body.mid(pos, next - pos);
    const int split = chunk.indexOf("\r\n\r\n");
    RawFormPart part;
    // Splitting on '\n' leaves a '\r' on each line, which trimmed() removes.
    part.headers = chunk.left(split).split('\n');
    for (QByteArray& h : part.headers)
      h = h.trimmed();
    part.content = chunk.mid(split + 4);
    parts.append(part);
    // Skipping the CRLF in front of the next delimiter puts pos on the delimiter itself for the
    // next turn.
    pos = next + 2;
  }
  return parts;
}

// The parts must arrive in the order appended. Text parts get a UTF-8 text/plain type and a name
// disposition, while the file part keeps the headers set on it and its binary bytes unchanged. The
// form is deleted along with its reply.
TEST_F(RemoteDataTest, PostSendsTheMultipartFormInOrder)
{
  HttpTestServer server([](const Received&) { return Ok("*** Thank you"); });
  RemoteData remote;
  Outcome outcome;

  static const char pngBytes[] = "\x89PNG\r\n\x1a\n\0\0binary";
  // sizeof minus one drops only the terminating NUL, keeping the embedded zero bytes that a plain
  // C-string conversion would cut off.
  const QByteArray png(pngBytes, sizeof(pngBytes) - 1);
  auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
  form->append(RemoteData::CreateFormPart("email", "abc"));
  form->append(RemoteData::CreateFormPart("brushname", QString::fromUtf8("Fl\xc3\xa4mme \xe2\x9c\x93")));
  form->append(RemoteData::CreateFormPart("empty", ""));
  QHttpPart file;
  file.setHeader(QNetworkRequest::ContentTypeHeader, "image/png");
  file.setHeader(QNetworkRequest::ContentDispositionHeader, "form-data; name=\"file\"; filename=\"brush.png\"");
  file.setBody(png);
  form->append(file);
  QPointer<QHttpMultiPart> watched = form;

  ASSERT_TRUE(remote.Post(server.Url("/upload_brush.php"), form, outcome.OnBody(), outcome.OnError(), kUnreachedTimeoutMs));
  WaitForReport(outcome);
  EXPECT_EQ(outcome.bodies, 1);
  EXPECT_EQ(outcome.body, QByteArray("*** Thank you"));
  EXPECT_TRUE(WaitUntil([&] { return watched.isNull(); })) << "the form goes with the reply";

  ASSERT_EQ(server.Requests().size(), 1);
  const Received& r = server.Requests().front();
  EXPECT_EQ(r.method, QByteArray("POST"));
  EXPECT_EQ(r.target, QByteArray("/upload_brush.php"));
  const QByteArray type = r.Header("Content-Type");
  ASSERT_TRUE(type.startsWith("multipart/form-data; boundary=")) << type.constData();
  // The boundary parameter may be quoted, and the quotes are stripped below.
  QByteArray boundary = type.mid(type.indexOf('=') + 1);
  if (boundary.startsWith('"'))
    boundary = boundary.mid(1, boundary.size() - 2);
  EXPECT_EQ(r.Header("Content-Length").toInt(), r.body.size());
  // Unlike Get, a post adds none of the client headers, so the User-Agent differs.
  EXPECT_NE(r.Header("User-Agent"), QByteArray("Brenvik 3")) << "a post adds no headers of its own";

  const QList<RawFormPart> parts = SplitMultipart(r.body, boundary);
  ASSERT_EQ(parts.size(), 4);
  const QList<QByteArray> textHeaders = {"Content-Type: text/plain; charset=UTF-8",
                                         "Content-Disposition: form-data; name=\"%1\""};
  const std::vector<std::pair<QByteArray, QByteArray>> texts = {
    {"email", "abc"}, {"brushname", "Fl\xc3\xa4mme \xe2\x9c\x93"}, {"empty", ""}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(parts[i].headers, (QList<QByteArray>{textHeaders[0], QByteArray(textHeaders[1]).replace(
                                                                      "%1", texts[size_t(i)].first)}));
    EXPECT_EQ(parts[i].content, texts[size_t(i)].second);
  }
  EXPECT_EQ(parts[3].headers,
            (QList<QByteArray>{"Content-Type: image/png",
                               "Content-Disposition: form-data; name=\"file\"; filename=\"brush.png\""}));
  EXPECT_EQ(parts[3].content, png);
}

// The helper runs its function on every trigger, is a child of the sender, and is therefore
// deleted with it.
TEST(LambdaConnectorHelper, RunsTheFunctionOnTheSignalAndLivesWithTheSender)
{
  auto* action = new QAction("&Show brushes folder...");
  int calls = 0;
  QPointer<LambdaConnectorHelper> helper =
    new LambdaConnectorHelper(action, SIGNAL(triggered()), [&] { ++calls; });
  EXPECT_TRUE(helper->IsConnected());
  EXPECT_EQ(helper->parent(), action);
  action->trigger();
  action->trigger();
  EXPECT_EQ(calls, 2);
  delete action;
  EXPECT_TRUE(helper.isNull());
}

// With a signal the sender lacks, IsConnected is false and triggering the action never calls the
// function.
TEST(LambdaConnectorHelper, UnknownSignalIsNotConnected)
{
  QAction action("x");
  int calls = 0;
  auto* helper = new LambdaConnectorHelper(&action, SIGNAL(noSuchSignal()), [&] { ++calls; });
  EXPECT_FALSE(helper->IsConnected());
  action.trigger();
  EXPECT_EQ(calls, 0);
}

} // namespace

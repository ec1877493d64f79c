// How a service's answer reaches the user: the asterisk rule, the
// connection errors and the client parts a form carries.
#include <QHttpMultiPart>
#include <QNetworkRequest>

#include <gtest/gtest.h>

#include "application_constants.h"
#include "http_test_server.h"
#include "message_box_recorder.h"
#include "multipart_reader.h"
#include "network_test_util.h"
#include "remote_data.h"
#include "service_reply.h"

// The table pins the prefix rule: exactly two leading asterisks give a critical box, three a
// warning, and four or none an information box. Other counts leave the text whole, except that
// five lose four. The check runs before trimming, so " **x" keeps its asterisks, while "*** Try
// later " still loses its outer blanks.
TEST(ServiceReply, LeadingAsterisksChooseTheBox)
{
  struct Case
  {
    const char* what;
    QString reply;
    MessageBoxKind::Enum kind;
    QString shown;
  };
  const Case cases[] = {
    {"two", "**Name taken", MessageBoxKind::CRITICAL, "Name taken"},
    {"three with blanks", "*** Try later ", MessageBoxKind::WARNING, "Try later"},
    {"four", "****Welcome", MessageBoxKind::INFORMATION, "Welcome"},
    {"none", "Welcome", MessageBoxKind::INFORMATION, "Welcome"},
    {"five", "*****x", MessageBoxKind::INFORMATION, "*x"},
    {"one", "*x", MessageBoxKind::INFORMATION, "*x"},
    {"leading blank", " **x", MessageBoxKind::INFORMATION, "**x"},
    {"exactly two", "**", MessageBoxKind::CRITICAL, ""},
    {"rich-looking text stays text", "**<b>x</b>", MessageBoxKind::CRITICAL, "<b>x</b>"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    // Made inside the loop so each case counts only its own boxes.
    MessageBoxRecorder boxes;
    ShowServiceReply(c.reply);
    // ASSERT ends the whole test, not just this case, so Boxes()[0] is never read from an empty
    // list.
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_EQ(c.kind, boxes.Boxes()[0].kind);
    EXPECT_EQ(c.shown, boxes.Boxes()[0].text);
    // Every kind carries the product title.
    EXPECT_EQ(GetProductTitle(), boxes.Boxes()[0].title);
  }
}

TEST(ServiceReply, TheTextEndsAtTheFirstZeroByte)
{
  // The explicit length 12 keeps the zero byte inside the array. The split literal "f\xc3\xa9" "e"
  // stops the hex escape from taking the 'e', so the last case checks UTF-8 decoding of é.
  EXPECT_EQ(QStringLiteral("**bad"), ServiceReplyText(QByteArray("**bad\0hidden", 12)));
  // A zero first byte leaves nothing, which compares equal to an empty QString.
  EXPECT_EQ(QString(), ServiceReplyText(QByteArray("\0x", 2)));
  EXPECT_EQ(QStringLiteral("f\u00e9e"), ServiceReplyText(QByteArray("f\xc3\xa9" "e")));
}

// Every case is critical, and only TimeoutError appends "\n\nConnection timed out." to the given
// text.
TEST(ServiceReply, OnlyATimeOutAddsItsLine)
{
  const QString base = QStringLiteral("Unable to connect to the Brenvik server.");
  struct Case
  {
    int code;
    QString shown;
  };
  const Case cases[] = {
    {QNetworkReply::TimeoutError, base + QStringLiteral("\n\nConnection timed out.")},
    {0, base}, // an HTTP error status
    {QNetworkReply::ConnectionRefusedError, base},
    {QNetworkReply::OperationCanceledError, base},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.code);
    MessageBoxRecorder boxes;
    ShowConnectionError(base, c.code);
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_EQ(MessageBoxKind::CRITICAL, boxes.Boxes()[0].kind);
    EXPECT_EQ(c.shown, boxes.Boxes()[0].text);
  }
}

// AppendClientInfoParts adds its three parts after those already in the form.
TEST(ServiceReply, ClientPartsFollowInTheirOrder)
{
  // Every request gets an empty 200, so the post completes and reports once.
  HttpTestServer server([](HttpTestServer::ReceivedRequest const&) {
    return HttpTestServer::Response::Simple(200, "OK", "");
  });
  RemoteData remote;
  auto* pForm = new QHttpMultiPart(QHttpMultiPart::FormDataType);
  pForm->append(RemoteData::CreateFormPart(QStringLiteral("own"), QStringLiteral("x")));
  AppendClientInfoParts(*pForm);
  Outcome outcome;
  ASSERT_TRUE(remote.Post(server.Url(QStringLiteral("/f")), pForm, outcome.OnBody(), outcome.OnError(),
                          kUnreachedTimeoutMs));
  // Polls until the body or error handler has reported once, so the request has reached the
  // server.
  ASSERT_TRUE(WaitUntil([&] { return outcome.Reports() == 1; }));
  ASSERT_EQ(1, server.Requests().size());
  HttpTestServer::ReceivedRequest const& request = server.Requests()[0];
  // The multipart boundary comes from the Content-Type header, which ReadFormParts needs to split
  // the body.
  const QList<FormPart> parts = ReadFormParts(request.Header("Content-Type"), request.body);
  EXPECT_EQ((QList<QByteArray>{"own", "bvversion", "store", "platform"}), PartNames(parts));
  EXPECT_EQ(QByteArray("320"), PartBody(parts, "bvversion"));
  EXPECT_EQ(QByteArray(""), PartBody(parts, "store"));
  EXPECT_EQ(QByteArray("lin"), PartBody(parts, "platform"));
  // The part name is streamed so a failure shows which part had the wrong type.
  for (FormPart const& part : parts)
    EXPECT_EQ(QByteArray("text/plain; charset=UTF-8"), part.contentType) << part.name.constData();
}

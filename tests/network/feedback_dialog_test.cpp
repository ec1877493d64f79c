// The feedback form against the loopback service: what it refuses, what it
// sends and keeps, and what each answer leaves the user with.
#include <functional>
#include <memory>

#include <QFile>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSslConfiguration>
#include <QSslSocket>

#include <gtest/gtest.h>

#include "dialog_feedback.h"
#include "http_test_server.h"
#include "message_boxes.h"
#include "multipart_reader.h"
#include "remote_data.h"
#include "settings_sandbox.h"
#include "test_certificate.h"
#include "test_wait.h"

namespace
{
// A widget of the form, by its object name.
template <typename T>
T* Child(QObject const& parent, const char* name)
{
  // findChild searches every descendant, not only direct children, and yields null when no child
  // of type T carries the name.
  return parent.findChild<T*>(QString::fromLatin1(name));
}

// One message box as the hook saw it; sendEnabled is read at the moment the box comes up, so a
// test can tell whether Send was enabled again before the message was shown.
struct Box
{
  MessageBoxKind::Enum kind;
  QString text;
  bool sendEnabled; // when the box came up
};

// Each test gets a fresh loopback server, a dialog pointed at it through the settings, and a hook
// that records message boxes into mBoxes instead of showing them.
class Feedback : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The handler calls mAnswer at request time, not at construction, so a test changes the reply
    // for later sends just by assigning mAnswer.
    mpServer = std::make_unique<HttpTestServer>([this](HttpTestServer::ReceivedRequest const&) { return mAnswer(); });
    QSettings settings;
    // The value lands in the sandboxed settings, because mSettings is a member and is built before
    // SetUp runs.
    settings.setValue(QStringLiteral("web/interface_site_url"), mpServer->Url(QString()));
    mpDialog = std::make_unique<DialogFeedback>();
    // The hook captures this fixture and reads the Send button through mpDialog; the hook that was
    // in place before is kept in mPrevious.
    mPrevious = SetMessageBoxHook([this](MessageBoxKind::Enum kind, QString const&, QString const& text, QWidget*) {
      mBoxes.push_back({kind, text, SendButton()->isEnabled()});
    });
  }
  void TearDown() override
  {
    // The dialog goes first, while this fixture's hook still records any box it raises.
    mpDialog.reset();
    // Moving the earlier hook back keeps the recording lambda, which points into this fixture,
    // from outliving it.
    SetMessageBoxHook(std::move(mPrevious));
  }

  // Send is the Ok button of the dialog's button box.
  QPushButton* SendButton() const { return Child<QDialogButtonBox>(*mpDialog, "buttonBox")->button(QDialogButtonBox::Ok); }

  void Fill(QString const& email, QString const& message)
  {
    Child<QLineEdit>(*mpDialog, "editEmail")->setText(email);
    Child<QPlainTextEdit>(*mpDialog, "editMessage")->setPlainText(message);
  }

  // The wait ends once the dialog's RemoteData has nothing pending: at once for a refused form,
  // which starts no request, and after the answer or the time-out for a sent one.
  void Send()
  {
    mpDialog->show();
    SendButton()->click();
    // The wait is asserted, so a request that never settles fails here instead of hanging the next
    // step.
    ASSERT_TRUE(WaitUntil([&] { return mpDialog->GetRemoteData()->GetPendingCount() == 0; }));
  }

  // The parts come from the last request's body, split by the boundary its Content-Type header
  // names; the list is empty when nothing was sent.
  QList<FormPart> SentParts() const
  {
    if (mpServer->Requests().isEmpty())
      return {};
    HttpTestServer::ReceivedRequest const& request = mpServer->Requests().back();
    return ReadFormParts(request.Header("Content-Type"), request.body);
  }

  // The address is read from the "email" key of the sandboxed settings.
  QString StoredEmail() const { return QSettings().value(QStringLiteral("email")).toString(); }

  // Declared first, so the sandbox is built before the server and dialog and destroyed after them.
  SettingsSandbox mSettings;
  // The default answer is a plain 200 with an empty body, which the dialog treats as thanks.
  std::function<HttpTestServer::Response()> mAnswer = [] { return HttpTestServer::Response::Simple(200, "OK", ""); };
  std::unique_ptr<HttpTestServer> mpServer;
  std::unique_ptr<DialogFeedback> mpDialog;
  std::vector<Box> mBoxes;
  MessageBoxHook mPrevious;
};
} // namespace

// A refused form raises one information box, sends nothing and leaves Send enabled. The typed
// address is stored even so, trimmed: three spaces are stored as an empty string.
TEST_F(Feedback, WhatIsRefusedIsNotSentButTheAddressIsKept)
{
  struct Case
  {
    const char* what;
    QString email;
    QString message;
    QString box;
    QString stored;
  };
  // An address needs an @ and a full stop after it; a message of only spaces, tabs and newlines
  // counts as blank.
  const Case cases[] = {
    {"no full stop after the @", "me@example", "Hello", "Please fill out your email address.", "me@example"},
    {"no @", "me.example.org", "Hello", "Please fill out your email address.", "me.example.org"},
    {"empty address", "   ", "Hello", "Please fill out your email address.", ""},
    {"blank message", "me@example.org", " \n\t\n ", "Please fill out your message.", "me@example.org"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    mBoxes.clear();
    Fill(c.email, c.message);
    // Each case reuses the same dialog, so the fields are filled afresh before every send.
    Send();
    EXPECT_TRUE(mpServer->Requests().isEmpty());
    ASSERT_EQ(1u, mBoxes.size());
    EXPECT_EQ(MessageBoxKind::INFORMATION, mBoxes[0].kind);
    EXPECT_EQ(c.box, mBoxes[0].text);
    EXPECT_EQ(c.stored, StoredEmail());
    EXPECT_TRUE(SendButton()->isEnabled());
  }
  // The refused address fills the field of the next start's dialog.
  Fill(QStringLiteral("me@example"), QStringLiteral("x"));
  // The form is refused for its address, yet the address is stored.
  Send();
  // A dialog built afterwards reads the stored address into its field.
  DialogFeedback next;
  EXPECT_EQ(QStringLiteral("me@example"), Child<QLineEdit>(next, "editEmail")->text());
}

// Bravo is checked at the start. Each type button changes the type part, the address is trimmed
// before it is sent and stored, and the message goes out untouched, blank lines and indent
// included.
TEST_F(Feedback, TheFormCarriesTypeAddressAndMessage)
{
  struct Case
  {
    const char* button;
    QByteArray type;
  };
  const Case cases[] = {{"buttonTypeBravo", "bravo"}, {"buttonTypeIdea", "idea"}, {"buttonTypeBug", "bug"}};
  EXPECT_TRUE(Child<QPushButton>(*mpDialog, "buttonTypeBravo")->isChecked());
  for (Case const& c : cases) {
    SCOPED_TRACE(c.type.constData());
    Child<QPushButton>(*mpDialog, c.button)->click();
    Fill(QStringLiteral("  ada@example.org \t"), QStringLiteral("\n\n  It works.\n\n"));
    Send();
    HttpTestServer::ReceivedRequest const& request = mpServer->Requests().back();
    // The request goes to one fixed path under the configured site.
    EXPECT_EQ(QByteArray("/products/brenvik/app_interface/feedback.php"), request.target);
    const QList<FormPart> parts = SentParts();
    // The parts come in the order type, email, message.
    EXPECT_EQ((QList<QByteArray>{"type", "email", "message"}), PartNames(parts));
    EXPECT_EQ(c.type, PartBody(parts, "type"));
    EXPECT_EQ(QByteArray("ada@example.org"), PartBody(parts, "email"));
    EXPECT_EQ(QByteArray("\n\n  It works.\n\n"), PartBody(parts, "message"));
    EXPECT_EQ(QStringLiteral("ada@example.org"), StoredEmail());
  }
}

// A 200 whose body starts with "**" is a refusal showing the rest of the body. A 500 or silence
// shows the unreachable text, and silence adds the time-out reason. An empty 200 thanks the user
// and closes the dialog. Every box comes up with Send enabled.
TEST_F(Feedback, EachAnswerEndsInOneBoxWithSendBack)
{
  const QString unreachable = QStringLiteral("Unable to connect to the Brenvik server.");
  struct Case
  {
    const char* what;
    std::function<HttpTestServer::Response()> answer;
    MessageBoxKind::Enum kind;
    QString text;
    bool closed;
  };
  const Case cases[] = {
    {"refused", [] { return HttpTestServer::Response::Simple(200, "OK", "**Too short"); }, MessageBoxKind::CRITICAL,
     QStringLiteral("Too short"), false},
    {"server error", [] { return HttpTestServer::Response::Simple(500, "Oops", ""); }, MessageBoxKind::CRITICAL,
     unreachable, false},
    {"silence", [] { return HttpTestServer::Response::Silent(); }, MessageBoxKind::CRITICAL,
     unreachable + QStringLiteral("\n\nConnection timed out."), false},
    {"thanks", [] { return HttpTestServer::Response::Simple(200, "OK", ""); }, MessageBoxKind::INFORMATION,
     QStringLiteral("Thank you, your feedback was succesfully sent."), true},
  };
  // The Idea type is set once before the loop and must survive all four sends.
  Child<QPushButton>(*mpDialog, "buttonTypeIdea")->click();
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    mBoxes.clear();
    mAnswer = c.answer;
    Fill(QStringLiteral("ada@example.org"), QStringLiteral("Hello"));
    Send();
    ASSERT_EQ(1u, mBoxes.size());
    EXPECT_EQ(c.kind, mBoxes[0].kind);
    EXPECT_EQ(c.text, mBoxes[0].text);
    EXPECT_TRUE(mBoxes[0].sendEnabled);
    EXPECT_EQ(!c.closed, mpDialog->isVisible());
    // CloseAll drops the connections left open, the silent case's among them, so the next case
    // starts without a stale connection.
    mpServer->CloseAll();
  }
  // Reopened, it shows what was sent.
  mpDialog->show();
  EXPECT_TRUE(Child<QPushButton>(*mpDialog, "buttonTypeIdea")->isChecked());
  EXPECT_EQ(QStringLiteral("ada@example.org"), Child<QLineEdit>(*mpDialog, "editEmail")->text());
  EXPECT_EQ(QStringLiteral("Hello"), Child<QPlainTextEdit>(*mpDialog, "editMessage")->toPlainText());
}

// A second server speaks TLS with the test certificate, and TrustCertificate makes the client
// accept it while it is alive. The site is changed after the dialog was built, and the request
// still reaches the secure server.
TEST_F(Feedback, OneSendOverHttps)
{
  if (!QSslSocket::supportsSsl())
    GTEST_SKIP() << "no TLS support in this build of the toolkit";
  const TestCertificate test = TestCertificate::Load();
  ASSERT_FALSE(test.IsNull());
  const QSslCertificate& certificate = test.certificate;
  const QSslKey& key = test.key;
  HttpTestServer secure([](HttpTestServer::ReceivedRequest const&) {
    return HttpTestServer::Response::Simple(200, "OK", "");
  }, certificate, key);
  const TrustCertificate trusted(certificate);
  {
    QSettings settings;
    settings.setValue(QStringLiteral("web/interface_site_url"), QStringLiteral("https://localhost:%1").arg(secure.Port()));
  }
  Fill(QStringLiteral("ada@example.org"), QStringLiteral("Hello"));
  Send();
  // Exactly one request reaches the secure server, and the thanks box shows it was accepted.
  ASSERT_EQ(1, secure.Requests().size());
  ASSERT_EQ(1u, mBoxes.size());
  EXPECT_EQ(QStringLiteral("Thank you, your feedback was succesfully sent."), mBoxes[0].text);
}

// OnSendBegin and OnSendEnd are called directly, with no request at all. Begin puts a running,
// animated movie of more than one frame in the label and disables Send; End removes the movie,
// leaves the label's text empty and enables Send again.
TEST_F(Feedback, TheBusyAnimationRunsOnlyWhileSending)
{
  QLabel* pBusy = Child<QLabel>(*mpDialog, "labelMovieProcessing");
  mpDialog->OnSendBegin();
  ASSERT_NE(nullptr, pBusy->movie());
  EXPECT_TRUE(pBusy->movie()->isValid());
  EXPECT_EQ(QMovie::Running, pBusy->movie()->state());
  EXPECT_GT(pBusy->movie()->frameCount(), 1);
  EXPECT_FALSE(SendButton()->isEnabled());
  mpDialog->OnSendEnd();
  EXPECT_EQ(nullptr, pBusy->movie());
  EXPECT_EQ(QString(), pBusy->text());
  EXPECT_TRUE(SendButton()->isEnabled());
}

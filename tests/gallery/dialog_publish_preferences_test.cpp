/*
 * Drives the gallery account dialog against a fake gallery server. Tests fill its fields and press
 * Ok or Cancel, then check the message boxes shown, the multipart sign-in request the server
 * received, and where the account ended up: author, email and website in the settings, the
 * password in the secret store. The fixture's constructor points the services at mGallery, whose
 * login reply each test can set. Sign-in is answered asynchronously, so tests wait until the
 * dialog's pending count is zero before checking. ParseForm splits a received request back into
 * named parts so the sent fields can be compared.
 */
#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSslConfiguration>
#include <QSslSocket>

#include <gtest/gtest.h>

#include "dialog_publish.h"
#include "dialog_publish_preferences.h"
#include "gallery_account.h"
#include "gallery_fixture.h"
#include "test_certificate.h"

namespace {

struct SignInPart
{
  QByteArray name;
  QByteArray contentType;
  QByteArray value;
};

// The parts of a multipart/form-data request, in order.
QList<SignInPart> ParseForm(const Received& request)
{
  QList<SignInPart> parts;
  const QByteArray type = request.Header("Content-Type");
  const int at = type.indexOf("boundary=");
  if (at < 0)
    return parts;
  // 9 is the length of "boundary=", so the boundary is everything after it.
  QByteArray boundary = type.mid(at + 9);
  // A quoted boundary loses its first and last characters, which are the two quotes.
  if (boundary.startsWith('"'))
    boundary = boundary.mid(1, boundary.size() - 2);
  const QByteArray delimiter = "--" + boundary;
  int from = request.body.indexOf(delimiter);
  while (from >= 0) {
    from += delimiter.size();
    // Two dashes right after a delimiter mark the closing delimiter, which ends the parts.
    if (request.body.mid(from, 2) == "--")
      break;
    // A part runs from here to the next delimiter. The slice below drops the two bytes after this
    // delimiter and the two before the next one, so a part from offset 10 to 40 keeps the 26 bytes
    // starting at 12.
    const int next = request.body.indexOf(delimiter, from);
    if (next < 0)
      break;
    // "\r\n" headers "\r\n\r\n" value "\r\n"
    const QByteArray part = request.body.mid(from + 2, next - from - 4);
    const int split = part.indexOf("\r\n\r\n");
    SignInPart p;
    // Header names are matched on a lowercase copy, but values are taken from the original line,
    // so their case is kept.
    for (const QByteArray& line : part.left(split).split('\n')) {
      const QByteArray l = line.trimmed();
      // 13 is the length of "content-type:".
      if (l.toLower().startsWith("content-type:"))
        p.contentType = l.mid(13).trimmed();
      // The name is the text between name=" (6 characters) and the next quote.
      const int nameAt = l.indexOf("name=\"");
      if (l.toLower().startsWith("content-disposition:") && nameAt >= 0)
        p.name = l.mid(nameAt + 6, l.indexOf('"', nameAt + 6) - nameAt - 6);
    }
    // The value starts after the four-byte blank line that ends the headers.
    p.value = part.mid(split + 4);
    parts.append(p);
    // The loop adds the delimiter length again, so from must point at the start of the next
    // delimiter.
    from = next;
  }
  return parts;
}

class AccountDialogTest : public GalleryFixture
{
protected:
  AccountDialogTest() { PointServicesAt(mGallery); }

  // Fields are found by object name; findChild returns null when nothing matches.
  QLineEdit* Edit(const char* name) { return mDialog.findChild<QLineEdit*>(QString::fromLatin1(name)); }
  QAbstractButton* Button(QDialogButtonBox::StandardButton which)
  {
    return mDialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonbox"))->button(which);
  }

  void Fill(const QString& author, const QString& email, const QString& password, const QString& website = {})
  {
    Edit("editAuthor")->setText(author);
    Edit("editEmail")->setText(email);
    Edit("editPassword")->setText(password);
    Edit("editWebsite")->setText(website);
  }

  // Shows the dialog, fills it and presses Ok.
  void SignIn(const QString& author, const QString& email, const QString& password, const QString& website = {})
  {
    // Showing the dialog reloads the form from the stored account. It is therefore shown only when
    // hidden and filled afterwards; otherwise a second sign-in would lose its new values.
    if (!mDialog.isVisible())
      mDialog.show();
    Fill(author, email, password, website);
    Button(QDialogButtonBox::Ok)->click();
  }

  // Waits until the sign-in has had its answer.
  void WaitForAnswer()
  {
    // A Cancel also brings the count to zero at once.
    ASSERT_TRUE(WaitUntil([&] { return mDialog.GetPendingCount() == 0; }));
  }

  static QString Stored(const char* key)
  {
    Settings settings;
    // Keys live under "gallery/", and a missing key reads as an empty string.
    return settings.value(QStringLiteral("gallery/") + QLatin1String(key), QString()).toString();
  }

  QString StoredPassword(const QString& email)
  {
    QString secret;
    // The password is looked up in the secret store by the gallery website URL and the email; if
    // none is found, an empty string is returned.
    return mSecrets.Lookup(GetWebSiteUrl(), email, secret) ? secret : QString();
  }

  static QByteArray SettingsFileText()
  {
    Settings settings;
    // sync writes pending changes first, so the raw text read here reflects every setting made so
    // far.
    settings.sync();
    QFile file(settings.fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  FakeGallery mGallery;
  DialogPublishPreferences mDialog;
};

TEST_F(AccountDialogTest, RequiredFieldsAreCheckedInOrderAndBlanksCountAsEmpty)
{
  struct Case
  {
    const char* author;
    const char* email;
    const char* password;
    const char* box;
    const char* focus;
  };
  // Author, email and password are checked in that order, and only the first empty one is
  // reported. The second case has all three blank but names only the author, and whitespace alone
  // counts as empty.
  const Case cases[] = {
    {"", "ann@x.example", "pw", "Please enter Author's name.", "editAuthor"},
    {"   ", "", "", "Please enter Author's name.", "editAuthor"},
    {"Ann", " \t", "", "Please enter your Email (Your ID).", "editEmail"},
    {"Ann", "ann@x.example", "  ", "Please enter your Password.", "editPassword"},
  };
  mDialog.show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    mBoxes.Clear();
    // Focus is moved away first, so the check below shows that the dialog itself put it on the
    // reported field.
    Edit("editWebsite")->setFocus(); // away from the required fields
    SignIn(c.author, c.email, c.password, "site");
    ASSERT_EQ(1u, mBoxes.Boxes().size());
    EXPECT_EQ(MessageBoxKind::INFORMATION, mBoxes.Boxes()[0].kind);
    EXPECT_EQ(QString::fromUtf8(c.box), mBoxes.Boxes()[0].text);
    EXPECT_EQ(Edit(c.focus), mDialog.focusWidget());
  }
  // Settle gives any request that was sent time to reach the fake gallery before checking that
  // none did.
  Settle(50);
  EXPECT_TRUE(mGallery.Logins().isEmpty());
  EXPECT_TRUE(mDialog.isVisible());
}

TEST_F(AccountDialogTest, SignInSendsTrimmedFieldsAndClientPartsAndStoresNoPasswordInTheSettings)
{
  // Each field has blanks around it; the space inside the password must survive the trimming.
  SignIn("  Ann Lee ", " ann@x.example\t", "  se cret  ", " https://ann.example ");
  WaitForAnswer();
  // Read before anything loads the account (which would move a password
  // found there).
  const QByteArray settingsText = SettingsFileText();
  EXPECT_TRUE(settingsText.contains("ann@x.example")) << "the settings file read is the right one";
  EXPECT_FALSE(settingsText.contains("se cret"));
  EXPECT_FALSE(settingsText.contains("password"));

  ASSERT_EQ(1, mGallery.Logins().size());
  const Received request = mGallery.Logins().front();
  EXPECT_EQ(request.method, QByteArray("POST"));
  const QList<SignInPart> parts = ParseForm(request);
  // The parts must come in this order, each as UTF-8 plain text, with store sent empty.
  const QList<QPair<QByteArray, QByteArray>> expected = {
    {"email", "ann@x.example"}, {"heslo", "se cret"}, {"bvversion", "320"}, {"store", ""}, {"platform", "lin"}};
  ASSERT_EQ(expected.size(), parts.size());
  for (int i = 0; i < parts.size(); ++i) {
    EXPECT_EQ(expected[i].first, parts[i].name) << i;
    EXPECT_EQ(expected[i].second, parts[i].value) << i;
    EXPECT_EQ(QByteArray("text/plain; charset=UTF-8"), parts[i].contentType) << i;
  }

  EXPECT_EQ(QDialog::Accepted, mDialog.result());
  EXPECT_FALSE(mDialog.isVisible());
  EXPECT_EQ(Stored("author"), QStringLiteral("Ann Lee"));
  EXPECT_EQ(Stored("email"), QStringLiteral("ann@x.example"));
  EXPECT_EQ(Stored("website"), QStringLiteral("https://ann.example"));
  // The password ends up only in the secret store, under the trimmed email.
  EXPECT_EQ(StoredPassword("ann@x.example"), QStringLiteral("se cret"));
  EXPECT_TRUE(DialogPublish::IsAccountComplete());
  EXPECT_TRUE(mBoxes.Boxes().empty());
}

TEST_F(AccountDialogTest, OnlyTrueAndNewUserSignIn)
{
  struct Case
  {
    const char* name;
    QByteArray reply;
    bool signedIn;
    MessageBoxKind::Enum kind;
    QString box; // null: no box
  };
  // Only the exact replies "true" and "msgNewUser" sign in. A reply starting with two, three or
  // four asterisks becomes a critical, warning or information box, with the asterisks stripped and
  // the rest trimmed, so "*** Wrong password. " shows "Wrong password.". Five asterisks lose four
  // and leave "*a", and a leading blank stops the prefix from being recognised. Any other reply is
  // shown trimmed and cut at a zero byte.
  const Case cases[] = {
    {"true", "true", true, MessageBoxKind::INFORMATION, QString()},
    {"new user", "msgNewUser", true, MessageBoxKind::INFORMATION,
     QStringLiteral("Your account has been succesfully created.")},
    {"true and a line break", "true\n", false, MessageBoxKind::INFORMATION, QStringLiteral("true")},
    {"TRUE", "TRUE", false, MessageBoxKind::INFORMATION, QStringLiteral("TRUE")},
    {"empty", "", false, MessageBoxKind::INFORMATION, QStringLiteral("")},
    {"error", "**x", false, MessageBoxKind::CRITICAL, QStringLiteral("x")},
    {"warning", "*** Wrong password. ", false, MessageBoxKind::WARNING, QStringLiteral("Wrong password.")},
    {"information", "****Check your mail", false, MessageBoxKind::INFORMATION, QStringLiteral("Check your mail")},
    {"five asterisks", "*****a", false, MessageBoxKind::INFORMATION, QStringLiteral("*a")},
    {"blank first", " **a", false, MessageBoxKind::INFORMATION, QStringLiteral("**a")},
    {"zero byte", QByteArray("tr\0ue", 5), false, MessageBoxKind::INFORMATION, QStringLiteral("tr")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      // The settings and the store are cleared so each case starts with no account.
      Settings settings;
      settings.remove(QStringLiteral("gallery"));
    }
    mSecrets.Remove(GetWebSiteUrl(), QStringLiteral("ann@x.example"));
    mBoxes.Clear();
    // The result is reset so a previous case's Accepted cannot carry over. A failed sign-in leaves
    // it at 0, which is QDialog::Rejected.
    mDialog.setResult(0);
    mGallery.login = Ok(c.reply);
    SignIn("Ann", "ann@x.example", "pw");
    WaitForAnswer();

    EXPECT_EQ(c.signedIn ? QDialog::Accepted : QDialog::Rejected, mDialog.result());
    EXPECT_EQ(!c.signedIn, mDialog.isVisible());
    EXPECT_EQ(c.signedIn ? QStringLiteral("Ann") : QString(), Stored("author"));
    EXPECT_EQ(c.signedIn ? QStringLiteral("pw") : QString(), StoredPassword("ann@x.example"));
    if (c.box.isNull()) {
      EXPECT_TRUE(mBoxes.Boxes().empty());
    } else {
      ASSERT_EQ(1u, mBoxes.Boxes().size());
      EXPECT_EQ(c.kind, mBoxes.Boxes()[0].kind);
      EXPECT_EQ(c.box, mBoxes.Boxes()[0].text);
    }
  }
}

TEST_F(AccountDialogTest, MarkupInAReplyIsShownAsText)
{
  // The reply goes to a plain-text box as it came: neither escaped nor
  // stripped (an <img> is shown, never loaded).
  mGallery.login = Ok("**<img src=\"/etc/hostname\"> bad");
  SignIn("Ann", "ann@x.example", "pw");
  WaitForAnswer();
  ASSERT_EQ(1u, mBoxes.Boxes().size());
  EXPECT_EQ(MessageBoxKind::CRITICAL, mBoxes.Boxes()[0].kind);
  EXPECT_EQ(mBoxes.Boxes()[0].text, QStringLiteral("<img src=\"/etc/hostname\"> bad"));
}

TEST_F(AccountDialogTest, UnreachableServiceShowsTheGalleryTextAndStoresNothing)
{
  struct Case
  {
    const char* name;
    Response reply;
    QString box;
  };
  const QString base = QStringLiteral("Unable to connect to the Brenvik Gallery.");
  // A 500 fails even with "true" in its body, so the status decides and not the text. Silence ends
  // with the timeout text after a blank line.
  const Case cases[] = {
    {"HTTP 500", Response::Simple(500, "Internal Server Error", "true"), base},
    {"silence", Response::Silent(), base + QStringLiteral("\n\nConnection timed out.")}, // the client's 10 s
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mBoxes.Clear();
    mGallery.login = c.reply;
    SignIn("Ann", "ann@x.example", "pw");
    WaitForAnswer();
    ASSERT_EQ(1u, mBoxes.Boxes().size());
    EXPECT_EQ(MessageBoxKind::CRITICAL, mBoxes.Boxes()[0].kind);
    EXPECT_EQ(c.box, mBoxes.Boxes()[0].text);
    EXPECT_TRUE(mDialog.isVisible());
    EXPECT_TRUE(Stored("email").isEmpty());
    EXPECT_TRUE(mSecrets.GetItems().isEmpty());
  }
}

TEST_F(AccountDialogTest, CancelAndANewOkDropTheSignInsUnderWay)
{
  // Every answer waits until the test lets it go.
  Response held = Ok("true");
  // The reply is cut after its headers, and the server holds it after that first piece until
  // Release. This keeps a sign-in pending for as long as the test needs.
  held.heldAfterFirstPiece = true;
  QByteArray whole = held.pieces.join();
  held.pieces = {whole.left(whole.indexOf("\r\n\r\n") + 4), whole.mid(whole.indexOf("\r\n\r\n") + 4)};
  mGallery.login = held;

  // Cancel while the service is still answering: a late "true" stores nothing.
  SignIn("Ann", "ann@x.example", "pw");
  ASSERT_TRUE(WaitUntil([&] { return mGallery.Logins().size() == 1; }));
  // Cancel drops the pending sign-in at once, before any reply has arrived.
  Button(QDialogButtonBox::Cancel)->click();
  EXPECT_EQ(QDialog::Rejected, mDialog.result());
  EXPECT_EQ(0, mDialog.GetPendingCount());
  mGallery.server.Release();
  // Settle lets the released reply arrive, so the checks below show that it was ignored.
  Settle(200);
  EXPECT_TRUE(Stored("email").isEmpty());
  EXPECT_TRUE(mSecrets.GetItems().isEmpty());
  EXPECT_EQ(QDialog::Rejected, mDialog.result());

  // Two Oks: only the second sign-in counts.
  HttpTestServer::Response heldAgain = held;
  // A fresh server counts logins from zero, so the waits below see only this round's requests.
  FakeGallery second;
  second.login = held;
  PointServicesAt(second);
  GalleryConfig::ResetInstance();
  SignIn("Ann", "first@x.example", "pw1");
  ASSERT_TRUE(WaitUntil([&] { return second.Logins().size() == 1; }));
  SignIn("Bo", "second@x.example", "pw2");
  ASSERT_TRUE(WaitUntil([&] { return second.Logins().size() == 2; }));
  // The first sign-in was dropped when Ok was pressed again.
  EXPECT_EQ(1, mDialog.GetPendingCount());
  second.server.Release();
  WaitForAnswer();
  Settle(200);
  EXPECT_EQ(QDialog::Accepted, mDialog.result());
  EXPECT_EQ(Stored("email"), QStringLiteral("second@x.example"));
  EXPECT_EQ(Stored("author"), QStringLiteral("Bo"));
  // The first account left nothing behind in the store.
  EXPECT_EQ(1, mSecrets.GetItems().size());
  EXPECT_EQ(StoredPassword("second@x.example"), QStringLiteral("pw2"));
}

TEST_F(AccountDialogTest, ShowingRefillsTheFormWithThePasswordFromTheStoreOnly)
{
  {
    Settings settings;
    settings.setValue(QStringLiteral("gallery/author"), QStringLiteral("Ann"));
    settings.setValue(QStringLiteral("gallery/email"), QStringLiteral("ann@x.example"));
    settings.setValue(QStringLiteral("gallery/website"), QStringLiteral("https://ann.example"));
  }
  // The dialog should show only the password stored under the gallery URL and the saved email.
  mSecrets.Store(GetWebSiteUrl(), QStringLiteral("ann@x.example"), QStringLiteral("pw"));
  // Somebody else's item and another gallery's are not ours.
  mSecrets.Store(GetWebSiteUrl(), QStringLiteral("bo@x.example"), QStringLiteral("other"));
  mSecrets.Store(QStringLiteral("https://elsewhere.example"), QStringLiteral("ann@x.example"), QStringLiteral("x"));

  mDialog.show();
  EXPECT_EQ(Edit("editAuthor")->text(), QStringLiteral("Ann"));
  EXPECT_EQ(Edit("editEmail")->text(), QStringLiteral("ann@x.example"));
  EXPECT_EQ(Edit("editPassword")->text(), QStringLiteral("pw"));
  EXPECT_EQ(Edit("editWebsite")->text(), QStringLiteral("https://ann.example"));
  // PasswordEchoOnEdit shows masked characters except while the field is being edited.
  EXPECT_EQ(Edit("editPassword")->echoMode(), QLineEdit::PasswordEchoOnEdit);

  // Unsaved edits are gone at the next showing.
  Edit("editAuthor")->setText(QStringLiteral("changed"));
  mDialog.hide();
  mDialog.show();
  EXPECT_EQ(Edit("editAuthor")->text(), QStringLiteral("Ann"));
}

TEST_F(AccountDialogTest, APlainPasswordInTheSettingsMovesToTheStoreOrIsDropped)
{
  for (const bool storeAvailable : {true, false}) {
    SCOPED_TRACE(storeAvailable ? "store" : "no store");
    mSecrets.SetAvailable(storeAvailable);
    {
      Settings settings;
      settings.setValue(QStringLiteral("gallery/author"), QStringLiteral("Ann"));
      settings.setValue(QStringLiteral("gallery/email"), QStringLiteral("ann@x.example"));
      settings.setValue(QStringLiteral("gallery/password"), QStringLiteral("old secret"));
    }
    // Hiding and then showing makes the dialog read the settings again.
    mDialog.hide();
    mDialog.show();
    // A password left in the settings is moved into the store when one answers and dropped
    // otherwise. Either way the file no longer holds it, and the account counts as complete only
    // when the password was kept.
    EXPECT_EQ(Edit("editPassword")->text(), storeAvailable ? QStringLiteral("old secret") : QString());
    EXPECT_FALSE(SettingsFileText().contains("old secret"));
    EXPECT_EQ(storeAvailable, DialogPublish::IsAccountComplete());
  }
}

TEST_F(AccountDialogTest, WithoutASecretStoreThePasswordIsHeldForTheRunAndTheUserToldOnce)
{
  const QString notice = QStringLiteral("Your password could not be saved: no keyring answered on this desktop. "
                                        "Brenvik will use it until you quit and ask for it again at the next start.");
  mSecrets.SetAvailable(false);
  // The surrounding blanks are trimmed, as the form shows "s3cret-pw" afterwards.
  SignIn("Ann", "ann@x.example", " s3cret-pw ");
  WaitForAnswer();
  EXPECT_EQ(QDialog::Accepted, mDialog.result());
  ASSERT_EQ(1u, mBoxes.Boxes().size());
  EXPECT_EQ(notice, mBoxes.Boxes()[0].text);
  EXPECT_EQ(Stored("email"), QStringLiteral("ann@x.example"));
  EXPECT_FALSE(SettingsFileText().contains("s3cret-pw"));
  // Without a store the password is held only for the run, in neither the settings nor the store,
  // yet the account still counts as complete.
  EXPECT_TRUE(mSecrets.GetItems().isEmpty());
  EXPECT_TRUE(DialogPublish::IsAccountComplete());
  mDialog.show();
  EXPECT_EQ(Edit("editPassword")->text(), QStringLiteral("s3cret-pw"));

  // A new account later in the run: held in place of the first, and the
  // user is not told again.
  SignIn("Bo", "bo@x.example", "other-pw");
  WaitForAnswer();
  // Still one box, because the notice is shown only once per run.
  EXPECT_EQ(1u, mBoxes.Boxes().size());
  // LoadGalleryAccount gives the held password, which the second sign-in replaced.
  EXPECT_EQ(QStringLiteral("other-pw"), LoadGalleryAccount().password);
  EXPECT_FALSE(SettingsFileText().contains("other-pw"));

  // Once the store answers, a sign-in goes to it as usual.
  mSecrets.SetAvailable(true);
  SignIn("Bo", "bo@x.example", "third-pw");
  WaitForAnswer();
  // Once the store is available, the password goes there and the account reads it back, with no
  // new box.
  EXPECT_EQ(StoredPassword("bo@x.example"), QStringLiteral("third-pw"));
  EXPECT_EQ(QStringLiteral("third-pw"), LoadGalleryAccount().password);
  EXPECT_EQ(1u, mBoxes.Boxes().size());
}

TEST_F(AccountDialogTest, ThePasswordGoesOnlyOverAnEncryptedChannel)
{
  // Plain http to anywhere but this machine: nothing is sent.
  PointServicesAt(QStringLiteral("http://gallery.brenvik.example"));
  // Plain http to a host other than this machine is refused before anything is sent. The generic
  // connection text is shown and nothing is left pending.
  SignIn("Ann", "ann@x.example", "pw");
  ASSERT_EQ(1u, mBoxes.Boxes().size());
  EXPECT_EQ(QStringLiteral("Unable to connect to the Brenvik Gallery."), mBoxes.Boxes()[0].text);
  EXPECT_EQ(0, mDialog.GetPendingCount());

  if (!QSslSocket::supportsSsl())
    GTEST_SKIP() << "no TLS support in this build of the toolkit";
  // Over https, with the test's certificate trusted here alone.
  const TestCertificate test = TestCertificate::Load();
  ASSERT_FALSE(test.IsNull());
  const QSslCertificate& certificate = test.certificate;
  const QSslKey& key = test.key;
  // Trust in the test certificate lasts only as long as this object.
  const TrustCertificate trusted(certificate);

  // The server answers "true" to any request, presenting the test certificate and key.
  HttpTestServer secure([](const Received&) { return Ok("true"); }, certificate, key);
  PointServicesAt(QStringLiteral("https://localhost:%1").arg(secure.Port()));
  mBoxes.Clear();
  SignIn("Ann", "ann@x.example", "pw");
  WaitForAnswer();

  EXPECT_TRUE(mBoxes.Boxes().empty());
  EXPECT_EQ(QDialog::Accepted, mDialog.result());
  // Over https the sign-in goes through and the password is stored as usual.
  EXPECT_EQ(StoredPassword("ann@x.example"), QStringLiteral("pw"));
}

} // namespace

// Sharing a preset with the online brush library: what is asked, what the
// loopback service receives, and what the artist sees for each answer.
#include <functional>
#include <memory>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPushButton>
#include <QSettings>
#include <QSslConfiguration>
#include <QSslSocket>

#include <gtest/gtest.h>

#include "application_paths.h"
#include "brush_preset.h"
#include "brush_presets_model.h"
#include "brush_presets_view.h"
#include "data_home_sandbox.h"
#include "dialog_question.h"
#include "find_child.h"
#include "http_test_server.h"
#include "message_boxes.h"
#include "modal_dialog_driver.h"
#include "multipart_reader.h"
#include "panel_brush_presets.h"
#include "remote_data.h"
#include "settings_sandbox.h"
#include "test_certificate.h"
#include "test_wait.h"

namespace
{

const QString kSalt = QStringLiteral("Kq7Tz2Wm9R");

// Base32 as the library reads it: five bits a letter, most significant
// first, the last letter padded with zero bits, no fill characters.
QString Base32(QByteArray const& bytes)
{
  static const char alphabet[] = "ABCDEFGHIJKMNPQRSTUVWXYZ23456789";
  QString text;
  // Only the pending low bits matter. After each byte at most twelve bits are pending, so older
  // bits that shift past the top of the unsigned value and wrap away are never read.
  unsigned buffer = 0;
  int bits = 0;
  for (char ch : bytes) {
    buffer = (buffer << 8) | static_cast<unsigned char>(ch);
    bits += 8;
    // Emits every complete group of five bits. For example, a first byte 0xFF gives symbol 31 and
    // leaves three bits pending.
    while (bits >= 5) {
      text += QLatin1Char(alphabet[(buffer >> (bits - 5)) & 31]);
      bits -= 5;
    }
  }
  // Leftover bits are moved to the top of one final group, so three pending bits 111 become 11100.
  // A 32-byte SHA-256 digest is 256 bits: 51 full groups plus one padded group make 52 letters.
  if (bits > 0)
    text += QLatin1Char(alphabet[(buffer << (5 - bits)) & 31]);
  return text;
}

QString ExpectedDigest(QString const& email, QString const& name)
{
  // The hash input is the email, then the name, then the salt, joined as UTF-8 bytes. An empty
  // email leaves only the name and the salt.
  return Base32(QCryptographicHash::hash((email + name).toUtf8() + kSalt.toUtf8(), QCryptographicHash::Sha256));
}

QStringList SharedFiles()
{
  // Hidden files count too. The tests expect this list to be empty after a share, with no file
  // matching the pattern left in the temp folder.
  return QDir(GetTempLocation()).entryList({QStringLiteral("*shared_brush*")}, QDir::Files | QDir::Hidden);
}

// One message box caught by the hook, together with the share button's state at the moment the box
// was raised.
struct Box
{
  MessageBoxKind::Enum kind;
  QString text;
  bool shareEnabled; // when the box came up
};

class BrushShare : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The server answers each request with whatever mAnswer holds when it replies. A test can
    // therefore replace mAnswer between shares to script the next reply.
    mpServer = std::make_unique<HttpTestServer>([this](HttpTestServer::ReceivedRequest const&) { return mAnswer(); });
    // Points the web interface at the loopback server's root before the panel is built.
    Point(mpServer->Url(QString()));
    mpPanel = std::make_unique<PanelBrushPresets>();
    // Every message box is recorded in mBoxes instead of being shown. The hook that was installed
    // before is kept for TearDown to put back.
    mPrevious = SetMessageBoxHook([this](MessageBoxKind::Enum kind, QString const&, QString const& text, QWidget*) {
      mBoxes.push_back({kind, text, Child<QPushButton>(*mpPanel, "buttonShare")->isEnabled()});
    });
  }
  void TearDown() override
  {
    mpPanel.reset();
    SetMessageBoxHook(std::move(mPrevious));
  }

  void Point(QString const& site)
  {
    QSettings settings;
    settings.setValue(QStringLiteral("web/interface_site_url"), site);
  }

  // A listed, selected preset.
  void AddSelected(QString const& name)
  {
    BrushPreset preset;
    preset.mName = name;
    // The same text is expected back in the PNG Comment chunk of the uploaded image.
    preset.mMetadata = QStringLiteral("V|150|C|1|2|3|P|100|S|2|BRU|B|40|END");
    QImage preview(6, 6, QImage::Format_ARGB32);
    preview.fill(Qt::blue);
    preset.mPreview = QPixmap::fromImage(preview);
    int row = -1;
    // SavePreset reports the new row through the pointer. That row is then made current, so the
    // share button acts on it.
    mpPanel->GetBrushPresetsModel()->SavePreset(preset, true, &row);
    mpPanel->GetBrushPresetsView()->setCurrentIndex(mpPanel->GetBrushPresetsModel()->index(row));
  }

  // Asks with the answer given and waits for the outcome.
  void Share(int answer)
  {
    // The driver answers the next modal question with the given code and records each dialog it
    // ran.
    ModalDialogDriver driver;
    driver.Queue(ModalDialogDriver::AnswerQuestion(answer));
    Child<QPushButton>(*mpPanel, "buttonShare")->click();
    // Each click must raise exactly one question. A fatal failure here returns from Share only,
    // and the calling test still goes on.
    ASSERT_EQ(1u, driver.Runs().size());
    mQuestion = driver.Runs()[0].text;
    // Blocks until no remote request is pending, whether it was answered or timed out, so the
    // requests and boxes checked afterwards are complete.
    ASSERT_TRUE(WaitUntil([&] { return mpPanel->GetRemoteData()->GetPendingCount() == 0; }));
  }

  QList<FormPart> SentParts() const
  {
    // With no request yet the result is an empty list, and PartBody then finds no parts at all.
    if (mpServer->Requests().isEmpty())
      return {};
    // Only the latest request is parsed; earlier shares in the same test are ignored.
    HttpTestServer::ReceivedRequest const& request = mpServer->Requests().back();
    return ReadFormParts(request.Header("Content-Type"), request.body);
  }

  SettingsSandbox mSettings;
  DataHomeSandbox mData;
  // Default reply is a 200 with an empty body, which the tests treat as a successful share.
  std::function<HttpTestServer::Response()> mAnswer = [] { return HttpTestServer::Response::Simple(200, "OK", ""); };
  std::unique_ptr<HttpTestServer> mpServer;
  std::unique_ptr<PanelBrushPresets> mpPanel;
  std::vector<Box> mBoxes;
  MessageBoxHook mPrevious;
  QString mQuestion;
};
} // namespace

TEST_F(BrushShare, TheFormCarriesThePresetAndWhoSharesIt)
{
  {
    QSettings settings;
    settings.setValue(QStringLiteral("gallery/author"), QStringLiteral("Ada"));
    settings.setValue(QStringLiteral("gallery/website"), QStringLiteral("https://ada.example"));
    settings.setValue(QStringLiteral("gallery/email"), QStringLiteral("ada@example.org"));
    // The plain email setting is stored as well, so the expected email part shows that the gallery
    // address is sent instead of this one.
    settings.setValue(QStringLiteral("email"), QStringLiteral("feedback@example.org"));
  }
  AddSelected(QStringLiteral("Hot Ember"));
  Share(DialogQuestion::Yes);
  EXPECT_EQ(QStringLiteral("Share the brush \"Hot Ember\" in the online Brushes library?"), mQuestion);

  ASSERT_EQ(1, mpServer->Requests().size());
  HttpTestServer::ReceivedRequest const& request = mpServer->Requests()[0];
  EXPECT_EQ(QByteArray("POST"), request.method);
  EXPECT_EQ(QByteArray("/products/brenvik/app_interface/upload_brush.php"), request.target);
  const QList<FormPart> parts = SentParts();
  // The order matters: the image must be the last part, which the loop and the back() lookup below
  // rely on.
  EXPECT_EQ((QList<QByteArray>{"brushname", "username", "website", "email", "hash", "bvversion", "store", "platform",
                               "image"}),
            PartNames(parts));
  EXPECT_EQ(QByteArray("Hot Ember"), PartBody(parts, "brushname"));
  EXPECT_EQ(QByteArray("Ada"), PartBody(parts, "username"));
  EXPECT_EQ(QByteArray("https://ada.example"), PartBody(parts, "website"));
  EXPECT_EQ(QByteArray("ada@example.org"), PartBody(parts, "email"));
  // The hash is built from the gallery address, the same one sent as the email part.
  EXPECT_EQ(ExpectedDigest(QStringLiteral("ada@example.org"), QStringLiteral("Hot Ember")).toLatin1(),
            PartBody(parts, "hash"));
  EXPECT_EQ(52, PartBody(parts, "hash").size());
  EXPECT_EQ(QByteArray("320"), PartBody(parts, "bvversion"));
  EXPECT_EQ(QByteArray(""), PartBody(parts, "store"));
  EXPECT_EQ(QByteArray("lin"), PartBody(parts, "platform"));
  // Every part except the final image is plain UTF-8 text.
  for (int i = 0; i + 1 < parts.size(); ++i)
    EXPECT_EQ(QByteArray("text/plain; charset=UTF-8"), parts[i].contentType) << parts[i].name.constData();

  FormPart const& image = parts.back();
  EXPECT_EQ(QByteArray("image/png"), image.contentType);
  EXPECT_EQ(QByteArray("image.png"), image.fileName);
  QBuffer buffer;
  buffer.setData(image.body);
  // The image part is decoded again to check its size and the preset text it carries.
  QImageReader reader(&buffer, "png");
  const QImage read = reader.read();
  EXPECT_EQ(QSize(6, 6), read.size());
  EXPECT_EQ(QStringLiteral("V|150|C|1|2|3|P|100|S|2|BRU|B|40|END"), read.text(QStringLiteral("Comment")));

  ASSERT_EQ(1u, mBoxes.size());
  EXPECT_EQ(MessageBoxKind::INFORMATION, mBoxes[0].kind);
  EXPECT_EQ(QStringLiteral("Your brush was succesfully shared."), mBoxes[0].text);
  EXPECT_TRUE(mBoxes[0].shareEnabled);
  // The upload leaves no temporary shared file behind.
  EXPECT_EQ(QStringList{}, SharedFiles());
}

TEST_F(BrushShare, TheDigestMatchesAnIndependentOneAndMissingSettingsSendEmptyParts)
{
  struct Case
  {
    QString name;
    QString feedbackEmail; // the only address stored
  };
  // The second case checks UTF-8 in both the form part and the hash input. The third stores an
  // empty address, so the email part is empty and the hash covers only the name and the salt.
  const Case cases[] = {{QStringLiteral("Ash"), QStringLiteral("me@example.org")},
                        {QStringLiteral("Fl\u00e4mme \u706b"), QStringLiteral("j\u00f6@example.org")},
                        {QStringLiteral("Cinder"), QString()}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    {
      QSettings settings;
      settings.setValue(QStringLiteral("email"), c.feedbackEmail);
    }
    // Each pass adds and shares another preset; SentParts reads only the newest request.
    AddSelected(c.name);
    Share(DialogQuestion::Yes);
    const QList<FormPart> parts = SentParts();
    EXPECT_EQ(c.name.toUtf8(), PartBody(parts, "brushname"));
    // No author or website is stored, so those parts are sent but empty.
    EXPECT_EQ(QByteArray(), PartBody(parts, "username"));
    EXPECT_EQ(QByteArray(), PartBody(parts, "website"));
    EXPECT_EQ(c.feedbackEmail.toUtf8(), PartBody(parts, "email"));
    EXPECT_EQ(ExpectedDigest(c.feedbackEmail, c.name).toLatin1(), PartBody(parts, "hash"));
  }
}

TEST_F(BrushShare, OnlyYesSends)
{
  AddSelected(QStringLiteral("Ash"));
  // Refusing the question and closing it (code 0) both send nothing.
  for (int answer : {static_cast<int>(DialogQuestion::No), 0}) {
    SCOPED_TRACE(answer);
    Share(answer);
    EXPECT_TRUE(mpServer->Requests().isEmpty());
    EXPECT_TRUE(mBoxes.empty());
    EXPECT_TRUE(Child<QPushButton>(*mpPanel, "buttonShare")->isEnabled());
  }
  // Nothing selected: nothing asked.
  ModalDialogDriver driver;
  // With no row selected, the click must not even ask.
  mpPanel->GetBrushPresetsView()->clearSelection();
  Child<QPushButton>(*mpPanel, "buttonShare")->click();
  EXPECT_TRUE(driver.Runs().empty());
  EXPECT_EQ(QStringList{}, SharedFiles());
}

TEST_F(BrushShare, EachAnswerEndsInOneBoxWithTheButtonBack)
{
  const QString unreachable = QStringLiteral("Unable to connect to the Brenvik Brush Library.");
  struct Case
  {
    const char* what;
    std::function<HttpTestServer::Response()> answer;
    MessageBoxKind::Enum kind;
    QString text;
  };
  // A body starting with two stars gives a critical box with the rest of the text. Three stars
  // give a warning with the rest trimmed. A 500 status gives the connection message whatever the
  // body says, and no reply at all adds the timeout reason after a blank line.
  const Case cases[] = {
    {"refused", [] { return HttpTestServer::Response::Simple(200, "OK", "**Name taken"); }, MessageBoxKind::CRITICAL,
     QStringLiteral("Name taken")},
    {"warned", [] { return HttpTestServer::Response::Simple(200, "OK", "*** Later "); }, MessageBoxKind::WARNING,
     QStringLiteral("Later")},
    {"server error", [] { return HttpTestServer::Response::Simple(500, "Oops", "**x"); }, MessageBoxKind::CRITICAL,
     unreachable},
    {"silence", [] { return HttpTestServer::Response::Silent(); }, MessageBoxKind::CRITICAL,
     unreachable + QStringLiteral("\n\nConnection timed out.")},
  };
  AddSelected(QStringLiteral("Ash"));
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case is judged only on the boxes it raised itself.
    mBoxes.clear();
    // Takes effect for the next request, because the server's callback reads mAnswer at reply
    // time.
    mAnswer = c.answer;
    Share(DialogQuestion::Yes);
    ASSERT_EQ(1u, mBoxes.size());
    EXPECT_EQ(c.kind, mBoxes[0].kind);
    EXPECT_EQ(c.text, mBoxes[0].text);
    EXPECT_TRUE(mBoxes[0].shareEnabled);
    EXPECT_TRUE(Child<QPushButton>(*mpPanel, "buttonShare")->isEnabled());
    // Drops the open connections, including the one left hanging by the silent case, before the
    // next case starts.
    mpServer->CloseAll();
  }
  EXPECT_EQ(QStringList{}, SharedFiles());
}

TEST_F(BrushShare, OneShareOverHttps)
{
  // The test is skipped, not failed, where the toolkit has no TLS.
  if (!QSslSocket::supportsSsl())
    GTEST_SKIP() << "no TLS support in this build of the toolkit";
  const TestCertificate test = TestCertificate::Load();
  ASSERT_FALSE(test.IsNull());
  const QSslCertificate& certificate = test.certificate;
  const QSslKey& key = test.key;
  // A second server, speaking TLS with the test certificate and key. The fixture's plain server
  // receives nothing in this test.
  HttpTestServer secure([](HttpTestServer::ReceivedRequest const&) {
    return HttpTestServer::Response::Simple(200, "OK", "");
  }, certificate, key);
  // The certificate is trusted only while this object lives, and its lifetime covers the share
  // below.
  const TrustCertificate trusted(certificate);
  Point(QStringLiteral("https://localhost:%1").arg(secure.Port()));

  AddSelected(QStringLiteral("Ash"));
  Share(DialogQuestion::Yes);

  ASSERT_EQ(1, secure.Requests().size());
  EXPECT_EQ(QByteArray("Ash"), PartBody(ReadFormParts(secure.Requests()[0].Header("Content-Type"),
                                                       secure.Requests()[0].body),
                                        "brushname"));
  ASSERT_EQ(1u, mBoxes.size());
  EXPECT_EQ(QStringLiteral("Your brush was succesfully shared."), mBoxes[0].text);
}

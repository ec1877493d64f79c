// Publishing the artwork: what the loopback gallery receives, the picture
// it gets, and what the artist sees for each answer.
#include <QBuffer>
#include <QCheckBox>
#include <QCoreApplication>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QNetworkProxy>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSslSocket>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "allocation_failer.h"
#include "canvas.h"
#include "dialog_publish.h"
#include "publish_dialog_fixture.h"
#include "gallery_picture.h"
#include "multipart_reader.h"
#include "test_certificate.h"

namespace {

// The text the dialog shows when it cannot reach the service. The cases below expect it for
// connection failures, for HTTP error statuses whatever their body, and, followed by a blank line
// and a detail, for a time-out.
const QString kUnreachable = QStringLiteral("Unable to connect to the Brenvik Gallery.");
// Expected when an allocation fails while the picture is prepared;
// WithoutMemoryForThePictureNothingIsSent also checks that no publish request reaches the server
// then.
const QString kNoMemory =
  QStringLiteral("Not enough memory to prepare the artwork for the gallery. Nothing was sent.");
// The server in Serve tells requests apart only by these two targets and answers any other with
// NotFound; PublishRequests counts only requests to kPublishPath.
const QByteArray kPublishPath = "/gallery/xx_publish.php";
const QByteArray kSignInPath = "/gallery/list.php";

const ColorAuc kRed(255, 0, 0, 255);
const ColorAuc kBlue(0, 0, 255, 255);
const ColorAuc kGreen(0, 255, 0, 255);

// One message box as the hook saw it; mShown keeps them in the order they came up, so a test can
// check both how many there were and what each said.
struct Box
{
  MessageBoxKind::Enum kind;
  QString text;
  // Taken inside the hook, so it shows whether Publish was usable again before the box appeared;
  // it is false when no dialog existed yet.
  bool publishEnabled; // when the box came up
};

// The reply's head alone first; its body only once the test releases it.
Response Held(Response reply)
{
  // Splits just after the blank line that ends the head: if "\r\n\r\n" starts at index 40, split
  // is 44 and the first piece keeps the blank line.
  const QByteArray whole = reply.pieces.join();
  const int split = whole.indexOf("\r\n\r\n") + 4;
  reply.pieces = {whole.left(split), whole.mid(split)};
  // The server sends the head and keeps the body back until Release, so a test can look at the
  // dialog while the upload is still running.
  reply.heldAfterFirstPiece = true;
  return reply;
}

// Red left half, blue right half, green lower right quarter: a picture
// turned, cropped or stretched shows at the quarter points.
void PaintQuarters(Canvas& canvas)
{
  const int w = canvas.GetWidth();
  const int h = canvas.GetHeight();
  // Corners are inclusive: on the 400×300 default, red covers x 0..199 and blue x 200..399.
  canvas.FillBox(BoundingBox<int>(0, 0, w / 2 - 1, h - 1), kRed);
  canvas.FillBox(BoundingBox<int>(w / 2, 0, w - 1, h - 1), kBlue);
  // Painted last, so it covers the lower half of the blue and leaves the upper right quarter blue.
  canvas.FillBox(BoundingBox<int>(w / 2, h / 2, w - 1, h - 1), kGreen);
}

bool Near(QRgb pixel, int r, int g, int b)
{
  // Per channel, to absorb the colour drift of JPEG encoding and of scaling.
  const int tolerance = 10;
  return qAbs(qRed(pixel) - r) <= tolerance && qAbs(qGreen(pixel) - g) <= tolerance &&
         qAbs(qBlue(pixel) - b) <= tolerance;
}

::testing::AssertionResult HasColour(const QImage& picture, double fx, double fy, const ColorAuc& c)
{
  // Fractions are scaled and truncated, so they must stay below 1 to land inside the picture: fx
  // 0.999 on a width of 2048 gives column 2045, and fx 1.0 would give 2048, one past the last
  // column.
  const QRgb pixel = picture.pixel(int(fx * picture.width()), int(fy * picture.height()));
  if (Near(pixel, c.R, c.G, c.B))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "at (" << fx << ", " << fy << ") " << qRed(pixel) << "," << qGreen(pixel)
                                       << "," << qBlue(pixel) << " is not " << int(c.R) << "," << int(c.G) << ","
                                       << int(c.B);
}

// The part's bytes read as a JPEG file; null when they are not one.
QImage ReadJpeg(const QByteArray& bytes)
{
  // QImageReader detects the format from the content, so the check below rejects data that is not
  // a JPEG, such as an empty body, instead of decoding it.
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  if (reader.format() != "jpeg")
    return QImage();
  return reader.read();
}

// Each test gets its own HTTPS server on localhost, a stored account, a 400×300 quartered artwork
// and a hook that records message boxes.
class PublishUploadTest : public PublishDialogFixture
{
protected:
  void SetUp() override
  {
    // The test server speaks only HTTPS, so without TLS support nothing here can run.
    if (!QSslSocket::supportsSsl())
      GTEST_SKIP() << "no TLS support in this build of the toolkit";
    mCertificate = TestCertificate::Load();
    ASSERT_FALSE(mCertificate.IsNull());
    // Built for the same certificate that Serve hands to the server, and kept for the whole test.
    mpTrusted = std::make_unique<TrustCertificate>(mCertificate.certificate);
    // The prefix picks the kind of box: the cases in
    // EachAnswerEndsInOneBoxWithPublishBackAndNothingStored show "****" giving INFORMATION with
    // the rest as its text, "***" giving WARNING and "**" giving CRITICAL.
    Serve(Ok("****Your artwork is in the gallery."));
    mPreviousHook = SetMessageBoxHook([this](MessageBoxKind::Enum kind, const QString&, const QString& text,
                                             QWidget*) {
      // mpDialog is checked first because PublishButton goes through Dialog(), which would build a
      // dialog if none existed.
      mShown.push_back({kind, text, mpDialog && PublishButton()->isEnabled()});
    });
    // Lets TearDown tell whether SetUp got this far; after a skip or an early failure, there is no
    // previous hook to put back.
    mHookSet = true;
    UseArtwork(400, 300);
  }
  void TearDown() override
  {
    // Replaces the base TearDown. The dialog goes first, while the server, canvas and hook it may
    // still use are alive; members are destroyed only after TearDown returns.
    mpDialog.reset();
    if (mHookSet)
      SetMessageBoxHook(std::move(mPreviousHook));
  }

  // A gallery of its own over HTTPS answering Publish as given (a held reply
  // stays held until Release), with the account stored for it.
  void Serve(Response publish)
  {
    // The server lambda returns this same reply to every publish request until Serve is called
    // again.
    mPublishReply = publish;
    // A new server replaces the old one, so PublishRequests sees only requests made since the last
    // Serve. EachAnswerEndsInOneBoxWithPublishBackAndNothingStored relies on this when it waits
    // for exactly one request.
    mpServer = std::make_unique<HttpTestServer>(
      [this](const Received& r) {
        if (r.target == kPublishPath)
          return mPublishReply;
        return r.target == kSignInPath ? Ok("true") : NotFound();
      },
      mCertificate.certificate, mCertificate.key);
    PointServicesAt(QStringLiteral("https://localhost:%1").arg(mpServer->Port()));
    Settings settings;
    settings.setValue(QStringLiteral("gallery/author"), QStringLiteral("Ann"));
    settings.setValue(QStringLiteral("gallery/email"), QStringLiteral("ann@x.example"));
    settings.setValue(QStringLiteral("gallery/website"), QStringLiteral("https://ann.example"));
    // The password has a space inside it; the first test expects it byte for byte in the "heslo"
    // part.
    GetGallerySecretStore().Store(GetWebSiteUrl(), QStringLiteral("ann@x.example"), QStringLiteral("s3 cret"));
  }

  // Stored enciphered as the local copy; resetting the instance makes the next read of the
  // configuration pick it up.
  void Configure(const QByteArray& text)
  {
    WriteLocalCopy(Encipher(text));
    GalleryConfig::ResetInstance();
  }

  void UseArtwork(int width, int height, int safeBoundary = 0)
  {
    // The painter's pointer is cleared before the old canvas is freed by the next line, so it
    // never points at a destroyed canvas.
    mPainter.mpCanvas = nullptr;
    mpCanvas = std::make_unique<Canvas>(width, height);
    // ThePictureIsScaledDownToTheLimitsWithTheArtworksAspect shows that this many pixels on each
    // side are left out of the published picture.
    mpCanvas->mSafeBoundary = safeBoundary;
    PaintQuarters(*mpCanvas);
    mPainter.mpCanvas = mpCanvas.get();
  }

  // Visibility is judged relative to the dialog, so this works even when the dialog itself was
  // never shown.
  bool Busy() { return Child<QLabel>("labelMovieProcessing")->isVisibleTo(&Dialog()); }

  // Presses Publish with the terms accepted and runs the painting tick that
  // takes the picture.
  void Publish(const QString& name = QStringLiteral("Sunrise"))
  {
    Child<QLineEdit>("editName")->setText(name);
    Child<QCheckBox>("checkboxAccept")->setChecked(true);
    ASSERT_TRUE(PublishButton()->isEnabled());
    PublishButton()->click();
    // The click only posts the picture-taking work to the painter: exactly one event must be
    // waiting, and RunPostedEvents then runs it, as the painting loop would.
    ASSERT_EQ(1u, mPainter.mPreLoopEvents.size());
    mPainter.RunPostedEvents();
  }

  QList<Received> PublishRequests() const
  {
    QList<Received> found;
    for (const Received& r : mpServer->Requests())
      if (r.target == kPublishPath)
        found.append(r);
    return found;
  }

  // A fatal assertion here returns only from this helper; callers go on and check what was
  // received.
  void WaitForEnd() { ASSERT_TRUE(WaitUntil([&] { return !Dialog().IsPublishing(); })); }

  // Publishes and returns the picture part of the request the gallery got.
  FormPart PublishedPicture()
  {
    // Counted before and after, because one server may already hold requests from earlier
    // publishes in the same test.
    const int before = PublishRequests().size();
    Publish();
    WaitForEnd();
    EXPECT_EQ(before + 1, PublishRequests().size());
    // On a wrong count, the empty part has an empty body, so ReadJpeg returns a null image and the
    // caller's ASSERT_FALSE(isNull) stops the test.
    if (PublishRequests().size() != before + 1)
      return FormPart();
    const Received request = PublishRequests().back();
    // The boundary is taken from the request's Content-Type header.
    const QList<FormPart> parts = ReadFormParts(request.Header("Content-Type"), request.body);
    for (const FormPart& part : parts)
      if (part.name == "picture")
        return part;
    ADD_FAILURE() << "no picture part";
    return FormPart();
  }

  // A snapshot of every stored key, compared before and after a publish to show that nothing was
  // written.
  static QMap<QString, QVariant> StoredSettings()
  {
    Settings settings;
    QMap<QString, QVariant> values;
    for (const QString& key : settings.allKeys())
      values.insert(key, settings.value(key));
    return values;
  }

  TestCertificate mCertificate;
  std::unique_ptr<TrustCertificate> mpTrusted;
  Response mPublishReply;
  std::unique_ptr<HttpTestServer> mpServer;
  std::unique_ptr<Canvas> mpCanvas;
  std::vector<Box> mShown;
  MessageBoxHook mPreviousHook;
  bool mHookSet = false;
};

// The name, description and tags are trimmed only at their ends: " Red sky\nat night \n" goes out
// as "Red sky\nat night", keeping the inner newline.
TEST_F(PublishUploadTest, TheRequestCarriesTheTextsTheAccountAndThePicture)
{
  Child<QPlainTextEdit>("editDescription")->setPlainText(QStringLiteral(" Red sky\nat night \n"));
  Child<QLineEdit>("editTags")->setText(QStringLiteral("  sky, red,n\u00e4cht  "));
  Publish(QStringLiteral("  Sunrise \"over\" Fj\u00e4ll/1 "));
  WaitForEnd();

  ASSERT_EQ(1, PublishRequests().size());
  const Received request = PublishRequests().front();
  EXPECT_EQ(QByteArray("POST"), request.method);
  const QList<FormPart> parts = ReadFormParts(request.Header("Content-Type"), request.body);
  EXPECT_TRUE(request.Header("Content-Type").startsWith("multipart/form-data"));
  // The order is fixed, which is why the picture can be taken by index 7 below.
  EXPECT_EQ((QList<QByteArray>{"name", "description", "tags", "email", "heslo", "author", "website", "picture",
                               "bvversion", "store", "platform"}),
            PartNames(parts));
  const QList<QPair<QByteArray, QByteArray>> texts = {
    {"name", QStringLiteral("Sunrise \"over\" Fj\u00e4ll/1").toUtf8()},
    {"description", "Red sky\nat night"},
    {"tags", QStringLiteral("sky, red,n\u00e4cht").toUtf8()},
    {"email", "ann@x.example"},
    {"heslo", "s3 cret"},
    {"author", "Ann"},
    {"website", "https://ann.example"},
    {"bvversion", "320"},
    {"store", ""},
    {"platform", "lin"},
  };
  // Each text part must hold exactly the expected bytes and carry the UTF-8 plain-text content
  // type.
  for (const auto& text : texts) {
    SCOPED_TRACE(text.first.constData());
    EXPECT_EQ(text.second, PartBody(parts, text.first));
    for (const FormPart& part : parts) {
      if (part.name == text.first) {
        EXPECT_EQ(QByteArray("text/plain; charset=UTF-8"), part.contentType);
      }
    }
  }

  // value() returns an empty part when there are fewer parts than expected, so a wrong part list
  // fails the checks below instead of indexing past the end.
  const FormPart& picture = parts.value(7);
  EXPECT_EQ(QByteArray("image/jpeg"), picture.contentType);
  // The UTF-8 name keeps its quotes and slash, but the file name turns the quotes, the slash and
  // "ä" into "_".
  EXPECT_EQ(QByteArray("Sunrise _over_ Fj_ll_1.jpg"), picture.fileName);
  const QImage read = ReadJpeg(picture.body);
  ASSERT_FALSE(read.isNull());
  // 400×300 stays under the limits, so it is sent unscaled.
  EXPECT_EQ(QSize(400, 300), read.size());

  // The service's answer, with Publish usable again.
  ASSERT_EQ(1u, mShown.size());
  EXPECT_EQ(MessageBoxKind::INFORMATION, mShown[0].kind);
  EXPECT_EQ(QStringLiteral("Your artwork is in the gallery."), mShown[0].text);
  EXPECT_TRUE(mShown[0].publishEnabled);
}

// Scale = min(maxW / w, maxH / h, 1). Landscape: 2048/4000 = 0.512 gives 2048×1536. Height limits:
// min(1920/1200, 1080/1500) = 0.72 gives 864×1080. Safe boundary left out: 320×220 minus 10 on
// each side is 300×200. Both out-of-range limits and an unreadable text fall back to limits that
// bring 2000×1500 down to 1280×960.
TEST_F(PublishUploadTest, ThePictureIsScaledDownToTheLimitsWithTheArtworksAspect)
{
  struct Case
  {
    const char* what;
    QByteArray configuration;
    int width, height, safeBoundary;
    QSize expected;
  };
  const Case cases[] = {
    {"landscape", "picMaxWidth = 2048\npicMaxHeight = 2048\n", 4000, 3000, 0, QSize(2048, 1536)},
    {"portrait", "picMaxWidth = 1024\npicMaxHeight = 1024\n", 1500, 2000, 0, QSize(768, 1024)},
    {"never scaled up", "picMaxWidth = 2048\npicMaxHeight = 2048\n", 300, 200, 0, QSize(300, 200)},
    {"height limits", "picMaxWidth = 1920\npicMaxHeight = 1080\n", 1200, 1500, 0, QSize(864, 1080)},
    {"safe boundary left out", "picMaxWidth = 2048\npicMaxHeight = 2048\n", 320, 220, 10, QSize(300, 200)},
    {"out of range: defaults", "picMaxWidth = 0\npicMaxHeight = 99999\n", 2000, 1500, 0, QSize(1280, 960)},
    {"unreadable: defaults", "not a configuration", 2000, 1500, 0, QSize(1280, 960)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One dialog serves every case, so each new configuration must take effect at the next
    // publish.
    Configure(c.configuration);
    UseArtwork(c.width, c.height, c.safeBoundary);
    // The safe boundary in a colour of its own: none of it may show.
    const int m = c.safeBoundary;
    // Four black bands m pixels wide; if any of them were kept, the checks at the corners (0, 0)
    // and (0.999, 0.999) would see black instead of red and green.
    if (m > 0) {
      const ColorAuc black(0, 0, 0, 255);
      mpCanvas->FillBox(BoundingBox<int>(0, 0, c.width - 1, m - 1), black);
      mpCanvas->FillBox(BoundingBox<int>(0, c.height - m, c.width - 1, c.height - 1), black);
      mpCanvas->FillBox(BoundingBox<int>(0, 0, m - 1, c.height - 1), black);
      mpCanvas->FillBox(BoundingBox<int>(c.width - m, 0, c.width - 1, c.height - 1), black);
    }
    const QImage read = ReadJpeg(PublishedPicture().body);
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(c.expected, read.size());
    EXPECT_TRUE(HasColour(read, 0.25, 0.25, kRed));
    EXPECT_TRUE(HasColour(read, 0.25, 0.75, kRed));
    EXPECT_TRUE(HasColour(read, 0.75, 0.25, kBlue));
    EXPECT_TRUE(HasColour(read, 0.75, 0.75, kGreen));
    EXPECT_TRUE(HasColour(read, 0.0, 0.0, kRed));
    EXPECT_TRUE(HasColour(read, 0.999, 0.999, kGreen));
  }
}

TEST_F(PublishUploadTest, ATransparentArtworkIsFlattenedOntoWhite)
{
  mpCanvas = std::make_unique<Canvas>(200, 100); // transparent
  // Only the right half is covered, at alpha 128; the left half stays fully transparent and must
  // come out white.
  mpCanvas->FillBox(BoundingBox<int>(100, 0, 199, 99), ColorAuc(255, 0, 0, 128));
  mPainter.mpCanvas = mpCanvas.get();
  const QImage read = ReadJpeg(PublishedPicture().body);
  ASSERT_FALSE(read.isNull());
  EXPECT_TRUE(HasColour(read, 0.25, 0.5, ColorAuc(255, 255, 255, 255)));
  // Half-covering red over white: 255, and 255 x (1 - 128 / 255) = 127.
  EXPECT_TRUE(HasColour(read, 0.75, 0.5, ColorAuc(255, 127, 127, 255)));
}

TEST_F(PublishUploadTest, ALowerQualityGivesASmallerFileOfTheSameSize)
{
  // Default limits apply, because Configure below sets only the compression, so 600×400 goes out
  // unscaled in both rounds.
  UseArtwork(600, 400);
  // Detail for the encoder to spend its quality on: a diagonal ramp with
  // thin stripes.
  for (int x = 0; x < 600; x += 3)
    mpCanvas->FillBox(BoundingBox<int>(x, 0, x, 399),
                      ColorAuc(static_cast<unsigned char>(x * 255 / 600), static_cast<unsigned char>(x % 7 * 30),
                               static_cast<unsigned char>(255 - x * 255 / 600), 255));
  QByteArray previous;
  // The first round only records its bytes, because previous is still empty; the second must come
  // out smaller at the same size.
  for (const int quality : {99, 40}) {
    SCOPED_TRACE(quality);
    Configure("picCompression = " + QByteArray::number(quality) + "\n");
    const QByteArray bytes = PublishedPicture().body;
    const QImage read = ReadJpeg(bytes);
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(QSize(600, 400), read.size());
    if (!previous.isEmpty()) {
      EXPECT_LT(bytes.size(), previous.size());
    }
    previous = bytes;
  }
}

TEST_F(PublishUploadTest, EachAnswerEndsInOneBoxWithPublishBackAndNothingStored)
{
  struct Case
  {
    const char* what;
    Response reply;
    bool held; // released once the upload is seen under way
    MessageBoxKind::Enum kind;
    QString text;
  };
  // The HTTP status outranks the body: 404 with "**x" and 500 with "true" both give kUnreachable.
  // A body without a prefix is shown whole as information, and a body with a prefix loses
  // surrounding spaces, as in the "warned" case.
  const Case cases[] = {
    {"accepted", Held(Ok("****Sunrise is in the gallery.")), true, MessageBoxKind::INFORMATION,
     QStringLiteral("Sunrise is in the gallery.")},
    {"refused", Held(Ok("**Wrong password.")), true, MessageBoxKind::CRITICAL, QStringLiteral("Wrong password.")},
    {"warned", Held(Ok("*** Too many uploads today. ")), true, MessageBoxKind::WARNING,
     QStringLiteral("Too many uploads today.")},
    {"not found", Held(Response::Simple(404, "Not Found", "**x")), true, MessageBoxKind::CRITICAL, kUnreachable},
    {"server error", Held(Response::Simple(500, "Internal Server Error", "true")), true, MessageBoxKind::CRITICAL,
     kUnreachable},
    {"garbage", Held(Ok("<html><body><h1>Bad Gateway</h1><img src=\"x\"></body></html>")), true,
     MessageBoxKind::INFORMATION, QStringLiteral("<html><body><h1>Bad Gateway</h1><img src=\"x\"></body></html>")},
    // The client's own time-out of silence.
    {"silence", Response::Silent(), false, MessageBoxKind::CRITICAL,
     kUnreachable + QStringLiteral("\n\nConnection timed out.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh server makes PublishRequests count from zero, and a fresh dialog starts each case
    // with no earlier state.
    Serve(c.reply);
    mpDialog.reset();
    mShown.clear();
    const QMap<QString, QVariant> settingsBefore = StoredSettings();
    const auto secretsBefore = mSecrets.GetItems();

    Publish();
    // The held head has arrived but no body yet: the dialog must still be publishing, Publish
    // disabled, the busy label showing and no box up.
    ASSERT_TRUE(WaitUntil([&] { return PublishRequests().size() == 1; }));
    EXPECT_TRUE(Dialog().IsPublishing());
    EXPECT_FALSE(PublishButton()->isEnabled());
    EXPECT_TRUE(Busy());
    EXPECT_TRUE(mShown.empty());
    // The silent reply has nothing to release; the client's own time-out ends it.
    if (c.held)
      mpServer->Release();
    WaitForEnd();

    ASSERT_EQ(1u, mShown.size());
    EXPECT_EQ(c.kind, mShown[0].kind);
    EXPECT_EQ(c.text, mShown[0].text);
    EXPECT_TRUE(mShown[0].publishEnabled);
    EXPECT_TRUE(PublishButton()->isEnabled());
    EXPECT_FALSE(Busy());
    EXPECT_TRUE(settingsBefore == StoredSettings());
    EXPECT_TRUE(secretsBefore == mSecrets.GetItems());
  }
}

TEST_F(PublishUploadTest, WithoutASecretStoreTheAccountThatSignedInIsSentForTheWholeRun)
{
  // A desktop without a secret service, and no account yet.
  mSecrets.Remove(GetWebSiteUrl(), QStringLiteral("ann@x.example"));
  // With the secret service unavailable and the stored password and gallery settings gone, the
  // first publish has to ask for the account.
  mSecrets.SetAvailable(false);
  {
    Settings settings;
    settings.remove(QStringLiteral("gallery"));
  }
  ModalDialogDriver driver;
  driver.Queue(SignInWith(QStringLiteral("Ann"), QStringLiteral("ann@x.example"), QStringLiteral(" s3 cret ")));
  // Any dialog other than the one sign-in queued above fails the test.
  driver.SetFallback([](QDialog& dialog) { ADD_FAILURE() << "unexpected " << dialog.metaObject()->className(); });

  // The first publish signs in, the artist is told that the password is
  // not kept, and the upload carries it; the second goes without asking.
  for (const int run : {1, 2}) {
    SCOPED_TRACE(run);
    mShown.clear();
    const int before = PublishRequests().size();
    Publish();
    WaitForEnd();
    ASSERT_EQ(before + 1, PublishRequests().size());
    const Received request = PublishRequests().back();
    const QList<FormPart> parts = ReadFormParts(request.Header("Content-Type"), request.body);
    // The sign-in was given " s3 cret " with spaces at both ends; both runs send it trimmed, so
    // the second run also reuses the first run's password.
    EXPECT_EQ(QByteArray("s3 cret"), PartBody(parts, "heslo"));
    EXPECT_EQ(QByteArray("ann@x.example"), PartBody(parts, "email"));
    EXPECT_EQ(QByteArray("Ann"), PartBody(parts, "author"));

    // The first run shows the notice that the password is kept only until quit, then the answer;
    // the second run shows only the answer.
    ASSERT_EQ(run == 1 ? 2u : 1u, mShown.size());
    if (run == 1) {
      EXPECT_TRUE(mShown[0].text.contains(QStringLiteral("will use it until you quit")))
        << mShown[0].text.toStdString();
    }
    EXPECT_EQ(QStringLiteral("Your artwork is in the gallery."), mShown.back().text);
  }
  EXPECT_EQ(0u, driver.Pending());
  // A single run proves the second publish did not ask again.
  EXPECT_EQ(1u, driver.Runs().size());
  EXPECT_TRUE(mSecrets.GetItems().isEmpty());
  for (const QVariant& value : StoredSettings())
    EXPECT_FALSE(value.toString().contains(QStringLiteral("s3 cret")));
}

TEST_F(PublishUploadTest, OneUploadAtATimeAndClosingTheDialogKeepsIt)
{
  Serve(Held(Ok("****Done.")));
  // Shown so that close() below actually closes it.
  Dialog().show();
  Child<QLineEdit>("editName")->setText(QStringLiteral("Sunrise"));
  Child<QCheckBox>("checkboxAccept")->setChecked(true);
  PublishButton()->click();
  // Before the tick has taken the picture, and while the request runs:
  // neither the button nor the check box starts a second upload.
  EXPECT_FALSE(PublishButton()->isEnabled());
  Child<QCheckBox>("checkboxAccept")->setChecked(false);
  Child<QCheckBox>("checkboxAccept")->setChecked(true);
  EXPECT_FALSE(PublishButton()->isEnabled());
  PublishButton()->click();
  // Still one event: the click on the disabled button posted nothing more.
  ASSERT_EQ(1u, mPainter.mPreLoopEvents.size());
  mPainter.RunPostedEvents();
  ASSERT_TRUE(WaitUntil([&] { return PublishRequests().size() == 1; }));
  Child<QCheckBox>("checkboxAccept")->setChecked(false);
  Child<QCheckBox>("checkboxAccept")->setChecked(true);
  EXPECT_FALSE(PublishButton()->isEnabled());
  PublishButton()->click();
  // The earlier event was already run, so an empty queue means the last click posted nothing.
  EXPECT_TRUE(mPainter.mPreLoopEvents.empty());

  // Closed while the body is still held back; the upload still finishes after Release, with its
  // one box and a single request.
  Dialog().close();
  mpServer->Release();
  WaitForEnd();
  ASSERT_EQ(1u, mShown.size());
  EXPECT_EQ(QStringLiteral("Done."), mShown[0].text);
  EXPECT_EQ(1, PublishRequests().size());
}

TEST_F(PublishUploadTest, QuittingOrDestroyingDropsTheUploadQuietly)
{
  struct Case
  {
    const char* what;
    // Without waiting, the dialog is dropped right after the tick, before any request is seen.
    bool waitForRequest; // otherwise it goes while the picture is prepared
    bool quit;           // otherwise the dialog is destroyed
  };
  const Case cases[] = {
    {"destroyed while preparing", false, false},
    {"destroyed while sending", true, false},
    {"quit while sending", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Serve(Held(Ok("****Done.")));
    mpDialog.reset();
    mShown.clear();
    Publish();
    if (c.waitForRequest) {
      ASSERT_TRUE(WaitUntil([&] { return PublishRequests().size() == 1; }));
    }
    if (c.quit) {
      // Invoking the signal by name with a direct connection emits it at once, on this thread, as
      // if the application were quitting.
      ASSERT_TRUE(
        QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
      EXPECT_FALSE(Dialog().IsPublishing());
    } else {
      mpDialog.reset();
    }
    mpServer->Release();
    // Leaves time for any late answer to surface as a box; none may appear.
    Settle(300);
    EXPECT_TRUE(mShown.empty());
  }
}

TEST_F(PublishUploadTest, WithoutMemoryForThePictureNothingIsSent)
{
  // Limits of 200 make the 400×300 artwork scale to 200×150, so there is a second picture whose
  // allocation can fail.
  Configure("picMaxWidth = 200\npicMaxHeight = 200\n");
  for (const int failing : {1, 2}) { // the taken picture, the scaled one
    SCOPED_TRACE(failing);
    mShown.clear();
    {
      // Scoped, so only allocations made during this publish can fail; the checks after it run
      // with normal memory.
      AllocationFailer failer;
      failer.FailAt(failing);
      Publish();
      WaitForEnd();
      // Exactly one allocation failed: the numbered one, and no later one was tried and failed.
      EXPECT_EQ(1, failer.Failed());
    }
    ASSERT_EQ(1u, mShown.size());
    EXPECT_EQ(MessageBoxKind::CRITICAL, mShown[0].kind);
    EXPECT_EQ(kNoMemory, mShown[0].text);
    EXPECT_TRUE(mShown[0].publishEnabled);
    EXPECT_TRUE(PublishRequests().isEmpty());
  }
  // With memory again, the same artwork goes.
  const QImage read = ReadJpeg(PublishedPicture().body);
  EXPECT_EQ(QSize(200, 150), read.size());
}

TEST_F(PublishUploadTest, ThePasswordNeverGoesOverPlainHttpToAnotherHost)
{
  // Whatever goes to the outside world over plain http lands at this proxy.
  HttpTestServer proxy([](const Received&) { return Ok("****Done."); });
  // Runs on every way out of the test, fatal assertions included, so later tests get no proxy; it
  // is declared after proxy, so it is destroyed first.
  struct NoProxyAfter
  {
    ~NoProxyAfter() { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); }
  } restore;
  QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"),
                                                   proxy.Port()));
  // Plain http to a host other than localhost, so a request would go through the proxy above.
  PointServicesAt(QStringLiteral("http://gallery.brenvik.example"));
  GetGallerySecretStore().Store(GetWebSiteUrl(), QStringLiteral("ann@x.example"), QStringLiteral("s3 cret"));

  Child<QLineEdit>("editName")->setText(QStringLiteral("Sunrise"));
  Child<QCheckBox>("checkboxAccept")->setChecked(true);
  PublishButton()->click();
  mPainter.RunPostedEvents();
  WaitForEnd();
  for (const Received& r : proxy.Requests())
    EXPECT_FALSE(r.target.endsWith(kPublishPath)) << r.target.constData();
  ASSERT_EQ(1u, mShown.size());
  EXPECT_EQ(MessageBoxKind::CRITICAL, mShown[0].kind);
  EXPECT_EQ(kUnreachable, mShown[0].text);
  EXPECT_TRUE(PublishButton()->isEnabled());
}

TEST(GalleryPictureFileName, KeepsOnlyWhatIsSafeInAFileNameAndAHeader)
{
  // Quotes, backslashes, slashes, CR, LF and colons become "_". " ../etc/passwd " comes out as
  // "_etc_passwd". An all-blank name becomes "artwork". "ä" becomes "_" while the space and
  // parentheses stay. 150 letters are cut to 100 before ".jpg" is added.
  const QPair<QString, QString> cases[] = {
    {QStringLiteral("Sunrise"), QStringLiteral("Sunrise.jpg")},
    {QStringLiteral("a\"b\\c/d"), QStringLiteral("a_b_c_d.jpg")},
    {QStringLiteral("x\r\nContent-Type: text/html"), QStringLiteral("x__Content-Type_ text_html.jpg")},
    {QStringLiteral(" ../etc/passwd "), QStringLiteral("_etc_passwd.jpg")},
    {QStringLiteral("   "), QStringLiteral("artwork.jpg")},
    {QStringLiteral("Fj\u00e4ll (2)"), QStringLiteral("Fj_ll (2).jpg")},
    {QString(150, QLatin1Char('a')), QString(100, QLatin1Char('a')) + QStringLiteral(".jpg")},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.second, GalleryPictureFileName(c.first)) << c.first.toStdString();
}

} // namespace

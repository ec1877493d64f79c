/*
 * Exercises the gallery's publish dialog, built by the fixture, after each test points the web
 * services at a loopback FakeGallery. Tests find widgets by object name and use ModalDialogDriver
 * to answer, from a queue of scripted handlers, any modal dialog that publishing opens. They read
 * the outcome from recorded message boxes, the painter's pre-loop events and the driver's run log.
 * Publishing is checked step by step: the terms checkbox gates the button, an incomplete account
 * opens the preferences dialog first, and only then must the artwork name be filled in.
 */
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "dialog_publish.h"
#include "dialog_publish_preferences.h"
#include "modal_dialog_driver.h"
#include "publish_dialog_fixture.h"
#include "url_open_recorder.h"

namespace {

// The exact text of the one message box shown when Publish runs with an empty artwork name.
const QString kNameMissing = QStringLiteral("Please fill out the artwork name.");

class PublishDialogTest : public PublishDialogFixture
{
protected:
  // Members are built before a constructor body runs, so mGallery's server already exists when the
  // link buttons, sign-in and configuration download are pointed at it.
  PublishDialogTest() { PointServicesAt(mGallery); }

  QCheckBox* Accept() { return Child<QCheckBox>("checkboxAccept"); }
  QLineEdit* Name() { return Child<QLineEdit>("editName"); }

  // With withPassword the password also goes into the secret store under the web site's URL, which
  // is the state CompleteAccountChecksOnlyTheName treats as a complete account.
  static void StoreAccount(bool withPassword)
  {
    Settings settings;
    settings.setValue(QStringLiteral("gallery/author"), QStringLiteral("Ann"));
    settings.setValue(QStringLiteral("gallery/email"), QStringLiteral("ann@x.example"));
    if (withPassword)
      GetGallerySecretStore().Store(GetWebSiteUrl(), QStringLiteral("ann@x.example"), QStringLiteral("pw"));
  }

  // Runs Publish from its button with the terms accepted.
  void PressPublish()
  {
    // Publish stays disabled while the box is unchecked. A failed ASSERT returns only from this
    // helper, so the calling test still runs and reports its own checks.
    Accept()->setChecked(true);
    ASSERT_TRUE(PublishButton()->isEnabled());
    PublishButton()->click();
  }

  std::vector<QString> BoxTexts() const
  {
    std::vector<QString> texts;
    for (const auto& box : mBoxes.Boxes())
      texts.push_back(box.text);
    return texts;
  }

  // Loopback service that answers the configuration download and the sign-in requests.
  FakeGallery mGallery;
  // Answers each modal dialog opened during the test with the next queued handler and records
  // every run.
  ModalDialogDriver mDriver;
};

TEST_F(PublishDialogTest, PublishIsEnabledOnlyWhileTheTermsAreAccepted)
{
  EXPECT_EQ(Dialog().windowTitle(), QStringLiteral("Publish to Gallery"));
  EXPECT_FALSE(Accept()->isChecked());
  EXPECT_FALSE(PublishButton()->isEnabled());
  EXPECT_FALSE(Child<QLabel>("labelMovieProcessing")->isVisibleTo(&Dialog()));
  Accept()->setChecked(true);
  EXPECT_TRUE(PublishButton()->isEnabled());
  Accept()->setChecked(false);
  EXPECT_FALSE(PublishButton()->isEnabled());

  // The upload's hooks: busy in between, and the end enables Publish.
  Dialog().OnPublishBegin();
  // The checkbox is unchecked at this point, so the enabled Publish after OnPublishEnd comes from
  // the end hook and not from the terms.
  EXPECT_TRUE(Child<QLabel>("labelMovieProcessing")->isVisibleTo(&Dialog()));
  EXPECT_FALSE(PublishButton()->isEnabled());
  Dialog().OnPublishEnd();
  EXPECT_FALSE(Child<QLabel>("labelMovieProcessing")->isVisibleTo(&Dialog()));
  EXPECT_TRUE(PublishButton()->isEnabled());
}

TEST_F(PublishDialogTest, InstructionsNameTheGallerysLimitWidthFirst)
{
  struct Case
  {
    QByteArray copy; // empty: no local copy, the built-in one
    const char* line;
  };
  // The second copy lists the height before the width, yet the line still reads width first:
  // 1920x1080. The first case reads the built-in 1280x1280.
  const Case cases[] = {
    {QByteArray(), "Picture will be resized to maximum 1280x1280 pixels."},
    {"picMaxHeight = 1080\npicMaxWidth = 1920\n", "Picture will be resized to maximum 1920x1080 pixels."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    if (!c.copy.isEmpty())
      WriteLocalCopy(Encipher(c.copy));
    // Both the configuration and the dialog are dropped so that the instructions are built again
    // from the limits just written.
    GalleryConfig::ResetInstance();
    mpDialog.reset();
    const QStringList lines = Child<QLabel>("labelInstructions")->text().split(QLatin1Char('\n'));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Tags separate with commas, e.g.: abstract, portrait, blue, ..."),
                                  QString::fromLatin1(c.line), QStringLiteral("* Required")}));
  }
}

TEST_F(PublishDialogTest, LinkButtonsOpenTheGallerysPagesAndNothingElse)
{
  UrlOpenRecorder recorder;
  for (const char* button : {"buttonGallery", "buttonHowToPublish", "buttonTermsOfUse"})
    Child<QPushButton>(button)->click();
  // The server's base URL; each button appends its own path under /gallery.
  const QString site = mGallery.server.Url(QString());
  EXPECT_EQ(recorder.Opened(), (QList<QUrl>{QUrl(site + "/gallery/index.php"),
                                             QUrl(site + "/gallery/how-to-publish-link.php"),
                                             QUrl(site + "/gallery/terms-of-use-link.php")}));

  // A site setting that names no web page opens nothing.
  for (const char* site : {"file:///etc", "javascript:alert(1)"}) {
    SCOPED_TRACE(site);
    recorder.Clear();
    PointServicesAt(QString::fromLatin1(site));
    for (const char* button : {"buttonGallery", "buttonHowToPublish", "buttonTermsOfUse"})
      Child<QPushButton>(button)->click();
    EXPECT_TRUE(recorder.Opened().isEmpty());
  }
}

TEST_F(PublishDialogTest, IncompleteAccountAsksForTheAccountAndStopsUnlessSignedIn)
{
  // The first pass stores nothing. The second stores the author and e-mail without a password.
  // Either way, publishing must stop at the preferences dialog.
  for (const bool storedWithoutPassword : {false, true}) {
    SCOPED_TRACE(storedWithoutPassword ? "no password stored" : "nothing stored");
    if (storedWithoutPassword)
      StoreAccount(false);
    Name()->setText(QStringLiteral("Sunrise"));
    // Dismiss closes the preferences dialog without signing in.
    mDriver.Queue(ModalDialogDriver::Dismiss());
    PressPublish();
    ASSERT_EQ(0u, mDriver.Pending());
    EXPECT_EQ(mDriver.Runs().back().className, QStringLiteral("DialogPublishPreferences"));
    // The name is filled in, so a missing box and a missing pre-loop event show that publishing
    // stopped at the account and never reached the name check or the upload.
    EXPECT_TRUE(mBoxes.Boxes().empty());
    EXPECT_TRUE(mPainter.mPreLoopEvents.empty());
  }
}

TEST_F(PublishDialogTest, SigningInFromPublishGoesOnWithTheNameCheck)
{
  // The handler signs in from the preferences dialog. That makes one login request and completes
  // the account. The empty name then raises kNameMissing and moves focus back to the name field.
  mDriver.Queue(SignInWith(QStringLiteral("Ann"), QStringLiteral("ann@x.example"), QStringLiteral("pw")));
  PressPublish();
  EXPECT_EQ(0u, mDriver.Pending());
  EXPECT_EQ(1, mGallery.Logins().size());
  EXPECT_TRUE(DialogPublish::IsAccountComplete());
  EXPECT_EQ(BoxTexts(), std::vector<QString>{kNameMissing});
  EXPECT_EQ(Name(), Dialog().focusWidget());
  EXPECT_TRUE(mPainter.mPreLoopEvents.empty());
}

TEST_F(PublishDialogTest, CompleteAccountChecksOnlyTheName)
{
  StoreAccount(true);
  // Every step here must run without any modal dialog, so any dialog that opens fails the test.
  mDriver.SetFallback([](QDialog&) { ADD_FAILURE() << "no dialog may open"; });
  struct Case
  {
    const char* name;
    bool passes;
  };
  // A name of only spaces passes the check; only the empty name is refused.
  for (const Case c : {Case{"", false}, Case{"   ", true}, Case{"Sunrise", true}}) {
    SCOPED_TRACE(c.name);
    mpDialog.reset(); // a passing case leaves its upload waiting for the tick
    mBoxes.Clear();
    mPainter.mPreLoopEvents.clear();
    Name()->setText(QString::fromLatin1(c.name));
    // Focus is moved away first, so the failing case can show that the dialog puts focus back on
    // the name field.
    Child<QLineEdit>("editTags")->setFocus();
    PressPublish();
    EXPECT_EQ(BoxTexts(), c.passes ? std::vector<QString>{} : std::vector<QString>{kNameMissing});
    // A passing case queues exactly one pre-loop event, the upload, and leaves the dialog
    // publishing.
    EXPECT_EQ(c.passes ? 1u : 0u, mPainter.mPreLoopEvents.size());
    EXPECT_EQ(c.passes, Dialog().IsPublishing());
    if (!c.passes) {
      EXPECT_EQ(Name(), Dialog().focusWidget());
    }
  }
  EXPECT_TRUE(mDriver.Runs().empty());
}

TEST_F(PublishDialogTest, FieldsKeepTheirContentsBetweenRuns)
{
  // Both handlers run on the same dialog object through two exec calls. The first fills the fields
  // and rejects; the second checks that rejecting kept every field and the checkbox, which keeps
  // Publish enabled.
  mDriver.Queue([](QDialog& dialog) {
    dialog.findChild<QLineEdit*>(QStringLiteral("editName"))->setText(QStringLiteral("Sunrise"));
    dialog.findChild<QPlainTextEdit*>(QStringLiteral("editDescription"))->setPlainText(QStringLiteral("Red sky"));
    dialog.findChild<QLineEdit*>(QStringLiteral("editTags"))->setText(QStringLiteral("sky, red"));
    dialog.findChild<QCheckBox*>(QStringLiteral("checkboxAccept"))->setChecked(true);
    dialog.reject();
  });
  mDriver.Queue([](QDialog& dialog) {
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("editName"))->text(), QStringLiteral("Sunrise"));
    EXPECT_EQ(dialog.findChild<QPlainTextEdit*>(QStringLiteral("editDescription"))->toPlainText(),
              QStringLiteral("Red sky"));
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("editTags"))->text(), QStringLiteral("sky, red"));
    EXPECT_TRUE(dialog.findChild<QCheckBox*>(QStringLiteral("checkboxAccept"))->isChecked());
    EXPECT_TRUE(dialog.findChild<QPushButton*>(QStringLiteral("buttonPublish"))->isEnabled());
    dialog.reject();
  });
  Dialog().exec();
  Dialog().exec();
  EXPECT_EQ(0u, mDriver.Pending());
  EXPECT_EQ(2u, mDriver.Runs().size());
}

} // namespace

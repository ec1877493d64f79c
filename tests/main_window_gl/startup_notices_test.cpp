/*
 * Checks how the main window handles what it finds when it starts: update notices that the update
 * check leaves in QSettings, and an autosave left behind by a crashed run. Each test stores its
 * setting or leftover file first, then builds and shows the window through the fixture. It then
 * reads the Help menu, the modal dialogs the driver ran, the message boxes and the canvas state.
 * The crash tests must point an AutoSaver at the leftover's folder and queue the answer before
 * Show, because the recovery question runs while the window is being shown.
 */
#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSettings>

#include "artwork_file.h"
#include "dialog_question.h"
#include "dialog_update_checker.h"
#include "layer_manager.h"
#include "main_window_fixture.h"

namespace
{
// A stored notice newer than the program, as the update check keeps it.
void StoreNotice(const QString& group, const QString& menuText, bool popup)
{
  QSettings settings;
  settings.beginGroup(group);
  settings.setValue(QStringLiteral("version"), 999);
  settings.setValue(QStringLiteral("menu_item"), menuText);
  settings.setValue(QStringLiteral("add_to_menu"), QStringLiteral("1"));
  // Flags are stored as the strings "1" and "0". The popup argument alone decides whether
  // GotUpdate runs the notice dialog or only adds the menu entry.
  settings.setValue(QStringLiteral("show_popup"), popup ? QStringLiteral("1") : QStringLiteral("0"));
  settings.setValue(QStringLiteral("seen"), QStringLiteral("0"));
  // The address ends with the group name, so a test can tell from the opened address which
  // notice's entry was triggered.
  settings.setValue(QStringLiteral("url_ok"), QStringLiteral("https://example.org/") + group);
}

// Closing the notice any way other than its OK button ends with Rejected, and the tests treat that
// as no address opened.
QDialog::DialogCode const kClosed = QDialog::Rejected;

// The notice dialog closed without its OK button (no address opened).
ModalDialogDriver::Handler CloseNotice()
{
  return [](QDialog& dialog) { dialog.done(kClosed); };
}

int CountText(QMenu* pMenu, const QString& text)
{
  // The match is exact, mnemonic ampersands included, so one entry counted once shows the notice
  // was not added twice.
  int count = 0;
  for (QAction* pAction : pMenu->actions())
    count += pAction->text() == text ? 1 : 0;
  return count;
}

// Separators after the menu's own last entry, where the notices go.
int CountSeparators(QMenu* pMenu)
{
  int count = 0;
  bool notices = false;
  // The flag latches at the brush library entry and stays set, so only separators from that entry
  // on are counted. For example, About, separator, brush library, separator, Update gives 1.
  for (QAction* pAction : pMenu->actions()) {
    notices = notices || pAction->text() == QStringLiteral("&Online brush library...");
    count += notices && pAction->isSeparator() ? 1 : 0;
  }
  return count;
}

using UpdateNotices = MainWindowFixture;

// Both notices arrive while the window is still starting. The pop-up is held until the splash
// screen closes, and then only the first notice's dialog is shown.
TEST_F(UpdateNotices, APopUpDueDuringStartUpWaitsForTheSplashScreenAndASecondIsNotShown)
{
  StoreNotice(QStringLiteral("update"), QStringLiteral("Update available..."), true);
  StoreNotice(QStringLiteral("upgrade"), QStringLiteral("Upgrade available..."), true);
  MainWindow& window = Make();

  // The start-up check has announced both: menu entries at once, no pop-up.
  QMenu* pHelp = window.GetHelpMenu();
  EXPECT_EQ(1, CountText(pHelp, QStringLiteral("Update available...")));
  EXPECT_EQ(1, CountText(pHelp, QStringLiteral("Upgrade available...")));
  EXPECT_EQ(1, CountSeparators(pHelp)) << "one separator before the first notice only";
  ASSERT_TRUE(Show(false));
  ASSERT_TRUE(Ticks());
  EXPECT_TRUE(mDialogs.Runs().empty());

  mDialogs.Queue(CloseNotice());
  // The queued handler closes the held pop-up, so this call returns with exactly one recorded run.
  window.SplashScreenOnClose();
  ASSERT_EQ(1u, mDialogs.Runs().size());
  EXPECT_EQ(QStringLiteral("DialogUpdateChecker"), mDialogs.Runs()[0].className);
  EXPECT_EQ(QStringLiteral("Update available"), mDialogs.Runs()[0].title);

  // The splash screen may report closing twice.
  window.SplashScreenOnClose();
  EXPECT_EQ(1u, mDialogs.Runs().size());
  // Start-up counts as over only after the splash screen has closed.
  EXPECT_FALSE(Canvas()->mStartingUp);
}

// Once start-up is over, GotUpdate shows the pop-up at once. Only the upgrade entry is created;
// the update entry stays null.
TEST_F(UpdateNotices, APopUpDueAfterTheSplashScreenShowsAtOnce)
{
  MainWindow& window = Make();
  ASSERT_TRUE(Show());
  StoreNotice(QStringLiteral("upgrade"), QStringLiteral("Upgrade available..."), true);
  mDialogs.Queue(CloseNotice());
  emit window.GetDialogUpdateChecker()->GotUpdate(DialogUpdateCheckerMode::Upgrade);
  ASSERT_EQ(1u, mDialogs.Runs().size());
  EXPECT_EQ(QStringLiteral("Upgrade available"), mDialogs.Runs()[0].title);
  ASSERT_NE(nullptr, window.GetActionUpgradeNotice());
  EXPECT_EQ(nullptr, window.GetActionUpdateNotice());
}

// A second notice of the same kind reuses the entry and takes the newer text. The menu grows by
// two, not four, and a trigger opens the address once, which proves a single connection.
TEST_F(UpdateNotices, TwoNoticesOfOneKindShareOneEntryConnectedOnce)
{
  MainWindow& window = Make();
  ASSERT_TRUE(Show());
  QMenu* pHelp = window.GetHelpMenu();
  const int entriesBefore = pHelp->actions().size();
  StoreNotice(QStringLiteral("update"), QStringLiteral("Version 3.3..."), false);
  emit window.GetDialogUpdateChecker()->GotUpdate(DialogUpdateCheckerMode::Update);
  StoreNotice(QStringLiteral("update"), QStringLiteral("Version 3.4..."), false);
  emit window.GetDialogUpdateChecker()->GotUpdate(DialogUpdateCheckerMode::Update);

  EXPECT_EQ(entriesBefore + 2, pHelp->actions().size()) << "a separator and one entry";
  QAction* pEntry = window.GetActionUpdateNotice();
  ASSERT_NE(nullptr, pEntry);
  EXPECT_EQ(QStringLiteral("Version 3.4..."), pEntry->text());
  EXPECT_TRUE(mDialogs.Runs().empty()) << "these notices ask for no pop-up";

  pEntry->trigger();
  ASSERT_EQ(1, mUrls.Opened().size());
  EXPECT_EQ(QUrl(QStringLiteral("https://example.org/update")), mUrls.Opened()[0]);
}

// With empty menu text a separator is still added but no action is made, so the notice entry stays
// null.
TEST_F(UpdateNotices, ANoticeWithoutMenuTextAddsOnlyTheSeparator)
{
  MainWindow& window = Make();
  QMenu* pHelp = window.GetHelpMenu();
  const int separators = CountSeparators(pHelp);
  const int entries = pHelp->actions().size();
  StoreNotice(QStringLiteral("update"), QString(), false);
  emit window.GetDialogUpdateChecker()->GotUpdate(DialogUpdateCheckerMode::Update);
  EXPECT_EQ(separators + 1, CountSeparators(pHelp));
  EXPECT_EQ(entries + 1, pHelp->actions().size());
  EXPECT_EQ(nullptr, window.GetActionUpdateNotice());
}

// The temporary folder stands in for the folder a crashed run autosaved into; each test aims a
// fresh AutoSaver at it.
class CrashRecovery : public MainWindowFixture
{
protected:
  // Leaves a four-layer artwork where a crashed run's autosave would be.
  void LeaveAutosave()
  {
    ASSERT_TRUE(Show());
    GLWidget* pCanvas = Canvas();
    pCanvas->GetLayerManager()->AddNewEditableLayer();
    pCanvas->GetLayerManager()->AddNewBitmapLayer(ColorAuc(0, 0, 0, 0));
    ArtworkFile file(pCanvas);
    file.Save(mLeftover, pCanvas->GetQImageSaveWithSafeBoundary());
    // The window is destroyed here so the next Make starts a new window that finds this file as a
    // leftover.
    mpWindow.reset();
    ASSERT_TRUE(QFile::exists(mLeftover));
  }

  // mLeftover is built from mCrashedDir, so it must stay declared after it; members are
  // initialised in declaration order.
  QTemporaryDir mCrashedDir;
  QString mLeftover = mCrashedDir.filePath(QStringLiteral("AutoSave.bva"));
};

TEST_F(CrashRecovery, YesOpensTheAutosaveUntitledAndUnsaved)
{
  LeaveAutosave();
  // The saver looks in the crashed folder, so starting up finds the leftover and asks about it.
  AutoSaver saver(mCrashedDir.path());
  Make().SetAutoSaver(&saver);
  // The answer is queued before Show because the question is asked while the window is being
  // shown.
  mDialogs.Queue(ModalDialogDriver::AnswerQuestion(DialogQuestion::Yes));
  ASSERT_TRUE(Show());
  ASSERT_TRUE(TickUntil([this] { return Canvas()->GetLayerManager()->GetLayersCount() == 4; }));
  ASSERT_TRUE(Ticks());
  // No message box means the leftover opened without error.
  EXPECT_TRUE(mBoxes.Boxes().empty());
  // The list shows the layer that the next stroke goes to.
  EXPECT_EQ(std::vector<int>{Canvas()->GetLayerManager()->GetCurrentLayerPosition()}, HighlightedRows());
  ASSERT_EQ(1u, mDialogs.Runs().size());
  EXPECT_EQ(QStringLiteral("Brenvik"), mDialogs.Runs()[0].title);
  EXPECT_EQ(QStringLiteral("It seems that Brenvik crashed unexpectedly or another instance is running.\n\n"
                           "Would you like to open the last auto-saved artwork?"),
            mDialogs.Runs()[0].text);
  EXPECT_FALSE(Canvas()->mIsSaved);
  EXPECT_FALSE(Canvas()->mIsSavedComplete);
  // The artwork opens untitled, so a plain save cannot write back into the autosave folder.
  EXPECT_TRUE(mpWindow->GetCurrentFile().isEmpty());
  EXPECT_FALSE(mpWindow->windowTitle().contains(QStringLiteral("AutoSave")));
  // The file dialogs do not open in the hidden autosave folder.
  EXPECT_FALSE(QSettings().value(QStringLiteral("open_save_file_path")).toString().startsWith(mCrashedDir.path()));

  // Closing it now asks to save.
  mDialogs.Queue(ModalDialogDriver::AnswerQuestion(DialogQuestion::Cancel));
  mpWindow->close();
  ASSERT_TRUE(TickUntil([this] { return mDialogs.Runs().size() == 2; }));
  EXPECT_TRUE(mpWindow->isVisible());
  mpWindow.reset();
}

TEST_F(CrashRecovery, NoOrDismissingLeavesTheDefaultCanvas)
{
  // A dismissed question leaves the file for the next start; No lets it go.
  LeaveAutosave();
  // Answer 0 is a dismissal with no button. It runs first because it keeps the file, so the No
  // pass still finds a leftover to be asked about.
  for (int answer : {0, int(DialogQuestion::No)}) {
    SCOPED_TRACE(answer);
    AutoSaver saver(mCrashedDir.path());
    Make().SetAutoSaver(&saver);
    mDialogs.Queue(ModalDialogDriver::AnswerQuestion(answer));
    const std::size_t runs = mDialogs.Runs().size();
    ASSERT_TRUE(Show());
    ASSERT_TRUE(TickUntil([&] { return mDialogs.Runs().size() == runs + 1; }));
    ASSERT_TRUE(Ticks());
    // Two layers is the fresh canvas; the four-layer leftover was not loaded.
    EXPECT_EQ(2, Canvas()->GetLayerManager()->GetLayersCount()) << "the default canvas";
    EXPECT_TRUE(Canvas()->mIsSaved);
    mpWindow.reset();
  }
}

TEST_F(CrashRecovery, NoLeftoverAsksNothing)
{
  // The fixture's own saver has no leftover, so showing the window asks nothing.
  ASSERT_TRUE(Show());
  ASSERT_TRUE(Ticks());
  EXPECT_TRUE(mDialogs.Runs().empty());
}

// A leftover that does not open is the only copy of the crashed run's work:
// it stays through an orderly exit and is offered again at the next start.
TEST_F(CrashRecovery, ALeftoverThatDoesNotOpenIsOfferedAgainAtTheNextStart)
{
  // These bytes do not make an artwork that can be opened, so answering Yes fails.
  const QByteArray unreadable = QByteArrayLiteral("PK\x03\x04 cut short by the crash");
  {
    QFile file(mLeftover);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(unreadable.size(), file.write(unreadable));
  }
  // The window is started twice, which shows the file survived the first failed open and its exit.
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE(start);
    {
      AutoSaver saver(mCrashedDir.path());
      Make().SetAutoSaver(&saver);
      mDialogs.Queue(ModalDialogDriver::AnswerQuestion(DialogQuestion::Yes));
      const std::size_t runs = mDialogs.Runs().size();
      // Boxes are cleared so each start's failure message is checked on its own.
      mBoxes.Clear();
      ASSERT_TRUE(Show());
      // Both must happen: the question ran and the open reported its failure.
      ASSERT_TRUE(TickUntil([&] { return mDialogs.Runs().size() == runs + 1 && !mBoxes.Boxes().empty(); }));
      EXPECT_TRUE(mBoxes.Boxes()[0].text.startsWith(QStringLiteral("Unable to open the file")))
        << mBoxes.Boxes()[0].text.toStdString();
      // Even after a failed open, the remembered file-dialog folder does not move into the
      // autosave folder.
      EXPECT_FALSE(QSettings().value(QStringLiteral("open_save_file_path")).toString().startsWith(mCrashedDir.path()));
      // An orderly exit: the window closes, the saver ends.
      mpWindow->close();
      ASSERT_TRUE(TickUntil([this] { return !mpWindow->isVisible(); }));
      mpWindow.reset();
    }
    QFile file(mLeftover);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the leftover went with the failed open";
    // The file must come back byte for byte, untouched by the open or by the saver's orderly end.
    EXPECT_EQ(unreadable, file.readAll());
  }
}

} // namespace

/*
 * Checks DialogInfo, the message box with a "don't show again" checkbox, against settings kept
 * under dialog_info/show_dialog_id_<id>. Message 0 has its own text with OK and Cancel. Any other
 * id gets a placeholder text with OK alone. Answers are driven through the real modal loop by
 * ExecWith and RunModal, and later runs through ModalDialogDriver. The tests show that only OK
 * with the box checked stores false. They show that exec() rereads the setting on every call and
 * returns NOT_SHOWN without opening a window when the message is suppressed. They also show that
 * message 0 is shown by default, while other ids need a stored true. The InfoDialog fixture owns
 * the SettingsSandbox that every test's settings writes go into.
 */
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "dialog_info.h"
#include "modal_dialog_driver.h"
#include "modal_script.h"
#include "settings_sandbox.h"

namespace {

// Full expected text of message 0, compared whole, including the blank line between its two
// paragraphs.
const QString kReplaceStrokeText =
  "Only a single stroke can be painted on a vector layer. Painting another stroke discards the previous "
  "one.\n\nWould you like to discard the stroke and paint a new one?";

// Lookups by object name; they return null if a widget is renamed in the form.
QCheckBox* DontShow(DialogInfo& d) { return d.findChild<QCheckBox*>(QStringLiteral("checkboxDontShowAgain")); }
QDialogButtonBox* Box(DialogInfo& d) { return d.findChild<QDialogButtonBox*>(QStringLiteral("buttonbox")); }

// The stored value of a message, read without the built-in defaults.
QVariant Stored(int id)
{
  // A default-constructed QSettings reads the application's store. A missing key gives an invalid
  // QVariant, which the tests compare with QVariant(). For example, Stored(0) reads
  // dialog_info/show_dialog_id_0.
  QSettings settings;
  return settings.value(QStringLiteral("dialog_info/show_dialog_id_%1").arg(id));
}

class InfoDialog : public ::testing::Test
{
protected:
  // Each test stops before touching settings unless the sandbox reports it is valid.
  void SetUp() override { ASSERT_TRUE(mSandbox.IsValid()); }

  // Runs the real modal loop; the script answers.
  int ExecWith(DialogInfo& dialog, const std::function<void()>& script)
  {
    // Stays -1 if the exec lambda never ran.
    int returned = -1;
    RunModal(
      dialog, [&] { returned = dialog.exec(); }, script, [&] { dialog.reject(); });
    return returned;
  }

  SettingsSandbox mSandbox;
};

TEST_F(InfoDialog, FormOfMessageZeroAndOfOthers)
{
  // Id 0 is the replace-stroke message; 3 stands for every other id and must get the same layout.
  for (int id : {0, 3}) {
    DialogInfo dialog(id);
    EXPECT_EQ(dialog.objectName(), "DialogInfo");
    EXPECT_EQ(dialog.size(), QSize(370, 81));
    EXPECT_EQ(dialog.windowTitle(), "Brenvik 3");
    EXPECT_EQ(id, dialog.GetId());

    auto* pTop = qobject_cast<QVBoxLayout*>(dialog.layout());
    ASSERT_NE(nullptr, pTop);
    EXPECT_EQ(pTop->objectName(), "verticalLayout");
    ASSERT_EQ(3, pTop->count());
    auto* pLabel = qobject_cast<QLabel*>(pTop->itemAt(0)->widget());
    ASSERT_NE(nullptr, pLabel);
    EXPECT_EQ(pLabel->objectName(), "label");
    EXPECT_TRUE(pLabel->wordWrap());
    EXPECT_EQ(QSizePolicy::Preferred, pLabel->sizePolicy().horizontalPolicy());
    EXPECT_EQ(QSizePolicy::Minimum, pLabel->sizePolicy().verticalPolicy());
    QSpacerItem* pSpacer = pTop->itemAt(1)->spacerItem();
    ASSERT_NE(nullptr, pSpacer);
    EXPECT_EQ(QSize(20, 40), pSpacer->sizeHint());
    EXPECT_EQ(QSizePolicy::Minimum, pSpacer->sizePolicy().horizontalPolicy());
    EXPECT_EQ(QSizePolicy::Expanding, pSpacer->sizePolicy().verticalPolicy());
    auto* pRow = qobject_cast<QHBoxLayout*>(pTop->itemAt(2)->layout());
    ASSERT_NE(nullptr, pRow);
    EXPECT_EQ(pRow->objectName(), "horizontalLayout");
    ASSERT_EQ(2, pRow->count());
    // The checkbox and the button box share one row, checkbox first.
    EXPECT_EQ(DontShow(dialog), pRow->itemAt(0)->widget());
    EXPECT_EQ(Box(dialog), pRow->itemAt(1)->widget());
    EXPECT_EQ(DontShow(dialog)->text(), "Dont show this message again");
    EXPECT_FALSE(DontShow(dialog)->isChecked());
    EXPECT_EQ(Qt::Horizontal, Box(dialog)->orientation());

    if (id == 0) {
      EXPECT_EQ(kReplaceStrokeText, pLabel->text());
      EXPECT_EQ(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Box(dialog)->standardButtons());
    } else {
      EXPECT_EQ(pLabel->text(), "info");
      EXPECT_EQ(QDialogButtonBox::Ok, Box(dialog)->standardButtons());
    }
  }
  // SetText replaces the label text on a dialog that already exists.
  DialogInfo dialog(3);
  dialog.SetText(QStringLiteral("Something to know"));
  EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("label"))->text(), "Something to know");
}

// Message 0 through the real modal loop: what each answer returns and
// whether the message is shown the next time.
TEST_F(InfoDialog, AnswersAndSuppression)
{
  // A name for failure output, whether to tick the checkbox, the action that answers, the exec()
  // result expected and whether the message is then suppressed.
  struct Case
  {
    const char* name;
    bool check;
    std::function<void(DialogInfo&)> answer;
    int expected;
    bool suppressed;
  };
  // Builds an answer that clicks one standard button of the box.
  auto button = [](QDialogButtonBox::StandardButton b) {
    return [b](DialogInfo& d) { Box(d)->button(b)->click(); };
  };
  // Esc goes through QDialog's reject and Return through the default button, OK. Only the last
  // case, OK with the box checked, stores false. Cancel and Esc leave the key unwritten even with
  // the box checked.
  const Case cases[] = {
    {"OK", false, button(QDialogButtonBox::Ok), 1, false},
    {"Cancel", false, button(QDialogButtonBox::Cancel), 0, false},
    {"Cancel with the box checked", true, button(QDialogButtonBox::Cancel), 0, false},
    {"Esc with the box checked", true, [](DialogInfo& d) { QTest::keyClick(&d, Qt::Key_Escape); }, 0, false},
    {"Return takes OK", false, [](DialogInfo& d) { QTest::keyClick(&d, Qt::Key_Return); }, 1, false},
    {"OK with the box checked", true, button(QDialogButtonBox::Ok), 1, true},
  };
  for (Case const& c : cases) {
    // Clears what the previous case stored; otherwise an earlier false would suppress this case's
    // first run.
    QSettings().clear();
    DialogInfo dialog(DialogInfo::ID_REPLACE_VECTOR_STROKE);
    const int result = ExecWith(dialog, [&] {
      DontShow(dialog)->setChecked(c.check);
      c.answer(dialog);
    });
    EXPECT_EQ(c.expected, result) << c.name;
    // Expects false stored only for the suppressing case; in every other case the key is still
    // absent.
    EXPECT_EQ(c.suppressed ? QVariant(false) : QVariant(), Stored(0)) << c.name;

    // The next run: either shown again or 5 at once, without a window.
    ModalDialogDriver driver;
    // The queued answer is used only if the second dialog actually opens. In the suppressing case
    // Runs() stays empty.
    driver.Queue(ModalDialogDriver::AnswerInfo(true));
    DialogInfo again(DialogInfo::ID_REPLACE_VECTOR_STROKE);
    EXPECT_EQ(c.suppressed ? DialogInfo::NOT_SHOWN : 1, again.exec()) << c.name;
    EXPECT_EQ(c.suppressed ? 0u : 1u, driver.Runs().size()) << c.name;
  }
}

TEST_F(InfoDialog, SettingIsReadAnewOnEveryRun)
{
  ModalDialogDriver driver;
  // A fallback answers every run without a queue entry per exec().
  driver.SetFallback(ModalDialogDriver::AnswerInfo(true));
  DialogInfo dialog(0);
  EXPECT_EQ(1, dialog.exec());
  // The same dialog object is run three times, with the setting changed between runs. This shows
  // exec() reads the setting each time, not once at construction.
  QSettings().setValue(QStringLiteral("dialog_info/show_dialog_id_0"), false);
  EXPECT_EQ(DialogInfo::NOT_SHOWN, dialog.exec());
  QSettings().setValue(QStringLiteral("dialog_info/show_dialog_id_0"), true);
  EXPECT_EQ(1, dialog.exec());
  // Two runs: the middle exec() returned without opening a window.
  EXPECT_EQ(2u, driver.Runs().size());
}

TEST_F(InfoDialog, OtherMessagesNeedAStoredChoiceToShow)
{
  ModalDialogDriver driver;
  DialogInfo dialog(7);
  // With nothing stored, an id other than 0 is not shown and the driver records no run.
  EXPECT_EQ(DialogInfo::NOT_SHOWN, dialog.exec());
  EXPECT_TRUE(driver.Runs().empty());

  QSettings().setValue(QStringLiteral("dialog_info/show_dialog_id_7"), true);
  // After this answer, show_dialog_id_7 holds false, so the third exec() is suppressed.
  driver.Queue(ModalDialogDriver::AnswerInfo(true, true));
  EXPECT_EQ(1, dialog.exec());
  EXPECT_EQ(QVariant(false), Stored(7));
  EXPECT_EQ(DialogInfo::NOT_SHOWN, dialog.exec());
  // Message 0 is untouched by another message's choice.
  EXPECT_EQ(QVariant(), Stored(0));
  // Nothing is stored for 0, yet IsShown(0) is true: message 0 defaults to shown.
  EXPECT_TRUE(DialogInfo::IsShown(0));
}

TEST_F(InfoDialog, ButtonsOtherThanOkAndCancelAreIgnored)
{
  DialogInfo dialog(0);
  // A Help button added at run time reaches the same slot when passed directly. With the box
  // checked, it must neither finish the dialog nor store anything.
  QPushButton* pHelp = Box(dialog)->addButton(QDialogButtonBox::Help);
  DontShow(dialog)->setChecked(true);
  int finished = 0;
  QObject::connect(&dialog, &QDialog::finished, [&] { ++finished; });
  dialog.on_buttonbox_clicked(pHelp);
  EXPECT_EQ(0, finished);
  EXPECT_EQ(QVariant(), Stored(0));
}

} // namespace

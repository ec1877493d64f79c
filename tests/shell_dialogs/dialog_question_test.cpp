/*
 * Tests the question dialog with Yes, No and Cancel buttons. It covers the widget tree and icon,
 * and which buttons, shortcuts and default it builds for each mask and default. It also covers
 * custom button texts and the answers given inside a real modal loop. The answer is read from
 * GetResult(): the chosen button's flag (1, 2 or 4), or 0 when the dialog is dismissed, while
 * exec() itself gives 0. ExecWith runs each scripted action inside the dialog's own exec(), with
 * reject() as the watchdog's way out. The last tests go through the static Ask(), with
 * ModalDialogDriver answering queued dialogs and recording each run.
 */
#include <string>
#include <vector>

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include "dialog_question.h"
#include "message_box_recorder.h"
#include "message_boxes.h"
#include "modal_dialog_driver.h"
#include "modal_script.h"
#include "window_system.h"

namespace {

using Q = DialogQuestion;

// The three flags in the order the tests index their tables of texts, roles and keys, so entry i
// of each table belongs to kAll[i].
const Q::Button kAll[] = {Q::Yes, Q::No, Q::Cancel};

// Runs the question's real modal loop with the script inside it; returns
// what exec() returned.
int ExecWith(DialogQuestion& dialog, const std::function<void()>& script)
{
  int returned = -1;
  // RunModal runs exec() as the loop, runs the script once the dialog shows, and uses reject() to
  // end a loop that outlasts the wait limit; the lambdas capture dialog and returned by reference,
  // both of which outlive the call.
  RunModal(
    dialog, [&] { returned = dialog.exec(); }, script, [&] { dialog.reject(); });
  return returned;
}

TEST(QuestionForm, WidgetsAndTexts)
{
  // Yes|No with Yes as default; no answer has been given yet, so GetResult() starts at 0.
  DialogQuestion dialog(QStringLiteral("Brenvik 3"), QStringLiteral("Save the changes?"), Q::Yes | Q::No, Q::Yes);
  EXPECT_EQ(dialog.objectName(), "DialogQuestion");
  EXPECT_EQ(dialog.windowTitle(), "Brenvik 3");
  EXPECT_EQ(0, dialog.GetResult());

  auto* pTop = qobject_cast<QVBoxLayout*>(dialog.layout());
  ASSERT_NE(nullptr, pTop);
  EXPECT_EQ(pTop->objectName(), "verticalLayout");
  // SetFixedSize pins the dialog to its layout's size hint, so it cannot be resized.
  EXPECT_EQ(QLayout::SetFixedSize, pTop->sizeConstraint());
  ASSERT_EQ(2, pTop->count());
  auto* pRow = qobject_cast<QHBoxLayout*>(pTop->itemAt(0)->layout());
  ASSERT_NE(nullptr, pRow);
  EXPECT_EQ(pRow->objectName(), "horizontalLayout");
  ASSERT_EQ(2, pRow->count());
  auto* pImage = qobject_cast<QLabel*>(pRow->itemAt(0)->widget());
  auto* pText = qobject_cast<QLabel*>(pRow->itemAt(1)->widget());
  ASSERT_NE(nullptr, pImage);
  ASSERT_NE(nullptr, pText);
  EXPECT_EQ(pImage->objectName(), "lblImage");
  EXPECT_EQ(pText->objectName(), "lblQuestion");
  // Only the question label stretches, so any extra width goes to the text and the icon column
  // keeps its size.
  EXPECT_EQ(0, pRow->stretch(0));
  EXPECT_EQ(1, pRow->stretch(1));
  EXPECT_EQ(pText->text(), "Save the changes?");

  // The style's question icon, square, at most the style's message-box icon
  // size (an icon is never scaled up beyond its largest picture).
  const int side = dialog.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &dialog);
  const QPixmap icon = pImage->pixmap(Qt::ReturnByValue);
  // A style without a question icon leaves the label empty, so the size checks apply only when the
  // style has one.
  if (!dialog.style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, &dialog).isNull()) {
    ASSERT_FALSE(icon.isNull());
    // Dividing by the device pixel ratio compares logical pixels, so a high-DPI pixmap with twice
    // the pixels still meets the metric.
    const QSize size = icon.size() / icon.devicePixelRatio();
    EXPECT_EQ(size.width(), size.height());
    EXPECT_LE(size.width(), side);
    EXPECT_GE(size.width(), 16);
  }

  auto* pBox = qobject_cast<QDialogButtonBox*>(pTop->itemAt(1)->widget());
  ASSERT_NE(nullptr, pBox);
  EXPECT_EQ(pBox->objectName(), "buttonBox");
  // The box holds no standard buttons, so Yes, No and Cancel are plain push buttons given roles,
  // as the next test checks.
  EXPECT_EQ(QDialogButtonBox::NoButton, pBox->standardButtons());
}

// Every set of buttons with every default: which buttons exist, their roles,
// texts and shortcuts, and which one is the default.
TEST(QuestionForm, ButtonsShortcutsAndDefaultAsAsked)
{
  const QString texts[] = {"Yes", "No", "Cancel"};
  const QDialogButtonBox::ButtonRole roles[] = {QDialogButtonBox::YesRole, QDialogButtonBox::NoRole,
                                                QDialogButtonBox::RejectRole};
  const QKeySequence keys[] = {QKeySequence(Qt::Key_Y), QKeySequence(Qt::Key_N), QKeySequence(Qt::Key_C)};
  // Masks 0 to 7 cover every subset of the flags 1, 2 and 4; defaults 0, 3, 8 and -1 match no
  // single flag, so none of them may make a button default.
  for (int buttons = 0; buttons <= 7; ++buttons) {
    for (int defaultButton : {0, 1, 2, 3, 4, 8, -1}) {
      DialogQuestion dialog(QStringLiteral("t"), QStringLiteral("q"), buttons, defaultButton);
      const QString where = QStringLiteral("buttons %1, default %2").arg(buttons).arg(defaultButton);
      auto* pBox = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
      int shown = 0;
      QList<QKeySequence> shortcuts;
      // Each shortcut must be window-wide so its key works whichever child has focus; the keys are
      // collected to match against the buttons below.
      for (QShortcut* pShortcut : dialog.findChildren<QShortcut*>()) {
        shortcuts.append(pShortcut->key());
        EXPECT_EQ(Qt::WindowShortcut, pShortcut->context()) << where.toStdString();
      }
      for (int i = 0; i < 3; ++i) {
        QPushButton* pButton = dialog.GetButton(kAll[i]);
        // A button exists exactly when its flag is in the mask; mask 5 (Yes|Cancel), for example,
        // gives Yes and Cancel with only the Y and C shortcuts.
        const bool asked = buttons & kAll[i];
        ASSERT_EQ(asked, pButton != nullptr) << where.toStdString() << " button " << kAll[i];
        EXPECT_EQ(asked, shortcuts.contains(keys[i])) << where.toStdString() << " key " << kAll[i];
        if (!pButton)
          continue;
        ++shown;
        EXPECT_EQ(texts[i], pButton->text());
        EXPECT_EQ(roles[i], pBox->buttonRole(pButton));
        // With autoDefault set, whichever button has focus takes Return.
        EXPECT_TRUE(pButton->autoDefault());
        const bool isDefault = defaultButton == kAll[i];
        EXPECT_EQ(isDefault, pButton->isDefault()) << where.toStdString();
        if (isDefault) {
          // The default button also starts with the focus.
          EXPECT_EQ(pButton, dialog.focusWidget()) << where.toStdString();
        }
      }
      // Tying both counts to the shown buttons rules out any extra button or leftover shortcut.
      EXPECT_EQ(shown, pBox->buttons().size()) << where.toStdString();
      EXPECT_EQ(shown, shortcuts.size()) << where.toStdString();
    }
  }
}

TEST(QuestionForm, CustomTextsReplaceOnlyWhereGiven)
{
  QMap<Q::Button, QString> custom;
  custom[Q::Yes] = QStringLiteral("Discard");
  // An empty custom text keeps the standard text, and a text for a button outside the mask does
  // not create that button.
  custom[Q::No] = QString();
  custom[Q::Cancel] = QStringLiteral("Not shown");
  DialogQuestion dialog(QStringLiteral("t"), QStringLiteral("q"), Q::Yes | Q::No, 0, nullptr, custom);
  EXPECT_EQ(dialog.GetButton(Q::Yes)->text(), "Discard");
  EXPECT_EQ(dialog.GetButton(Q::No)->text(), "No");
  EXPECT_EQ(nullptr, dialog.GetButton(Q::Cancel));
}

// The real modal loop: a click or its key answers, Esc and the window's
// close button dismiss; exec() itself always returns 0.
TEST(QuestionAnswers, ButtonsKeysAndDismissal)
{
  struct Case
  {
    const char* name;
    int buttons;
    int defaultButton;
    std::function<void(DialogQuestion&)> act;
    int expected;
  };
  // click, key and keys build the action each case runs inside the loop; click dereferences
  // GetButton's result, so it is used only for buttons the mask contains.
  auto click = [](Q::Button b) { return [b](DialogQuestion& d) { d.GetButton(b)->click(); }; };
  auto key = [](Qt::Key k) { return [k](DialogQuestion& d) { QTest::keyClick(&d, k); }; };
  auto keys = [](std::vector<Qt::Key> ks) {
    return [ks](DialogQuestion& d) {
      for (Qt::Key k : ks)
        QTest::keyClick(&d, k);
    };
  };
  const int all = Q::Yes | Q::No | Q::Cancel;
  // Expected results are the answering button's flag (Yes 1, No 2, Cancel 4), or 0 when the dialog
  // is dismissed.
  const Case cases[] = {
    {"click yes", all, 0, click(Q::Yes), 1},
    {"click no", all, 0, click(Q::No), 2},
    {"click cancel", all, 0, click(Q::Cancel), 4},
    {"key Y", all, 0, key(Qt::Key_Y), 1},
    {"key N", all, 0, key(Qt::Key_N), 2},
    {"key C", all, 0, key(Qt::Key_C), 4},
    {"Esc", all, Q::Yes, key(Qt::Key_Escape), 0},
    {"close button", all, Q::Yes, [](DialogQuestion& d) { WindowSystemClose(d); }, 0},
    {"Return takes the default", all, Q::No, key(Qt::Key_Return), 2},
    {"C without a Cancel button", Q::Yes | Q::No, 0, keys({Qt::Key_C, Qt::Key_Escape}), 0},
    {"no buttons: keys do nothing", 0, 0, keys({Qt::Key_Y, Qt::Key_N, Qt::Key_C, Qt::Key_Escape}), 0},
    {"shifted Y is no answer", all, 0, [](DialogQuestion& d) {
       QTest::keyClick(&d, Qt::Key_Y, Qt::ControlModifier);
       // Esc ends the loop after a keystroke that gives no answer, so the case finishes with 0
       // rather than through the watchdog.
       QTest::keyClick(&d, Qt::Key_Escape);
     }, 0},
    {"default not shown: buttons still work", Q::Yes | Q::Cancel, Q::No, click(Q::Cancel), 4},
  };
  for (Case const& c : cases) {
    DialogQuestion dialog(QStringLiteral("t"), QStringLiteral("q"), c.buttons, c.defaultButton);
    // Each case gets a fresh dialog, so one answer cannot carry over into the next case.
    const int returned = ExecWith(dialog, [&] { c.act(dialog); });
    // exec() gives 0 even after a button is clicked; the answer is only in GetResult().
    EXPECT_EQ(0, returned) << c.name;
    EXPECT_EQ(c.expected, dialog.GetResult()) << c.name;
    // Every answer and every dismissal hides the dialog.
    EXPECT_FALSE(dialog.isVisible()) << c.name;
  }
}

TEST(QuestionAnswers, KeysAnswerAlsoUnderCustomTexts)
{
  QMap<Q::Button, QString> custom;
  custom[Q::Yes] = QStringLiteral("Replace");
  custom[Q::No] = QStringLiteral("Keep");
  // Y and N still answer when the buttons carry other texts.
  for (auto const& keyAndAnswer : {std::pair<Qt::Key, int>{Qt::Key_Y, 1}, {Qt::Key_N, 2}}) {
    Qt::Key const key = keyAndAnswer.first;
    int const expected = keyAndAnswer.second;
    DialogQuestion dialog(QStringLiteral("t"), QStringLiteral("q"), Q::Yes | Q::No, Q::Yes, nullptr, custom);
    ExecWith(dialog, [&] { QTest::keyClick(&dialog, key); });
    EXPECT_EQ(expected, dialog.GetResult());
  }
}

TEST(QuestionAnswers, AskUsesTheProductTitle)
{
  ModalDialogDriver driver;
  // Queued answers are used in order, one for each Ask(): No (2) for the first, then 0 (dismissal)
  // for the second.
  driver.Queue(ModalDialogDriver::AnswerQuestion(Q::No));
  driver.Queue(ModalDialogDriver::AnswerQuestion(0));
  // Ask takes no title; the recorded run shows that it supplies the product title itself.
  EXPECT_EQ(2, DialogQuestion::Ask(nullptr, QStringLiteral("Open the autosaved artwork?"), Q::Yes | Q::No, Q::Yes));
  EXPECT_EQ(0, DialogQuestion::Ask(nullptr, QStringLiteral("Again?"), Q::Yes | Q::No | Q::Cancel, Q::Cancel));
  ASSERT_EQ(2u, driver.Runs().size());
  EXPECT_EQ(driver.Runs()[0].className, "DialogQuestion");
  EXPECT_EQ(driver.Runs()[0].title, "Brenvik 3");
  EXPECT_EQ(driver.Runs()[0].text, "Open the autosaved artwork?");
  EXPECT_EQ(driver.Runs()[1].text, "Again?");
}

// A question asked inside a painting step comes after the boxes the step
// raised before it, which still wait for the step to return: the user meets
// them in the order they were raised.
TEST(QuestionAnswers, ComesAfterTheBoxesRaisedBeforeIt)
{
  MessageBoxRecorder boxes;
  ModalDialogDriver driver;
  std::vector<std::string> boxesBeforeTheQuestion;
  // Before answering, the queued action copies the texts of the boxes already shown, so the test
  // can see what came before the question.
  driver.Queue([&](QDialog& dialog) {
    for (MessageBoxRecorder::Box const& box : boxes.Boxes())
      boxesBeforeTheQuestion.push_back(box.text.toStdString());
    ModalDialogDriver::AnswerQuestion(Q::No)(dialog);
  });
  // While step lives, ShowErrorMessage is held back, as the still-empty recorder right after it
  // shows; Ask must bring that box out before the question.
  const BoxesAfterPaintingStep step;
  ShowErrorMessage(QStringLiteral("Unable to save the file."));
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_EQ(2, DialogQuestion::Ask(nullptr, QStringLiteral("Discard the changes?"), Q::Yes | Q::No, Q::Yes));
  // Exactly the held error box was shown before the question was answered.
  EXPECT_EQ(std::vector<std::string>{"Unable to save the file."}, boxesBeforeTheQuestion);
}

} // namespace

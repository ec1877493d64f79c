/*
 * Checks DialogProcessing, the modal progress window. Start blocks in a modal loop until the owner
 * calls close(). While running, Esc only emits Canceled, and every other way of closing is
 * refused. SetMaximum, Increment and SetValue move the bar, and a result outside the bar's range
 * leaves it unchanged. The tests also cover the label and value resetting on close and on the next
 * Start, centring over the window registered with MessageBoxParent, and deletion with the parent.
 * Some tests run the real loop through RunModal. Others queue ModalDialogDriver answers that end
 * Start at once or only at the owner's close().
 */
#include <climits>
#include <memory>

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include "dialog_processing.h"
#include "message_boxes.h"
#include "modal_dialog_driver.h"
#include "modal_script.h"
#include "window_system.h"

namespace {

QLabel* Label(DialogProcessing& d) { return d.findChild<QLabel*>(QStringLiteral("label")); }
QProgressBar* Bar(DialogProcessing& d) { return d.findChild<QProgressBar*>(QStringLiteral("progressbar")); }

TEST(ProgressDialogForm, WidgetsTextsAndFlags)
{
  DialogProcessing dialog;
  EXPECT_EQ(dialog.objectName(), "DialogProcessing");
  EXPECT_EQ(dialog.size(), QSize(400, 72));
  EXPECT_EQ(dialog.windowTitle(), "Processing...");
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_FALSE(dialog.IsRunning());
  // CustomizeWindowHint without the close button hint leaves the title bar without a close button.
  EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(dialog.windowFlags() & Qt::CustomizeWindowHint);

  auto* pLayout = qobject_cast<QVBoxLayout*>(dialog.layout());
  ASSERT_NE(nullptr, pLayout);
  EXPECT_EQ(pLayout->objectName(), "verticalLayout");
  ASSERT_EQ(2, pLayout->count());
  EXPECT_EQ(Label(dialog), pLayout->itemAt(0)->widget());
  EXPECT_EQ(Bar(dialog), pLayout->itemAt(1)->widget());
  EXPECT_EQ(Label(dialog)->text(), "Processing...");
  EXPECT_EQ(Label(dialog)->alignment(), Qt::AlignHCenter | Qt::AlignVCenter);
  EXPECT_EQ(0, Bar(dialog)->value());
  EXPECT_EQ(0, Bar(dialog)->minimum());
}

// The real modal loop: Esc only asks to cancel, nothing but close() ends it.
TEST(ProgressDialogRun, OnlyCloseEndsStart)
{
  DialogProcessing dialog;
  QSignalSpy canceled(&dialog, &DialogProcessing::Canceled);
  // Set only after Start returns, so it proves Start was still blocking while the script ran.
  bool returned = false;
  RunModal(
    dialog, [&] { dialog.Start(QStringLiteral("Rendering vector layers...")); returned = true; },
    [&] {
      EXPECT_TRUE(dialog.IsRunning());
      EXPECT_EQ(Label(dialog)->text(), "Rendering vector layers...");
      EXPECT_TRUE(dialog.isModal());

      // Each Esc emits Canceled once and nothing more. The keys that follow must neither close nor
      // answer the dialog.
      QTest::keyClick(&dialog, Qt::Key_Escape);
      EXPECT_EQ(1, canceled.count());
      QTest::keyClick(&dialog, Qt::Key_Escape);
      EXPECT_EQ(2, canceled.count());
      for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_Y})
        QTest::keyClick(&dialog, key);
      EXPECT_FALSE(WindowSystemClose(dialog));
      // The cast calls QWidget::close, which goes through the close event and returns false here.
      // The unqualified dialog.close() further down is what ends the run.
      EXPECT_FALSE(static_cast<QWidget&>(dialog).close());
      // QDialog's own reject and accept do not end the run either.
      dialog.reject();
      dialog.accept();
      QCoreApplication::processEvents();
      EXPECT_TRUE(dialog.isVisible());
      EXPECT_TRUE(dialog.IsRunning());
      EXPECT_FALSE(returned);
      EXPECT_EQ(2, canceled.count());

      dialog.close();
    },
    [&] { dialog.close(); });
  EXPECT_TRUE(returned);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_FALSE(dialog.IsRunning());
  // After close the label is back to its form text.
  EXPECT_EQ(Label(dialog)->text(), "Processing...");
  EXPECT_EQ(2, canceled.count());
}

TEST(ProgressDialogRun, ReportsProgressWhileRunning)
{
  DialogProcessing dialog;
  // Set before Start; the later check shows Start keeps it.
  dialog.SetMaximum(3);
  RunModal(
    dialog, [&] { dialog.Start(QStringLiteral("Rendering...")); },
    [&] {
      EXPECT_EQ(0, Bar(dialog)->value());
      dialog.Increment(1);
      dialog.Increment(1);
      EXPECT_EQ(2, Bar(dialog)->value());
      dialog.SetText(QStringLiteral("Exporting to SVG..."));
      EXPECT_EQ(Label(dialog)->text(), "Exporting to SVG...");
      dialog.close();
    },
    [&] { dialog.close(); });
  // The maximum stays for the next task; the value starts again at 0.
  ModalDialogDriver driver;
  // With this answer Start returns at once, so the bar can be read right after it.
  driver.Queue(ModalDialogDriver::ProcessingReturnsAtOnce());
  dialog.Start(QStringLiteral("Rendering..."));
  EXPECT_EQ(3, Bar(dialog)->maximum());
  EXPECT_EQ(0, Bar(dialog)->value());
  dialog.close();
}

TEST(ProgressDialogBar, ValuesOutsideTheRangeLeaveTheBar)
{
  DialogProcessing dialog;
  QProgressBar* pBar = Bar(dialog);
  struct Step
  {
    // Which setter the step calls, its argument, then the bar's minimum, maximum and value
    // expected after it.
    enum { MAXIMUM, INCREMENT, VALUE } kind;
    int argument;
    int minimum, maximum, value;
  };
  // Traced from value 3 with maximum 10: +8 would give 11, so it stays 3; +7 gives exactly 10; -4
  // gives 6; -7 would give -1; and +INT_MAX also leaves 6. After the range shrinks to 0..4 the
  // value is -1, so +2 gives 1. A negative maximum ends as range 0..0.
  const Step steps[] = {
    {Step::MAXIMUM, 10, 0, 10, 0},
    {Step::INCREMENT, 3, 0, 10, 3},
    {Step::INCREMENT, 8, 0, 10, 3},  // 11 would pass the maximum
    {Step::INCREMENT, 7, 0, 10, 10},
    {Step::INCREMENT, -4, 0, 10, 6},
    {Step::INCREMENT, -7, 0, 10, 6}, // below the minimum
    {Step::INCREMENT, INT_MAX, 0, 10, 6},
    {Step::VALUE, 10, 0, 10, 10},
    {Step::VALUE, 11, 0, 10, 10},
    {Step::VALUE, -1, 0, 10, 10},
    {Step::MAXIMUM, 4, 0, 4, -1},    // the bar's own rule: a value outside the new range resets it
    {Step::INCREMENT, 2, 0, 4, 1},
    {Step::MAXIMUM, -5, 0, 0, -1},   // the minimum stays 0: busy indicator
    {Step::INCREMENT, 1, 0, 0, 0},
    {Step::MAXIMUM, 0, 0, 0, 0},
  };
  for (Step const& s : steps) {
    switch (s.kind) {
    case Step::MAXIMUM: dialog.SetMaximum(s.argument); break;
    case Step::INCREMENT: dialog.Increment(s.argument); break;
    case Step::VALUE: dialog.SetValue(s.argument); break;
    }
    // kind prints as its enum number.
    EXPECT_EQ(s.minimum, pBar->minimum()) << s.kind << " " << s.argument;
    EXPECT_EQ(s.maximum, pBar->maximum()) << s.kind << " " << s.argument;
    EXPECT_EQ(s.value, pBar->value()) << s.kind << " " << s.argument;
  }
}

TEST(ProgressDialogLifecycle, CloseWhileHiddenAndStartedAgain)
{
  ModalDialogDriver driver;
  driver.SetFallback(ModalDialogDriver::ProcessingReturnsAtOnce());
  DialogProcessing dialog;

  // close() before any task: flag set, label reset, nothing shown.
  Label(dialog)->setText(QStringLiteral("stale"));
  // close() with no task running still resets the label and shows nothing.
  dialog.close();
  EXPECT_EQ(Label(dialog)->text(), "Processing...");
  EXPECT_FALSE(dialog.isVisible());

  // The next Start clears the flag again: close requests are refused.
  dialog.SetMaximum(10);
  dialog.SetValue(7);
  dialog.Start(QStringLiteral("Rendering..."));
  EXPECT_TRUE(dialog.IsRunning());
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(0, Bar(dialog)->value());
  EXPECT_EQ(Label(dialog)->text(), "Rendering...");
  EXPECT_FALSE(WindowSystemClose(dialog));
  EXPECT_FALSE(static_cast<QWidget&>(dialog).close());
  EXPECT_TRUE(dialog.isVisible());

  dialog.close();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_FALSE(dialog.IsRunning());
  // One run recorded, holding the class name and the text Start was given.
  ASSERT_EQ(1u, driver.Runs().size());
  EXPECT_EQ(driver.Runs()[0].className, "DialogProcessing");
  EXPECT_EQ(driver.Runs()[0].text, "Rendering...");
}

// The seam that the canvas widget's tests use: Start returns only after the
// owner's close(), as in the real loop, and never hangs.
TEST(ProgressDialogSeam, StartReturnsAfterTheOwnersClose)
{
  ModalDialogDriver driver;
  // With this answer Start returns only after close(), as the real loop does.
  driver.Queue(ModalDialogDriver::ProcessingRunsUntilClosed());
  DialogProcessing dialog;
  QSignalSpy canceled(&dialog, &DialogProcessing::Canceled);
  std::vector<std::string> order;
  // The owner's work: two steps later, the user presses Esc; the owner stops
  // and closes the window.
  QTimer::singleShot(10, &dialog, [&] {
    order.push_back("step");
    dialog.Increment(1);
    QTest::keyClick(&dialog, Qt::Key_Escape);
  });
  QObject::connect(&dialog, &DialogProcessing::Canceled, &dialog, [&] {
    order.push_back("canceled");
    QTimer::singleShot(10, &dialog, [&] {
      order.push_back("close");
      dialog.close();
    });
  });
  dialog.SetMaximum(5);
  dialog.Start(QStringLiteral("Rendering..."));
  order.push_back("returned");
  EXPECT_EQ((std::vector<std::string>{"step", "canceled", "close", "returned"}), order);
  EXPECT_FALSE(dialog.IsRunning());
  EXPECT_FALSE(dialog.isVisible());
}

TEST(ProgressDialogPlacement, CentredOverTheRegisteredWindow)
{
  ModalDialogDriver driver;
  driver.SetFallback(ModalDialogDriver::ProcessingReturnsAtOnce());
  // x = left + (width - 1) / 2 - (w - 1) / 2, y = top + (height - 1) / 2 - (h - 1) / 2,
  // with w x h the form's 400 x 72, or more where its texts need it.
  for (QRect const& window : {QRect(0, 0, 1270, 690), QRect(100, 50, 801, 601), QRect(30, 40, 200, 50)}) {
    auto pWindow = std::make_unique<QWidget>();
    pWindow->setGeometry(window);
    MessageBoxParent(pWindow.get());
    // Declared after the window, so it is destroyed first; the other order would have the window
    // delete an object on the stack.
    DialogProcessing dialog(pWindow.get());
    dialog.Start(QStringLiteral("Rendering..."));
    const QSize own = dialog.size();
    EXPECT_EQ(400, own.width());
    EXPECT_GE(own.height(), 72);
    EXPECT_LE(own.height(), 72 + 24) << "grown for its texts only";
    const QPoint expected(window.x() + (window.width() - 1) / 2 - (own.width() - 1) / 2,
                          window.y() + (window.height() - 1) / 2 - (own.height() - 1) / 2);
    EXPECT_EQ(expected, dialog.pos()) << window.x() << "," << window.y();
    dialog.close();
  }
  // The registration does not outlive the windows, each deleted at the end of its loop pass.
  EXPECT_EQ(nullptr, MessageBoxParent());
}

TEST(ProgressDialogLifecycle, DeletedWithItsParent)
{
  auto* pWindow = new QWidget;
  auto* pDialog = new DialogProcessing(pWindow);
  // QPointer becomes null once the object is destroyed, so the check works without touching the
  // deleted dialog.
  QPointer<DialogProcessing> guard(pDialog);
  delete pWindow;
  EXPECT_TRUE(guard.isNull());
}

} // namespace

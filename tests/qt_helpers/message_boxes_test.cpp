#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include "busy_cursor.h"
#include "message_box_recorder.h"
#include "message_boxes.h"
#include "test_wait.h"

namespace {

struct DerivedBadAlloc : std::bad_alloc
{
  const char* what() const noexcept override { return "derived"; }
};

} // namespace

TEST(ExceptionText, MemoryFailuresAndOtherErrors)
{
  EXPECT_EQ(ExceptionText(std::bad_alloc()), QStringLiteral("Not enough memory"));
  EXPECT_EQ(ExceptionText(std::bad_array_new_length()), QStringLiteral("Not enough memory"));
  EXPECT_EQ(ExceptionText(DerivedBadAlloc()), QStringLiteral("Not enough memory"));
  EXPECT_EQ(ExceptionText(std::runtime_error("Invalid image format (7).")), QStringLiteral("Invalid image format (7)."));
  EXPECT_EQ(ExceptionText(std::runtime_error("Datei \xc3\xa4")), QString::fromUtf8("Datei \xc3\xa4"));
}

TEST(MessageBoxes, ShowHelpersUseKindTitleTextAndRegisteredParent)
{
  MessageBoxRecorder recorder;
  auto window = std::make_unique<QWidget>();
  EXPECT_EQ(MessageBoxParent(window.get()), window.get());
  EXPECT_EQ(MessageBoxParent(nullptr), window.get());
  EXPECT_EQ(DialogParent(), window.get());

  ShowErrorMessage(QStringLiteral("e"));
  ShowWarningMessage(QStringLiteral("w"));
  ShowInfoMessage(QStringLiteral("i"));
  ShowExceptionMessage(std::bad_alloc(), QStringLiteral("Unable to initialize the application."));
  ShowExceptionMessage(std::runtime_error("disk full"), QStringLiteral("Cannot save %1 or %2 as 50%1.png"));

  struct Expected
  {
    MessageBoxKind::Enum kind;
    QString text;
  };
  const Expected expected[] = {
    {MessageBoxKind::CRITICAL, QStringLiteral("e")},
    {MessageBoxKind::WARNING, QStringLiteral("w")},
    {MessageBoxKind::INFORMATION, QStringLiteral("i")},
    {MessageBoxKind::CRITICAL, QStringLiteral("Unable to initialize the application.\n\nError: Not enough memory")},
    // Markers in the caller's text stay as they are.
    {MessageBoxKind::CRITICAL, QStringLiteral("Cannot save %1 or %2 as 50%1.png\n\nError: disk full")},
  };
  ASSERT_EQ(recorder.Boxes().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(recorder.Boxes()[i].kind, expected[i].kind);
    EXPECT_EQ(recorder.Boxes()[i].title, QStringLiteral("Brenvik 3"));
    EXPECT_EQ(recorder.Boxes()[i].text, expected[i].text);
    EXPECT_EQ(recorder.Boxes()[i].parent.data(), window.get());
  }

  // Once the window is gone the boxes have no parent instead of a dangling one.
  window.reset();
  EXPECT_EQ(MessageBoxParent(nullptr), nullptr);
  recorder.Clear();
  ShowErrorMessage(QStringLiteral("after"));
  ASSERT_EQ(recorder.Boxes().size(), 1u);
  EXPECT_EQ(recorder.Boxes()[0].parent.data(), nullptr);
}

TEST(MessageBoxes, RecordersNestAndRestoreThePreviousHook)
{
  MessageBoxRecorder outer;
  {
    MessageBoxRecorder inner;
    ShowInfoMessage(QStringLiteral("inner"));
    EXPECT_EQ(inner.Boxes().size(), 1u);
  }
  ShowInfoMessage(QStringLiteral("outer"));
  ASSERT_EQ(outer.Boxes().size(), 1u);
  EXPECT_EQ(outer.Boxes()[0].text, QStringLiteral("outer"));
}

// Boxes raised inside a painting step come up once the step has returned,
// in the order raised; one raised from a loop nested inside the step (a
// dialog the step opened) comes up at once, after those raised before it.
TEST(MessageBoxes, ThoseOfAPaintingStepComeUpOnceItHasReturned)
{
  MessageBoxRecorder recorder;
  auto shown = [&recorder] {
    std::vector<std::string> texts;
    for (MessageBoxRecorder::Box const& box : recorder.Boxes())
      texts.push_back(box.text.toStdString());
    return texts;
  };
  {
    const BoxesAfterPaintingStep step;
    ShowErrorMessage(QStringLiteral("first"));
    ShowInfoMessage(QStringLiteral("second"));
    EXPECT_TRUE(shown().empty());
    QEventLoop dialog;
    QMetaObject::invokeMethod(
      &dialog,
      [&dialog] {
        ShowWarningMessage(QStringLiteral("from a dialog"));
        dialog.quit();
      },
      Qt::QueuedConnection);
    dialog.exec();
    EXPECT_EQ(shown(), (std::vector<std::string>{"first", "second", "from a dialog"}));
    ShowErrorMessage(QStringLiteral("third"));
  }
  EXPECT_EQ(shown().size(), 3u);
  {
    // The next step processes events (as the busy cursor does) before the
    // call that shows the box comes: it waits for this step too.
    const BoxesAfterPaintingStep next;
    QCoreApplication::processEvents();
    EXPECT_EQ(shown().size(), 3u);
  }
  ASSERT_TRUE(WaitUntil([&shown] { return shown().size() == 4; }));
  EXPECT_EQ(shown().back(), "third");
  const std::vector<MessageBoxKind::Enum> kinds = {MessageBoxKind::CRITICAL, MessageBoxKind::INFORMATION,
                                                   MessageBoxKind::WARNING, MessageBoxKind::CRITICAL};
  for (std::size_t i = 0; i < kinds.size(); ++i)
    EXPECT_EQ(recorder.Boxes()[i].kind, kinds[i]) << i;
}

// A box raised while the held-back boxes are being shown (from the first
// one's own loop, as a download's error or a timer raises one) takes its
// turn behind the rest: A, B, then C, never one box over another.
TEST(MessageBoxes, OneRaisedWhileTheHeldBackOnesAreUpComesAfterThem)
{
  std::vector<std::string> shown;
  bool up = false;
  bool overlapped = false;
  const MessageBoxHook previous =
    SetMessageBoxHook([&](MessageBoxKind::Enum, QString const&, QString const& text, QWidget*) {
      overlapped = overlapped || up;
      up = true;
      shown.push_back(text.toStdString());
      if (text == QLatin1String("A")) {
        // A modal box runs a loop of its own until it is closed.
        QEventLoop box;
        QTimer::singleShot(0, &box, [&box] {
          ShowErrorMessage(QStringLiteral("C"));
          box.quit();
        });
        box.exec();
      }
      up = false;
    });
  {
    const BoxesAfterPaintingStep step;
    ShowErrorMessage(QStringLiteral("A"));
    ShowErrorMessage(QStringLiteral("B"));
  }
  EXPECT_TRUE(WaitUntil([&shown] { return shown.size() == 3; }));
  EXPECT_EQ(shown, (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_FALSE(overlapped) << "a box came up over another";
  SetMessageBoxHook(previous);
}

namespace {
int CursorShape()
{
  return QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape() : -1;
}
} // namespace

// Long work shows the wait cursor; a box shown meanwhile has the normal one,
// and the wait cursor comes back after it until the work ends.
TEST(BusyCursor, WaitsAndGivesWayToQuestions)
{
  ASSERT_EQ(CursorShape(), -1);
  std::vector<int> atBox;
  const MessageBoxHook previous =
    SetMessageBoxHook([&atBox](MessageBoxKind::Enum, QString const&, QString const&, QWidget*) {
      atBox.push_back(CursorShape());
    });
  {
    BusyCursor busy;
    EXPECT_EQ(CursorShape(), Qt::WaitCursor);
    {
      BusyCursor nested;
      EXPECT_EQ(CursorShape(), Qt::WaitCursor);
    }
    EXPECT_EQ(CursorShape(), Qt::WaitCursor);
    ShowErrorMessage(QStringLiteral("e"));
    EXPECT_EQ(CursorShape(), Qt::WaitCursor);
    busy.End();
    EXPECT_EQ(CursorShape(), -1);
  }
  EXPECT_EQ(CursorShape(), -1);
  // Without busy work a box changes no cursor.
  ShowErrorMessage(QStringLiteral("f"));
  EXPECT_EQ(atBox, (std::vector<int>{Qt::ArrowCursor, -1}));
  SetMessageBoxHook(previous);
}

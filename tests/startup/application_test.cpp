#include <memory>
#include <new>
#include <stdexcept>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QEvent>
#include <QFileOpenEvent>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include "application.h"
#include "app_instance.h"
#include "critical_error.h"
#include "message_box_recorder.h"
#include "test_wait.h"

namespace {


// Delivers a file-open event the way the system does: through the
// application's event handling.
bool SendFileOpen(const QString& path)
{
  QFileOpenEvent event(path);
  return QCoreApplication::sendEvent(&App(), &event);
}

// Runs an event loop for ms milliseconds.
void RunLoopFor(int ms)
{
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// A timer owned by the test, so nothing it would do outlives the test.
class Later : public QTimer
{
public:
  Later(int ms, std::function<void()> f)
  {
    setSingleShot(true);
    connect(this, &QTimer::timeout, this, std::move(f));
    start(ms);
  }
};

// A receiver whose handler of user events runs what it is given (which may
// throw) and answers with the given result.
class ThrowingObject : public QObject
{
public:
  explicit ThrowingObject(std::function<void()> thrower, bool result = true)
    : mThrower(std::move(thrower)), mResult(result)
  {
  }

  bool event(QEvent* pEvent) override
  {
    if (pEvent->type() != QEvent::User)
      return QObject::event(pEvent);
    mThrower();
    return mResult;
  }

private:
  std::function<void()> mThrower;
  bool mResult;
};

// Each test leaves the application as it found it: no window, no file waiting.
class ApplicationTest : public ::testing::Test
{
protected:
  void SetUp() override { ASSERT_TRUE(App().GetPendingFile().isEmpty()); }

  void TearDown() override
  {
    // Takes a file still waiting, so the next test starts clean.
    App().SetMainWindow(&mWindow, [](const QString&) {});
    App().OpenFile();
    App().SetMainWindow(nullptr, Application::FileOpener());
  }

  // Installs mWindow with an opener that records every path.
  void InstallWindow()
  {
    App().SetMainWindow(&mWindow, [this](const QString& path) { mOpened << path; });
  }

  QWidget mWindow;
  QStringList mOpened;
  MessageBoxRecorder mBoxes;
};



TEST_F(ApplicationTest, FileOpenWithAWindowOpensTheFileAtOnce)
{
  InstallWindow();
  EXPECT_TRUE(SendFileOpen(QStringLiteral("/art/one.bva")));
  EXPECT_EQ(mOpened, QStringList{QStringLiteral("/art/one.bva")});
  EXPECT_TRUE(App().GetPendingFile().isEmpty());
  EXPECT_TRUE(mBoxes.Boxes().empty());
}

TEST_F(ApplicationTest, FilesArrivingBeforeTheWindowOpenOnceAfterItIsSet)
{
  struct Case
  {
    const char* name;
    QStringList events;
    QString opened;
  };
  const Case cases[] = {
    {"one event", {QStringLiteral("/art/a.bva")}, QStringLiteral("/art/a.bva")},
    {"the same path twice", {QStringLiteral("/art/a.bva"), QStringLiteral("/art/a.bva")}, QStringLiteral("/art/a.bva")},
    {"two paths: the last wins",
     {QStringLiteral("/art/a.bva"), QStringLiteral("/art/b.png")},
     QStringLiteral("/art/b.png")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mOpened.clear();
    for (const QString& path : c.events)
      EXPECT_TRUE(SendFileOpen(path));
    // Nothing can open yet; the retries keep the file waiting.
    RunLoopFor(Application::OPEN_RETRY_MS + 50);
    EXPECT_TRUE(mOpened.isEmpty());
    EXPECT_EQ(App().GetPendingFile(), c.opened);

    InstallWindow();
    ASSERT_TRUE(WaitUntil([this] { return !mOpened.isEmpty(); }));
    // A further retry must not open it again.
    RunLoopFor(Application::OPEN_RETRY_MS + 50);
    EXPECT_EQ(mOpened, QStringList{c.opened});
    EXPECT_TRUE(App().GetPendingFile().isEmpty());
    App().SetMainWindow(nullptr, Application::FileOpener());
  }
}

TEST_F(ApplicationTest, AFileOpenEventWithoutALocalPathOpensNothing)
{
  InstallWindow();
  QFileOpenEvent event(QUrl(QStringLiteral("https://example.com/art.bva")));
  EXPECT_TRUE(QCoreApplication::sendEvent(&App(), &event));
  RunLoopFor(Application::OPEN_RETRY_MS + 50);
  EXPECT_TRUE(mOpened.isEmpty());
  EXPECT_TRUE(App().GetPendingFile().isEmpty());
}

TEST_F(ApplicationTest, ADestroyedWindowIsNotCalledAndTheFileWaits)
{
  auto window = std::make_unique<QWidget>();
  App().SetMainWindow(window.get(), [this](const QString& path) { mOpened << path; });
  window.reset();
  EXPECT_EQ(App().GetMainWindow(), nullptr);
  SendFileOpen(QStringLiteral("/art/late.bva"));
  RunLoopFor(Application::OPEN_RETRY_MS + 50);
  EXPECT_TRUE(mOpened.isEmpty());
  EXPECT_EQ(App().GetPendingFile(), QStringLiteral("/art/late.bva"));
}

TEST_F(ApplicationTest, AFailingOpenIsShownOnceAndNotRetried)
{
  int calls = 0;
  App().SetMainWindow(&mWindow, [&calls](const QString&) {
    ++calls;
    throw std::runtime_error("Unable to open the file.");
  });
  // The event goes through notify, which shows what the handler threw.
  EXPECT_FALSE(SendFileOpen(QStringLiteral("/art/broken.bva")));
  RunLoopFor(Application::OPEN_RETRY_MS + 50);
  EXPECT_EQ(calls, 1);
  ASSERT_EQ(mBoxes.Boxes().size(), 1u);
  EXPECT_EQ(mBoxes.Boxes()[0].kind, MessageBoxKind::CRITICAL);
  EXPECT_EQ(mBoxes.Boxes()[0].text, QStringLiteral("Unable to open the file."));
  EXPECT_TRUE(App().GetPendingFile().isEmpty());
}

TEST_F(ApplicationTest, NotifyPassesEventsAndResultsThrough)
{
  int handled = 0;
  ThrowingObject accepting([&handled] { ++handled; }, true);
  ThrowingObject refusing([&handled] { ++handled; }, false);
  QEvent event(QEvent::User);
  EXPECT_TRUE(QCoreApplication::sendEvent(&accepting, &event));
  EXPECT_FALSE(QCoreApplication::sendEvent(&refusing, &event));
  EXPECT_EQ(handled, 2);
  EXPECT_TRUE(mBoxes.Boxes().empty());
}

TEST_F(ApplicationTest, AnExceptionFromAHandlerIsShownAndTheLoopGoesOn)
{
  struct Case
  {
    const char* name;
    std::function<void()> thrower;
    QString text;
  };
  const Case cases[] = {
    {"runtime error", [] { throw std::runtime_error("Can not open file 'x.png'"); },
     QStringLiteral("Can not open file 'x.png'")},
    {"allocation failure", [] { throw std::bad_alloc(); }, QStringLiteral("Not enough memory")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mBoxes.Clear();
    const int criticalBefore = App().GetCriticalErrorCount();
    ThrowingObject thrower(c.thrower);
    // Thrown inside the running loop, which must keep going to the exit
    // posted after it.
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QMetaObject::invokeMethod(&thrower, [] { QCoreApplication::exit(5); }, Qt::QueuedConnection);
    EXPECT_EQ(App().exec(), 5);
    ASSERT_EQ(mBoxes.Boxes().size(), 1u);
    EXPECT_EQ(mBoxes.Boxes()[0].kind, MessageBoxKind::CRITICAL);
    EXPECT_EQ(mBoxes.Boxes()[0].title, QStringLiteral("Brenvik 3"));
    EXPECT_EQ(mBoxes.Boxes()[0].text, c.text);
    EXPECT_EQ(App().GetCriticalErrorCount(), criticalBefore);

    // Delivered directly, the event counts as not handled.
    QEvent event(QEvent::User);
    EXPECT_FALSE(QCoreApplication::sendEvent(&thrower, &event));
  }
}

TEST_F(ApplicationTest, ACriticalErrorEndsTheLoopWithOne)
{
  const int criticalBefore = App().GetCriticalErrorCount();
  ThrowingObject thrower([] { throw critical_error("Unable to initialize the application.\n\nError: broken"); });
  bool ranAfter = false;
  QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
  // A later exit with another code must not be what the loop returns (it
  // comes only when the error failed to end the loop).
  Later exit(kWaitLimitMs, [&ranAfter] {
    ranAfter = true;
    QCoreApplication::exit(0);
  });
  EXPECT_EQ(App().exec(), 1);
  EXPECT_FALSE(ranAfter);
  ASSERT_EQ(mBoxes.Boxes().size(), 1u);
  EXPECT_EQ(mBoxes.Boxes()[0].kind, MessageBoxKind::CRITICAL);
  EXPECT_EQ(mBoxes.Boxes()[0].text, QStringLiteral("Unable to initialize the application.\n\nError: broken"));
  EXPECT_EQ(App().GetCriticalErrorCount(), criticalBefore + 1);
}

TEST_F(ApplicationTest, ACriticalErrorInsideANestedLoopEndsTheOuterLoopToo)
{
  ThrowingObject thrower([] { throw critical_error("fatal"); });
  int nestedResult = -1;
  Later nest(0, [&] {
    // A modal dialog's loop, say.
    QEventLoop nested;
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    nestedResult = nested.exec();
  });
  // Only when the error failed to end the loops.
  Later exit(kWaitLimitMs, [] { QCoreApplication::exit(0); });
  EXPECT_EQ(App().exec(), 1);
  EXPECT_EQ(nestedResult, 1);
  ASSERT_EQ(mBoxes.Boxes().size(), 1u);
  EXPECT_EQ(mBoxes.Boxes()[0].text, QStringLiteral("fatal"));
}

// X11 errors reach the application's native-event filters before the
// toolkit prints them. Only BadWindow to a coordinate translation (a window
// manager's frame already gone) is taken; every other error is left to be
// printed, and events are no errors.
TEST_F(ApplicationTest, OnlyTheStaleFrameErrorIsKeptOffTheConsole)
{
  struct Case
  {
    const char* name;
    uint8_t responseType;
    uint8_t errorCode;
    uint8_t majorCode;
    bool taken;
  };
  const Case cases[] = {
    {"BadWindow to TranslateCoords", 0, XCB_WINDOW, XCB_TRANSLATE_COORDINATES, true},
    {"BadWindow to ChangeProperty", 0, XCB_WINDOW, XCB_CHANGE_PROPERTY, false},
    {"BadWindow to GetGeometry", 0, XCB_WINDOW, XCB_GET_GEOMETRY, false},
    {"BadMatch to TranslateCoords", 0, XCB_MATCH, XCB_TRANSLATE_COORDINATES, false},
    {"BadDrawable to TranslateCoords", 0, XCB_DRAWABLE, XCB_TRANSLATE_COORDINATES, false},
    // An event whose second byte happens to read as BadWindow.
    {"an expose event", XCB_EXPOSE, XCB_WINDOW, XCB_TRANSLATE_COORDINATES, false},
  };
  QAbstractEventDispatcher* pDispatcher = QAbstractEventDispatcher::instance();
  ASSERT_NE(nullptr, pDispatcher);
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    xcb_generic_error_t error{};
    error.response_type = c.responseType;
    error.error_code = c.errorCode;
    error.major_code = c.majorCode;
    error.resource_id = 0x200712;
    long result = 0;
    EXPECT_EQ(c.taken, pDispatcher->filterNativeEvent(QByteArrayLiteral("xcb_generic_event_t"), &error, &result));
  }
  // Another platform's messages are none of its business.
  xcb_generic_error_t error{};
  error.error_code = XCB_WINDOW;
  error.major_code = XCB_TRANSLATE_COORDINATES;
  long result = 0;
  EXPECT_FALSE(pDispatcher->filterNativeEvent(QByteArrayLiteral("windows_generic_MSG"), &error, &result));
}
} // namespace

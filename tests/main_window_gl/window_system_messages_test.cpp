// The canvas looks at the pointer every frame; what it asks the window
// system must not fail on other programs' windows, which come and go at any
// time, nor may a frame paint the canvas again from inside itself.
#include <atomic>
#include <chrono>
#include <dlfcn.h>
#include <mutex>
#include <thread>

#include <QCursor>
#include <QStringList>
#include <QTest>

#include <xcb/xcb.h>

#include "main_window_fixture.h"

namespace
{
std::mutex gMessagesMutex;
QStringList gMessages;

void RecordMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
  std::lock_guard<std::mutex> lock(gMessagesMutex);
  gMessages.append(message);
}

// Another X client that keeps mapping and destroying a small window of its
// own at a point, so that the window under the pointer is, time and again,
// one that is gone a moment later. libxcb is loaded at run time: the suite
// links no window-system library of its own.
class ForeignWindowChurn
{
public:
  explicit ForeignWindowChurn(QPoint at) : mAt(at)
  {
    mpLibrary = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!mpLibrary)
      return;
    mConnect = reinterpret_cast<decltype(&xcb_connect)>(dlsym(mpLibrary, "xcb_connect"));
    mGetSetup = reinterpret_cast<decltype(&xcb_get_setup)>(dlsym(mpLibrary, "xcb_get_setup"));
    mRoots = reinterpret_cast<decltype(&xcb_setup_roots_iterator)>(dlsym(mpLibrary, "xcb_setup_roots_iterator"));
    mGenerateId = reinterpret_cast<decltype(&xcb_generate_id)>(dlsym(mpLibrary, "xcb_generate_id"));
    mCreate = reinterpret_cast<decltype(&xcb_create_window)>(dlsym(mpLibrary, "xcb_create_window"));
    mMap = reinterpret_cast<decltype(&xcb_map_window)>(dlsym(mpLibrary, "xcb_map_window"));
    mDestroy = reinterpret_cast<decltype(&xcb_destroy_window)>(dlsym(mpLibrary, "xcb_destroy_window"));
    mFlush = reinterpret_cast<decltype(&xcb_flush)>(dlsym(mpLibrary, "xcb_flush"));
    mDisconnect = reinterpret_cast<decltype(&xcb_disconnect)>(dlsym(mpLibrary, "xcb_disconnect"));
    mError = reinterpret_cast<decltype(&xcb_connection_has_error)>(dlsym(mpLibrary, "xcb_connection_has_error"));
    if (!mConnect || !mGetSetup || !mRoots || !mGenerateId || !mCreate || !mMap || !mDestroy || !mFlush ||
        !mDisconnect || !mError)
      return;
    mpConnection = mConnect(nullptr, nullptr);
    if (mError(mpConnection)) {
      mDisconnect(mpConnection);
      mpConnection = nullptr;
      return;
    }
    mThread = std::thread([this] { Churn(); });
  }

  ~ForeignWindowChurn()
  {
    mStop = true;
    if (mThread.joinable())
      mThread.join();
    if (mpConnection)
      mDisconnect(mpConnection);
    if (mpLibrary)
      dlclose(mpLibrary);
  }

  ForeignWindowChurn(ForeignWindowChurn const&) = delete;
  ForeignWindowChurn& operator=(ForeignWindowChurn const&) = delete;

  bool Running() const { return mThread.joinable(); }
  int Cycles() const { return mCycles; }

private:
  void Churn()
  {
    xcb_screen_t* pScreen = mRoots(mGetSetup(mpConnection)).data;
    const uint32_t overrideRedirect = 1;
    while (!mStop) {
      const xcb_window_t window = mGenerateId(mpConnection);
      mCreate(mpConnection, XCB_COPY_FROM_PARENT, window, pScreen->root, static_cast<int16_t>(mAt.x() - 20),
              static_cast<int16_t>(mAt.y() - 20), 40, 40, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, pScreen->root_visual,
              XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
      mMap(mpConnection, window);
      mFlush(mpConnection);
      // Long enough to be found under the pointer, short enough to be gone
      // before the one who found it asks about it; slow enough to leave the
      // display server to the program under test.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      mDestroy(mpConnection, window);
      mFlush(mpConnection);
      ++mCycles;
    }
  }

  QPoint mAt;
  void* mpLibrary = nullptr;
  xcb_connection_t* mpConnection = nullptr;
  decltype(&xcb_connect) mConnect = nullptr;
  decltype(&xcb_get_setup) mGetSetup = nullptr;
  decltype(&xcb_setup_roots_iterator) mRoots = nullptr;
  decltype(&xcb_generate_id) mGenerateId = nullptr;
  decltype(&xcb_create_window) mCreate = nullptr;
  decltype(&xcb_map_window) mMap = nullptr;
  decltype(&xcb_destroy_window) mDestroy = nullptr;
  decltype(&xcb_flush) mFlush = nullptr;
  decltype(&xcb_disconnect) mDisconnect = nullptr;
  decltype(&xcb_connection_has_error) mError = nullptr;
  std::atomic<bool> mStop{false};
  std::atomic<int> mCycles{0};
  std::thread mThread;
};

using WindowSystemMessages = MainWindowFixture;

TEST_F(WindowSystemMessages, FramesWithThePointerOverTheCanvasPrintNoWindowSystemErrors)
{
  {
    std::lock_guard<std::mutex> lock(gMessagesMutex);
    gMessages.clear();
  }
  const QtMessageHandler previous = qInstallMessageHandler(RecordMessage);
  ASSERT_TRUE(Show());
  const QPoint centre = Canvas()->mapToGlobal(Canvas()->rect().center());
  QCursor::setPos(centre);
  ASSERT_TRUE(TickUntil([centre] { return QCursor::pos() == centre; }));
  // The canvas takes its cursor while the pointer is over it alone.
  ASSERT_TRUE(TickUntil([this] { return Canvas()->IsPointerOverCanvas(); }));

  {
    ForeignWindowChurn churn(centre);
    ASSERT_TRUE(churn.Running()) << "no second connection to the display";
    // Enough frames for many of them to look while a window of the other
    // client is under the pointer.
    for (int frame = 0; frame < 200; ++frame)
      ASSERT_TRUE(Ticks());
    EXPECT_GT(churn.Cycles(), 0);
  }
  ASSERT_TRUE(Ticks());
  qInstallMessageHandler(previous);

  std::lock_guard<std::mutex> lock(gMessagesMutex);
  for (const QString& message : gMessages) {
    EXPECT_FALSE(message.contains(QStringLiteral("XCB error"))) << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("Recursive repaint"))) << message.toStdString();
  }
}

} // namespace

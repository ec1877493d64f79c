/*
 * Tests the splash window built from settings under splash/. It covers the fallback logo when no
 * picture loads, the picture's size and centring, and the spot boxes and target addresses parsed
 * from bar-separated lists. It also covers clicks and cursor shapes over spots, the close timer
 * with its seconds-to-milliseconds conversion, and which picture formats and sizes are accepted.
 * Each test stores its settings through SplashFixture before building a SplashScreen, whose
 * getters already reflect them. Opened addresses go to the fixture's recorder instead of being
 * launched. Press and Move send mouse events straight to the widget, with global positions mapped
 * from the local ones.
 */
#include <climits>
#include <cmath>
#include <limits>
#include <memory>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include "network_test_util.h"
#include "picture_format_files.h"
#include "splash_fixture.h"
#include "splash_screen.h"
#include "tga_bytes.h"

namespace {

// sendEvent delivers the press synchronously, so the widget's reaction can be checked right after
// the call.
void Press(QWidget& w, QPointF pos, Qt::MouseButton button = Qt::LeftButton)
{
  QMouseEvent event(QEvent::MouseButtonPress, pos, pos, w.mapToGlobal(pos.toPoint()), button, button,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(&w, &event);
}

// A move with no button held, as when the pointer hovers.
void Move(QWidget& w, QPointF pos)
{
  QMouseEvent event(QEvent::MouseMove, pos, pos, w.mapToGlobal(pos.toPoint()), Qt::NoButton, Qt::NoButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(&w, &event);
}

// Finds the close timer by its object name so tests can read its interval and state.
QTimer* CloseTimer(SplashScreen& s) { return s.findChild<QTimer*>(QStringLiteral("closeTimer")); }

using SplashWindow = SplashFixture;

TEST_F(SplashWindow, WithoutAStoredPictureShowsTheLogo)
{
  // Spots without a picture file are not read.
  Store("path", mFiles.filePath("missing.png"));
  Store("spots", "[0, 0, 500, 500]");
  Store("targets", "https://example.org/");
  SplashScreen splash;
  EXPECT_EQ(splash.objectName(), "SplashScreen");
  // The product title, not the form's placeholder.
  EXPECT_EQ(splash.windowTitle(), "Brenvik 3");
  // The logo is 360 x 220 with transparent corners.
  EXPECT_EQ(QSize(360, 220), splash.GetImage().size());
  EXPECT_EQ(QSize(360, 220), splash.size());
  EXPECT_EQ(QSize(360, 220), splash.minimumSize());
  EXPECT_EQ(QSize(360, 220), splash.maximumSize());
  EXPECT_TRUE(splash.testAttribute(Qt::WA_TranslucentBackground));
  EXPECT_EQ(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint,
            splash.windowFlags() & (Qt::WindowType_Mask | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint));
  EXPECT_EQ(Qt::ClickFocus, splash.focusPolicy());
  EXPECT_TRUE(splash.hasMouseTracking());
  EXPECT_TRUE(splash.GetSpots().empty());
  EXPECT_TRUE(splash.GetTargets().empty());
  EXPECT_EQ(-1, splash.GetSpotAt(10, 10));
  // 3 seconds is the timeout when none is stored.
  EXPECT_FLOAT_EQ(3.0f, splash.GetTimeout());

  // Centred on the offscreen platform's 800 x 600 screen:
  // (0 + 799) / 2 - (360 - 1) / 2 = 220, (0 + 599) / 2 - (220 - 1) / 2 = 190.
  ASSERT_EQ(QRect(0, 0, 800, 600), QGuiApplication::primaryScreen()->geometry());
  EXPECT_EQ(QPoint(220, 190), splash.pos());

  // Any click closes it; the cursor is always the arrow.
  splash.show();
  Move(splash, QPointF(100, 100));
  EXPECT_EQ(Qt::ArrowCursor, splash.cursor().shape());
  Press(splash, QPointF(100, 100));
  EXPECT_FALSE(splash.isVisible());
  // With no spots, the click closes the window and opens nothing.
  EXPECT_TRUE(mOpened.Opened().isEmpty());
}

TEST_F(SplashWindow, StoredPictureWithItsSpotsAndTargets)
{
  // At 101 x 81 the last pixel sits at 100,80, which the hit cases below probe.
  Store("path", WriteFile("splash.png", PictureBytes(101, 81)));
  // Empty parts are dropped before spots and targets pair up; an entry
  // without four numbers is a box that nothing hits.
  Store("spots", " |[10, 10, 40, 30]||[20 ,20,  60,50]|junk|[0,0,5,5] ");
  // After the empty parts are dropped there are four spots and four targets, paired by position.
  Store("targets", "|https://a.example/one||http://b.example/two|https://c.example/three|https://d.example/four");
  Store("timeout", "2.5");
  SplashScreen splash;
  EXPECT_EQ(QSize(101, 81), splash.size());
  // An opaque picture turns off the translucent background that the logo uses.
  EXPECT_FALSE(splash.testAttribute(Qt::WA_TranslucentBackground));
  EXPECT_FLOAT_EQ(2.5f, splash.GetTimeout());
  // (0 + 799) / 2 - 100 / 2 = 349, (0 + 599) / 2 - 80 / 2 = 259.
  EXPECT_EQ(QPoint(349, 259), splash.pos());

  // junk stays in slot 2 as an empty box, so the spots after it keep their indices and still pair
  // with the right targets.
  ASSERT_EQ(4u, splash.GetSpots().size());
  EXPECT_EQ(BoundingBox<int>(10, 10, 40, 30), splash.GetSpots()[0]);
  EXPECT_EQ(BoundingBox<int>(20, 20, 60, 50), splash.GetSpots()[1]);
  EXPECT_TRUE(splash.GetSpots()[2].IsEmpty());
  EXPECT_EQ(BoundingBox<int>(0, 0, 5, 5), splash.GetSpots()[3]);
  EXPECT_EQ((QStringList{"https://a.example/one", "http://b.example/two", "https://c.example/three",
                         "https://d.example/four"}),
            splash.GetTargets());

  struct Case
  {
    int x, y, spot;
  };
  // 25,25 lies in both spot 0 and spot 1, and 0 wins; 41,30 is past spot 0's right edge at 40 but
  // inside spot 1's range of 20 to 60; 100,80 is the picture's last pixel yet in no spot.
  const Case cases[] = {
    {10, 10, 0}, {40, 30, 0},  {25, 25, 0},  // bounds inclusive; overlap: the first stored wins
    {41, 30, 1}, {60, 50, 1},  {61, 50, -1}, {60, 51, -1},
    {9, 10, -1}, {0, 0, 3},    {5, 5, 3},    {6, 5, -1},
    {-1, 0, -1}, {100, 80, -1},
  };
  for (Case const& c : cases)
    EXPECT_EQ(c.spot, splash.GetSpotAt(c.x, c.y)) << c.x << "," << c.y;
}

TEST_F(SplashWindow, ClicksOpenSpotsOrClose)
{
  Store("path", WriteFile("splash.png", PictureBytes(100, 80)));
  Store("spots", "[0, 0, 40, 30]|[50, 40, 70, 60]|[80, 0, 99, 20]|[80, 30, 99, 79]|[0, 50, 20, 79]|[30, 70, 45, 79]");
  // Six spots but five targets, so the sixth spot has none; the scheme matches regardless of case,
  // since the capitalised http target opens, while the third to fifth targets are not web schemes
  // and open nothing.
  Store("targets", "https://a.example/x?q=1|HTTP://b.example/y|javascript:alert(1)|file:///etc/passwd|ftp://c.example/z");

  struct Case
  {
    const char* name;
    QPointF pos;
    const char* opened; // null: nothing opened, the window closes
  };
  // Click positions round to whole pixels: 0.6 rounds to 1 and opens spot 0, while 0.4 rounds to 0
  // and, like row 0, opens nothing.
  const Case cases[] = {
    {"spot with an https target", {15, 15}, "https://a.example/x?q=1"},
    {"spot with an http target", {60, 50}, "http://b.example/y"},
    {"rounded into the spot", {0.6, 15}, "https://a.example/x?q=1"},
    {"first column", {0.4, 15}, nullptr},
    {"first row", {15, 0}, nullptr},
    {"outside every spot", {45, 35}, nullptr},
    {"script target", {90, 10}, nullptr},
    {"file target", {90, 50}, nullptr},
    {"ftp target", {10, 60}, nullptr},
    {"spot without a target", {40, 75}, nullptr},
    {"beyond the picture", {100, 79}, nullptr},
  };
  for (Case const& c : cases) {
    mOpened.Clear();
    SplashScreen splash;
    QSignalSpy closed(&splash, &SplashScreen::OnClose);
    splash.show();
    // Opening cases use the right button, showing that any button opens a spot.
    Press(splash, c.pos, c.opened ? Qt::RightButton : Qt::LeftButton);
    if (c.opened) {
      ASSERT_EQ(1, mOpened.Opened().size()) << c.name;
      EXPECT_EQ(QUrl(QString::fromLatin1(c.opened)), mOpened.Opened()[0]) << c.name;
      // Opening a target keeps the window up and does not report closing.
      EXPECT_TRUE(splash.isVisible()) << c.name;
      EXPECT_EQ(0, closed.count()) << c.name;
    } else {
      EXPECT_TRUE(mOpened.Opened().isEmpty()) << c.name;
      EXPECT_FALSE(splash.isVisible()) << c.name;
      // A click that opens nothing closes the window and reports OnClose once.
      EXPECT_EQ(1, closed.count()) << c.name;
    }
  }
}

TEST_F(SplashWindow, ClickThenTimerReportsClosingTwice)
{
  Store("path", WriteFile("splash.png", PictureBytes(100, 80)));
  Store("spots", "[10, 10, 40, 30]");
  Store("targets", "https://a.example/");
  // A zero timeout makes the timer fire on the next event-loop pass.
  Store("timeout", "0");
  SplashScreen splash;
  QSignalSpy closed(&splash, &SplashScreen::OnClose);
  splash.show();
  Press(splash, QPointF(20, 20));
  // The first click opens the spot's target and keeps the window; the second misses every spot and
  // closes it.
  EXPECT_TRUE(splash.isVisible());
  Press(splash, QPointF(70, 70));
  EXPECT_FALSE(splash.isVisible());
  EXPECT_EQ(1, closed.count());
  // A timer started after the window has closed still fires, giving a second OnClose.
  splash.StartCloseTimer();
  ASSERT_TRUE(WaitUntil([&] { return closed.count() == 2; }));
  EXPECT_FALSE(splash.isVisible());
  EXPECT_EQ(1, mOpened.Opened().size());
}

TEST_F(SplashWindow, CursorShowsTheSpots)
{
  Store("path", WriteFile("splash.png", PictureBytes(100, 80)));
  Store("spots", "[10, 10, 40, 30]");
  Store("targets", "https://a.example/");
  SplashScreen splash;
  splash.show();
  // 39.6,30.4 rounds to 40,30, the spot's inclusive corner, so the hand shows; 41,20 is one past
  // its right edge.
  const std::pair<QPointF, Qt::CursorShape> moves[] = {
    {{20, 20}, Qt::PointingHandCursor}, {{41, 20}, Qt::ArrowCursor}, {{39.6, 30.4}, Qt::PointingHandCursor},
    {{5, 5}, Qt::ArrowCursor},
  };
  for (auto const& [pos, shape] : moves) {
    Move(splash, pos);
    EXPECT_EQ(shape, splash.cursor().shape()) << pos.x() << "," << pos.y();
  }
}

TEST_F(SplashWindow, TimeoutFromTheSettings)
{
  struct Case
  {
    const char* stored; // null: absent
    int expectedMs;
  };
  // Unreadable text and nan fall back to 3 s; a negative value gives 0, and an overlarge one
  // saturates at INT_MAX.
  const Case cases[] = {
    {nullptr, 3000}, {"a word", 3000}, {"0.5", 500}, {"0", 0}, {"2.5", 2500},
    {"-1", 0},       {"nan", 3000},    {"1e12", INT_MAX},
  };
  for (Case const& c : cases) {
    // Clearing the sandboxed settings keeps each case from seeing the previous case's timeout.
    QSettings().clear();
    if (c.stored)
      Store("timeout", QString::fromLatin1(c.stored));
    SplashScreen splash;
    splash.StartCloseTimer();
    QTimer* pTimer = CloseTimer(splash);
    ASSERT_NE(nullptr, pTimer) << (c.stored ? c.stored : "absent");
    EXPECT_EQ(c.expectedMs, pTimer->interval()) << (c.stored ? c.stored : "absent");
    // StartCloseTimer leaves a running single-shot timer.
    EXPECT_TRUE(pTimer->isSingleShot());
    EXPECT_TRUE(pTimer->isActive());
  }
}

TEST(SplashTimeout, MillisecondsAreTruncatedSinglePrecisionProducts)
{
  const float inf = std::numeric_limits<float>::infinity();
  // 1000 x 2147483.5 = 2147483500 rounds, in single precision, to the float
  // 2^31 - 128 (floats below 2^31 are 128 apart), which is still an int.
  const std::pair<float, int> cases[] = {
    {3.0f, 3000},       {0.5f, 500},        {0.0f, 0},        {2.5f, 2500},   {0.0015f, 1},
    {0.0009f, 0},       {-2.0f, 0},         {NAN, 0},         {inf, INT_MAX}, {2000000.0f, 2000000000},
    {2147483.5f, 2147483520}, {2147483.7f, INT_MAX}, {1e7f, INT_MAX},
  };
  // Negative and NaN give 0; infinity and products of 2^31 or more give INT_MAX; the rest are
  // truncated, so 0.0015 s gives 1 ms and 0.0009 s gives 0.
  for (auto const& [seconds, ms] : cases)
    EXPECT_EQ(ms, SplashScreen::TimeoutToMilliseconds(seconds)) << seconds;
}

TEST_F(SplashWindow, CloseTimerClosesAtTheNextPassOrLater)
{
  Store("timeout", "0");
  SplashScreen splash;
  QSignalSpy closed(&splash, &SplashScreen::OnClose);
  splash.show();
  splash.StartCloseTimer();
  EXPECT_EQ(0, closed.count()) << "the timer fires from the event loop, not at once";
  // One event-loop pass is enough for the zero-interval timer to fire and close the window.
  QCoreApplication::processEvents();
  EXPECT_EQ(1, closed.count());
  EXPECT_FALSE(splash.isVisible());

  // Close() also reports when the window is hidden already.
  splash.Close();
  EXPECT_EQ(2, closed.count());
}

TEST_F(SplashWindow, PictureThatIsNoImageShowsNothingAndClosesOnTheTimer)
{
  // Bytes that decode as no image leave a null picture and a 0 x 0 window.
  Store("path", WriteFile("splash.png", "this is not a picture"));
  Store("spots", "[0, 0, 10, 10]");
  Store("targets", "https://a.example/");
  Store("timeout", "0.01");
  SplashScreen splash;
  EXPECT_TRUE(splash.GetImage().isNull());
  EXPECT_EQ(QSize(0, 0), splash.size());
  QSignalSpy closed(&splash, &SplashScreen::OnClose);
  splash.show();
  // Refresh and StartCloseTimer still run with a null picture, and the timer alone closes the
  // window.
  splash.Refresh();
  splash.StartCloseTimer();
  ASSERT_TRUE(WaitUntil([&] { return closed.count() == 1; }));
  EXPECT_FALSE(splash.isVisible());
}

// The stored picture is read as any picture from outside: in a listed
// format only, found by its first bytes (a TGA by its header, since the
// stored file's name says nothing), and no larger than the update stores.
TEST_F(SplashWindow, StoredPictureShowsOnlyInAListedFormatWithinTheCap)
{
  // Each side is checked against the cap on its own: exactly cap passes, while cap + 1 in either
  // width or height shows nothing.
  const int cap = SplashScreen::MAX_PICTURE_SIDE;
  const struct
  {
    const char* name;
    QByteArray bytes;
    QSize size; // empty: nothing shown
    QRgb topLeft;
  } cases[] = {
    {"WebP", ListedFormatBytesOf("webp"), QSize(16, 8), qRgb(230, 20, 10)},
    {"TGA", TgaFile(TgaKind{"", 2, 24, 0, true}), QSize(kTgaWidth, kTgaHeight), qRgb(200, 100, 50)},
    {"PNG as wide as the cap", PictureBytes(cap, 1), QSize(cap, 1), qRgb(255, 0, 0)},
    {"TGA as tall as the cap", BlackTga(1, cap), QSize(1, cap), qRgb(0, 0, 0)},
    {"PNG wider than the cap", PictureBytes(cap + 1, 1), QSize(), 0},
    {"TGA taller than the cap", BlackTga(1, cap + 1), QSize(), 0},
    {"animated cursor", OtherFormatBytes("cursor.ani"), QSize(), 0},
    {"flat PSD", OtherFormatBytes("picture.psd"), QSize(), 0},
  };
  for (auto const& c : cases) {
    // The file name has no extension, so only the bytes decide the format.
    Store("path", WriteFile(QStringLiteral("splash_picture"), c.bytes));
    SplashScreen splash;
    if (c.size.isEmpty()) {
      EXPECT_TRUE(splash.GetImage().isNull()) << c.name;
      EXPECT_EQ(QSize(0, 0), splash.size()) << c.name;
    } else {
      EXPECT_EQ(c.size, splash.GetImage().size()) << c.name;
      EXPECT_EQ(c.size, splash.size()) << c.name;
      // The top-left colour shows the bytes were decoded, not just sized.
      EXPECT_EQ(c.topLeft, splash.GetImage().toImage().pixel(0, 0)) << c.name;
    }
  }
}

TEST_F(SplashWindow, PaintsThePictureAtTheTopLeft)
{
  Store("path", WriteFile("splash.png", PictureBytes(30, 20)));
  SplashScreen splash;
  splash.show();
  splash.Refresh();
  // grab() renders the widget into a pixmap, so the image holds what the widget paints.
  const QImage shown = splash.grab().toImage();
  ASSERT_EQ(QSize(30, 20), shown.size());
  EXPECT_EQ(QColor(255, 0, 0), shown.pixelColor(0, 0));
  EXPECT_EQ(QColor(255, 0, 0), shown.pixelColor(28, 19));
  // The blue pixel lands in the grab's bottom-right corner, so the picture is drawn unscaled from
  // 0,0.
  EXPECT_EQ(QColor(0, 0, 255), shown.pixelColor(29, 19));
}

TEST_F(SplashWindow, HideAndShowComesBack)
{
  // A picture with alpha keeps the translucent background, unlike an opaque one.
  Store("path", WriteFile("splash.png", PictureBytes(30, 20, true)));
  SplashScreen splash;
  EXPECT_TRUE(splash.testAttribute(Qt::WA_TranslucentBackground));
  splash.show();
  // HideAndShow hides the window at once and shows it again later from the event loop, so the test
  // waits for it to become visible.
  splash.HideAndShow();
  EXPECT_FALSE(splash.isVisible());
  EXPECT_TRUE(WaitUntil([&] { return splash.isVisible(); }));
}

} // namespace

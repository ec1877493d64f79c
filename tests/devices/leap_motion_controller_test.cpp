#include <memory>
#include <vector>

#include <QCursor>
#include <QGuiApplication>
#include <QHostAddress>
#include <QMouseEvent>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketServer>
#include <QWidget>

#include <gtest/gtest.h>

#include "leap_motion_controller.h"
#include "settings.h"
#include "settings_sandbox.h"
#include "test_wait.h"

namespace
{

// Stands in for the canvas: records the simulated button events.
class ButtonRecorder : public QWidget
{
public:
  struct Press
  {
    QEvent::Type type;
    Qt::MouseButton button;
    Qt::MouseButtons buttons;
  };
  std::vector<Press> mEvents;

protected:
  void mousePressEvent(QMouseEvent* pEvent) override
  {
    mEvents.push_back({pEvent->type(), pEvent->button(), pEvent->buttons()});
  }
  void mouseReleaseEvent(QMouseEvent* pEvent) override
  {
    mEvents.push_back({pEvent->type(), pEvent->button(), pEvent->buttons()});
  }
};

// A pointable of the service's frames at the stabilized tip (x, y, z).
QString Tip(double x, double y, double z, int id = 1, int handId = -1)
{
  return QStringLiteral(R"({"id": %4, "handId": %5, "stabilizedTipPosition": [%1, %2, %3],
                            "tipPosition": [0, 0, 0], "tipVelocity": [0, 0, 0], "direction": [0, 0, -1],
                            "length": 50.5})")
      .arg(x)
      .arg(y)
      .arg(z)
      .arg(id)
      .arg(handId);
}

// A frame with the box centred at (0, 200, 0), 200 on each side: a tip at
// x -100 is the left edge, y 300 the top, y 100 the bottom.
QString FrameJson(const QStringList& tips)
{
  return QStringLiteral(R"({"id": 1234, "timestamp": 5,
    "interactionBox": {"center": [0, 200, 0], "size": [200, 200, 200]},
    "hands": [], "pointables": [%1]})")
      .arg(tips.join(QStringLiteral(", ")));
}

class LeapClient : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(mServer.listen(QHostAddress::LocalHost, 0));
    Set("port", mServer.serverPort());
    mCanvas.setGeometry(100, 100, 200, 150);
    mCanvas.show();
  }

  void Set(const QString& key, const QVariant& value)
  {
    Settings settings;
    settings.setValue(QStringLiteral("leap/") + key, value);
  }

  // Makes the controller and waits until both ends of its connection to
  // the test server stand.
  void Start()
  {
    // Taken at once, so the peer hears the client's first message.
    QObject::connect(&mServer, &QWebSocketServer::newConnection, [this] {
      mpPeer.reset(mServer.nextPendingConnection());
      QObject::connect(mpPeer.get(), &QWebSocket::textMessageReceived,
                       [this](const QString& message) { mReceived << message; });
    });
    mpLeap = new LeapMotionController(&mCanvas);
    mpLeap->mMoveCursor = [this](QPoint pos) { mMoves.push_back(pos); };
    QObject::connect(mpLeap, &LeapMotionController::FrameReceived,
                     [this](const Leap::Frame& frame) { mFrames.push_back(frame); });
    ASSERT_TRUE(WaitUntil([this] {
      return mpPeer && mpLeap->mpSocket->state() == QAbstractSocket::ConnectedState;
    }));
  }

  // Sends a message and then a frame that always reads, and waits for the
  // latter: whatever the first did has happened by then.
  void SendThenSync(const QString& message)
  {
    const size_t before = mFrames.size();
    mpPeer->sendTextMessage(message);
    mpPeer->sendTextMessage(QStringLiteral(R"({"interactionBox": {"center": [7, 7, 7]}})"));
    ASSERT_TRUE(WaitUntil([this, before] {
      return mFrames.size() > before && mFrames.back().interactionBox.center.x == 7.0f;
    }));
  }

  // Sends one frame that reads and waits for it.
  void SendFrame(const QString& message)
  {
    const size_t before = mFrames.size();
    mpPeer->sendTextMessage(message);
    ASSERT_TRUE(WaitUntil([this, before] { return mFrames.size() > before; }));
  }

  QPoint CanvasCentre() const { return mCanvas.mapToGlobal(mCanvas.rect().center()); }

  SettingsSandbox mSettings;
  QWebSocketServer mServer{QStringLiteral("tracker"), QWebSocketServer::NonSecureMode};
  ButtonRecorder mCanvas;
  LeapMotionController* mpLeap = nullptr; // a child of the canvas
  std::unique_ptr<QWebSocket> mpPeer;
  std::vector<QPoint> mMoves;
  std::vector<Leap::Frame> mFrames;
  QStringList mReceived;
};

TEST_F(LeapClient, AsksForGesturesOnceAndFollowsTheFrontmostTip)
{
  Start();
  ASSERT_TRUE(WaitUntil([this] { return !mReceived.isEmpty(); }));
  EXPECT_EQ(QStringList{R"({"enableGestures": true})"}, mReceived);
  EXPECT_EQ(QUrl(QStringLiteral("ws://127.0.0.1:%1/v2.json").arg(mServer.serverPort())), mpLeap->mpSocket->requestUrl());

  // The offscreen screen is 800 x 600 at (0, 0). Tips at stabilized z -20
  // (x 0.25 of the box) and -35 (x 0.75): the cursor follows -35.
  SendFrame(FrameJson({Tip(-50, 200, -20, 1), Tip(50, 200, -35, 2)}));
  ASSERT_EQ(1u, mMoves.size());
  EXPECT_EQ(QPoint(600, 300), mMoves.back());
  EXPECT_EQ(1, mFrames.back().frontmostPointable);
  EXPECT_EQ(1, mFrames.back().twoPointables);

  // Above the box: y = (200 + 100 - 350) / 200 = -0.25 of the height.
  SendFrame(FrameJson({Tip(0, 350, 0)}));
  EXPECT_EQ(QPoint(400, -150), mMoves.back());
  EXPECT_EQ(0, mFrames.back().twoPointables);

  // At the box's centre on a second screen: its middle plus its origin.
  mpLeap->mCanvasScreenGeometry = [] { return QRect(1920, 100, 1280, 1024); };
  SendFrame(FrameJson({Tip(0, 200, 0)}));
  EXPECT_EQ(QPoint(1920 + 640, 100 + 512), mMoves.back());
  EXPECT_EQ(QStringList{R"({"enableGestures": true})"}, mReceived);
}

TEST_F(LeapClient, ReadsHandsAndPointablesOfAFrame)
{
  Start();
  // Hand 9 twice: the later one takes its entry. Pointables of hand 9, 7,
  // an unknown hand (counts toward the first) and none.
  SendFrame(QStringLiteral(R"({"interactionBox": {"center": [1, 2, 3], "size": [4, 5, 6]},
    "hands": [{"id": 9, "sphereRadius": 2.5, "palmPosition": [1, 2, 3]}, {"id": 7}, {"id": 9}],
    "pointables": [%1, %2, %3, %4, %5]})")
                .arg(Tip(0, 0, 5, 11, 9), Tip(0, 0, 4, 12, 7), Tip(0, 0, 3, 13, 42), Tip(0, 0, 3, 14, -1),
                     Tip(0, 0, 9, 15, 9)));
  const Leap::Frame& frame = mFrames.back();
  EXPECT_EQ(2.0f, frame.interactionBox.center.y);
  EXPECT_EQ(6.0f, frame.interactionBox.size.z);
  ASSERT_EQ(3, frame.hands.size());
  EXPECT_EQ(2.5f, frame.hands[0].sphereRadius);
  EXPECT_EQ(3.0f, frame.hands[0].palmPosition.z);
  EXPECT_EQ(1, frame.hands[0].pointableCount);  // hand 9's first entry: the unknown hand's
  EXPECT_EQ(1, frame.hands[1].pointableCount);  // hand 7
  EXPECT_EQ(2, frame.hands[2].pointableCount);  // hand 9
  ASSERT_EQ(5, frame.pointables.size());
  EXPECT_EQ(13, frame.pointables[2].id);
  EXPECT_EQ(42, frame.pointables[2].handId);
  EXPECT_EQ(50.5f, frame.pointables[0].length);
  EXPECT_EQ(-1.0f, frame.pointables[0].direction.z);
  // Smallest z, the first among equals.
  EXPECT_EQ(2, frame.frontmostPointable);
  EXPECT_EQ(0, frame.twoPointables);
}

TEST_F(LeapClient, HostileFramesMoveAndPressNothing)
{
  Set("mouse_press", "1");
  Start();
  QCursor::setPos(CanvasCentre());
  const QString box = QStringLiteral(R"("interactionBox": {"center": [0, 200, 0], "size": [200, 200, 200]})");
  struct Hostile
  {
    const char* what;
    QString message;
    bool read; // FrameReceived is emitted for it
  };
  const Hostile cases[] = {
      {"not JSON", QStringLiteral("{\"pointables\": [") + Tip(0, 200, 0) + "," + Tip(1, 200, 0), false},
      {"null", QStringLiteral("null"), false},
      {"wrong types", QStringLiteral(R"({"interactionBox": 5, "hands": "x", "pointables": {"a": [1, 2]}})"), true},
      {"a box of size 0",
       QStringLiteral(R"({"interactionBox": {"center": [0, 200, 0], "size": [0, 0, 0]}, "pointables": [%1]})")
           .arg(Tip(0, 200, 0)),
       true},
      {"a size that is not a number",
       QStringLiteral(R"({"interactionBox": {"center": [0, 200, 0], "size": [200, "200", 200]}, "pointables": [%1]})")
           .arg(Tip(0, 200, 0)),
       true},
      {"a size beyond a double",
       QStringLiteral(R"({"interactionBox": {"center": [0, 200, 0], "size": [1e999, 200, 200]}, "pointables": [%1]})")
           .arg(Tip(0, 200, 0)),
       true},
      {"a box whose edge overflows a float",
       QStringLiteral(R"({"interactionBox": {"center": [-3e38, 200, 0], "size": [3e38, 200, 200]},
                          "pointables": [%1]})")
           .arg(Tip(3e38, 200, 0)),
       true},
  };
  for (const Hostile& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t frames = mFrames.size();
    SendThenSync(c.message);
    EXPECT_EQ(frames + (c.read ? 2 : 1), mFrames.size());
    EXPECT_TRUE(mMoves.empty());
    EXPECT_TRUE(mCanvas.mEvents.empty());
    EXPECT_FALSE(mpLeap->mButtonDown);
  }
  // Wrong types read as nothing at all.
  const Leap::Frame& wrong = mFrames[2];
  EXPECT_TRUE(wrong.pointables.isEmpty());
  EXPECT_TRUE(wrong.hands.isEmpty());
  EXPECT_EQ(-1, wrong.frontmostPointable);
  EXPECT_EQ(0.0f, wrong.interactionBox.size.x);

  // Values read as 0 (a coordinate beyond a float, missing vector
  // elements) or -1 (an id beyond int): the cursor goes where those say.
  SendFrame(QStringLiteral(R"({%1, "pointables": [{"id": 1e20, "handId": -1e20, "length": 1e300,
                                "stabilizedTipPosition": [1e300]}]})")
                .arg(box));
  const Leap::Pointable& odd = mFrames.back().pointables.at(0);
  EXPECT_EQ(-1, odd.id);
  EXPECT_EQ(-1, odd.handId);
  EXPECT_EQ(0.0f, odd.length);
  EXPECT_EQ(0.0f, odd.stabilizedTipPosition.x);
  EXPECT_EQ(0.0f, odd.stabilizedTipPosition.y);
  ASSERT_EQ(1u, mMoves.size());
  EXPECT_EQ(QPoint(400, 900), mMoves.back()); // y (200 + 100 - 0) / 200 = 1.5 of 600
  // Far outside the box: the product is limited before it becomes an int.
  SendFrame(FrameJson({Tip(1e30, -1e30, 0)}));
  EXPECT_EQ(QPoint(1 << 24, 1 << 24), mMoves.back());
  mMoves.clear();

  // A message beyond 1 MiB is refused by the socket, which then closes.
  const size_t frames = mFrames.size();
  QString huge = FrameJson({Tip(0, 200, 0), Tip(0, 200, 0)});
  huge.insert(1, QStringLiteral("\"pad\": \"%1\", ").arg(QString(2 << 20, QLatin1Char('x'))));
  mpPeer->sendTextMessage(huge);
  ASSERT_TRUE(WaitUntil([this] { return mpPeer->state() == QAbstractSocket::UnconnectedState; }));
  EXPECT_EQ(frames, mFrames.size());
  EXPECT_TRUE(mMoves.empty());
  EXPECT_TRUE(mCanvas.mEvents.empty());
}

TEST_F(LeapClient, AMessageInFragmentsIsReadWhole)
{
  Start();
  mpPeer->setOutgoingFrameSize(120);
  const QString message = FrameJson({Tip(-50, 200, 0)});
  ASSERT_GT(message.toUtf8().size(), 240);
  ASSERT_LE(message.toUtf8().size(), 360);
  SendFrame(message);
  EXPECT_EQ(1u, mFrames.size());
  ASSERT_EQ(1u, mMoves.size());
  EXPECT_EQ(QPoint(200, 300), mMoves.back());
}

TEST_F(LeapClient, TwoFingersPressTheWidgetUnderTheCursor)
{
  Set("mouse_press", "1");
  Start();
  QCursor::setPos(CanvasCentre());
  ASSERT_EQ(&mCanvas, QApplication::widgetAt(QCursor::pos()));

  SendFrame(FrameJson({Tip(0, 200, 0)}));
  EXPECT_TRUE(mCanvas.mEvents.empty());
  SendFrame(FrameJson({Tip(0, 200, 0), Tip(10, 200, 0)}));
  ASSERT_EQ(1u, mCanvas.mEvents.size());
  EXPECT_EQ(QEvent::MouseButtonPress, mCanvas.mEvents[0].type);
  EXPECT_EQ(Qt::LeftButton, mCanvas.mEvents[0].button);
  EXPECT_EQ(Qt::MouseButtons(Qt::LeftButton), mCanvas.mEvents[0].buttons);
  EXPECT_EQ(EventOrigin::LEAP_MOTION, mpLeap->mPressOrigin);
  SendFrame(FrameJson({Tip(0, 200, 0), Tip(10, 200, 0), Tip(20, 200, 0)}));
  EXPECT_EQ(1u, mCanvas.mEvents.size());

  // Shift alone held keeps the press with one finger.
  QTest::keyPress(mCanvas.windowHandle(), Qt::Key_Shift, Qt::ShiftModifier);
  ASSERT_EQ(Qt::KeyboardModifiers(Qt::ShiftModifier), QGuiApplication::keyboardModifiers());
  SendFrame(FrameJson({Tip(0, 200, 0)}));
  EXPECT_EQ(1u, mCanvas.mEvents.size());
  EXPECT_TRUE(mpLeap->mButtonDown);
  QTest::keyRelease(mCanvas.windowHandle(), Qt::Key_Shift, Qt::NoModifier);
  ASSERT_EQ(Qt::KeyboardModifiers(Qt::NoModifier), QGuiApplication::keyboardModifiers());
  SendFrame(FrameJson({Tip(0, 200, 0)}));
  ASSERT_EQ(2u, mCanvas.mEvents.size());
  EXPECT_EQ(QEvent::MouseButtonRelease, mCanvas.mEvents[1].type);
  EXPECT_EQ(Qt::MouseButtons(Qt::NoButton), mCanvas.mEvents[1].buttons);
  EXPECT_FALSE(mpLeap->mButtonDown);

  // No widget under the cursor: nothing is pressed.
  QCursor::setPos(QPoint(5000, 5000));
  ASSERT_EQ(nullptr, QApplication::widgetAt(QCursor::pos()));
  SendFrame(FrameJson({Tip(0, 200, 0), Tip(10, 200, 0)}));
  EXPECT_EQ(2u, mCanvas.mEvents.size());
  EXPECT_FALSE(mpLeap->mButtonDown);
}

TEST_F(LeapClient, AFirstMessageWithoutFrameKeysIsAnEmptyFrame)
{
  Set("mouse_press", "1");
  Start();
  QCursor::setPos(CanvasCentre());
  mpLeap->SimulateMousePress(EventOrigin::LEAP_MOTION);
  ASSERT_TRUE(mpLeap->mButtonDown);

  SendFrame(QStringLiteral(R"({"id": 1, "timestamp": 99, "version": 6})"));
  ASSERT_EQ(1u, mFrames.size());
  const Leap::Frame& frame = mFrames[0];
  EXPECT_TRUE(frame.pointables.isEmpty());
  EXPECT_TRUE(frame.hands.isEmpty());
  EXPECT_EQ(-1, frame.frontmostPointable);
  EXPECT_EQ(0, frame.twoPointables);
  EXPECT_TRUE(mMoves.empty());
  EXPECT_FALSE(mpLeap->mButtonDown);
  ASSERT_EQ(2u, mCanvas.mEvents.size());
  EXPECT_EQ(QEvent::MouseButtonRelease, mCanvas.mEvents[1].type);
}

TEST_F(LeapClient, TurningItOffClosesNormallyAndUnchangedSettingsDoNothing)
{
  Start();
  bool closed = false;
  QObject::connect(mpPeer.get(), &QWebSocket::disconnected, [&closed] { closed = true; });
  mpLeap->LoadSettings();
  EXPECT_EQ(QAbstractSocket::ConnectedState, mpLeap->mpSocket->state());

  Set("enabled", "0");
  mpLeap->LoadSettings();
  ASSERT_TRUE(WaitUntil([&closed] { return closed; }));
  EXPECT_EQ(QWebSocketProtocol::CloseCodeNormal, mpPeer->closeCode());
  EXPECT_TRUE(mpPeer->closeReason().isEmpty());
  const QAbstractSocket::SocketState state = mpLeap->mpSocket->state();
  mpLeap->LoadSettings();
  EXPECT_FALSE(mpLeap->mEnabled);
  EXPECT_EQ(state, mpLeap->mpSocket->state());
}

TEST_F(LeapClient, AFailedConnectionStaysSoUntilTurnedOffAndOn)
{
  const quint16 port = mServer.serverPort();
  mServer.close();
  mpLeap = new LeapMotionController(&mCanvas);
  ASSERT_TRUE(WaitUntil([this] { return mpLeap->mpSocket->state() == QAbstractSocket::UnconnectedState; }));
  ASSERT_TRUE(mServer.listen(QHostAddress::LocalHost, port));
  mpLeap->LoadSettings();
  EXPECT_EQ(QAbstractSocket::UnconnectedState, mpLeap->mpSocket->state());

  Set("enabled", "0");
  mpLeap->LoadSettings();
  Set("enabled", "1");
  mpLeap->LoadSettings();
  EXPECT_TRUE(WaitUntil([this] { return mServer.hasPendingConnections(); }));
}

} // namespace

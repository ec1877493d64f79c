/*
 * Tests the order and the rules by which a headless core's Tick runs its pre-loop queue, frame
 * set-up, input and command slots, mid-loop queue, core update and frame hooks. LogFrame replaces
 * the frame hooks and connects the core's signals so that every step appends its name to one
 * shared log; Slots names each delayed-event slot. Each test posts into queues or slots, runs one
 * or more ticks and compares the log or the pointer state. Other tests cover wheel zoom, a tick
 * entered again from inside itself, exceptions, a busy repaint thread, the position buffer, the
 * frame rate and the timing keys.
 */
#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <QMouseEvent>
#include <QMutexLocker>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "actions.h"
#include "brush_manager.h"
#include "canvas.h"
#include "headless_core.h"
#include "layer_bitmap.h"
#include "layer_manager.h"
#include "mouse_pos_buffer.h"
#include "mouse_recorder.h"
#include "settings_sandbox.h"
#include "singleton.h"
#include "statistics.h"
#include "user_report_recorder.h"
#include "viewport.h"

namespace
{
using Log = std::vector<std::string>;

// Count of a statistics entry in the shared singleton. An entry never recorded gives 0, so
// before-and-after differences work from a fresh start.
int ProcessCount(char const* key)
{
  auto const& all = Singleton<StatisticsBunch>::GetInstance()->mStatistics;
  auto it = all.find(key);
  return it == all.end() ? 0 : it->second.mCount;
}

class Tick : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(mCore.BuildSettled());
  }

  // Every GL step and signal of a frame, in the order they come.
  void LogFrame(Log& log)
  {
    // Each frame hook now only logs. uploadView must return a bool, and it returns false here.
    PainterCoreHooks& hooks = mCore->mHooks;
    hooks.beginFrame = [&log] { log.push_back("frame"); };
    hooks.uploadView = [&log] {
      log.push_back("upload");
      return false;
    };
    hooks.drawCanvas = [&log] { log.push_back("canvas"); };
    hooks.popFrameMatrix = [&log] { log.push_back("pop"); };
    hooks.paintOverlays = [&log] { log.push_back("overlays"); };
    hooks.finish = [&log] { log.push_back("finish"); };
    PainterCore* pCore = mCore.mpCore.get();
    // The lambdas hold the log by reference, so the log must outlive any tick that emits these
    // signals.
    QObject::connect(pCore, &PainterCore::FpsChanged, [&log] { log.push_back("fps"); });
    QObject::connect(pCore, &PainterCore::MainLoopBegin, [&log] { log.push_back("begin"); });
    QObject::connect(pCore, &PainterCore::MainLoopEnd, [&log] { log.push_back("end"); });
    QObject::connect(pCore, &PainterCore::LayerChanged,
                     [&log](int id) { log.push_back("layer " + std::to_string(id)); });
  }

  struct NamedSlot
  {
    std::string name;
    DelayedEvent* pSlot;
  };
  // Pointers into the core's own event slots, valid while the core lives.
  std::vector<NamedSlot> Slots()
  {
    PainterCore::Events& e = mCore->mEvents;
    return {{"mouseMove", &e.mouseMove},   {"mousePress", &e.mousePress}, {"mouseRelease", &e.mouseRelease},
            {"tabletMove", &e.tabletMove}, {"tabletPress", &e.tabletPress}, {"tabletRelease", &e.tabletRelease},
            {"resize", &e.resize},         {"undo", &e.undo},             {"redo", &e.redo},
            {"zoomIn", &e.zoomIn},         {"zoomOut", &e.zoomOut},       {"repaintStroke", &e.repaintStroke}};
  }

  // Declared before the core, so the settings sandbox is built first and destroyed last.
  SettingsSandbox mSettings;
  HeadlessCore mCore;
};

// Posted in reverse, run in the tick's own order: the pre-loop queue, the
// frame set-up, the input slots, the command slots, the mid-loop queue,
// then the core update and the frame.
TEST_F(Tick, RunsQueuesAndSlotsInItsFixedOrder)
{
  Log log;
  LogFrame(log);
  // During start-up the frame also runs the finish hook, which the idle tick below does not log.
  mCore->mStartingUp = true;
  mCore->AddMainLoopEvent([&log] { log.push_back("mid"); }, false);
  std::vector<NamedSlot> events = Slots();
  // Posted from the last slot to the first. Each lambda copies its name through an init-capture,
  // so the slot keeps it after the vector is gone.
  for (auto it = events.rbegin(); it != events.rend(); ++it)
    it->pSlot->Set([&log, name = it->name] { log.push_back(name); });
  mCore->AddPreLoopEvent([&log] { log.push_back("pre"); }, false);

  ASSERT_TRUE(mCore.Tick());
  // Resize comes first among the slots, then tablet press, release and move, then mouse press,
  // release and move, then the command slots.
  const Log expected = {"pre",        "frame",        "fps",          "resize", "tabletPress", "tabletRelease",
                        "tabletMove", "mousePress",   "mouseRelease", "mouseMove", "undo",     "redo",
                        "zoomIn",     "zoomOut",      "repaintStroke", "mid",      "begin",    "upload",
                        "canvas",     "pop",          "overlays",     "finish",    "end"};
  EXPECT_EQ(expected, log);

  // Nothing is left for the next tick; after start-up it waits for nothing.
  log.clear();
  mCore->mStartingUp = false;
  mCore.Tick();
  // Queues and slots are empty now; only the frame steps and the signals run, and finish is
  // missing once start-up is over.
  const Log idle = {"frame", "fps", "begin", "upload", "canvas", "pop", "overlays", "end"};
  EXPECT_EQ(idle, log);
}

// What runs at once and what waits, by where it is posted from.
TEST_F(Tick, PostsFromInsideARunRunAtOnceOnlyWhereTheRulesSay)
{
  struct Case
  {
    char const* name;
    std::function<void(PainterCore&, Log&)> post;
    Log firstTick;
    Log secondTick;
  };
  // Builds a function that appends text to log. The log is held by reference and text by pointer,
  // so both must outlive the run.
  auto mark = [](Log& log, char const* text) { return [&log, text] { log.push_back(text); }; };
  const std::vector<Case> cases = {
    {"mid-loop post with runNow from an input slot runs inside it",
     [&](PainterCore& core, Log& log) {
       // A runNow post made while an input slot runs goes between the slot's two log entries.
       core.mEvents.mousePress.Set([&core, &log, mark] {
         log.push_back("press");
         core.AddMainLoopEvent(mark(log, "posted"), true);
         log.push_back("press end");
       });
     },
     {"press", "posted", "press end"},
     {}},
    {"mid-loop post with runNow from the pre-loop queue runs inside it",
     [&](PainterCore& core, Log& log) {
       core.AddPreLoopEvent(
         [&core, &log, mark] {
           // From the pre-loop queue, runNow also runs the post before the queue function returns.
           core.AddMainLoopEvent(mark(log, "posted"), true);
           log.push_back("pre end");
         },
         false);
     },
     {"posted", "pre end"},
     {}},
    {"mid-loop post without runNow from an input slot waits for the queue",
     [&](PainterCore& core, Log& log) {
       core.mEvents.undo.Set([&core, &log, mark] {
         // Without runNow the post goes behind "queued", which was posted earlier.
         core.AddMainLoopEvent(mark(log, "posted"), false);
         log.push_back("undo");
       });
       core.AddMainLoopEvent(mark(log, "queued"), false);
     },
     {"undo", "queued", "posted"},
     {}},
    {"a runNow post from outside any run is queued",
     [&](PainterCore& core, Log& log) {
       // runNow has no effect outside a run: the function waits for the mid-loop queue, after the
       // redo slot.
       core.AddMainLoopEvent(mark(log, "posted"), true);
       core.mEvents.redo.Set(mark(log, "redo"));
     },
     {"redo", "posted"},
     {}},
    {"a post from the mid-loop queue to itself runs in the next tick, or at once with runNow",
     [&](PainterCore& core, Log& log) {
       core.AddMainLoopEvent(
         [&core, &log, mark] {
           // A plain post to the queue now being run waits for the next tick, while the runNow
           // post runs before "mid end".
           core.AddMainLoopEvent(mark(log, "later"), false);
           core.AddMainLoopEvent(mark(log, "now"), true);
           log.push_back("mid end");
         },
         false);
     },
     {"now", "mid end"},
     {"later"}},
    {"a pre-loop post from the pre-loop queue waits for the next tick",
     [&](PainterCore& core, Log& log) {
       core.AddPreLoopEvent(
         [&core, &log, mark] {
           // The pre-loop queue does not run what it gains while running; that waits for the next
           // tick.
           core.AddPreLoopEvent(mark(log, "later"), false);
           log.push_back("pre");
         },
         false);
     },
     {"pre"},
     {"later"}},
    {"a move posted from the press body runs at the move step of the same tick",
     [&](PainterCore& core, Log& log) {
       core.mEvents.mouseMove.Set(mark(log, "old move"));
       core.mEvents.mousePress.Set([&core, &log, mark] {
         // The new move replaces the old one in its slot and runs at the move step, which comes
         // after the press.
         core.mEvents.mouseMove.Set(mark(log, "new move"));
         log.push_back("press");
       });
     },
     {"press", "new move"},
     {}},
    {"a slot posting to itself while it runs runs the post at once",
     [&](PainterCore& core, Log& log) {
       core.mEvents.zoomIn.Set([&core, &log, mark] {
         // Setting the slot that is running runs the new function at once, before "zoom".
         core.mEvents.zoomIn.Set(mark(log, "nested"));
         log.push_back("zoom");
       });
     },
     {"nested", "zoom"},
     {}},
  };
  // Every case gets a fresh log and two ticks. The second tick's log shows what was held over.
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    Log log;
    c.post(*mCore, log);
    mCore.Tick();
    EXPECT_EQ(c.firstTick, log);
    log.clear();
    mCore.Tick();
    EXPECT_EQ(c.secondTick, log);
  }
}

TEST_F(Tick, NewerMoveReplacesAnUnprocessedOlderOne)
{
  PainterCore& core = *mCore;
  // A slot holds one function: the second Set replaces the first, so only (30, 40) runs.
  core.mEvents.mouseMove.Set([&core] { core.OnMouseMove(10, 20); });
  core.mEvents.mouseMove.Set([&core] { core.OnMouseMove(30, 40); });
  mCore.Tick();
  EXPECT_EQ(Coord2d<float>(30.0f, 40.0f), core.mMouseGui.pos);
  // On a fresh core the previous position is still (0, 0).
  EXPECT_EQ(Coord2d<float>(0.0f, 0.0f), core.mMouseGui.pos_prev);
  EXPECT_TRUE(core.mMouseGui.moved);
  // The brushes see the same state in this tick.
  EXPECT_EQ(Coord2d<float>(30.0f, 40.0f), core.mMouse.pos);
  EXPECT_TRUE(core.mMouse.moved);

  // A tick without a move: the pointer rests.
  mCore.Tick();
  // Without a move the previous position catches up with the current one.
  EXPECT_EQ(Coord2d<float>(30.0f, 40.0f), core.mMouseGui.pos_prev);
  EXPECT_FALSE(core.mMouseGui.moved);
  EXPECT_FALSE(core.mMouse.moved);
}

TEST_F(Tick, PressReleaseAndMoveOfOneTickRunInThatOrder)
{
  PainterCore& core = *mCore;
  QSignalSpy clicks(&core, &PainterCore::MouseClicked);
  // The first tick sets the position to (7, 8).
  core.mEvents.mouseMove.Set([&core] { core.OnMouseMove(7, 8); });
  mCore.Tick();

  const QMouseEvent first(QEvent::MouseButtonPress, QPointF(1.0, 2.0), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
  const QMouseEvent second(QEvent::MouseButtonPress, QPointF(5.5, 6.4), Qt::RightButton, Qt::RightButton,
                           Qt::NoModifier);
  core.mEvents.mousePress.Set([&core, first] { core.OnMousePress(first); });
  core.mEvents.mouseMove.Set([&core] { core.OnMouseMove(50, 60); });
  // The second press replaces the first in its slot. The release runs before the move, though it
  // was posted after it.
  core.mEvents.mousePress.Set([&core, second] { core.OnMousePress(second); });
  core.mEvents.mouseRelease.Set([&core] { core.OnMouseRelease(); });
  mCore.Tick();

  // Only the second press, at its whole-pixel position (halves up).
  EXPECT_EQ(1, clicks.count());
  // (5.5, 6.4) becomes (6, 6): 5.5 rounds up and 6.4 rounds down.
  EXPECT_EQ(Coord2d<float>(6.0f, 6.0f), core.mMouseGui.pos_press);
  // The release came before the move: it saw the old position.
  EXPECT_EQ(Coord2d<float>(7.0f, 8.0f), core.mMouseGui.pos_release);
  EXPECT_EQ(0, core.mMouseGui.button_pressed);
  EXPECT_EQ(Coord2d<float>(50.0f, 60.0f), core.mMouseGui.pos);
}

TEST_F(Tick, PressWhileAButtonIsHeldIsIgnored)
{
  PainterCore& core = *mCore;
  const QMouseEvent left(QEvent::MouseButtonPress, QPointF(1.0, 2.0), Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
  const QMouseEvent right(QEvent::MouseButtonPress, QPointF(9.0, 9.0), Qt::RightButton,
                          Qt::LeftButton | Qt::RightButton, Qt::NoModifier);
  // Called directly, not through a slot.
  core.OnMousePress(left);
  // A press that comes while a button is held changes neither the button state nor the press
  // position.
  core.OnMousePress(right);
  EXPECT_EQ(1, core.mMouseGui.button_pressed);
  EXPECT_EQ(Coord2d<float>(1.0f, 2.0f), core.mMouseGui.pos_press);
}

// One zoom step per 120 units of the shared accumulator, the remainder
// dropped; any modifier but Alt leaves the wheel alone.
TEST_F(Tick, WheelZoomsOneStepPer120Units)
{
  struct Event
  {
    int delta;
    Qt::KeyboardModifiers modifiers;
  };
  struct Case
  {
    char const* name;
    std::vector<Event> events;
    // Each step lowers the scale-vector position by one, so the check expects 6 - steps.
    int steps;        // toward the larger scales
    int accumulator;  // after the events
  };
  // 250 gives two steps with 10 left over, which is dropped; an event with Control, Shift or Alt
  // with Shift adds nothing but keeps what was gathered.
  const Case cases[] = {
    {"one notch", {{120, Qt::NoModifier}}, 1, 0},
    {"two halves", {{60, Qt::NoModifier}, {60, Qt::NoModifier}}, 1, 0},
    {"250: two steps, 10 dropped", {{250, Qt::NoModifier}}, 2, 0},
    {"back and forth", {{100, Qt::NoModifier}, {-100, Qt::NoModifier}}, 0, 0},
    {"a notch back", {{-120, Qt::NoModifier}}, -1, 0},
    {"-250", {{-250, Qt::NoModifier}}, -2, 0},
    {"Control", {{120, Qt::ControlModifier}}, 0, 0},
    {"Shift keeps what was gathered", {{60, Qt::NoModifier}, {120, Qt::ShiftModifier}}, 0, 60},
    {"Alt", {{120, Qt::AltModifier}}, 1, 0},
    {"Alt with Shift", {{120, Qt::AltModifier | Qt::ShiftModifier}}, 0, 0},
    {"half, Control, half", {{60, Qt::NoModifier}, {60, Qt::ControlModifier}, {60, Qt::NoModifier}}, 1, 0},
  };
  Viewport* pViewport = mCore->GetViewport();
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    // The accumulator is static and shared, so it is reset for each case and once more after the
    // loop for later tests.
    PainterCore::mWheelAccumulator = 0;
    // Each case starts at position 6, which is scale 0.5.
    pViewport->SetScaleVectorPos(6);  // 0.5
    pViewport->Update();
    for (Event const& e : c.events)
      mCore->OnWheel(e.delta, e.modifiers);
    // The zoom itself happens on the next tick; the accumulator shows the state before it.
    EXPECT_EQ(c.accumulator, PainterCore::mWheelAccumulator);
    mCore.Tick();
    EXPECT_EQ(6 - c.steps, pViewport->GetScaleVectorPos());
  }
  PainterCore::mWheelAccumulator = 0;
}

// A deferred function that opens a nested event loop (a modal box) lets
// paint events through: they are skipped and counted, not run.
TEST_F(Tick, FramesAreSkippedWhileATickRuns)
{
  PainterCore& core = *mCore;
  QSignalSpy begins(&core, &PainterCore::MainLoopBegin);
  const int before = ProcessCount("count_main_loop_locked");
  bool nested = false;
  // The queued function calls Tick again from inside the running tick.
  core.AddMainLoopEvent([&] { nested = mCore.Tick(); }, false);
  ASSERT_TRUE(mCore.Tick());
  // The nested call returns true although it only counted a skip; MainLoopBegin fires once.
  EXPECT_TRUE(nested);
  EXPECT_EQ(before + 1, ProcessCount("count_main_loop_locked"));
  EXPECT_EQ(1, begins.count());
  // Free again afterwards.
  ASSERT_TRUE(core.mMainLoopMutex.tryLock());
  core.mMainLoopMutex.unlock();
}

// Fault: the matrix the frame set-up pushes is popped also when an
// exception leaves the tick, and both mutexes are free again.
TEST_F(Tick, ExceptionLeavingTheTickPopsTheMatrixAndFreesTheLocks)
{
  Log log;
  LogFrame(log);
  PainterCore& core = *mCore;
  struct Case
  {
    char const* name;
    std::function<void()> post;
  };
  // The three cases throw at different stages of the tick: the mid-loop queue, an input slot and
  // the overlay hook.
  const Case cases[] = {
    {"from the mid-loop queue",
     [&] { core.AddMainLoopEvent([] { throw std::runtime_error("mid"); }, false); }},
    {"from an input slot", [&] { core.mEvents.mouseMove.Set([] { throw std::runtime_error("move"); }); }},
    {"from the overlays", [&] { core.mHooks.paintOverlays = [] { throw std::runtime_error("overlays"); }; }},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    c.post();
    EXPECT_THROW(mCore.Tick(), std::runtime_error);
    // The frame set-up ran once, and its matrix was popped once on the way out.
    EXPECT_EQ(1, std::count(log.begin(), log.end(), "frame"));
    EXPECT_EQ(1, std::count(log.begin(), log.end(), "pop"));
    ASSERT_TRUE(core.mMainLoopMutex.tryLock());
    core.mMainLoopMutex.unlock();
    // The repaint thread's mutex must be free as well.
    ASSERT_TRUE(core.mStrokeRepaintThread.mMutex.tryLock());
    core.mStrokeRepaintThread.mMutex.unlock();
    // Puts back the logging overlay hook that the third case replaced.
    core.mHooks.paintOverlays = [&log] { log.push_back("overlays"); };
  }
  // And the next tick is a whole one.
  log.clear();
  // After the three exceptions, a tick runs through to its end signal.
  EXPECT_TRUE(mCore.Tick());
  EXPECT_EQ(1, std::count(log.begin(), log.end(), "end"));
}

TEST_F(Tick, WhileTheRepaintThreadRunsOnlyTheEventsAndTheFrameRun)
{
  PainterCore& core = *mCore;
  // The tick copies (100, 100) into the brushes' pointer state before recording starts.
  core.mMouseGui.pos = Coord2d<float>(100.0f, 100.0f);
  mCore.Tick();
  core.mpMouseRecorder->mState = MouseRecorder::RECORDING;

  // A pass in progress, as the thread's own flag tells it.
  auto setBusy = [&core](bool busy) {
    // The busy flag is set under the thread's own mutex, as the thread itself would set it.
    QMutexLocker lock(&core.mStrokeRepaintThread.mMutex);
    core.mStrokeRepaintThread.mActive = busy;
  };
  setBusy(true);
  Log log;
  LogFrame(log);
  bool ran = false;
  core.mEvents.mouseMove.Set([&core] { core.OnMouseMove(300, 200); });
  core.AddMainLoopEvent([&ran] { ran = true; }, false);
  // While the thread is busy, the slots and the mid-loop queue run and the widget position moves
  // to (300, 200). The brushes' copy and the recorder are not updated, and the frame is still
  // drawn once.
  mCore.Tick();
  bool tabletBodyRan = false;
  // While the thread is busy this returns false and skips its function.
  EXPECT_FALSE(core.RunWhileRepaintThreadIdle([&] { tabletBodyRan = true; }));
  setBusy(false);

  EXPECT_TRUE(ran);
  EXPECT_FALSE(tabletBodyRan);
  EXPECT_EQ(Coord2d<float>(300.0f, 200.0f), core.mMouseGui.pos);
  // The brushes' copy and the recording stand still; the frame is drawn.
  EXPECT_EQ(Coord2d<float>(100.0f, 100.0f), core.mMouse.pos);
  EXPECT_TRUE(core.mpMouseRecorder->mSamples.empty());
  EXPECT_EQ(1, std::count(log.begin(), log.end(), "canvas"));

  // Once the thread is idle, the next tick copies the position and records one sample.
  mCore.Tick();
  EXPECT_EQ(Coord2d<float>(300.0f, 200.0f), core.mMouse.pos);
  ASSERT_EQ(1u, core.mpMouseRecorder->mSamples.size());
  EXPECT_EQ(Coord2d<float>(300.0f, 200.0f), core.mpMouseRecorder->mSamples[0].pos);
  EXPECT_TRUE(core.RunWhileRepaintThreadIdle([&] { tabletBodyRan = true; }));
  EXPECT_TRUE(tabletBodyRan);
}

// The position buffer holds the canvas positions of the last three ticks:
// widget / scale - offset, the canvas centred in the 1024 x 768 widget.
TEST_F(Tick, PositionBufferKeepsTheLastThreeCanvasPositions)
{
  PainterCore& core = *mCore;
  ASSERT_EQ(1.0f, core.GetViewport()->GetScale());
  ASSERT_EQ(Coord2d<float>(42.0f, 14.0f), core.GetViewport()->GetOffset());
  // Four ticks, and the buffer keeps only the last three. Widget x 200, 300 and 400 minus 42 give
  // 158, 258 and 358; y 50 minus 14 gives 36.
  for (int x : {100, 200, 300, 400}) {
    core.mMouseGui.pos = Coord2d<float>(static_cast<float>(x), 50.0f);
    mCore.Tick();
  }
  ASSERT_EQ(3, core.mMousePosBuffer->GetSize());
  EXPECT_EQ(Coord2d<float>(158.0f, 36.0f), (*core.mMousePosBuffer)[0]);
  EXPECT_EQ(Coord2d<float>(258.0f, 36.0f), (*core.mMousePosBuffer)[1]);
  EXPECT_EQ(Coord2d<float>(358.0f, 36.0f), (*core.mMousePosBuffer)[2]);
}

TEST_F(Tick, FrameRateIsThousandOverTheMillisecondsBetweenTicks)
{
  PainterCore& core = *mCore;
  QSignalSpy rates(&core, &PainterCore::FpsChanged);
  // At least 20 ms pass before this tick, so 1000 / ms is at most 50.
  QThread::msleep(20);
  mCore.Tick();
  ASSERT_EQ(1, rates.count());
  const float fps = rates.at(0).at(0).toFloat();
  // At least 20 ms apart: at most 50 frames a second.
  EXPECT_GT(fps, 0.0f);
  EXPECT_LE(fps, 50.0f);
  // The renderer keeps the same rate that the signal carried.
  EXPECT_EQ(fps, core.mpRenderer->GetFrameRate());
}

TEST_F(Tick, TimingKeysOfADrawingBrushCarryTheSuffix)
{
  PainterCore& core = *mCore;
  core.GetStatistics()->Clear();
  mCore.Tick();
  auto const& keys = core.GetStatistics()->mStatistics;
  for (char const* key : {"timer_main_loop", "timer_main_loop_part1", "timer_main_loop_part2",
                          "timer_main_loop_part21", "timer_main_loop_part22", "timer_main_loop_part23",
                          "timer_main_loop_part25", "timer_draw_gl", "timer_draw_qpainter"})
    EXPECT_EQ(1u, keys.count(key)) << key;
  // The draw step and the draw step through the end signal.
  EXPECT_EQ(2, keys.at("timer_main_loop_part3").mCount);

  core.GetStatistics()->Clear();
  // While a brush draws, the part-two timing goes under the key with the suffix instead of the
  // plain key.
  ASSERT_TRUE(core.GetBrushManager()->StartDrawing());
  mCore.Tick();
  EXPECT_EQ(1u, keys.count("timer_main_loop_part2_d"));
  EXPECT_EQ(0u, keys.count("timer_main_loop_part2"));
}
} // namespace

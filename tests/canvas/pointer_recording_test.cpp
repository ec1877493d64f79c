/*
 * Tests that pointer input can be recorded to a text file and replayed into the core. The
 * fixture's Move, Press and Release helpers post input bodies that the next Tick runs.
 * RecordMouse_Process starts recording on its first call and stops it on the second, and only then
 * is the file written. The file has a header line holding canvas size, view offset and scale, then
 * one line of eight numbers per recorded tick. The tests check the exact text written, how
 * MouseRecorder::Read handles line endings, that bad files are refused whole with one error
 * report, and that a replay reproduces layer pixels and undo steps or starts a canvas of the
 * recorded size.
 */
#include <cstring>
#include <vector>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "actions.h"
#include "allocation_failer.h"
#include "brush_manager.h"
#include "canvas.h"
#include "headless_core.h"
#include "layer_bitmap.h"
#include "layer_manager.h"
#include "mouse_recorder.h"
#include "same_pixels.h"
#include "settings.h"
#include "settings_sandbox.h"
#include "user_report_recorder.h"
#include "viewport.h"

namespace
{
using P = ColorAucPremul;

// Returns the file's bytes, or the marker text "<missing>" when it cannot be opened, so a byte
// comparison fails showing that marker instead of an empty value.
QByteArray ReadAll(QString const& path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return QByteArray("<missing>");
  return file.readAll();
}

// Replaces the file with exactly these bytes; a failed ASSERT returns only from this helper, so
// the calling test keeps running against whatever file is left.
void WriteAll(QString const& path, QByteArray const& bytes)
{
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(bytes.size(), file.write(bytes));
}

class PointerRecording : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // No safe boundary: the canvas is 800 x 600.
    Settings().setValue(QStringLiteral("safe_boundary/size_percent"), 0);
    // The setting is written before BuildSettled so the core is built with it.
    ASSERT_TRUE(mCore.BuildSettled());
    ASSERT_TRUE(mDir.isValid());
    mFile = mDir.filePath(QStringLiteral("recording.dat"));
  }

  // Nothing happens until the next Tick runs the posted body; the core pointer is captured by
  // value because the body runs after this call returns.
  void Move(HeadlessCore& core, int x, int y)
  {
    PainterCore* pCore = &*core;
    core->mEvents.mouseMove.Set([pCore, x, y] { pCore->OnMouseMove(x, y); });
  }

  void Press(HeadlessCore& core, int x, int y)
  {
    PainterCore* pCore = &*core;
    core->mEvents.mousePress.Set([pCore, x, y] {
      // The event is built when the tick runs the body, with the left button as both the acting
      // button and the held buttons.
      QMouseEvent event(QEvent::MouseButtonPress, QPointF(x, y), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
      pCore->OnMousePress(event);
    });
  }

  void Release(HeadlessCore& core)
  {
    PainterCore* pCore = &*core;
    core->mEvents.mouseRelease.Set([pCore] { pCore->OnMouseRelease(); });
  }

  // Declared before mCore, so the sandbox and report recorder exist before the core is built and
  // are destroyed after it.
  SettingsSandbox mSettings;
  UserReportRecorder mReports;
  HeadlessCore mCore;
  QTemporaryDir mDir;
  QString mFile;
};

TEST_F(PointerRecording, ShortSessionWritesTheHeaderAndOneLinePerTickExactly)
{
  PainterCore& core = *mCore;
  // Two ticks before recording leave (4, 5) as the previous position, which becomes the first
  // sample's pos_prev.
  Move(mCore, 4, 5);
  mCore.Tick();
  mCore.Tick();
  // The view as the recording starts: the header keeps it, six digits.
  core.GetViewport()->SetScaleAndOffset(0.5f, Coord2d<float>(123.4567f, -3.25f));
  // Starts recording; the second call below stops it and writes the file.
  core.RecordMouse_Process(mFile);
  ASSERT_TRUE(core.mpMouseRecorder->IsRecording());

  Move(mCore, 10, 20);
  mCore.Tick();
  Press(mCore, 10, 20);
  Move(mCore, 13, 24);
  mCore.Tick();
  Release(mCore);
  mCore.Tick();
  core.RecordMouse_Process(mFile);
  EXPECT_FALSE(core.mpMouseRecorder->IsRecording());

  // Each sample line holds pos, pos_prev, pos_press, moved, button. Tick 1 moved from (4, 5) to
  // (10, 20) with no button held. Tick 2 ran the press at (10, 20) and the move to (13, 24)
  // together, so one line shows both the press position and button 1. Tick 3 ran the release, with
  // no move and button 0. In the header, 123.4567 rounds to 123.457.
  EXPECT_EQ(QByteArray("800 600 123.457 -3.25 0.5\n"
                       "10 20 4 5 0 0 1 0\n"
                       "13 24 10 20 10 20 1 1\n"
                       "13 24 13 24 10 20 0 0\n"),
            ReadAll(mFile));
  // No report means the write succeeded.
  EXPECT_TRUE(mReports.mSeen.empty());
}

TEST_F(PointerRecording, FloatsKeepSixSignificantDigitsAndReadBack)
{
  MouseRecorder recorder;
  recorder.mCanvasWidth = 640;
  recorder.mCanvasHeight = 480;
  // Values chosen to force exponent notation in the header.
  recorder.mViewOffsetX = 1.0e6f;
  recorder.mViewOffsetY = 0.000012f;
  recorder.mViewScale = 1.0f;
  Mouse m;
  m.pos = Coord2d<float>(1.0f / 3.0f, 2.5f);
  m.pos_prev = Coord2d<float>(-7.0f, 100000.5f);
  m.pos_press = Coord2d<float>(0.0f, 0.0f);
  m.pos_release = Coord2d<float>(9.0f, 9.0f);
  m.moved = true;
  m.button_pressed = 3;
  recorder.mSamples.push_back(m);
  QBuffer buffer;
  ASSERT_TRUE(buffer.open(QIODevice::ReadWrite));
  ASSERT_TRUE(recorder.Write(buffer));
  // At six significant digits, 1.0e6 prints as 1e+06, 0.000012 as 1.2e-05, 1/3 as 0.333333, and
  // 100000.5 loses its half and prints as 100000. pos_release (9, 9) is not among the eight
  // numbers.
  EXPECT_EQ(QByteArray("640 480 1e+06 1.2e-05 1\n0.333333 2.5 -7 100000 0 0 1 3\n"), buffer.data());

  // Rewinds the same buffer to read back what was written.
  buffer.seek(0);
  MouseRecorder back;
  ASSERT_TRUE(back.Read(buffer));
  ASSERT_EQ(1u, back.mSamples.size());
  Mouse const& r = back.mSamples[0];
  EXPECT_FLOAT_EQ(0.333333f, r.pos.x);
  // The half lost when writing stays lost.
  EXPECT_FLOAT_EQ(100000.0f, r.pos_prev.y);
  // The release position is not kept.
  EXPECT_EQ(Coord2d<float>(0.0f, 0.0f), r.pos_release);
  EXPECT_TRUE(r.moved);
  EXPECT_EQ(3, r.button_pressed);
  EXPECT_EQ(640, back.mCanvasWidth);
  EXPECT_FLOAT_EQ(1.0e6f, back.mViewOffsetX);
}

TEST_F(PointerRecording, LastLineWithoutNewlineIsReadAndTrailingNewlineAddsNothing)
{
  // The same header and sample with no final newline, with a final newline, with a tab and blank
  // lines, and with CRLF endings; every variant must give exactly one sample.
  const QByteArray texts[] = {"20 10 0 0 1\n1 2 3 4 5 6 0 1", "20 10 0 0 1\n1 2 3 4 5 6 0 1\n",
                              "20 10\t0 0 1\n\n1 2 3 4 5 6 0 1\n\n", "20 10 0 0 1\r\n1 2 3 4 5 6 0 1\r\n"};
  for (QByteArray const& text : texts) {
    QBuffer buffer;
    buffer.setData(text);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    MouseRecorder recorder;
    QString error;
    EXPECT_TRUE(recorder.Read(buffer, &error)) << text.constData() << " " << error.toStdString();
    EXPECT_EQ(1u, recorder.mSamples.size()) << text.constData();
  }
}

// Safe form: a replay file is outside input. Every refused file leaves the
// artwork alone, replays nothing, says why and still ends the replay.
TEST_F(PointerRecording, HostileReplayFilesAreRefusedWholeWithAMessage)
{
  struct Case
  {
    char const* what;
    QByteArray text;
    char const* reason;
  };
  const char* const size = "Line 1: the canvas size is not one the program can make.";
  const char* const view = "Line 1: the view's offset and scale are out of range.";
  const Case cases[] = {
    {"negative width", "-800 600 0 0 1\n1 2 3 4 5 6 0 0\n", size},
    {"zero height", "800 0 0 0 1\n", size},
    {"huge size", "800000 600000 0 0 1\n", size},
    {"size past int", "99999999999 600 0 0 1\n", size},
    {"NaN scale", "800 600 0 0 nan\n1 2 3 4 5 6 0 0\n", view},
    {"zero scale", "800 600 0 0 0\n", view},
    {"infinite offset", "800 600 inf 0 1\n", view},
    {"truncated header", "800 600 0\n", "Line 1: expected the canvas width"},
    {"truncated sample", "800 600 0 0 1\n1 2 3 4 5 6 0 0\n1 2 3\n", "Line 3: expected eight numbers."},
    {"text in a sample", "800 600 0 0 1\n1 2 x 4 5 6 0 0\n", "Line 2: a position is out of range."},
    {"NaN position", "800 600 0 0 1\n1 nan 3 4 5 6 0 0\n", "Line 2: a position is out of range."},
    {"button out of range", "800 600 0 0 1\n1 2 3 4 5 6 0 7\n", "Line 2: the button is not 0, 1, 2 or 3."},
    {"moved flag out of range", "800 600 0 0 1\n1 2 3 4 5 6 2 0\n", "Line 2: the moved flag is neither 0 nor 1."},
    {"extra field", "800 600 0 0 1\n1 2 3 4 5 6 0 0 0\n", "Line 2: expected eight numbers."},
    {"empty file", "", "The recording is empty."},
    {"very long line", QByteArray("800 600 0 0 1\n1 2 3 4 5 6 0 0") + QByteArray(1100, ' ') + "\n",
     "Line 2: the line is too long."},
  };
  PainterCore& core = *mCore;
  LayerBitmap* pLayer = dynamic_cast<LayerBitmap*>(core.GetLayerManager()->GetCurrentLayer());
  ASSERT_NE(nullptr, pLayer);
  const int layerId = pLayer->GetId();
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    // Clearing reports and making a new spy for each case keeps each count to this case's replay
    // only.
    WriteAll(mFile, c.text);
    mReports.mSeen.clear();
    QSignalSpy finished(&core, &PainterCore::ReplayMouseFinished);
    core.ReplayMouse_Process(mFile);
    EXPECT_FALSE(core.mpMouseRecorder->IsReplaying());
    EXPECT_TRUE(core.mpMouseRecorder->mSamples.empty());
    EXPECT_EQ(1, finished.count());
    ASSERT_EQ(1u, mReports.mSeen.size());
    EXPECT_EQ(UserReport::Kind::Error, mReports.mSeen[0].kind);
    // The message starts with the file's absolute path; the case's reason follows somewhere in the
    // text.
    EXPECT_TRUE(mReports.mSeen[0].text.startsWith(QStringLiteral("Unable to replay the pointer recording '%1'")
                                                     .arg(QFileInfo(mFile).absoluteFilePath())))
      << mReports.mSeen[0].text.toStdString();
    EXPECT_TRUE(mReports.mSeen[0].text.contains(QLatin1String(c.reason))) << mReports.mSeen[0].text.toStdString();
    // The artwork was not replaced.
    EXPECT_EQ(800, core.GetCanvas()->GetWidth());
    EXPECT_EQ(layerId, core.GetLayerManager()->GetCurrentLayer()->GetId());
  }
  // A missing file is refused the same way.
  mReports.mSeen.clear();
  // A file that cannot be opened also gives exactly one report.
  core.ReplayMouse_Process(mDir.filePath(QStringLiteral("missing.dat")));
  EXPECT_EQ(1u, mReports.mSeen.size());
}

// Fault: a recording that cannot be written was lost silently.
TEST_F(PointerRecording, FailedWriteIsReported)
{
  PainterCore& core = *mCore;
  // The folder does not exist, so the file cannot be created when recording stops.
  const QString blocked = mDir.filePath(QStringLiteral("no-such-folder/recording.dat"));
  // Starts recording; after one recorded tick, the second call stops it and attempts the write.
  core.RecordMouse_Process(blocked);
  mCore.Tick();
  core.RecordMouse_Process(blocked);
  ASSERT_EQ(1u, mReports.mSeen.size());
  EXPECT_EQ(UserReport::Kind::Error, mReports.mSeen[0].kind);
  EXPECT_TRUE(mReports.mSeen[0].text.contains(QStringLiteral("no-such-folder/recording.dat")));
}

TEST_F(PointerRecording, ReplayPostsPressesAndReleasesWhenTheButtonChanges)
{
  struct Case
  {
    int from;
    int to;
    bool press;
    bool release;
    int button;  // what the pointer state shows until the bodies run
  };
  // Each case gives the button before the step and in the sample, whether press and release bodies
  // are posted, and the button shown right after ReplayMouse_Next. Going 1 -> 2 posts both a
  // release and a press yet still shows 1, while going 0 -> 1 shows 1 at once.
  const Case cases[] = {
    {0, 0, false, false, 0}, {0, 1, true, false, 1}, {1, 0, false, true, 1},
    {1, 2, true, true, 1},   {2, 2, false, false, 2},
  };
  PainterCore& core = *mCore;
  for (Case const& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    MouseRecorder& recorder = *core.mpMouseRecorder;
    Mouse sample;
    sample.pos = Coord2d<float>(5.0f, 6.0f);
    sample.button_pressed = c.to;
    // Setting recorder and core state directly makes ReplayMouse_Next replay exactly this one
    // sample, with no file involved.
    recorder.mSamples.assign(1, sample);
    recorder.mReplayIndex = 0;
    recorder.mState = MouseRecorder::REPLAYING;
    core.mMouse.button_pressed = c.from;
    // Cleared so that any pending flag seen below comes from this replay step.
    core.mEvents.mousePress.mPending = false;
    core.mEvents.mouseRelease.mPending = false;
    core.ReplayMouse_Next();
    EXPECT_EQ(c.button, core.mMouse.button_pressed);
    EXPECT_EQ(c.button, core.mMouseGui.button_pressed);
    EXPECT_EQ(Coord2d<float>(5.0f, 6.0f), core.mMouseGui.pos);
    EXPECT_EQ(c.press, core.mEvents.mousePress.mPending);
    EXPECT_EQ(c.release, core.mEvents.mouseRelease.mPending);
    // Past the last sample the replay ends and says so.
    QSignalSpy finished(&core, &PainterCore::ReplayMouseFinished);
    core.ReplayMouse_Next();
    EXPECT_FALSE(recorder.IsReplaying());
    EXPECT_EQ(1, finished.count());
    // The posted bodies are never run; the flags are reset for the next case.
    core.mEvents.mousePress.mPending = false;
    core.mEvents.mouseRelease.mPending = false;
  }
}

TEST_F(PointerRecording, ReplayIntoAFreshCoreReproducesTheLayerPixels)
{
  PainterCore& core = *mCore;
  core.GetBrushManager()->SelectBrush(BrushId::SIMPLE);
  Move(mCore, 300, 200);
  // This tick sets the starting position before recording, so it adds no sample.
  mCore.Tick();
  core.RecordMouse_Process(mFile);
  Press(mCore, 300, 200);
  mCore.Tick();
  for (int i = 1; i <= 12; ++i) {
    Move(mCore, 300 + 15 * i, 200 + 7 * i);
    mCore.Tick();
  }
  Release(mCore);
  mCore.Tick();
  Move(mCore, 100, 400);
  mCore.Tick();
  Press(mCore, 100, 400);
  mCore.Tick();
  Move(mCore, 160, 380);
  mCore.Tick();
  Release(mCore);
  mCore.Tick();
  mCore.Tick();
  // The 19 samples are: press 1, twelve moves, release 1, move 1, press 1, move 1, release 1,
  // final tick 1.
  core.RecordMouse_Process(mFile);
  // One sample per tick from the start to the end of the recording.
  ASSERT_EQ(19u, core.mpMouseRecorder->mSamples.size());
  auto* pLayer = dynamic_cast<LayerBitmap*>(core.GetLayerManager()->GetCurrentLayer());
  const std::vector<P> painted = Pixels(*pLayer->GetImage());
  // Each press on the bitmap layer made one undo step.
  ASSERT_EQ(2, core.GetActions()->GetCount());

  HeadlessCore fresh;
  ASSERT_TRUE(fresh.BuildSettled());
  // Selects the same brush as the recording, since the file carries only pointer and view data.
  fresh->GetBrushManager()->SelectBrush(BrushId::SIMPLE);
  auto* pFreshLayer = dynamic_cast<LayerBitmap*>(fresh->GetLayerManager()->GetCurrentLayer());
  // The fresh layer must differ before the replay, or equal pixels afterwards would prove nothing.
  ASSERT_NE(painted, Pixels(*pFreshLayer->GetImage()));
  QSignalSpy finished(&*fresh, &PainterCore::ReplayMouseFinished);
  // Both cores are 800 x 600 through the fixture's setting, so the replay keeps the fresh core's
  // artwork.
  fresh->ReplayMouse(mFile);
  fresh.Tick();
  fresh.Tick();
  EXPECT_EQ(1, finished.count());
  EXPECT_TRUE(fresh->mReplayFinished);
  // Same size: the artwork was kept.
  EXPECT_EQ(pFreshLayer, fresh->GetLayerManager()->GetCurrentLayer());
  EXPECT_TRUE(painted == Pixels(*pFreshLayer->GetImage()));
  // The replayed presses and releases ran the same processing: one undo
  // step per stroke, and no button left held.
  EXPECT_EQ(2, fresh->GetActions()->GetCount());
  EXPECT_EQ(0, fresh->mMouseGui.button_pressed);
  EXPECT_FALSE(fresh->GetBrushManager()->GetCurrentBrush()->IsDrawing());
  EXPECT_TRUE(mReports.mSeen.empty());
}

TEST_F(PointerRecording, ReplayOfAnotherSizeStartsANewArtworkOfThatSize)
{
  // Header of 320 x 240 with offset (4, 5) and scale 1, unlike the open 800 x 600 canvas.
  WriteAll(mFile, "320 240 4 5 1\n1 1 1 1 0 0 0 0\n");
  PainterCore& core = *mCore;
  core.ReplayMouse_Process(mFile);
  EXPECT_EQ(320, core.GetCanvas()->GetWidth());
  EXPECT_EQ(240, core.GetCanvas()->GetHeight());
  // Unlike a refused file, a size change still starts the replay.
  EXPECT_TRUE(core.mpMouseRecorder->IsReplaying());
  EXPECT_EQ(Coord2d<float>(4.0f, 5.0f), core.GetViewport()->GetOffset());
}
// A recording whose canvas cannot be allocated replays nothing: one message,
// the open artwork as it was, and the periodic update running again.
TEST_F(PointerRecording, ReplayWhoseCanvasCannotBeAllocatedRestartsTheTimer)
{
  PainterCore& core = *mCore;
  // The timer runs before the replay so the test can show it is running again after the failed
  // allocation.
  core.StartPeriodicUpdate();
  ASSERT_TRUE(core.IsPeriodicUpdateActive());
  const int width = core.GetCanvas()->GetWidth();
  const int height = core.GetCanvas()->GetHeight();
  const int layers = core.GetLayerManager()->GetLayersCount();
  // 3000 x 2000 passes the size check but needs far more memory than the open canvas.
  WriteAll(mFile, "3000 2000 0 0 1\n1 1 1 1 0 0 0 0\n");
  QSignalSpy finished(&core, &PainterCore::ReplayMouseFinished);
  {
    // Allocations fail only while the failer is in scope, so the checks and tick after the block
    // allocate normally.
    AllocationFailer failer;
    // Any block of the 3000 x 2000 canvas's size.
    failer.FailAbove(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u);
    // The limit is 800 x 600 x 4 = 1,920,000 bytes, below 3000 x 2000 x 4 = 24,000,000, so the new
    // canvas's block fails while blocks the size of the open one are still allowed.
    core.ReplayMouse_Process(mFile);
  }
  EXPECT_TRUE(core.IsPeriodicUpdateActive());
  EXPECT_FALSE(core.mpMouseRecorder->IsReplaying());
  EXPECT_EQ(1, finished.count());
  ASSERT_EQ(1u, mReports.mSeen.size());
  EXPECT_EQ(UserReport::Kind::Error, mReports.mSeen[0].kind);
  EXPECT_TRUE(mReports.mSeen[0].text.startsWith(QStringLiteral("Unable to replay the pointer recording")))
    << mReports.mSeen[0].text.toStdString();
  // The open artwork keeps its size and layer count.
  EXPECT_EQ(width, core.GetCanvas()->GetWidth());
  EXPECT_EQ(height, core.GetCanvas()->GetHeight());
  EXPECT_EQ(layers, core.GetLayerManager()->GetLayersCount());
  // Ticks go on as usual; no replay step is left to run.
  mCore.Tick();
  EXPECT_EQ(1u, mReports.mSeen.size());
  EXPECT_EQ(1, finished.count());
}
} // namespace

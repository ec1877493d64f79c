// The built program started with -replay-mouse on a pointer recording: it
// paints the recorded stroke, closes its window by itself when the replay
// ends (asking the save question as a quit does), and the saved document
// holds the stroke.
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "mouse_recorder.h"
#include "program_driver.h"

using namespace smoke;

namespace
{
// A drag of the left button from (200, 200) to (600, 400) in view pixels, one
// sample a tick, between idle ticks; the view shows the canvas unscaled from
// its corner, so view and canvas positions agree.
MouseRecorder Recording()
{
  MouseRecorder recording;
  recording.mCanvasWidth = 940;
  recording.mCanvasHeight = 740;
  recording.mViewOffsetX = 0.0f;
  recording.mViewOffsetY = 0.0f;
  recording.mViewScale = 1.0f;
  Mouse m;
  m.pos = m.pos_prev = m.pos_press = Coord2d<float>(200.0f, 200.0f);
  for (int i = 0; i < 5; ++i)
    recording.mSamples.push_back(m);
  m.button_pressed = 1;
  recording.mSamples.push_back(m);
  for (int i = 1; i <= 40; ++i) {
    m.pos_prev = m.pos;
    m.pos = Coord2d<float>(200.0f + 10.0f * static_cast<float>(i), 200.0f + 5.0f * static_cast<float>(i));
    m.moved = true;
    recording.mSamples.push_back(m);
  }
  m.pos_prev = m.pos;
  m.moved = false;
  m.button_pressed = 0;
  // The flame brush fades out after the release.
  for (int i = 0; i < 200; ++i)
    recording.mSamples.push_back(m);
  return recording;
}
} // namespace

TEST(Smoke, ReplayedRecordingIsPaintedAndTheWindowClosesByItself)
{
  if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
    GTEST_SKIP() << "xdotool is not installed (scripts/install_deps.sh)";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString recording = dir.filePath(QStringLiteral("stroke.rec"));
  const QString saved = dir.filePath(QStringLiteral("replayed.bva"));
  QString error;
  ASSERT_TRUE(Recording().SaveMouseRecording(recording.toStdString(), &error)) << error.toStdString();

  Program program({QStringLiteral("-replay-mouse"), recording});
  ASSERT_TRUE(program.Started());
  // Nobody touches the window: the replay's end closes it, and the close
  // asks whether to save the painted artwork.
  const QString question = WaitForWindow(QStringLiteral("^Brenvik$"));
  ASSERT_FALSE(question.isEmpty()) << "the window did not close by itself";
  Keys(question, QStringLiteral("Return"));
  SaveAs(saved);
  EXPECT_EQ(program.Finish(), 0);
  ASSERT_TRUE(QFile::exists(saved));

  const ArtworkContent content = Read(saved);
  ASSERT_EQ(content.layers.size(), 2u);
  ASSERT_TRUE(content.layers[0].image);
  Image const& top = *content.layers[0].image;
  // Paint around the recorded line (the chain swings wide of the pointer
  // and hangs below it, so not all of it lies close to the line).
  double weight = 0.0;
  double sumX = 0.0;
  double sumY = 0.0;
  int painted = 0;
  for (int y = 0; y < top.GetHeight(); ++y)
    for (int x = 0; x < top.GetWidth(); ++x) {
      const int alpha = top.GetPixel(x, y).A;
      painted += alpha > 0 ? 1 : 0;
      weight += alpha;
      sumX += static_cast<double>(alpha) * x;
      sumY += static_cast<double>(alpha) * y;
    }
  ASSERT_GT(painted, 1000) << "the recorded stroke is not on the top layer";
  const double cx = sumX / weight;
  const double cy = sumY / weight;
  // Within the line's box grown by the chain's reach.
  EXPECT_GT(cx, 50.0);
  EXPECT_LT(cx, 750.0);
  EXPECT_GT(cy, 50.0);
  EXPECT_LT(cy, 550.0);
}

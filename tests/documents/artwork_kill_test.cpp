#include <random>
#include <thread>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "artwork_test_support.h"
#include "child_process.h"

using namespace artwork_test;

namespace
{
// Both states of the document: what is on disk before, and what the helper
// keeps saving over it.
struct State
{
  std::vector<std::vector<P>> layers;
};

State StateOf(uint32_t seed)
{
  CorePainter painter(400, 300);
  painter.manager->AddNewBitmapLayer(ColorAuc(0, 0, 0, 0));
  PaintNoise(painter, seed);
  State state;
  for (int i = 0; i < painter.manager->GetLayersCount(); ++i)
    state.layers.push_back(Pixels(*BitmapAt(painter, i)->GetImage()));
  return state;
}

bool Holds(CorePainter& painter, State const& state)
{
  if (painter.manager->GetLayersCount() != static_cast<int>(state.layers.size()))
    return false;
  for (size_t i = 0; i < state.layers.size(); ++i)
    if (!SamePixels(*BitmapAt(painter, static_cast<int>(i))->GetImage(), state.layers[i]))
      return false;
  return true;
}
}  // namespace

// A process killed at random moments of a large save leaves a document that
// opens whole: the previous one, or the new one once its save completed.
TEST(ArtworkKill, KilledSaveLeavesAReadableDocument)
{
  QTemporaryDir dir;
  const QString path = dir.filePath("art.bva");
  int saveMs = 0;
  {
    CorePainter painter(400, 300);
    painter.manager->AddNewBitmapLayer(ColorAuc(0, 0, 0, 0));
    PaintNoise(painter, 100);
    QElapsedTimer clock;
    clock.start();
    ArtworkFile(&painter).Save(path, painter.GetQImageSaveWithSafeBoundary());
    saveMs = static_cast<int>(clock.elapsed());
  }
  const State before = StateOf(100);
  const State after = StateOf(200);

  std::mt19937 rng(12345);
  int killedWhileWriting = 0;
  for (int kill = 0; kill < 3; ++kill) {
    SCOPED_TRACE(kill);
    auto child = child_process::Start("save-loop", path);
    ASSERT_EQ(child_process::ReadLine(*child), "saving");
    std::this_thread::sleep_for(
      std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 2 * saveMs)(rng)));
    child_process::Kill(*child);
    // The last word before the kill tells whether a save was under way.
    QString last = "saving";
    for (QString line = child_process::ReadLine(*child, 0); !line.isEmpty(); line = child_process::ReadLine(*child, 0))
      last = line;
    if (last == "saving")
      ++killedWhileWriting;
    // Nothing but the document is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"art.bva"}));

    const auto [code, output] = RunTool("unzip", {"-tq", path});
    EXPECT_EQ(code, 0) << output.toStdString();
    CorePainter reopened(1, 1);
    ASSERT_TRUE(OpenDocument(reopened, path));
    EXPECT_TRUE(Holds(reopened, before) || Holds(reopened, after));
  }
  EXPECT_GT(killedWhileWriting, 0);
}

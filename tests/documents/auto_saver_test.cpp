#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "artwork_test_support.h"
#include "auto_saver.h"
#include "child_process.h"
#include "test_files.h"

using namespace artwork_test;

namespace
{
QStringList FilesIn(QString const& folder)
{
  return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The stack's layers as an opened autosave file shows them.
std::vector<std::vector<P>> LayersIn(QString const& path)
{
  CorePainter painter(1, 1);
  EXPECT_TRUE(OpenDocument(painter, path)) << path.toStdString();
  std::vector<std::vector<P>> layers;
  for (int i = 0; i < painter.manager->GetLayersCount(); ++i)
    layers.push_back(Pixels(*BitmapAt(painter, i)->GetImage()));
  return layers;
}

std::vector<std::vector<P>> LayersOf(CorePainter& painter)
{
  std::vector<std::vector<P>> layers;
  for (int i = 0; i < painter.manager->GetLayersCount(); ++i)
    layers.push_back(Pixels(*BitmapAt(painter, i)->GetImage()));
  return layers;
}

struct Folders
{
  Folders() : data(root.filePath("data")), autosave(data + "/AutoSave") { QDir().mkpath(data); }
  QTemporaryDir root;
  QString data;
  QString autosave;
};
}  // namespace

TEST(AutoSaver, NothingBeforeThePaintingCoreExists)
{
  Folders folders;
  AutoSaver saver(folders.autosave);
  saver.Save();
  StubPainter noCore;
  saver.SetPainter(&noCore);
  saver.Save();
  EXPECT_FALSE(QFileInfo::exists(folders.autosave));
  EXPECT_FALSE(saver.Exists());
  EXPECT_FALSE(QFileInfo::exists(folders.autosave));
}

TEST(AutoSaver, SavesTheLatestStateAndRemovesOnlyItsOwn)
{
  Folders folders;
  WriteAll(folders.data + "/palette.txt", "the user's");
  CorePainter painter(32, 24);
  {
    AutoSaver saver(folders.autosave);
    saver.SetPainter(&painter);
    EXPECT_EQ(saver.GetFilePath(), folders.autosave + "/AutoSave.bva");
    PaintNoise(painter, 1);
    saver.Save();
    PaintNoise(painter, 2);
    saver.Save();
    EXPECT_EQ(FilesIn(folders.autosave), QStringList({"AutoSave.bva", "AutoSave.bva.lock"}));
    EXPECT_EQ(LayersIn(saver.GetFilePath()), LayersOf(painter));
    EXPECT_FALSE(saver.Exists());
  }
  // The file, its lock and the folder went; the data folder and the rest stay.
  EXPECT_FALSE(QFileInfo::exists(folders.autosave));
  EXPECT_EQ(FilesIn(folders.data), QStringList({"palette.txt"}));

  // A folder holding something else stays, with it.
  {
    AutoSaver saver(folders.autosave);
    saver.SetPainter(&painter);
    saver.Save();
    WriteAll(folders.autosave + "/notes.txt", "mine");
  }
  EXPECT_EQ(FilesIn(folders.autosave), QStringList({"notes.txt"}));

  // Even an empty data folder is left alone.
  QFile::remove(folders.autosave + "/notes.txt");
  QFile::remove(folders.data + "/palette.txt");
  {
    AutoSaver saver(folders.autosave);
    saver.SetPainter(&painter);
    saver.Save();
  }
  EXPECT_FALSE(QFileInfo::exists(folders.autosave));
  EXPECT_TRUE(QFileInfo(folders.data).isDir());
}

TEST(AutoSaver, FailuresAreSilent)
{
  Folders folders;
  WriteAll(folders.autosave, "a file where the folder should be");
  CorePainter painter(8, 8);
  AutoSaver saver(folders.autosave);
  saver.SetPainter(&painter);
  saver.Save();
  EXPECT_EQ(ReadAll(folders.autosave), "a file where the folder should be");
  painter.mpQImageSave = nullptr;  // no save image: the writer throws
  AutoSaver other(folders.root.filePath("other"));
  other.SetPainter(&painter);
  other.Save();
  EXPECT_FALSE(QFileInfo::exists(folders.root.filePath("other/AutoSave.bva")));
}

TEST(AutoSaver, TwoRunningInstancesKeepTwoFiles)
{
  Folders folders;
  CorePainter first(16, 16);
  CorePainter second(16, 16);
  PaintNoise(first, 10);
  PaintNoise(second, 20);
  AutoSaver a(folders.autosave);
  AutoSaver b(folders.autosave);
  a.SetPainter(&first);
  b.SetPainter(&second);
  a.Save();
  b.Save();
  EXPECT_EQ(a.GetFilePath(), folders.autosave + "/AutoSave.bva");
  EXPECT_EQ(b.GetFilePath(), folders.autosave + "/AutoSave-2.bva");
  // A running instance's file is nobody's leftover.
  EXPECT_FALSE(a.Exists());
  EXPECT_FALSE(b.Exists());
  EXPECT_EQ(LayersIn(a.GetFilePath()), LayersOf(first));
  EXPECT_EQ(LayersIn(b.GetFilePath()), LayersOf(second));
  a.Remove();
  EXPECT_EQ(FilesIn(folders.autosave), QStringList({"AutoSave-2.bva", "AutoSave-2.bva.lock"}));
}

// The same across processes, and what a crash leaves behind: offered at the
// next start, never written over, deleted only once its question was answered.
TEST(AutoSaver, CrashedSessionsFileSurvivesAndIsOffered)
{
  Folders folders;
  CorePainter painter(16, 16);
  PaintNoise(painter, 40);

  auto child = child_process::Start("autosave", folders.autosave);
  ASSERT_EQ(child_process::ReadLine(*child), "saved " + folders.autosave + "/AutoSave.bva");
  {
    AutoSaver running(folders.autosave);
    running.SetPainter(&painter);
    EXPECT_FALSE(running.Exists());
    running.Save();
    EXPECT_EQ(running.GetFilePath(), folders.autosave + "/AutoSave-2.bva");
  }
  child_process::Kill(*child);
  const QString leftover = folders.autosave + "/AutoSave.bva";
  const QByteArray crashed = ReadAll(leftover);
  // A save killed half-way leaves its temporary file too.
  WriteAll(leftover + ".Ab12Cd", "half a save");

  {
    AutoSaver fresh(folders.autosave);
    fresh.SetPainter(&painter);
    fresh.Save();
    EXPECT_EQ(ReadAll(leftover), crashed);
    EXPECT_EQ(fresh.GetFilePath(), folders.autosave + "/AutoSave-2.bva");
    EXPECT_TRUE(fresh.Exists());
    EXPECT_EQ(fresh.GetLeftoverFilePaths(), QStringList({leftover}));
    EXPECT_FALSE(QFileInfo::exists(leftover + ".Ab12Cd"));

    // Another instance starting now does not offer what this one holds.
    AutoSaver another(folders.autosave);
    EXPECT_FALSE(another.Exists());
    // Not answered: the leftover outlives this run.
  }
  EXPECT_EQ(ReadAll(leftover), crashed);
  EXPECT_EQ(FilesIn(folders.autosave), QStringList({"AutoSave.bva"}));

  {
    AutoSaver next(folders.autosave);
    ASSERT_EQ(next.GetLeftoverFilePaths(), QStringList({leftover}));
    next.SetLeftoverAnswered(leftover);
    EXPECT_FALSE(next.Exists());
    CorePainter recovered(1, 1);
    EXPECT_TRUE(OpenDocument(recovered, leftover));
  }
  EXPECT_FALSE(QFileInfo::exists(folders.autosave));
}

// The program's own instance, on the data folder: an orderly end of the
// process deletes its file, its lock and the folder.
TEST(AutoSaver, OrderlyEndOfTheProcessRemovesTheFile)
{
  auto child = child_process::Start("autosave-singleton", QString());
  const QString line = child_process::ReadLine(*child);
  ASSERT_TRUE(line.startsWith("saved ")) << line.toStdString();
  const QString path = line.mid(6);
  EXPECT_TRUE(path.endsWith("/AutoSave/AutoSave.bva")) << path.toStdString();
  EXPECT_TRUE(QFileInfo::exists(path));
  child->closeWriteChannel();
  ASSERT_TRUE(child->waitForFinished(kWaitLimitMs));
  EXPECT_EQ(child->exitCode(), 0) << child->readAllStandardError().toStdString();
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(path).path()));
}

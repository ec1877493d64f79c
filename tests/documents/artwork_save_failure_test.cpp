/*
 * Tests that a failed save reports its reason and leaves the disk as it was. SaveError runs one
 * Save and turns a thrown runtime_error into its text, which FirstLine and SystemReason split at
 * the first line feed. NoisyDocument gives a 300 x 200 document of three random layers, large
 * enough to be cut off mid-write. One test saves into a missing folder or over a folder; the other
 * sets a file-size resource limit through FileSizeLimit and checks the earlier file survives byte
 * for byte with no stray file.
 */
#include <set>
#include <string>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "artwork_test_support.h"
#include "file_size_limit.h"
#include "test_files.h"

using namespace artwork_test;

namespace
{
// Every first line a failed Save may report. The midway test accepts any of them, since the step
// where the limit bites depends on its size.
const std::set<std::string> kSaveErrors = {
  "Can not create the file.",        "Can not write xml to the file.",        "Can not add new image to the file.",
  "Can not save layer image.",       "Can not save canvas image.",            "Can not write layer images to the file.",
  "Can not close the file."};

std::string SaveError(CorePainter& painter, QString const& path)
{
  try {
    ArtworkFile(&painter).Save(path, painter.GetQImageSaveWithSafeBoundary());
  } catch (std::runtime_error const& e) {
    return e.what();
  }
  return "<saved>";
}

// The writer's own text, and the system's reason it adds on a second line.
std::string FirstLine(std::string const& error)
{
  return error.substr(0, error.find('\n'));
}
std::string SystemReason(std::string const& error)
{
  const auto newline = error.find('\n');
  return newline == std::string::npos ? std::string() : error.substr(newline + 1);
}

struct NoisyDocument
{
  NoisyDocument() : painter(300, 200)
  {
    painter.SetupNewArtwork(300, 200, [this] {
      for (int i = 0; i < 3; ++i)
        painter.manager->AddNewBitmapLayer(ColorAuc(0, 0, 0, 0));
    }, false);
    for (int i = 0; i < 3; ++i)
      FillRandom(*BitmapAt(painter, i)->GetImage(), 40 + i);
    painter.manager->RenderWhole();
  }
  CorePainter painter;
};
}  // namespace

TEST(ArtworkSaveFailure, NoFolderOrAFolderInTheWay)
{
  NoisyDocument doc;
  QTemporaryDir dir;
  // The system's reason follows the writer's text.
  const std::string missing = SaveError(doc.painter, dir.filePath("missing/a.bva"));
  EXPECT_EQ(FirstLine(missing), "Can not create the file.");
  EXPECT_FALSE(SystemReason(missing).empty()) << missing;
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.bva"));
  const std::string folder = SaveError(doc.painter, dir.filePath("folder.bva"));
  EXPECT_EQ(FirstLine(folder), "Can not create the file.");
  EXPECT_FALSE(SystemReason(folder).empty()) << folder;
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

// A write that fails half-way leaves the previous document exactly as it was
// and no temporary file beside it.
TEST(ArtworkSaveFailure, WriteFailingMidwayKeepsThePreviousFile)
{
  NoisyDocument doc;
  QTemporaryDir dir;
  const QString path = dir.filePath("art.bva");
  ASSERT_EQ(SaveError(doc.painter, path), "<saved>");
  const QByteArray before = ReadAll(path);
  ASSERT_GT(before.size(), 200000);

  FillRandom(*BitmapAt(doc.painter, 0)->GetImage(), 99);
  // The limits cut the write early, mid-way and about 1000 bytes before the old size. The layer
  // was refilled just above so that the new file differs from the old one.
  for (rlim_t limit : {rlim_t(100), rlim_t(60000), rlim_t(before.size() - 1000)}) {
    SCOPED_TRACE(limit);
    std::string error;
    {
      // The limit lives in its own block so that it is lifted before the file is read back.
      FileSizeLimit full(limit);
      ASSERT_TRUE(full.IsSet());
      error = SaveError(doc.painter, path);
    }
    EXPECT_EQ(kSaveErrors.count(FirstLine(error)), 1u) << error;
    EXPECT_FALSE(SystemReason(error).empty()) << error;
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"art.bva"}));
  }
}

/*
 * Tests for storing a gradient in a PNG file. SaveGradient writes a preview picture first and then
 * attaches the gradient's text to that file; LoadFromFile reads the text back. A failed load must
 * leave the gradient's text and mHasTiming as they were, with no colour or enabled callback fired.
 * A failed write must leave the file's bytes as they were, and must not create a missing file.
 */
#include <string>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "gradient.h"
#include "metadata_handler.h"
#include "test_files.h"

namespace
{
const QColor kTransparent(0, 0, 0, 0);

// As the gradient library stores a gradient: the preview first, then the text.
QString SaveGradient(const QTemporaryDir& dir, const QString& name, const Gradient& g)
{
  const QString path = dir.filePath(name);
  EXPECT_TRUE(g.MakePreview(QSize(64, 16)).save(path, "PNG"));
  QString error;
  EXPECT_TRUE(g.WriteMetadataToFile(path, &error)) << error.toStdString();
  return path;
}

// Differs from the default in stop 2, colour 5 and both timing fields, so any change made by a
// load shows in ToMetadata.
Gradient MakeOdd()
{
  Gradient g(QColor(30, 160, 200));
  g.SetEnabled(2, true);
  g.SetColor(5, QColor(7, 8, 9));
  g.mUseTiming = false;
  g.mTime = 25.0f;
  return g;
}

} // namespace

class GradientFile : public ::testing::Test
{
protected:
  void SetUp() override { ASSERT_TRUE(mDir.isValid()); }
  QTemporaryDir mDir;
};

TEST_F(GradientFile, RoundTripsThroughPngAndRewritesInPlace)
{
  const Gradient rainbow(kTransparent);
  const QString path = SaveGradient(mDir, "00001.png", rainbow);

  Gradient loaded = MakeOdd();
  QString error;
  ASSERT_TRUE(loaded.LoadFromFile(path, &error)) << error.toStdString();
  EXPECT_EQ(loaded.ToMetadata(), rainbow.ToMetadata());
  // Loading clears mHasTiming, which the failure cases below expect to stay true.
  EXPECT_FALSE(loaded.mHasTiming);

  // The preview is still a picture of the same size.
  QImage preview;
  ASSERT_TRUE(preview.load(path));
  EXPECT_EQ(preview.size(), QSize(64, 16));

  // Rewriting replaces the text; the file holds one comment.
  const Gradient odd = MakeOdd();
  ASSERT_TRUE(odd.WriteMetadataToFile(path, &error)) << error.toStdString();
  Gradient again(kTransparent);
  ASSERT_TRUE(again.LoadFromFile(path));
  EXPECT_EQ(again.ToMetadata(), odd.ToMetadata());
  // A PNG text chunk is named "tEXt", followed here by the keyword "Comment"; exactly one match
  // shows the old chunk was replaced rather than a second one added.
  EXPECT_EQ(ReadAll(path).count("tEXtComment"), 1);
  EXPECT_TRUE(preview.load(path));
}

TEST_F(GradientFile, FilesWithoutValidTextLeaveTheGradientUnchanged)
{
  const QString plain = mDir.filePath("plain.png");
  ASSERT_TRUE(QImage(8, 8, QImage::Format_ARGB32).save(plain, "PNG"));

  const QString empty = mDir.filePath("empty.png");
  ASSERT_TRUE(QFile::copy(plain, empty));
  ASSERT_TRUE(MetadataHandler().WriteCommentToPath(empty, ""));

  const QString malformed = mDir.filePath("malformed.png");
  ASSERT_TRUE(QFile::copy(plain, malformed));
  ASSERT_TRUE(MetadataHandler().WriteCommentToPath(malformed, "V|150|G|1|3|T|T|"));

  const QString preset = mDir.filePath("version.png");
  ASSERT_TRUE(QFile::copy(plain, preset));
  std::string text = Gradient(kTransparent).ToMetadata().toStdString();
  // Swaps three characters from index 2 of a valid text, giving the unknown version that this case
  // names.
  text.replace(2, 3, "151");
  ASSERT_TRUE(MetadataHandler().WriteCommentToPath(preset, text));

  const QString notPng = mDir.filePath("text.png");
  WriteAll(notPng, "not a picture");

  struct Case
  {
    const char* name;
    QString path;
    const char* errorPart;
  };
  const std::vector<Case> cases = {
    {"no comment chunk", plain, "holds no gradient text"},
    {"empty comment", empty, "holds no gradient text"},
    {"truncated text", malformed, "is truncated"},
    {"unknown version", preset, "Unsupported gradient text version"},
    {"not a PNG", notPng, "holds no gradient text"},
    {"missing file", mDir.filePath("missing.png"), "Cannot open gradient file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Gradient g = MakeOdd();
    const QString before = g.ToMetadata();
    int notifications = 0;
    // Any notification during a failed load would count here; none are allowed.
    g.AddColorChangedCallback([&](int, QColor) { ++notifications; }, false);
    g.AddEnabledChangedCallback([&](int, bool) { ++notifications; }, false);
    QString error;
    EXPECT_FALSE(g.LoadFromFile(c.path, &error));
    EXPECT_TRUE(error.contains(c.errorPart)) << error.toStdString();
    EXPECT_EQ(g.ToMetadata(), before);
    EXPECT_TRUE(g.mHasTiming);
    EXPECT_EQ(notifications, 0);
  }
}

TEST_F(GradientFile, FailedWriteLeavesTheOldFileIntact)
{
  const Gradient g(kTransparent);
  QString error;

  // Not a picture: refused, contents kept.
  const QString notPng = mDir.filePath("text.png");
  WriteAll(notPng, "not a picture");
  EXPECT_FALSE(g.WriteMetadataToFile(notPng, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(ReadAll(notPng), QByteArray("not a picture"));

  // A damaged gradient file: refused, old bytes kept.
  const QString path = SaveGradient(mDir, "00002.png", MakeOdd());
  QByteArray damaged = ReadAll(path);
  // Dropping the last 10 bytes damages the file; the refused write must leave exactly these bytes
  // in place.
  damaged.chop(10);
  WriteAll(path, damaged);
  EXPECT_FALSE(g.WriteMetadataToFile(path));
  EXPECT_EQ(ReadAll(path), damaged);

  // A missing file is not created.
  const QString missing = mDir.filePath("missing.png");
  EXPECT_FALSE(g.WriteMetadataToFile(missing));
  // A failed write must not leave a new file behind.
  EXPECT_FALSE(QFile::exists(missing));
}

// The gradient library: file numbering, what is listed, what a save writes
// and what a removal deletes.
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "gradient.h"
#include "gradient_library.h"
#include "test_files.h"

namespace {

QString BundledGradients() { return QString(BRENVIK_TEST_DATA_DIR) + "/../../src/brenvik/resources/Gradients"; }

// A gradient file as the library writes it: preview, then the text.
void WriteGradientFile(QString const& path, QColor const& color)
{
  Gradient gradient(color);
  ASSERT_TRUE(gradient.MakePreview(QSize(160, 22)).toImage().save(path, "PNG"));
  ASSERT_TRUE(gradient.WriteMetadataToFile(path));
}

void Touch(QString const& path)
{
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a picture");
}

TEST(GradientLibrary, NextFileNameIsOnePastTheLargestNumber)
{
  struct Case
  {
    std::vector<char const*> files;
    char const* next;
  };
  const Case cases[] = {
    {{}, "00001.png"},
    {{"00001.png", "00002.png", "00007.png"}, "00008.png"},
    {{"123456.png"}, "123457.png"},
    {{"sunset.png", "00003.png.bak", "00004.txt"}, "00001.png"},
    // Past 32 bits the count goes on instead of wrapping to a taken name.
    {{"4294967295.png", "00001.png"}, "4294967296.png"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.next);
    QTemporaryDir dir;
    for (char const* name : c.files)
      Touch(dir.filePath(name));
    GradientsModel model(QDir(dir.path()));
    EXPECT_EQ(0, model.rowCount()) << "files without gradient text are skipped";
    EXPECT_EQ(c.next, model.NextFileName());
  }
}

TEST(GradientLibrary, BundledEightLoadAndASaveWritesTheNinthWithItsText)
{
  QTemporaryDir dir;
  for (QString const& name : QDir(BundledGradients()).entryList({"*.png"}, QDir::Files))
    ASSERT_TRUE(QFile::copy(BundledGradients() + "/" + name, dir.filePath(name)));
  GradientsModel model(QDir(dir.path()));
  ASSERT_EQ(8, model.rowCount());
  EXPECT_EQ("00001", model.GetGradient(0)->mGradientName);
  EXPECT_EQ("00008", model.GetGradient(7)->mGradientName);

  Gradient mine(QColor(30, 140, 200));
  mine.mUseTiming = false;
  Gradient* pSaved = model.SaveGradient(mine, true);
  ASSERT_EQ(9, model.rowCount());
  EXPECT_EQ(pSaved, model.GetGradient(8));
  EXPECT_EQ("00009", pSaved->mGradientName);
  EXPECT_FALSE(pSaved->mUseTiming);
  EXPECT_TRUE(pSaved->mColorChangedCallbacks.Empty());

  // Read back by the toolkit's own reader, not the library's.
  // The text follows the pixels, so the reader has it once it has read them.
  QImageReader reader(dir.filePath("00009.png"));
  const QImage image = reader.read();
  EXPECT_EQ(QSize(160, 22), image.size());
  const QString text = reader.text("Comment").isEmpty() ? image.text("Comment") : reader.text("Comment");
  EXPECT_TRUE(text.startsWith("V|150|G")) << text.toStdString();
  EXPECT_EQ(mine.ToMetadata(), text);
  // No half-written leftovers beside it.
  EXPECT_EQ(9u, QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size());

  // Saving the same gradient again adds another entry and file.
  model.SaveGradient(mine, true);
  EXPECT_EQ(10, model.rowCount());
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("00010.png")));
}

TEST(GradientLibrary, NamedFilesAreListedAndRemovalDeletesOnlyItsOwnFile)
{
  QTemporaryDir dir;
  WriteGradientFile(dir.filePath("a.b.png"), QColor(200, 0, 0));
  WriteGradientFile(dir.filePath("a.png"), QColor(0, 200, 0));
  WriteGradientFile(dir.filePath("sunset.png"), QColor(0, 0, 200));
  GradientsModel model(QDir(dir.path()));
  ASSERT_EQ(3, model.rowCount());
  EXPECT_EQ("00001.png", model.NextFileName());

  std::vector<QString> files;
  for (int row = 0; row < model.rowCount(); ++row)
    files.push_back(model.GetFileName(row));
  EXPECT_EQ((std::vector<QString>{"a.b.png", "a.png", "sunset.png"}), files);

  model.RemoveGradient(0);
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("a.b.png")));
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("a.png")));
  ASSERT_EQ(2, model.rowCount());
  EXPECT_EQ("a.png", model.GetFileName(0));

  // A saved copy of a listed gradient is removed alone.
  model.SaveGradient(*model.GetGradient(1), true);
  ASSERT_EQ(3, model.rowCount());
  model.RemoveGradient(2);
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("00001.png")));
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("sunset.png")));

  // Its file already gone: only the row goes.
  ASSERT_TRUE(QFile::remove(dir.filePath("sunset.png")));
  model.RemoveGradient(1);
  EXPECT_EQ(1, model.rowCount());
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("a.png")));
}

TEST(GradientLibrary, AFailedWriteListsNothingAndOverwritesNothing)
{
  // A folder that is not there: nothing can be written.
  QTemporaryDir dir;
  GradientsModel missing(QDir(dir.filePath("gone")));
  try {
    missing.SaveGradient(Gradient(QColor(1, 2, 3)), true);
    ADD_FAILURE() << "no error";
  } catch (std::runtime_error const& e) {
    EXPECT_STREQ("Failed to save gradient to file", e.what());
  }
  EXPECT_EQ(0, missing.rowCount());

  // The largest number there is: no next name, and the file stays.
  WriteGradientFile(dir.filePath("18446744073709551615.png"), QColor(5, 5, 5));
  const QByteArray before = Bytes(dir.filePath("18446744073709551615.png"));
  GradientsModel full(QDir(dir.path()));
  ASSERT_EQ(1, full.rowCount());
  EXPECT_EQ("", full.NextFileName());
  EXPECT_THROW(full.SaveGradient(Gradient(QColor(1, 2, 3)), true), std::runtime_error);
  EXPECT_EQ(1, full.rowCount());
  EXPECT_EQ(before, Bytes(dir.filePath("18446744073709551615.png")));
  EXPECT_EQ(1u, QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size());
}

TEST(GradientLibrary, ModelAnswersPreviewsOnlyAndTheViewSetsTheirSize)
{
  QTemporaryDir dir;
  WriteGradientFile(dir.filePath("00001.png"), QColor(200, 0, 0));
  GradientsModel model(QDir(dir.path()));
  EXPECT_EQ(QSize(10, 10), model.GetPreviewSize());
  GradientsView view;
  view.SetModel(&model);
  EXPECT_EQ(QSize(40, 14), model.GetPreviewSize());
  const QModelIndex index = model.index(0, 0);
  EXPECT_FALSE(model.data(index, Qt::DisplayRole).isValid());
  EXPECT_EQ(QSize(40, 14), model.data(index, 256).value<QPixmap>().size());
  EXPECT_TRUE(model.data(index, Qt::DecorationRole).canConvert<QIcon>());
  EXPECT_FALSE(model.data(QModelIndex(), 256).isValid());
  EXPECT_TRUE(model.flags(index) & Qt::ItemIsDragEnabled);
  EXPECT_FALSE(model.flags(QModelIndex()) & Qt::ItemIsDragEnabled);
  EXPECT_EQ(-1, view.SelectedRow());
}

}  // namespace

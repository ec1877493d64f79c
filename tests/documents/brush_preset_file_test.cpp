#include <string>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "brush_preset.h"
#include "file_size_limit.h"
#include "flame_brush_rig.h"
#include "gradient.h"
#include "metadata_handler.h"
#include "picture_format_files.h"
#include "test_files.h"

namespace
{

const QString kText = QString::fromUtf8("V|150|C|255|128|0|P|30|S|2|BRU|B|12|END|\xc3\xa9");

QImage Picture()
{
  QImage image(9, 6, QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      image.setPixel(x, y, qRgb(x * 28, y * 40, 255 - x * y));
  return image;
}

QByteArray Be32(quint32 v)
{
  const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  return QByteArray(b, 4);
}

QByteArray Chunk(const QByteArray& type, const QByteArray& data)
{
  const QByteArray body = type + data;
  return Be32(quint32(data.size())) + body +
         Be32(MetadataHandler::Crc32(reinterpret_cast<const unsigned char*>(body.constData()), std::size_t(body.size())));
}

// Well-formed chunks around a Comment, but no picture in them.
QByteArray CommentWithoutPicture(const QByteArray& text)
{
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + Chunk("tEXt", QByteArray("Comment", 8) + text) + Chunk("IEND", {});
}

class BrushPresetFile : public ::testing::Test
{
protected:
  QString Path(const QString& name) const { return mDir.filePath(name); }

  BrushPreset MakePreset() const
  {
    BrushPreset preset;
    preset.mName = "Fire Storm";
    preset.mMetadata = kText;
    preset.mPreview = QPixmap::fromImage(Picture());
    return preset;
  }

  QTemporaryDir mDir;
};

TEST_F(BrushPresetFile, SaveThenLoadKeepsTextAndPicture)
{
  const QString path = Path("Fire Storm.png");
  ASSERT_TRUE(MakePreset().SaveToFile(path));

  // The text sits in the file's Comment chunk as UTF-8.
  MetadataHandler handler;
  ASSERT_TRUE(handler.ReadCommentFromPath(path));
  EXPECT_EQ(QByteArray(handler.GetText()), kText.toUtf8());

  BrushPreset loaded;
  loaded.mName = "kept";
  ASSERT_TRUE(loaded.LoadFromFile(path));
  EXPECT_EQ(loaded.mName, "kept");
  EXPECT_EQ(loaded.mMetadata, kText);
  EXPECT_EQ(loaded.mPreview.toImage().convertToFormat(QImage::Format_ARGB32), Picture());

  // Saving again replaces the file whole and leaves nothing else behind.
  BrushPreset changed = MakePreset();
  changed.mMetadata = "V|150|C|1|2|3|P|1|S|0|BRU|END";
  ASSERT_TRUE(changed.SaveToFile(path));
  ASSERT_TRUE(loaded.LoadFromFile(path));
  EXPECT_EQ(loaded.mMetadata, changed.mMetadata);
  EXPECT_EQ(QDir(mDir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"Fire Storm.png"});
}

TEST_F(BrushPresetFile, LoadFailures)
{
  WriteAll(Path("plain.png"), PngBytes(Picture()));
  ASSERT_TRUE(MetadataHandler::WritePngWithComment(Path("empty_text.png"), PngBytes(Picture()), ""));
  WriteAll(Path("no_picture.png"), CommentWithoutPicture("V|150|C|1|2|3|P|1|S|0|BRU"));
  QByteArray badCrc = PngBytes(Picture());
  ASSERT_TRUE(MetadataHandler::WritePngWithComment(Path("bad_crc.png"), badCrc, "V|150"));
  badCrc = ReadAll(Path("bad_crc.png"));
  badCrc[badCrc.size() - 20] = char(badCrc[badCrc.size() - 20] ^ 1);
  WriteAll(Path("bad_crc.png"), badCrc);
  WriteAll(Path("not_a_png.png"), "V|150|C|1|2|3|P|1|S|0|BRU");
  // The chunks end at IEND; another format's picture behind them is no
  // preset's picture.
  WriteAll(Path("psd_after_end.png"), CommentWithoutPicture("V|150|C|4|5|6") + OtherFormatBytes("picture.psd"));
  QDir(mDir.path()).mkdir("folder.png");

  const struct
  {
    const char* file;
    const char* textAfter;
  } cases[] = {
    {"missing.png", "old"},  {"folder.png", "old"},     {"plain.png", "old"},
    {"bad_crc.png", "old"},  {"not_a_png.png", "old"},  {"empty_text.png", ""},
    // The text is taken before the picture fails to load.
    {"no_picture.png", "V|150|C|1|2|3|P|1|S|0|BRU"},
    {"psd_after_end.png", "V|150|C|4|5|6"},
  };
  for (auto const& c : cases) {
    BrushPreset preset;
    preset.mMetadata = "old";
    EXPECT_FALSE(preset.LoadFromFile(Path(c.file))) << c.file;
    EXPECT_EQ(preset.mMetadata, QString(c.textAfter)) << c.file;
  }
}

TEST_F(BrushPresetFile, FailedSaveLeavesTheOldFile)
{
  const QByteArray old = "an earlier preset";
  for (const char* name : {"keep.png", "keep.jpg", "keep"})
    WriteAll(Path(name), old);

  BrushPreset noText = MakePreset();
  noText.mMetadata.clear();
  BrushPreset noPicture = MakePreset();
  noPicture.mPreview = QPixmap();

  const struct
  {
    const char* label;
    BrushPreset preset;
    const char* file;
  } cases[] = {
    {"empty text", noText, "keep.png"},
    {"null preview", noPicture, "keep.png"},
    // The picture is written, but a JPEG has no Comment chunk to carry the text.
    {"not a PNG format", MakePreset(), "keep.jpg"},
    {"no suffix", MakePreset(), "keep"},
  };
  for (auto const& c : cases) {
    EXPECT_FALSE(c.preset.SaveToFile(Path(c.file))) << c.label;
    EXPECT_EQ(ReadAll(Path(c.file)), old) << c.label;
  }
  EXPECT_FALSE(MakePreset().SaveToFile(Path("missing/folder/x.png")));
  EXPECT_EQ(QDir(mDir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
            (QStringList{"keep", "keep.jpg", "keep.png"}));
}

// A disk that fills up while the preset is written: the new file is cut
// short only when its buffered bytes are flushed, and the old one must stay.
TEST_F(BrushPresetFile, ADiskFullMidwayLeavesTheOldFile)
{
  const QByteArray old(60, 'o');
  WriteAll(Path("keep.png"), old);
  const BrushPreset preset = MakePreset();

  bool saved = true;
  {
    const FileSizeLimit full(100);
    ASSERT_TRUE(full.IsSet());
    saved = preset.SaveToFile(Path("keep.png"));
  }

  EXPECT_FALSE(saved);
  EXPECT_EQ(ReadAll(Path("keep.png")), old);
  EXPECT_EQ(QDir(mDir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.png"});
  // With room, the same preset is written whole.
  ASSERT_TRUE(preset.SaveToFile(Path("keep.png")));
  BrushPreset loaded;
  ASSERT_TRUE(loaded.LoadFromFile(Path("keep.png")));
  EXPECT_EQ(loaded.mMetadata, kText);
}

// The presets the program installs: each one loads, carries a preset text
// and decodes into a flame brush; its file is named after its title.
TEST(DefaultBrushPresets, LoadAndDecode)
{
  const QDir folder(QString(BRENVIK_TEST_DATA_DIR) + "/../../src/brenvik/resources/Brushes");
  const QFileInfoList files = folder.entryInfoList({"*.png"}, QDir::Files);
  ASSERT_GE(files.size(), 4) << folder.absolutePath().toStdString();
  for (const QFileInfo& file : files) {
    SCOPED_TRACE(file.fileName().toStdString());
    BrushPreset preset;
    ASSERT_TRUE(preset.LoadFromFile(file.filePath()));
    EXPECT_TRUE(preset.mMetadata.startsWith("V|150|"));
    EXPECT_EQ(preset.mPreview.size(), QSize(128, 128));
    QString title;
    MakeTitleFromIdentifier(title, file.completeBaseName());
    EXPECT_EQ(title, file.completeBaseName());

    FlameBrushRig rig;
    unsigned char colour[4] = {};
    Gradient gradient(QColor(0, 0, 0, 0));
    bool isBasic = false;
    EXPECT_TRUE(preset.Decode(rig.flame.get(), true, colour, &gradient, &isBasic));
    EXPECT_LT(file.size(), 24 * 1024);
  }
}

}  // namespace

// The preset library's list: names read from the folder, unique names for
// copies, and the import of a preset file or a download.
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "brush_presets_model.h"
#include "brush_presets_view.h"
#include "metadata_handler.h"

namespace
{
QByteArray PresetPng()
{
  QImage preview(8, 8, QImage::Format_ARGB32);
  preview.fill(Qt::white);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  preview.save(&buffer, "PNG");
  return png;
}

class PresetLibrary : public ::testing::Test
{
protected:
  // A preset file: any picture with a text in its "Comment" chunk.
  void WritePreset(QString const& fileName)
  {
    ASSERT_TRUE(MetadataHandler::WritePngWithComment(mDir.filePath(fileName), PresetPng(), "V|150|END"));
  }

  QStringList Names(BrushPresetsModel const& model) const
  {
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
      names << model.GetPreset(row)->mName;
    return names;
  }

  BrushPreset Preset(QString const& name) const
  {
    BrushPreset preset;
    preset.mName = name;
    preset.mMetadata = QStringLiteral("V|150|END");
    preset.mPreview = QPixmap::fromImage(QImage::fromData(PresetPng()));
    return preset;
  }

  QTemporaryDir mDir;
};
} // namespace

TEST_F(PresetLibrary, ReadsTheFolderAsTitlesWithUniqueNames)
{
  WritePreset(QStringLiteral("my_brush.png"));
  WritePreset(QStringLiteral("My Brush.png"));
  WritePreset(QStringLiteral("fire.png"));
  // Not presets: no text, not a picture, another suffix.
  ASSERT_TRUE(PresetPng().size() > 0);
  QFile plain(mDir.filePath(QStringLiteral("plain.png")));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.write(PresetPng());
  plain.close();
  QFile text(mDir.filePath(QStringLiteral("notes.txt")));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("V|150|END");
  text.close();

  BrushPresetsModel model(QDir(mDir.path()), nullptr);
  // Listed in the folder's order (case-insensitive by name): "fire.png",
  // "my_brush.png", "My Brush.png".
  EXPECT_EQ((QStringList{QStringLiteral("Fire"), QStringLiteral("My Brush"), QStringLiteral("My Brush 02")}),
            Names(model));
}

TEST_F(PresetLibrary, CopiesTakeTheNextFreeNumber)
{
  struct Row
  {
    QStringList listed;
    QString saved;
    QStringList expected;
  };
  const Row rows[] = {
    {{"Fire", "Fire 02"}, "Fire", {"Fire", "Fire 02", "Fire 03"}},
    {{"Fire", "Fire 03"}, "Fire", {"Fire", "Fire 02", "Fire 03"}},
    {{"Fire", "Fire 02", "Fire 03", "Old Fire 04"}, "Fire", {"Fire", "Fire 02", "Fire 03", "Old Fire 04", "Fire 05"}},
    {{"Fire (big)", "Fire (big) 02"}, "Fire (big)", {"Fire (big)", "Fire (big) 02", "Fire (big) 03"}},
    {{"Ash"}, "Blaze", {"Ash", "Blaze"}},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.saved.toStdString());
    BrushPresetsModel model(QDir(mDir.path()), nullptr);
    for (QString const& name : row.listed)
      model.mPresets.push_back(std::make_unique<BrushPreset>(Preset(name)));
    model.SavePreset(Preset(row.saved), false, nullptr);
    EXPECT_EQ(row.expected, Names(model));
  }
}

TEST_F(PresetLibrary, ADownloadIsNamedAfterItsAddressAndNeverOverwritesAFile)
{
  WritePreset(QStringLiteral("Hot Ember.png"));
  const QByteArray before = [this] {
    QFile file(mDir.filePath(QStringLiteral("Hot Ember.png")));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
  }();
  BrushPresetsModel model(QDir(mDir.path()), nullptr);
  BrushPresetsView view;
  view.SetModel(&model);
  QSignalSpy selected(&view, &BrushPresetsView::SelectionChanged);

  QFile source(mDir.filePath(QStringLiteral("Hot Ember.png")));
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  const QByteArray body = source.readAll();
  EXPECT_TRUE(view.ImportDownloadedBrush(QStringLiteral("https://example.org/presets/hot_ember.png?x=1"), body));
  EXPECT_EQ((QStringList{QStringLiteral("Hot Ember"), QStringLiteral("Hot Ember 02")}), Names(model));
  EXPECT_TRUE(QFile::exists(mDir.filePath(QStringLiteral("Hot Ember 02.png"))));
  ASSERT_EQ(1, selected.count());
  EXPECT_EQ(1, selected.at(0).at(0).toInt());
  EXPECT_EQ(1, view.SelectedRow());

  // The listed preset's file is untouched.
  QFile kept(mDir.filePath(QStringLiteral("Hot Ember.png")));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(before, kept.readAll());

  // Not a preset: false, nothing added.
  EXPECT_FALSE(view.ImportDownloadedBrush(QStringLiteral("https://example.org/a.png"), PresetPng()));
  EXPECT_FALSE(view.ImportDownloadedBrush(QStringLiteral("https://example.org/b.png"), QByteArray("garbage")));
  EXPECT_EQ(2, model.rowCount());
  EXPECT_EQ(1, selected.count());
}

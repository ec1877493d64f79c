// The preset library's list: names read from the folder, unique names for
// copies, and the import of a preset file or a download.
#include <QApplication>
#include <QBuffer>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "brush_presets_model.h"
#include "brush_presets_view.h"
#include "fifo_feeder.h"
#include "log_recorder.h"
#include "message_box_recorder.h"
#include "metadata_handler.h"
#include "test_files.h"
#include "test_wait.h"

namespace
{
QByteArray PresetPng()
{
  return PngOf(QSize(8, 8), Qt::white);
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

namespace
{
QByteArray FileBytes(QString const& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A left press and release at two points of the view's viewport.
void Click(BrushPresetsView& view, QPoint press, QPoint release)
{
  QMouseEvent down(QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view.viewport(), &down);
  QMouseEvent up(QEvent::MouseButtonRelease, release, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(view.viewport(), &up);
}

QPoint CentreOf(BrushPresetsView& view, int row)
{
  return view.visualRect(view.model()->index(row, 0)).center();
}
} // namespace

TEST_F(PresetLibrary, RowsAreChosenNotDraggedAndOnlyTheEmptyAreaTakesDrops)
{
  WritePreset(QStringLiteral("Ash.png"));
  BrushPresetsModel model(QDir(mDir.path()), nullptr);
  EXPECT_EQ(Qt::ItemFlags(Qt::ItemIsDropEnabled), model.flags(QModelIndex()));
  EXPECT_EQ(Qt::ItemFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled), model.flags(model.index(0)));
}

TEST_F(PresetLibrary, OnlyAClickReleasedOnThePressedRowChoosesIt)
{
  for (QString const& name : {QStringLiteral("Ash.png"), QStringLiteral("Blaze.png"), QStringLiteral("Cinder.png")})
    WritePreset(name);
  BrushPresetsModel model(QDir(mDir.path()), nullptr);
  BrushPresetsView view;
  view.SetModel(&model);
  view.resize(400, 300);
  view.show();
  ASSERT_TRUE(WaitUntil([&] { return view.isVisible() && !view.visualRect(model.index(2)).isEmpty(); }));
  QSignalSpy chosen(&view, &BrushPresetsView::SelectionChanged);
  const QPoint empty(390, 290);
  ASSERT_FALSE(view.indexAt(empty).isValid());

  struct Case
  {
    const char* what;
    QPoint press;
    QPoint release;
    int chosen; // -1: nothing
  };
  const Case cases[] = {
    {"same row", CentreOf(view, 1), CentreOf(view, 1) + QPoint(2, 1), 1},
    {"the selected row again", CentreOf(view, 1), CentreOf(view, 1), 1},
    {"released on another row", CentreOf(view, 0), CentreOf(view, 2), -1},
    {"released on empty space", CentreOf(view, 2), empty, -1},
    {"pressed on empty space", empty, CentreOf(view, 0), -1},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    chosen.clear();
    Click(view, c.press, c.release);
    if (c.chosen < 0) {
      EXPECT_EQ(0, chosen.count());
    } else {
      ASSERT_EQ(1, chosen.count());
      EXPECT_EQ(c.chosen, chosen.at(0).at(0).toInt());
    }
  }

  // The keyboard moves the selection without choosing.
  chosen.clear();
  view.setFocus();
  QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
  QApplication::sendEvent(&view, &right);
  QKeyEvent down(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
  QApplication::sendEvent(&view, &down);
  EXPECT_EQ(2, view.SelectedRow());
  EXPECT_EQ(0, chosen.count());

  // A row dragged within the view and dropped on another changes nothing:
  // its data is the list's own, which the model takes nowhere.
  MessageBoxRecorder boxes;
  std::unique_ptr<QMimeData> pInternal(model.mimeData({model.index(0)}));
  QDragEnterEvent enter(CentreOf(view, 0), Qt::MoveAction, pInternal.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view.viewport(), &enter);
  EXPECT_FALSE(enter.isAccepted());
  QDropEvent drop(CentreOf(view, 2), Qt::MoveAction, pInternal.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view.viewport(), &drop);
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_EQ(0, chosen.count());
  EXPECT_EQ((QStringList{QStringLiteral("Ash"), QStringLiteral("Blaze"), QStringLiteral("Cinder")}), Names(model));
}

TEST_F(PresetLibrary, RemovingDeletesTheFileThePresetCameFrom)
{
  WritePreset(QStringLiteral("my_brush.png"));
  WritePreset(QStringLiteral("Ash.png"));
  WritePreset(QStringLiteral("Cinder.png"));
  BrushPresetsModel model(QDir(mDir.path()), nullptr);
  ASSERT_EQ((QStringList{QStringLiteral("Ash"), QStringLiteral("Cinder"), QStringLiteral("My Brush")}), Names(model));
  MessageBoxRecorder boxes;

  // Listed as "My Brush", read from "my_brush.png": that file goes.
  EXPECT_TRUE(model.RemovePreset(2));
  EXPECT_FALSE(QFile::exists(mDir.filePath(QStringLiteral("my_brush.png"))));
  // A file already gone: the row goes all the same.
  ASSERT_TRUE(QFile::remove(mDir.filePath(QStringLiteral("Cinder.png"))));
  EXPECT_TRUE(model.RemovePreset(1));
  EXPECT_EQ(QStringList{QStringLiteral("Ash")}, Names(model));
  EXPECT_TRUE(boxes.Boxes().empty());

  // Nothing listed again at the next start.
  BrushPresetsModel again(QDir(mDir.path()), nullptr);
  EXPECT_EQ(QStringList{QStringLiteral("Ash")}, Names(again));
}

TEST_F(PresetLibrary, AFileThatCannotBeRemovedStaysListedAndIsReported)
{
  // A folder where the preset's file should be: QFile::remove fails on it.
  WritePreset(QStringLiteral("Ash.png"));
  BrushPresetsModel model(QDir(mDir.path()), nullptr);
  model.mPresets.push_back(std::make_unique<BrushPreset>(Preset(QStringLiteral("Stuck"))));
  ASSERT_TRUE(QDir(mDir.path()).mkdir(QStringLiteral("Stuck.png")));
  MessageBoxRecorder boxes;
  EXPECT_FALSE(model.RemovePreset(1));
  EXPECT_EQ((QStringList{QStringLiteral("Ash"), QStringLiteral("Stuck")}), Names(model));
  ASSERT_EQ(1u, boxes.Boxes().size());
  EXPECT_EQ(MessageBoxKind::CRITICAL, boxes.Boxes()[0].kind);
  EXPECT_TRUE(boxes.Boxes()[0].text.contains(mDir.filePath(QStringLiteral("Stuck.png"))));
}

TEST_F(PresetLibrary, ACopyNeverTakesANameListedOrOnDisk)
{
  // "Fire", "Fire 02" ... "Fire 99" listed; "Fire 100.png" and "Fire 101"
  // would be next, but a broken "Fire 100.png" (no text) is on disk.
  BrushPresetsModel model(QDir(mDir.path()), nullptr);
  model.mPresets.push_back(std::make_unique<BrushPreset>(Preset(QStringLiteral("Fire"))));
  for (int n = 2; n <= 99; ++n)
    model.mPresets.push_back(
      std::make_unique<BrushPreset>(Preset(QStringLiteral("Fire %1").arg(n, 2, 10, QLatin1Char('0')))));
  QFile broken(mDir.filePath(QStringLiteral("Fire 100.png")));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write(PresetPng());
  broken.close();
  const QByteArray brokenBytes = FileBytes(broken.fileName());

  int row = -1;
  BrushPreset* pSaved = model.SavePreset(Preset(QStringLiteral("Fire")), true, &row);
  EXPECT_EQ(QStringLiteral("Fire 101"), pSaved->mName);
  EXPECT_EQ(99, row);
  EXPECT_EQ(brokenBytes, FileBytes(broken.fileName()));
  EXPECT_TRUE(QFile::exists(mDir.filePath(QStringLiteral("Fire 101.png"))));

  // A name that is listed nowhere but whose file is there (a preset that
  // does not read) is not overwritten either.
  QFile plain(mDir.filePath(QStringLiteral("Ember.png")));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.write("not a preset");
  plain.close();
  EXPECT_EQ(QStringLiteral("Ember 02"), model.SavePreset(Preset(QStringLiteral("Ember")), true, nullptr)->mName);
  EXPECT_EQ(QByteArray("not a preset"), FileBytes(plain.fileName()));
  // Once saved, the next copy takes the next number again.
  EXPECT_EQ(QStringLiteral("Fire 102"), model.SavePreset(Preset(QStringLiteral("Fire")), true, nullptr)->mName);
}

TEST_F(PresetLibrary, NamesFromOutsideNameFilesInTheFolderOnly)
{
  struct Case
  {
    QString given;
    QString listed;
  };
  const QString longName(300, QLatin1Char('x'));
  const Case cases[] = {
    {"../x", "Brush"},
    {"a/b", "Ab"},
    {"c:\\d", "Cd"},
    {"", "Brush"},
    {".", "Brush"},
    {"..", "Brush"},
    {".hidden", "Brush"},
    {QStringLiteral("tab\there"), "Tabhere"},
    {longName, QLatin1Char('X') + QString(99, QLatin1Char('x'))},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.given.left(40).toStdString());
    QTemporaryDir folder;
    BrushPresetsModel model(QDir(folder.path()), nullptr);
    EXPECT_EQ(c.listed, model.SavePreset(Preset(c.given), true, nullptr)->mName);
    // One file, directly in the folder, named after the listed name.
    EXPECT_EQ(QStringList{c.listed + QStringLiteral(".png")}, QDir(folder.path()).entryList(QDir::Files | QDir::Hidden));
    EXPECT_EQ(QStringList{}, QDir(folder.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot));
    // The next start lists it under the same name.
    BrushPresetsModel again(QDir(folder.path()), nullptr);
    EXPECT_EQ(QStringList{c.listed}, Names(again));
  }
}

// A name from outside reaches its final form (characters dropped, blanks
// merged) before it is found taken or free: no listed name repeats, no file
// is written over, and the next start lists the same names.
TEST_F(PresetLibrary, ANameFromOutsideIsJudgedInTheFormItIsListedUnder)
{
  const QString x99(99, QLatin1Char('X'));
  const QString n97(97, QLatin1Char('N'));
  struct Case
  {
    const char* what;
    QStringList files;
    QString address; // a download's address, or
    QString name;    // a typed name for a preset file
    QStringList listed;
  };
  const Case cases[] = {
    {"colon", {"A  B.png", "A B 02.png"}, "https://h/a : b.png", {}, {"A B", "A B 02", "A B 03"}},
    {"backslash", {"C  D.png", "C D 02.png"}, "https://h/c \\ d.png", {}, {"C D", "C D 02", "C D 03"}},
    {"control characters", {"E  F.png", "E F 02.png"}, QStringLiteral("https://h/e \x01\x7f f.png"), {},
     {"E F", "E F 02", "E F 03"}},
    {"slash", {"G  H.png", "G H 02.png"}, {}, "g / h", {"G H", "G H 02", "G H 03"}},
    {"colon and underscore", {"I J.png", "I J 02.png"}, "https://h/i_:_j.png", {}, {"I J", "I J 02", "I J 03"}},
    {"leading dot", {"Brush.png"}, "https://h/:.hidden.png", {}, {"Brush", "Brush 02"}},
    {"100 characters", {n97 + "  B.png", n97 + " B 02.png"}, "https://h/" + n97 + " : b.png", {},
     {n97 + " B", n97 + " B 02", n97 + " B 03"}},
    {"cut at 100 characters", {x99 + ".png"}, "https://h/" + x99 + " :yyy.png", {}, {x99, x99 + " 02"}},
  };
  const QByteArray png = PngOf(QSize(4, 4), Qt::green);
  QTemporaryDir source;
  const QString dropped = source.filePath(QStringLiteral("dropped.png"));
  ASSERT_TRUE(MetadataHandler::WritePngWithComment(dropped, png, "V|150|dropped"));
  const QByteArray droppedBytes = FileBytes(dropped);

  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir folder;
    const QDir library(folder.path());
    std::vector<QByteArray> before;
    for (QString const& file : c.files) {
      ASSERT_TRUE(MetadataHandler::WritePngWithComment(library.filePath(file), PresetPng(),
                                                       ("V|150|" + file).toStdString()));
      before.push_back(FileBytes(library.filePath(file)));
    }
    BrushPresetsModel model(library, nullptr);
    BrushPresetsView view;
    view.SetModel(&model);
    MessageBoxRecorder boxes;
    if (!c.address.isEmpty())
      EXPECT_TRUE(view.ImportDownloadedBrush(c.address, droppedBytes));
    else
      EXPECT_TRUE(view.ImportPresetFile(dropped, c.name));
    EXPECT_TRUE(boxes.Boxes().empty());

    EXPECT_EQ(c.listed, Names(model));
    for (int i = 0; i < c.files.size(); ++i)
      EXPECT_EQ(before[static_cast<std::size_t>(i)], FileBytes(library.filePath(c.files[i])))
        << c.files[i].toStdString();
    MetadataHandler written;
    ASSERT_TRUE(written.ReadCommentFromPath(library.filePath(c.listed.last() + QStringLiteral(".png"))));
    EXPECT_STREQ("V|150|dropped", written.GetText());
    EXPECT_EQ(c.files.size() + 1, library.entryList(QDir::Files | QDir::Hidden).size());
    BrushPresetsModel again(library, nullptr);
    EXPECT_EQ(c.listed, Names(again));
  }
}

// Names read from the folder are judged in their listed form too: two files
// read as "A " (a trailing underscore) and "A 02.png" never give two rows
// of one name.
TEST_F(PresetLibrary, CopiesReadFromTheFolderNeverRepeatAName)
{
  WritePreset(QStringLiteral("a_.png"));
  WritePreset(QStringLiteral("A_.png"));
  WritePreset(QStringLiteral("A 02.png"));
  BrushPresetsModel model(QDir(mDir.path()), nullptr);
  QStringList names = Names(model);
  names.sort();
  EXPECT_EQ((QStringList{QStringLiteral("A "), QStringLiteral("A 02"), QStringLiteral("A 03")}), names);
}

// Only regular files within the size of a preset are read: a pipe behind a
// link (which would hold the start up) and a huge file are each skipped
// with one line in the log, and the rest of the library is listed. The huge
// one is still a preset of the artist's: it is named in one warning and
// left on disk as it was.
TEST_F(PresetLibrary, OnlyRegularFilesOfAPresetsSizeAreRead)
{
  WritePreset(QStringLiteral("Ash.png"));
  const QByteArray preset = FileBytes(mDir.filePath(QStringLiteral("Ash.png")));
  // A whole preset, then zeros past the cap (a sparse file).
  QFile huge(mDir.filePath(QStringLiteral("Huge.png")));
  ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
  ASSERT_EQ(preset.size(), huge.write(preset));
  ASSERT_TRUE(huge.resize(BrushPresetsModel::MAX_FILE_BYTES + 1));
  huge.close();
  QTemporaryDir elsewhere;
  FifoFeeder pipe(elsewhere.filePath(QStringLiteral("pipe")), preset);
  ASSERT_TRUE(pipe.IsMade());
  ASSERT_TRUE(QFile::link(elsewhere.filePath(QStringLiteral("pipe")), mDir.filePath(QStringLiteral("Pipe.png"))));

  LogRecorder log;
  MessageBoxRecorder boxes;
  BrushPresetsModel model(QDir(mDir.path()), nullptr);
  EXPECT_EQ(QStringList{QStringLiteral("Ash")}, Names(model));
  EXPECT_EQ(1, log.WarningsNaming(mDir.filePath(QStringLiteral("Huge.png"))).size()) << log.Warnings().join('\n').toStdString();
  EXPECT_EQ(1, log.WarningsNaming(mDir.filePath(QStringLiteral("Pipe.png"))).size());
  EXPECT_EQ(2, log.Warnings().size()) << log.Warnings().join('\n').toStdString();

  ASSERT_EQ(1u, boxes.Boxes().size());
  EXPECT_EQ(MessageBoxKind::WARNING, boxes.Boxes()[0].kind);
  EXPECT_TRUE(boxes.Boxes()[0].text.contains(mDir.filePath(QStringLiteral("Huge.png"))))
    << boxes.Boxes()[0].text.toStdString();
  EXPECT_FALSE(boxes.Boxes()[0].text.contains(QStringLiteral("Pipe.png")));
  EXPECT_EQ(BrushPresetsModel::MAX_FILE_BYTES + 1, QFileInfo(mDir.filePath(QStringLiteral("Huge.png"))).size());
  EXPECT_EQ(preset, FileBytes(mDir.filePath(QStringLiteral("Huge.png"))).left(preset.size()));
}

TEST_F(PresetLibrary, AFileThatCannotBeWrittenIsNeverListed)
{
  BrushPresetsModel model(QDir(mDir.filePath(QStringLiteral("missing/folder"))), nullptr);
  EXPECT_THROW(model.SavePreset(Preset(QStringLiteral("Ash")), true, nullptr), std::runtime_error);
  EXPECT_EQ(0, model.rowCount());
}

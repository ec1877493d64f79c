// The swatch library: its order, its file and what it does with a file it
// cannot read.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "colour_test_support.h"
#include "file_size_limit.h"
#include "message_box_recorder.h"
#include "swatch_library.h"
#include "test_files.h"

namespace {

QString BundledColors() { return QString(BRENVIK_TEST_DATA_DIR) + "/../../src/brenvik/resources/Colors/default.colors"; }

// Inside this void helper the ASSERT macros return only from the helper, so a failed open or a
// short write marks the test failed but the caller goes on. The write must report exactly
// content.size() bytes.
void Write(QString const& path, QByteArray const& content)
{
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(content.size(), file.write(content));
}

// Reads every row through GetColor and uses QColor::name(), which is always lowercase "#rrggbb",
// so lists compare the same however the file spelt the colours.
std::vector<std::string> Names(ColorsModel const& model)
{
  std::vector<std::string> names;
  for (int row = 0; row < model.rowCount(); ++row)
    names.push_back(model.GetColor(row).name().toStdString());
  return names;
}

// Each test gets a fresh temporary directory, removed when the fixture ends, and mBoxes collects
// the message boxes the library raises, read back through Boxes().
class SwatchLibrary : public ::testing::Test
{
protected:
  QString File() const { return mDir.filePath("default.colors"); }

  QTemporaryDir mDir;
  MessageBoxRecorder mBoxes;
};

TEST_F(SwatchLibrary, CompareFollowsThePerceptualOrder)
{
  using O = ColorsModel::Order;
  struct Case
  {
    char const* name;
    QColor a, b;
    O order;
  };
  // Greys come before colours whatever their lightness, and two colours with value 0 are SAME
  // whatever their hue or saturation. UNDECIDED marks pairs that Compare leaves open, so callers
  // cannot rely on it alone for every pair.
  const Case cases[] = {
    {"equal HSV", QColor(255, 0, 0), QColor::fromHsv(0, 255, 255), O::SAME},
    {"two blacks", QColor::fromHsv(120, 200, 0), QColor::fromHsv(10, 0, 0), O::SAME},
    {"two greys", QColor(128, 128, 128), QColor(128, 128, 128), O::SAME},
    {"grey before colour", QColor(250, 250, 250), QColor(0, 0, 200), O::BEFORE},
    {"dark before light", QColor(20, 20, 20), QColor(200, 200, 200), O::BEFORE},
    {"light after dark", QColor(200, 200, 200), QColor(20, 20, 20), O::AFTER},
    // Saturation 4: no hue that counts, and lightness 102 both.
    {"equal lightness", QColor(101, 101, 103), QColor(102, 102, 102), O::UNDECIDED},
    {"bright by hue", QColor(255, 0, 0), QColor(0, 255, 0), O::BEFORE},
    {"bright by hue, after", QColor(0, 0, 255), QColor(0, 255, 0), O::AFTER},
    {"bright before dim", QColor(0, 0, 255), QColor(100, 0, 0), O::BEFORE},
    {"bright after grey", QColor(255, 0, 0), QColor(255, 255, 255), O::AFTER},
    {"dim by hue", QColor(100, 0, 0), QColor(0, 100, 0), O::BEFORE},
    {"dim against bright", QColor(100, 0, 0), QColor(0, 255, 0), O::UNDECIDED},
    {"dim against grey", QColor(0, 100, 0), QColor(50, 50, 50), O::UNDECIDED},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    // Compared as int so that gtest prints plain numbers on a failure.
    EXPECT_EQ(static_cast<int>(c.order), static_cast<int>(ColorsModel::Compare(c.a, c.b)));
  }
}

TEST_F(SwatchLibrary, AddColorPlacesEachColourOnceInOrder)
{
  // An empty file rather than none, because a missing file makes the model invent random swatches.
  Write(File(), "");
  struct Step
  {
    QColor color;
    int row;
  };
  struct Case
  {
    char const* name;
    std::vector<Step> steps;
    std::vector<std::string> order;
  };
  // AddColor returns the row where the colour now sits, so a later colour that sorts earlier
  // shifts the rest. For example, grey added fourth lands at row 0 ahead of red, green and blue. A
  // duplicate adds nothing and returns the row it already has.
  const Case cases[] = {
    {"red, green, blue, then grey", {{QColor(255, 0, 0), 0}, {QColor(0, 255, 0), 1}, {QColor(0, 0, 255), 2},
      {QColor(128, 128, 128), 0}}, {"#808080", "#ff0000", "#00ff00", "#0000ff"}},
    {"greys dark to light before colours", {{QColor(0, 0, 255), 0}, {QColor(200, 200, 200), 0},
      {QColor(10, 10, 10), 0}}, {"#0a0a0a", "#c8c8c8", "#0000ff"}},
    {"dim after every bright", {{QColor(0, 0, 100), 0}, {QColor(255, 0, 0), 0}, {QColor(0, 255, 255), 1},
      {QColor(100, 0, 0), 2}}, {"#ff0000", "#00ffff", "#640000", "#000064"}},
    {"two blacks are one swatch", {{QColor(0, 0, 0), 0}, {QColor::fromHsv(200, 255, 0), 0}}, {"#000000"}},
    {"a duplicate returns its row", {{QColor(255, 0, 0), 0}, {QColor(0, 255, 0), 1}, {QColor(0, 255, 0), 1},
      {QColor::fromHsv(0, 255, 255), 0}}, {"#ff0000", "#00ff00"}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    ColorsModel model(File());
    // Every case shares one file, and the model writes each change to it, so the list is emptied
    // before the steps run.
    model.Clear();
    for (Step const& s : c.steps)
      EXPECT_EQ(s.row, model.AddColor(s.color)) << s.color.name().toStdString();
    EXPECT_EQ(c.order, Names(model));
  }
}

TEST_F(SwatchLibrary, FileOrderDoesNotMatterAndEveryChangeIsWrittenAtOnce)
{
  // Holds an unreadable line, an empty line and the short form "#FFF". The expected list drops the
  // first two, reads "#FFF" as white and sorts white (a grey) ahead of red and green.
  Write(File(), "#00ff00\n#ff0000\nnot a colour\n\n#FFF\n");
  ColorsModel model(File());
  EXPECT_EQ((std::vector<std::string>{"#ffffff", "#ff0000", "#00ff00"}), Names(model));
  EXPECT_EQ(QByteArray("#00ff00\n#ff0000\nnot a colour\n\n#FFF\n"), Bytes(File())) << "loading writes nothing";

  // Written while the model lives: a crash keeps it.
  model.AddColor(QColor(0xAB, 0xCD, 0xEF));
  // The whole file is rewritten in model order, lowercase, one colour per line, and the lines it
  // could not read are gone.
  EXPECT_EQ(QByteArray("#ffffff\n#ff0000\n#00ff00\n#abcdef\n"), Bytes(File()));
  model.RemoveColor(0);
  EXPECT_EQ(QByteArray("#ff0000\n#00ff00\n#abcdef\n"), Bytes(File()));
  // Red is already listed, so it keeps row 0 and the file stays byte for byte the same.
  EXPECT_EQ(0, model.AddColor(QColor(255, 0, 0)));
  EXPECT_EQ(QByteArray("#ff0000\n#00ff00\n#abcdef\n"), Bytes(File()));
  EXPECT_TRUE(mBoxes.Boxes().empty());
}

// Forms of finer steps than the file stores (12 and 16 bits a channel) are
// placed as they will be written: a save and a reload give the same list in
// the same order. "#ff0000001" is red 0xff0 of 0xfff (254 of 255) and blue
// 0x001 (0): "#fe0000", bright at hue 0, before green.
TEST_F(SwatchLibrary, ASaveAndAReloadKeepTheListAndItsOrder)
{
  struct Case
  {
    char const* file;
    std::vector<std::string> listed;
  };
  const Case cases[] = {
    {"red\n#00ff00\n#ff0000001\n", {"#ff0000", "#fe0000", "#00ff00"}},
    {"#00ff00\n#ffff00000001\n", {"#ff0000", "#00ff00"}},
    {"#ff0000\n#00ff00\n#ffff00000001\n", {"#ff0000", "#00ff00"}},
    {"#0f0\n#f00\n#8080ff\n", {"#ff0000", "#00ff00", "#8080ff"}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.file);
    Write(File(), c.file);
    std::vector<std::string> first;
    {
      ColorsModel model(File());
      first = Names(model);
      EXPECT_EQ(c.listed, first);
      // An edit undone: the list is written twice and is as it was.
      const int row = model.AddColor(QColor(10, 20, 200));
      model.RemoveColor(row);
      EXPECT_EQ(first, Names(model));
    }
    // Built after the first model is destroyed, so it reads only what that model wrote.
    ColorsModel again(File());
    EXPECT_EQ(first, Names(again));
  }
  EXPECT_TRUE(mBoxes.Boxes().empty());
}

TEST_F(SwatchLibrary, BundledSwatchesLoadInThePerceptualOrder)
{
  // Gives the copy owner write access so the model can store to it even if the source file is
  // read-only.
  ASSERT_TRUE(QFile::copy(BundledColors(), File()));
  QFile::setPermissions(File(), QFile::ReadOwner | QFile::WriteOwner);
  ColorsModel model(File());
  ASSERT_EQ(47, model.rowCount()) << "47 different colours";
  // Greys dark to light, then bright colours by hue, then dim ones by hue.
  auto group = [](QColor const& c) {
    const bool chromatic = c.hsvSaturation() > 9 && c.value() > 9;
    return !chromatic ? 0 : c.value() > 159 ? 1 : 2;
  };
  for (int row = 1; row < model.rowCount(); ++row) {
    const QColor a = model.GetColor(row - 1);
    const QColor b = model.GetColor(row);
    SCOPED_TRACE(a.name().toStdString() + " then " + b.name().toStdString());
    ASSERT_LE(group(a), group(b));
    if (group(a) == group(b)) {
      // Greys are ordered by lightness, and colours within one group by hue.
      EXPECT_LE(group(a) == 0 ? a.lightness() : a.hsvHue(), group(b) == 0 ? b.lightness() : b.hsvHue());
    }
  }
  EXPECT_EQ(Bytes(BundledColors()), Bytes(File())) << "loading writes nothing";
  // What it writes reads back the same.
  model.AddColor(QColor(1, 2, 3));
  model.RemoveColor(0);
  ColorsModel again(File());
  EXPECT_EQ(Names(model), Names(again));
}

// With no file, the model makes between 1 and 100 colours and writes one line per colour straight
// away.
TEST_F(SwatchLibrary, AMissingFileGivesRandomSwatchesThatAreWritten)
{
  ColorsModel model(File());
  EXPECT_GE(model.rowCount(), 1);
  EXPECT_LE(model.rowCount(), 100);
  const QByteArray written = Bytes(File());
  EXPECT_EQ(model.rowCount(), written.count('\n'));
  for (int row = 0; row < model.rowCount(); ++row) {
    const QColor c = model.GetColor(row);
    EXPECT_LE(std::max({c.red(), c.green(), c.blue()}), 254);
  }
  EXPECT_TRUE(mBoxes.Boxes().empty());
}

TEST_F(SwatchLibrary, AFileThatDoesNotReadIsNeverReplaced)
{
  struct Case
  {
    char const* name;
    QByteArray content;
  };
  QByteArray manyLines;
  // Every line is a valid colour, so the file is refused only for its line count.
  for (int i = 0; i < ColorsModel::kMaxLines + 1; ++i)
    manyLines += "#123456\n";
  const Case cases[] = {
    {"too many lines", manyLines},
    {"too large", QByteArray(ColorsModel::kMaxFileSize + 1, 'x')},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared per case, so "said once" counts the boxes of this case alone.
    mBoxes.Clear();
    Write(File(), c.content);
    ColorsModel model(File());
    EXPECT_EQ(0, model.rowCount());
    EXPECT_FALSE(model.IsStoring());
    // Edits on a model that is not storing stay in memory, and all three of them leave the file as
    // it was.
    model.AddColor(QColor(255, 0, 0));
    model.RemoveColor(0);
    model.AddColor(QColor(0, 0, 255));
    EXPECT_EQ(c.content, Bytes(File()));
    ASSERT_EQ(1u, mBoxes.Boxes().size()) << "said once";
    EXPECT_TRUE(mBoxes.Boxes()[0].text.contains(File()));
  }
}

TEST_F(SwatchLibrary, AWriteThatFailsMidwayLeavesTheOldFile)
{
  ASSERT_TRUE(QFile::copy(BundledColors(), File()));
  QFile::setPermissions(File(), QFile::ReadOwner | QFile::WriteOwner);
  const QByteArray before = Bytes(File());
  ColorsModel model(File());
  ASSERT_EQ(47, model.rowCount());

  // Files may grow to 100 bytes only: the new content stops partway.
  {
    // The size limit holds only inside this block and ends at its closing brace.
    const FileSizeLimit full(100);
    ASSERT_TRUE(full.IsSet());
    model.AddColor(QColor(1, 200, 90));
  }

  EXPECT_EQ(before, Bytes(File()));
  // Exactly one file remains in the directory: the failed write leaves no second file behind.
  EXPECT_EQ(1u, QDir(mDir.path()).entryList(QDir::Files | QDir::Hidden).size());
  EXPECT_EQ(1u, mBoxes.Boxes().size());
  EXPECT_EQ(48, model.rowCount()) << "the list goes on in memory";
}

TEST_F(SwatchLibrary, ViewAddsDroppedColoursAndDragsTheSelectedSwatch)
{
  PinFusion();
  Write(File(), "#ff0000\n#00ff00\n");
  ColorsModel model(File());
  ColorsView view;
  view.SetModel(&model);
  view.resize(100, 60);
  view.show();
  DragDriver drags;

  // Dragging with nothing selected does nothing.
  view.StartColorDrag();
  // mDrags counts the drags that were started.
  EXPECT_EQ(0, drags.mDrags);

  // A dropped colour is added and becomes current, silently.
  QSignalSpy chosen(&view, &ColorsView::SelectionChanged);
  std::unique_ptr<QMimeData> blue(ColorMime(QColor(0, 0, 255)));
  EXPECT_TRUE(DeliverDrop(blue.get(), *view.viewport()));
  EXPECT_EQ((std::vector<std::string>{"#ff0000", "#00ff00", "#0000ff"}), Names(model));
  EXPECT_EQ(2, view.currentIndex().row());
  // A listed colour only selects it.
  std::unique_ptr<QMimeData> red(ColorMime(QColor(255, 0, 0)));
  EXPECT_TRUE(DeliverDrop(red.get(), *view.viewport()));
  EXPECT_EQ(3, model.rowCount());
  EXPECT_EQ(0, view.currentIndex().row());
  // Neither drop emitted SelectionChanged, although both moved the current row.
  EXPECT_EQ(0, chosen.count());

  // The selected swatch is dragged; dropped back on the view it is refused.
  view.setCurrentIndex(model.index(1, 0));
  // The handler drops the dragged data back onto the view and reports CopyAction only if that drop
  // was accepted.
  drags.mHandler = [&](QDrag& drag) {
    return DeliverDrop(drag.mimeData(), *view.viewport()) ? Qt::CopyAction : Qt::IgnoreAction;
  };
  view.StartColorDrag();
  EXPECT_EQ(1, drags.mDrags);
  EXPECT_EQ(QColor(0, 255, 0), drags.mLastColor);
  // Green was already listed, so the drop back onto the view adds no row.
  EXPECT_EQ(3, model.rowCount());
}

}  // namespace

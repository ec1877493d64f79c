/*
 * Checks the general Qt helpers: the GUI-thread test, conversions between QColor and straight or
 * premultiplied byte colours, colour comparison, lenient parsing of numbers, booleans and bounding
 * boxes, point clamping, table column stretching, directory copying and text pixmaps. Most tests
 * are tables of cases looped over with SCOPED_TRACE naming the failing one. The two helpers in the
 * anonymous namespace write and read fixture files for the directory tests.
 */
#include <climits>
#include <stdexcept>
#include <thread>

#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QImage>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "qt_helpers.h"

namespace {

// ASSERT_TRUE in a void helper only returns from the helper, so the test goes on and the missing
// file shows up in later checks.
void WriteFile(const QString& path, const QByteArray& content)
{
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(content);
}

// Returns "<missing>" instead of an empty array when the file cannot be opened, so a missing file
// is told apart from an empty one.
QByteArray ReadFile(const QString& path)
{
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    return QByteArray("<missing>");
  return f.readAll();
}

} // namespace

TEST(GuiThread, OnlyTheApplicationThreadIsTheGuiThread)
{
  EXPECT_TRUE(IsGuiThread());
  bool other = true;
  // The join before other is read orders the thread's write before the check.
  std::thread([&] { other = IsGuiThread(); }).join();
  EXPECT_FALSE(other);
}

TEST(Colors, StraightRoundTrip)
{
  // Includes alpha 0 with non-zero RGB: a straight colour keeps its channels even when fully
  // transparent.
  const ColorAuc colors[] = {{0, 0, 0, 0}, {255, 255, 255, 255}, {12, 200, 77, 128}, {1, 2, 3, 0}};
  for (const ColorAuc& c : colors) {
    const QColor q = ColorFromRgba(c);
    EXPECT_EQ(q, QColor(c.R, c.G, c.B, c.A));
    EXPECT_EQ(ColorToRgba(q), c);
  }
  EXPECT_EQ(ColorToRgba(QColor(10, 20, 30, 40)), ColorAuc(10, 20, 30, 40));
  // A colour specified as HSV converts through its 8-bit RGB.
  const QColor hsv = QColor::fromHsv(120, 255, 255);
  // The HSV colour's RGB is pure green, so ColorToRgba must give the 8-bit RGB whatever model the
  // QColor was specified in.
  EXPECT_EQ(ColorToRgba(hsv), ColorAuc(0, 255, 0, 255));
}

TEST(Colors, PremultipliedToQColorTruncates)
{
  struct Case
  {
    ColorAucPremul in;
    QColor expected;
  };
  // Per the table, each channel is scaled by 255 over alpha and truncated: 64*255/128 = 127.5
  // gives 127, 32*255/128 = 63.75 gives 63. Alpha 0 gives all zero, and 200*255/100 = 510 is
  // capped at 255.
  const Case cases[] = {
    {{64, 32, 0, 128}, QColor(127, 63, 0, 128)},
    {{255, 255, 255, 255}, QColor(255, 255, 255, 255)},
    {{1, 0, 1, 2}, QColor(127, 0, 127, 2)},
    {{0, 0, 0, 0}, QColor(0, 0, 0, 0)},       // fully transparent
    {{9, 9, 9, 0}, QColor(0, 0, 0, 0)},       // not a valid premultiplied colour either
    {{200, 10, 10, 100}, QColor(255, 25, 25, 100)}, // channel above alpha stays in range
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.in.R) << "," << int(c.in.G) << "," << int(c.in.B) << "," << int(c.in.A));
    const QColor q = ColorFromPremultipliedRgba(c.in);
    EXPECT_TRUE(q.isValid());
    EXPECT_EQ(q.red(), c.expected.red());
    EXPECT_EQ(q.green(), c.expected.green());
    EXPECT_EQ(q.blue(), c.expected.blue());
    EXPECT_EQ(q.alpha(), c.expected.alpha());
  }
}

TEST(Colors, SameColorComparesInTheSpecifiedModelWithoutAlpha)
{
  const QColor rgb = QColor::fromRgb(255, 0, 0, 255);
  // The same red in RGB and in HSV with another alpha: the comparison must see through both the
  // model and the alpha.
  const QColor hsvSame = QColor::fromHsv(0, 255, 255, 10);
  EXPECT_TRUE(SameColor(rgb, hsvSame));
  EXPECT_TRUE(SameColor(hsvSame, rgb));
  EXPECT_TRUE(SameColor(QColor(1, 2, 3, 0), QColor(1, 2, 3, 255)));
  EXPECT_FALSE(SameColor(QColor(1, 2, 3), QColor(1, 2, 4)));
  EXPECT_TRUE(SameColor(QColor::fromHsl(200, 100, 50, 1), QColor::fromHsl(200, 100, 50, 200)));
  EXPECT_FALSE(SameColor(QColor::fromHsl(200, 100, 50), QColor::fromHsl(201, 100, 50)));
  // Grey in HSV has hue -1 while the RGB black has hue -1 too: both achromatic.
  EXPECT_TRUE(SameColor(QColor(0, 0, 0), QColor::fromHsv(-1, 0, 0)));
  // HSV value differs although the RGB of two dark colours could round alike.
  EXPECT_FALSE(SameColor(QColor::fromHsv(0, 255, 100), QColor::fromHsv(0, 255, 101)));
}

TEST(Parsing, NumbersFallBackToTheDefault)
{
  EXPECT_EQ(StringToInt(QStringLiteral("42"), 7), 42);
  EXPECT_EQ(StringToInt(QStringLiteral("-42"), 7), -42);
  // Per the table, only plain decimal counts: a hex prefix or a fraction falls back to 7, a
  // leading zero is not octal (010 is 10), and 99999999999, beyond int range, falls back too.
  EXPECT_EQ(StringToInt(QStringLiteral("0x10"), 7), 7); // decimal only
  EXPECT_EQ(StringToInt(QStringLiteral("010"), 7), 10);
  EXPECT_EQ(StringToInt(QStringLiteral("4.5"), 7), 7);
  EXPECT_EQ(StringToInt(QStringLiteral(""), 7), 7);
  EXPECT_EQ(StringToInt(QStringLiteral("99999999999"), 7), 7);
  EXPECT_FLOAT_EQ(StringToFloat(QStringLiteral("2.5"), 1.0f), 2.5f);
  EXPECT_FLOAT_EQ(StringToFloat(QStringLiteral("-1e2"), 1.0f), -100.0f);
  EXPECT_FLOAT_EQ(StringToFloat(QStringLiteral("abc"), 1.5f), 1.5f);
  EXPECT_FLOAT_EQ(StringToFloat(QStringLiteral(""), 1.5f), 1.5f);

  EXPECT_EQ(VariantToInt(QVariant(12), 7), 12);
  EXPECT_EQ(VariantToInt(QVariant(QStringLiteral("13")), 7), 13);
  EXPECT_EQ(VariantToInt(QVariant(QStringLiteral("x")), 7), 7);
  EXPECT_EQ(VariantToInt(QVariant(), 7), 7);
  EXPECT_FLOAT_EQ(VariantToFloat(QVariant(0.25), 9.0f), 0.25f);
  EXPECT_FLOAT_EQ(VariantToFloat(QVariant(QStringLiteral("0.5")), 9.0f), 0.5f);
  EXPECT_FLOAT_EQ(VariantToFloat(QVariant(QStringLiteral("half")), 9.0f), 9.0f);
  EXPECT_FLOAT_EQ(VariantToFloat(QVariant(), 9.0f), 9.0f);
}

TEST(Parsing, StringToBoolTable)
{
  struct Case
  {
    const char* text;
    int expected; // 1 true, 0 false, -1 the default
  };
  // The words true and false match in any case, as do t and f; a blank, a second digit or any
  // other word gives the default.
  const Case cases[] = {
    {"1", 1},   {"t", 1},   {"T", 1},    {"true", 1},  {"TRUE", 1},  {"True", 1},  {"0", 0},
    {"f", 0},   {"F", 0},   {"false", 0}, {"FALSE", 0}, {"fAlSe", 0}, {" 1", -1},  {"1 ", -1},
    {"yes", -1}, {"no", -1}, {"", -1},    {"01", -1},  {"2", -1},    {"tr", -1},   {"-1", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Each case is run with both defaults, so one that merely returns the default cannot pass by
    // chance.
    for (bool def : {false, true}) {
      const bool expected = c.expected < 0 ? def : c.expected == 1;
      EXPECT_EQ(StringToBool(QString::fromLatin1(c.text), def), expected) << "default " << def;
    }
  }
}

TEST(Parsing, BoundingBoxFromText)
{
  const BoundingBox<int> empty(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
  struct Case
  {
    const char* text;
    BoundingBox<int> expected;
  };
  // Per the table, the first complete bracketed list of four non-negative integers wins, "[1, 2]"
  // being skipped for the later one; a minus sign, a missing part, round brackets or a blank after
  // "[" give the empty box, and values too large for int give {0, 0, -1, -1}.
  const Case cases[] = {
    {"[10, 20, 300, 400]", {10, 20, 300, 400}},
    {"[10,20,300,400]", {10, 20, 300, 400}},
    {"[10 ,\t20 ,  300,\n400]", {10, 20, 300, 400}},
    {"spot = [1, 2, 3, 4] and [5, 6, 7, 8]", {1, 2, 3, 4}},
    {"[1, 2] [5, 6, 7, 8]", {5, 6, 7, 8}},
    {"[-1, 20, 300, 400]", empty},
    {"[10, 20, 300]", empty},
    {"[10, 20, 300, 400", empty},
    {"[ 10, 20, 300, 400]", empty}, // no blank after the bracket
    {"(10, 20, 300, 400)", empty},
    {"", empty},
    {"[99999999999, 99999999999, 99999999999, 99999999999]", {0, 0, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const BoundingBox<int> box = ParseBoundingBox(QString::fromLatin1(c.text));
    EXPECT_EQ(box, c.expected) << box.minX << " " << box.minY << " " << box.maxX << " " << box.maxY;
    // ParseIntList must agree with ParseBoundingBox on every case.
    EXPECT_EQ(ParseIntList(QString::fromLatin1(c.text)), c.expected);
  }
  // Only ASCII digits count.
  EXPECT_EQ(ParseBoundingBox(QString::fromUtf8("[\xd9\xa1, 2, 3, 4]")), empty);
}

TEST(Geometry, ClampToBox)
{
  const BoundingBox<int> box(0, 0, 99, 99);
  struct Case
  {
    QPointF in;
    QPointF expected;
  };
  // Each coordinate is clamped on its own to the box's min and max, 99 included, and values inside
  // keep their fractions.
  const Case cases[] = {
    {{-5, 50.5}, {0, 50.5}},  {{120, 120}, {99, 99}}, {{50.25, 50.75}, {50.25, 50.75}},
    {{98.999, 0}, {98.999, 0}}, {{99, -0.001}, {99, 0}}, {{-1e9, 1e9}, {0, 99}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.in.x() << "," << c.in.y());
    EXPECT_EQ(ClampToBox(c.in, box), c.expected);
  }
}

TEST(Widgets, StretchTableColumnFillsTheFreeWidth)
{
  QStandardItemModel model(3, 4);
  QTableView table;
  table.setModel(&model);
  table.resize(400, 300);
  // With the scroll bar off and the last section not stretched, the free width is the contents
  // width minus the other three 50-pixel columns, 150.
  table.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table.horizontalHeader()->setStretchLastSection(false);
  // Lowering the minimum section size keeps the 50-pixel sizes from being raised to the style's
  // default minimum.
  table.horizontalHeader()->setMinimumSectionSize(1);
  table.show();
  for (int i = 0; i < 4; ++i)
    table.horizontalHeader()->resizeSection(i, 50);

  StretchTableColumn(&table, 2);
  EXPECT_EQ(table.horizontalHeader()->sectionSize(2), table.contentsRect().width() - 150);
  EXPECT_EQ(table.horizontalHeader()->sectionSize(0), 50);

  // A visible vertical scroll bar takes its width off as well.
  model.setRowCount(500);
  // 500 rows with the policy on make the bar visible; processEvents lets the layout run before
  // isVisible is checked.
  table.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QCoreApplication::processEvents();
  ASSERT_TRUE(table.verticalScrollBar()->isVisible());
  table.horizontalHeader()->resizeSection(2, 60);
  StretchTableColumn(&table, 1);
  // Column 1 takes what is left after columns 0, 2 and 3 (50, 60, 50) and the scroll bar's width.
  EXPECT_EQ(table.horizontalHeader()->sectionSize(1),
            table.contentsRect().width() - 50 - 60 - 50 - table.verticalScrollBar()->width());
}

TEST(Files, CopyDirectoryCopiesTheTree)
{
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QString src = tmp.path() + QStringLiteral("/src");
  ASSERT_TRUE(QDir().mkpath(src + QStringLiteral("/Brushes/sub")));
  ASSERT_TRUE(QDir().mkpath(src + QStringLiteral("/Empty")));
  WriteFile(src + QStringLiteral("/a.txt"), "a");
  WriteFile(src + QStringLiteral("/Brushes/00001.png"), "png");
  WriteFile(src + QStringLiteral("/Brushes/sub/deep.txt"), "deep");
  // A dot file in the source is expected not to be copied.
  WriteFile(src + QStringLiteral("/.hidden"), "h");

  const QString dst = tmp.path() + QStringLiteral("/x/y/dst"); // parents are made too
  EXPECT_TRUE(CopyDirectory(src, dst));
  EXPECT_EQ(ReadFile(dst + QStringLiteral("/a.txt")), QByteArray("a"));
  EXPECT_EQ(ReadFile(dst + QStringLiteral("/Brushes/00001.png")), QByteArray("png"));
  EXPECT_EQ(ReadFile(dst + QStringLiteral("/Brushes/sub/deep.txt")), QByteArray("deep"));
  EXPECT_TRUE(QDir(dst + QStringLiteral("/Empty")).exists());
  EXPECT_FALSE(QFile::exists(dst + QStringLiteral("/.hidden")));
}

TEST(Files, CopyDirectoryNeverOverwritesAndStopsAtTheFirstFailure)
{
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QString src = tmp.path() + QStringLiteral("/src");
  const QString dst = tmp.path() + QStringLiteral("/dst");
  ASSERT_TRUE(QDir().mkpath(src));
  ASSERT_TRUE(QDir().mkpath(dst));
  WriteFile(src + QStringLiteral("/same.txt"), "new");
  WriteFile(dst + QStringLiteral("/same.txt"), "user's");
  // A name present in both trees makes the copy fail without replacing the target's file.
  EXPECT_FALSE(CopyDirectory(src, dst));
  EXPECT_EQ(ReadFile(dst + QStringLiteral("/same.txt")), QByteArray("user's"));

  // A missing source gives the created, empty target.
  const QString made = tmp.path() + QStringLiteral("/made");
  EXPECT_TRUE(CopyDirectory(tmp.path() + QStringLiteral("/nothing"), made));
  EXPECT_TRUE(QDir(made).exists());
  EXPECT_TRUE(QDir(made).isEmpty());

  // A target that cannot be made (a file is in the way).
  WriteFile(tmp.path() + QStringLiteral("/file"), "f");
  EXPECT_FALSE(CopyDirectory(src, tmp.path() + QStringLiteral("/file/below")));
}

TEST(Pixmaps, TextOnTransparentBackground)
{
  // An empty string must still give a pixmap of the asked size, with every ARGB32 pixel 0.
  const QPixmap empty = MakeTextPixmap(40, 20, Qt::AlignCenter, QString(), Qt::red);
  EXPECT_EQ(empty.size(), QSize(40, 20));
  const QImage blank = empty.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < blank.height(); ++y)
    for (int x = 0; x < blank.width(); ++x)
      ASSERT_EQ(blank.pixel(x, y), 0u) << x << "," << y;

  // Drawn in pure blue, so every pixel with any ink, antialiased edges included, must have red and
  // green at 0.
  const QImage text =
    MakeTextPixmap(80, 30, Qt::AlignCenter, QStringLiteral("WWW"), QColor(0, 0, 255)).toImage().convertToFormat(QImage::Format_ARGB32);
  int inked = 0;
  for (int y = 0; y < text.height(); ++y)
    for (int x = 0; x < text.width(); ++x) {
      const QRgb p = text.pixel(x, y);
      if (qAlpha(p) > 0) {
        ++inked;
        EXPECT_EQ(qRed(p), 0);
        EXPECT_EQ(qGreen(p), 0);
      }
    }
  EXPECT_GT(inked, 0);
  // Corners stay clear: the text is centred.
  EXPECT_EQ(qAlpha(text.pixel(0, 0)), 0);
  // 79,29 is the bottom-right pixel of the 80 by 30 image.
  EXPECT_EQ(qAlpha(text.pixel(79, 29)), 0);
}

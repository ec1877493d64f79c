/*
 * Tests of SvgWriter's output and file handling and of SvgQuadOpacity. Each test writes into a
 * QTemporaryDir and lets the writer finish by leaving its scope or calling Commit. It then
 * compares the file with Header(width, height), the expected polygons and kFooter, or checks that
 * a failed or stopped pass left the target and its folder as they were.
 */
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "plane_geometry.h"
#include "svg_writer.h"

namespace
{

using P = Coord2d<float>;

std::string ReadText(QString const& path)
{
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  return f.readAll().toStdString();
}

// The expected start of every document; only width and height vary.
std::string Header(int width, int height)
{
  return "<?xml version=\"1.0\" standalone=\"no\"?>\n"
         "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n"
         "<!-- Created with Brenvik -->\n"
         "<svg\n"
         "\txmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
         "\txmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"\n"
         "\txmlns:svg=\"http://www.w3.org/2000/svg\"\n"
         "\txmlns=\"http://www.w3.org/2000/svg\"\n"
         "\tversion=\"1.1\"\n"
         "\twidth=\"" +
         std::to_string(width) + "\"\n\theight=\"" + std::to_string(height) +
         "\">\n"
         "\t<desc>Brenvik</desc>\n"
         "\t<g>\n";
}

const std::string kFooter = "\t</g>\n</svg>\n";

} // namespace

TEST(SvgWriter, SmallStrokeExactText)
{
  QTemporaryDir dir;
  const QString path = dir.path() + "/stroke.svg";
  const unsigned char orange[3] = {255, 128, 0};
  const unsigned char blue[3] = {0, 0, 255};
  {
    // The box spans 10..109 by 20..69 inclusive, so the header says 100 by 50 and every point is
    // shifted by (-10, -20): (7.75, 22) becomes -2.250,2.000. Points past the box, such as (110,
    // 70) giving 100,50, are written as they are.
    SvgWriter w(path, BoundingBox<int>(10, 20, 109, 69));
    // A quad poking out to the left of the box, as the brush lists it.
    const std::vector<P> quad = {{10, 20}, {12.5f, 20}, {12.5f, 22.25f}, {7.75f, 22}};
    w.WritePolygon(quad, orange, 0.3f, 5.0f);   // stroke 0.3^6 = 0.000729
    w.WritePolygon(quad, orange, 0.3f, 0.5f);   // half of that rounds to zero
    // 60.0625 - 10 = 50.0625, printed with three decimals as 50.062. The third argument is printed
    // as fill-opacity; stroke-width is 0.500 in every polygon.
    w.WritePolygon({{60.0625f, 45}, {61, 45}, {61, 46}}, blue, 1.0f, 0.25f);
    w.WritePolygon({{109, 69}, {110, 70}, {109, 70}}, blue, 1.0f, 2.0f);
  }
  const std::string expected =
    Header(100, 50) +
    "<polygon points=\"0.000,0.000 2.500,0.000 2.500,2.250 -2.250,2.000 \" "
    "style=\"fill:rgb(255,128,0);fill-opacity:0.300;stroke:rgb(255,128,0);stroke-opacity:0.001;stroke-width:0.500\"/>\n"
    "<polygon points=\"0.000,0.000 2.500,0.000 2.500,2.250 -2.250,2.000 \" "
    "style=\"fill:rgb(255,128,0);fill-opacity:0.300;stroke:rgb(255,128,0);stroke-opacity:0.000;stroke-width:0.500\"/>\n"
    "<polygon points=\"50.062,25.000 51.000,25.000 51.000,26.000 \" "
    "style=\"fill:rgb(0,0,255);fill-opacity:1.000;stroke:rgb(0,0,255);stroke-opacity:0.250;stroke-width:0.500\"/>\n"
    "<polygon points=\"99.000,49.000 100.000,50.000 99.000,50.000 \" "
    "style=\"fill:rgb(0,0,255);fill-opacity:1.000;stroke:rgb(0,0,255);stroke-opacity:1.000;stroke-width:0.500\"/>\n" +
    kFooter;
  // The file is read only after the writer's scope has closed, and it already holds the whole
  // document.
  EXPECT_EQ(ReadText(path), expected);
}

TEST(SvgWriter, EmptyBoxHasZeroSize)
{
  QTemporaryDir dir;
  const QString path = dir.path() + "/empty.svg";
  { SvgWriter w(path, BoundingBox<int>()); }
  // A default box gives width and height 0 and a document without polygons.
  EXPECT_EQ(ReadText(path), Header(0, 0) + kFooter);
}

// The document reaches the target only complete: while the pass runs the
// target is untouched, a stopped pass leaves it (or its absence) as it was
// and no temporary file behind.
TEST(SvgWriter, StoppedPassLeavesTheTargetAsItWas)
{
  for (bool existing : {false, true}) {
    SCOPED_TRACE(existing ? "an existing file" : "no file");
    QTemporaryDir dir;
    const QString path = dir.path() + "/cancelled.svg";
    const std::string old(5000, 'x');
    if (existing) {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(old.c_str());
    }
    const unsigned char grey[3] = {9, 9, 9};
    {
      SvgWriter w(path, BoundingBox<int>(0, 0, 9, 9));
      w.WritePolygon({{1, 1}, {2, 1}, {2, 2}}, grey, 0.5f, 0.5f);
      // While the writer is alive the target is untouched: a missing file stays missing, the old
      // 5000 bytes stay in place.
      EXPECT_EQ(QFile::exists(path), existing);
      // After RemoveFile further polygons are still accepted, but Commit reports false and nothing
      // reaches the target.
      w.RemoveFile();
      w.WritePolygon({{1, 1}, {2, 1}, {2, 2}}, grey, 0.5f, 0.5f);
      EXPECT_FALSE(w.Commit());
    }
    // Hidden entries are listed too, so a leftover temporary file whose name starts with a dot
    // would show up.
    const QStringList left = QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);
    if (existing) {
      EXPECT_EQ(left, QStringList({"cancelled.svg"}));
      EXPECT_EQ(ReadText(path), old);
    } else {
      EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
    }
  }
}

TEST(SvgWriter, ExistingFileIsReplacedWhole)
{
  QTemporaryDir dir;
  const QString path = dir.path() + "/old.svg";
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(std::string(5000, 'x').c_str());
  }
  {
    // A box of the single point (0,0) gives a 1 by 1 document.
    SvgWriter w(path, BoundingBox<int>(0, 0, 0, 0));
    EXPECT_TRUE(w.Commit());
    // A second Commit also reports true.
    EXPECT_TRUE(w.Commit());
  }
  // The whole 5000 bytes of the old content are gone, not just the part the new text overwrites.
  EXPECT_EQ(ReadText(path), Header(1, 1) + kFooter);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
            QStringList({"old.svg"}));
}

TEST(SvgWriter, UnwritablePathThrowsNamingThePath)
{
  QTemporaryDir dir;
  // The folder name holds a non-ASCII character; the message must carry the path as UTF-8.
  const QString path = dir.path() + QString::fromUtf8("/n\xC3\xA4he/stroke.svg"); // folder does not exist
  try {
    SvgWriter w(path, BoundingBox<int>(0, 0, 9, 9));
    FAIL() << "no exception";
  } catch (std::runtime_error const& e) {
    EXPECT_EQ(std::string(e.what()), "Can not open file for writing: '" + path.toUtf8().toStdString() + "'");
  }
  EXPECT_FALSE(QFile::exists(path));

  // A folder in place of the file fails the same way and is left alone.
  EXPECT_THROW(SvgWriter(dir.path(), BoundingBox<int>(0, 0, 9, 9)), std::runtime_error);
  EXPECT_TRUE(QFileInfo(dir.path()).isDir());

  // A folder that cannot be written: the file there stays as it was.
  const QString locked = dir.path() + "/locked";
  ASSERT_TRUE(QDir().mkpath(locked));
  const QString kept = locked + "/kept.svg";
  {
    QFile f(kept);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
  }
  // The owner may read and enter the folder but not create or remove files in it.
  ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
  // A process that can still write here, such as one with superuser rights, cannot show the
  // failure, so the rights are given back and the test is skipped.
  if (QFileInfo(locked).isWritable()) {
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    GTEST_SKIP() << "running with rights that write anywhere";
  }
  try {
    SvgWriter w(kept, BoundingBox<int>(0, 0, 9, 9));
    ADD_FAILURE() << "no exception";
  } catch (std::runtime_error const& e) {
    EXPECT_EQ(std::string(e.what()), "Can not open file for writing: '" + kept.toStdString() + "'");
  }
  // The write right is given back so that QTemporaryDir can remove kept.svg and the folder on
  // cleanup.
  QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  EXPECT_EQ(ReadText(kept), "old");
  // Only kept.svg remains: the failed writer left no temporary file.
  EXPECT_EQ(QDir(locked).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
            QStringList({"kept.svg"}));
}

TEST(SvgQuadOpacity, IndexIsCheckedBeforeConversion)
{
  // Curve value i / 100000 shows which entry was taken.
  std::vector<float> curve(100000);
  for (int i = 0; i < 100000; ++i)
    curve[i] = float(i) / 100000.0f;
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case
  {
    const char* what;
    float area, weight, opacity;
  };
  // From the rows: area 65280 with weight 3000 takes index 1, and area 1 with weight 4500 takes
  // 97920; weight 4600 gives 100096, past the last index 99999, so 1.0 comes back. Zero or tiny
  // area, NaN and results of -1 or below also give 1.0, while -0.5 truncates towards zero to index
  // 0.
  const Case cases[] = {
    {"index 1", 65280.0f, 3000.0f, curve[1]},
    {"index 97920", 1.0f, 4500.0f, curve[97920]},
    {"infinite area gives index 0", inf, 3000.0f, curve[0]},
    {"small negative value truncates to 0", 65280.0f, -1500.0f, curve[0]},
    {"index 100096 is past the curve", 1.0f, 4600.0f, 1.0f},
    {"zero area", 0.0f, 3000.0f, 1.0f},
    {"tiny area overflows", 1e-38f, 3000.0f, 1.0f},
    {"area not a number", nan, 3000.0f, 1.0f},
    {"weight not a number", 10.0f, nan, 1.0f},
    {"index -1", 65280.0f, -3000.0f, 1.0f},
    {"huge negative", 1e-30f, -3000.0f, 1.0f},
  };
  // Converting NaN or an out-of-range float to int is undefined in C++, so these rows pass only
  // when the range is checked while the value is still a float.
  for (Case const& c : cases)
    EXPECT_EQ(SvgQuadOpacity(c.area, c.weight, curve.data(), int(curve.size())), c.opacity) << c.what;
}

TEST(SvgWriter, QuadAreaFromGeometryDrivesStrokeOpacity)
{
  // The brush passes |PolygonArea| of its quad; a clockwise quad of area 0.25
  // must not come out with a negative stroke opacity.
  QTemporaryDir dir;
  const QString path = dir.path() + "/area.svg";
  const std::vector<P> quad = {{0, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 0.5f}};
  const unsigned char white[3] = {255, 255, 255};
  {
    SvgWriter w(path, BoundingBox<int>(0, 0, 3, 3));
    // These corners are in the order that makes PolygonArea negative, -0.25; fabs makes it 0.25,
    // which shows up as stroke-opacity 0.250 at opacity 1.0.
    w.WritePolygon(quad, white, 1.0f, std::fabs(PolygonArea(quad)));
  }
  EXPECT_NE(ReadText(path).find(";stroke-opacity:0.250;"), std::string::npos);
}

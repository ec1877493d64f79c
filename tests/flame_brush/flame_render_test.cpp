// Renders of whole strokes: the same bytes whatever the thread count, and the
// same bytes as the reference renders.

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <map>
#include <sstream>
#include <string>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "available_cores.h"
#include "brush_flame.h"
#include "flame_test_helpers.h"
#include "image_one_frame.h"
#include "test_wait.h"
#include "thread_budget.h"

using namespace flame_test;

namespace {

struct RenderCase
{
  char const* name;
  ParameterList parameters;
  // "", "timed" or "untimed"
  char const* gradient;
  int releaseTick;
  bool tiling;
};

std::vector<RenderCase> Cases()
{
  const ParameterList line = {{kDoFill, "0"}};
  const ParameterList fill = {};
  const ParameterList polygons = {{kDoFillPolygons, "1"}};
  return {
    {"line_basic", line, "", -1, false},
    {"line_timed_gradient", line, "timed", -1, false},
    {"line_untimed_gradient", With(line, kStep, "2"), "untimed", -1, false},
    {"fill_basic", fill, "", -1, false},
    {"fill_timed_gradient", With(fill, kDetail, "2"), "timed", -1, false},
    {"fill_untimed_gradient", fill, "untimed", -1, false},
    {"fill_no_aa_tiling_ribbon", With(With(fill, kAntiAliasing, "0"), kFollowMode, "2"), "", -1, true},
    {"polygon_basic", polygons, "", -1, false},
    {"polygon_timed_gradient", With(polygons, kPolygonsDetail, "2"), "timed", -1, false},
    {"polygon_untimed_gradient", polygons, "untimed", -1, true},
    {"fade_out_fill", With(fill, kFade, "4"), "timed", 12, false},
    {"fade_out_polygon_follow", With(With(polygons, kFade, "2"), kFollowMode, "1"), "", 15, false},
  };
}

FlameRenderSettings SettingsFor(RenderCase const& c, int threads)
{
  FlameRenderSettings s;
  s.mWidth = 400;
  s.mHeight = 300;
  // The path is in widget pixels of an 800 x 600 view of this canvas.
  s.mViewScale = 2.0f;
  s.mThreads = threads;
  s.mTiling = c.tiling;
  s.mReleaseTick = c.releaseTick;
  s.mBasicColor = ColorAuc(255, 170, 60, 255);
  s.mParameters = c.parameters;
  const std::string gradient = c.gradient;
  if (!gradient.empty()) {
    s.mGradient = "rainbow";
    s.mParameters.emplace_back(kUseGradient, "1");
    s.mParameters.emplace_back(kGradientTiming, gradient == "timed" ? "1" : "0");
  }
  return s;
}

std::string Hex(uint64_t v)
{
  std::ostringstream os;
  os << std::hex << std::setw(16) << std::setfill('0') << v;
  return os.str();
}

std::string ReferencesPath()
{
  return DataPath("flame_brush/reference_fingerprints.txt");
}

std::map<std::string, std::string> ReadReferences()
{
  std::map<std::string, std::string> refs;
  std::ifstream in(ReferencesPath());
  std::string name;
  std::string hash;
  while (in >> name >> hash)
    refs[name] = hash;
  return refs;
}

class FlameRenderTest : public ::testing::TestWithParam<RenderCase>
{};

}  // namespace

// Every case is rendered with 1, 2 and 8 threads, and twice with 8: the bytes
// must not depend on how the chain points were dealt out, and must match the
// reference renders. BRENVIK_UPDATE_FLAME_REFERENCES=1 rewrites the
// references on purpose (run the suite alone, then review the PNGs it writes).
TEST_P(FlameRenderTest, SameBytesForEveryThreadCountAndTheReference)
{
  RenderCase const& c = GetParam();
  const std::vector<Coord2d<float>> path = RecordedPath(30);

  FlameRenderResult first = RenderFlameStroke(SettingsFor(c, 1), path);
  const uint64_t expected = ImageFingerprint(*first.mpImage);
  ASSERT_FALSE(first.mRuns.empty());
  // Something was painted: not every pixel is the background any more.
  Image blank(400, 300);
  blank.Fill(ColorAucPremul(0, 0, 0, 255));
  EXPECT_NE(expected, ImageFingerprint(blank)) << c.name;

  for (int threads : {2, 8, 8}) {
    FlameRenderResult other = RenderFlameStroke(SettingsFor(c, threads), path);
    EXPECT_EQ(Hex(expected), Hex(ImageFingerprint(*other.mpImage))) << c.name << " with " << threads << " threads";
    EXPECT_EQ(first.mRuns.size(), other.mRuns.size()) << c.name;
    EXPECT_EQ(first.mTicks, other.mTicks) << c.name;
  }

  const std::string actual = Hex(expected);
  if (std::getenv("BRENVIK_UPDATE_FLAME_REFERENCES")) {
    std::map<std::string, std::string> refs = ReadReferences();
    refs[c.name] = actual;
    std::ofstream out(ReferencesPath(), std::ios::trunc);
    for (auto const& [name, hash] : refs)
      out << name << " " << hash << "\n";
    WriteImagePng(*first.mpImage, QDir::current().filePath(QString("flame_%1.png").arg(c.name)).toStdString());
    return;
  }
  const std::map<std::string, std::string> refs = ReadReferences();
  const auto it = refs.find(c.name);
  ASSERT_NE(it, refs.end()) << "no reference for " << c.name;
  if (it->second != actual) {
    const QString png = QDir::current().filePath(QString("flame_%1_actual.png").arg(c.name));
    WriteImagePng(*first.mpImage, png.toStdString());
    ADD_FAILURE() << c.name << ": render differs from the reference (" << it->second << " expected, " << actual
                  << " rendered); the render is in " << png.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Strokes, FlameRenderTest, ::testing::ValuesIn(Cases()),
                         [](::testing::TestParamInfo<RenderCase> const& info) { return std::string(info.param.name); });

// Passes that size their team themselves (as the program runs them), from a
// budget of three cores and of every core the process may use, give the
// bytes of one thread: line mode (one painting thread, the mix on a team),
// fill and polygon modes with their counters, tiling and a fade.
TEST(FlameRenderTeams, SizedByThePassAndTheBudgetSameBytes)
{
  const std::vector<Coord2d<float>> path = RecordedPath(30);
  const std::vector<std::string> names = {"line_basic", "fill_timed_gradient", "fill_no_aa_tiling_ribbon",
                                          "polygon_timed_gradient", "fade_out_fill"};
  for (RenderCase const& c : Cases()) {
    if (std::find(names.begin(), names.end(), c.name) == names.end())
      continue;
    const uint64_t expected = ImageFingerprint(*RenderFlameStroke(SettingsFor(c, 1), path).mpImage);
    for (int cores : {3, available_cores::Count()}) {
      ThreadBudget::Process().SetCores(cores);
      const uint64_t actual = ImageFingerprint(*RenderFlameStroke(SettingsFor(c, 0), path).mpImage);
      ThreadBudget::Process().SetCores(available_cores::Count());
      EXPECT_EQ(Hex(expected), Hex(actual)) << c.name << " with a budget of " << cores << " cores";
    }
  }
}

// The SVG export of a polygon stroke gets one polygon per quad of every pass
// and leaves the layer alone; the same file whatever the thread count.
TEST(FlameRenderSvg, PolygonStrokeWritesQuadsAndPaintsNothing)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::vector<Coord2d<float>> path = RecordedPath(8);
  std::string texts[2];
  int passes = 0;
  for (int k = 0; k < 2; ++k) {
    FlameRenderSettings s;
    s.mWidth = 400;
    s.mHeight = 300;
    s.mViewScale = 2.0f;
    s.mThreads = k == 0 ? 1 : 8;
    s.mParameters = {{kDoFillPolygons, "1"}, {kPartNum, "10"}, {kFade, "0"}};
    s.mSvgPath = dir.filePath(QString("stroke%1.svg").arg(k)).toStdString();
    FlameRenderResult r = RenderFlameStroke(s, path);
    passes = r.mPasses;
    EXPECT_TRUE(r.mRuns.empty()) << "nothing is mixed while an SVG file is written";
    Image blank(400, 300);
    blank.Fill(ColorAucPremul(0, 0, 0, 255));
    EXPECT_EQ(ImageFingerprint(blank), ImageFingerprint(*r.mpImage));

    QFile file(QString::fromStdString(s.mSvgPath));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    texts[k] = file.readAll().toStdString();
  }
  // Without fade the release ends the stroke in the next pass, which still
  // paints: 9 passes, each 10 point pairs x 4 rows x 1 column of quads.
  EXPECT_EQ(9, passes);
  std::size_t polygons = 0;
  for (std::size_t pos = texts[0].find("<polygon"); pos != std::string::npos; pos = texts[0].find("<polygon", pos + 1))
    ++polygons;
  EXPECT_EQ(9u * 10u * 4u, polygons);
  EXPECT_NE(std::string::npos, texts[0].find("</svg>"));
  // Thread order changes the order of the lines, not the set of them.
  auto sortedLines = [](std::string const& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
      lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
  };
  EXPECT_EQ(sortedLines(texts[0]), sortedLines(texts[1]));
}

// While an SVG file is written only polygon quads are wanted: line and fill
// modes paint nothing (no hits are left in a buffer that nothing would mix).
// A quad of zero area (a still chain) is written fully opaque.
TEST(FlameRenderSvg, OtherModesAndZeroAreaQuads)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (ParameterList const& mode : {ParameterList{{kDoFill, "0"}}, ParameterList{}}) {
    FlameRenderSettings s;
    s.mWidth = 200;
    s.mHeight = 150;
    s.mParameters = mode;
    s.mSvgPath = dir.filePath("other.svg").toStdString();
    FlameRenderSession session(s, Coord2d<float>(50.0f, 40.0f));
    session.Press();
    for (int i = 0; i < 4; ++i)
      session.Tick(Coord2d<float>(50.0f + 9.0f * i, 40.0f + 5.0f * i));
    EXPECT_TRUE(session.GetRuns().empty());
    ImageOneFrame const& frame = *session.GetBrush().GetImageOneFrame();
    for (int q = 0; q < 200 * 150; ++q)
      ASSERT_EQ(0u, frame.mpScene[static_cast<std::size_t>(q)]);
    session.Finish();
    QFile file(QString::fromStdString(s.mSvgPath));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    EXPECT_EQ(std::string::npos, file.readAll().toStdString().find("<polygon"));
  }

  FlameRenderSettings s;
  s.mWidth = 200;
  s.mHeight = 150;
  s.mParameters = {{kDoFillPolygons, "1"}, {kPartNum, "3"}, {kFade, "0"}};
  s.mSvgPath = dir.filePath("still.svg").toStdString();
  RenderFlameStroke(s, StillPath(50.0f, 40.0f, 2));
  QFile file(QString::fromStdString(s.mSvgPath));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
  const std::string text = file.readAll().toStdString();
  std::size_t polygons = 0;
  for (std::size_t pos = text.find("<polygon"); pos != std::string::npos; pos = text.find("<polygon", pos + 1)) {
    ++polygons;
    const std::size_t end = text.find('\n', pos);
    EXPECT_NE(std::string::npos, text.substr(pos, end - pos).find("fill-opacity:1.000;")) << text.substr(pos, end - pos);
  }
  EXPECT_EQ(3u * 3u * 4u, polygons);  // 3 passes x 3 point pairs x 4 quads
}

// The written file is a document other programs read: well-formed for an
// XML checker, and drawn by an independent SVG renderer at the box's size
// with the stroke on it.
TEST(FlameRenderSvg, FileIsReadByIndependentTools)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  FlameRenderSettings s;
  s.mWidth = 400;
  s.mHeight = 300;
  s.mViewScale = 2.0f;
  s.mParameters = {{kDoFillPolygons, "1"}, {kPartNum, "10"}, {kFade, "0"}};
  s.mSvgPath = dir.filePath("stroke.svg").toStdString();
  RenderFlameStroke(s, RecordedPath(8));

  auto run = [](QString const& program, QStringList const& arguments) {
    QProcess process;
    process.start(program, arguments);
    const bool finished = process.waitForFinished(kWaitLimitMs);
    return std::make_pair(finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                          QString::fromUtf8(process.readAllStandardError()));
  };
  const QString svg = QString::fromStdString(s.mSvgPath);
  const auto [lintCode, lintErrors] = run("xmllint", {"--noout", "--nonet", svg});
  EXPECT_EQ(lintCode, 0) << lintErrors.toStdString();

  const QString png = dir.filePath("stroke.png");
  const auto [renderCode, renderErrors] = run("rsvg-convert", {"-o", png, svg});
  ASSERT_EQ(renderCode, 0) << renderErrors.toStdString();
  QImage drawn(png);
  ASSERT_FALSE(drawn.isNull());
  EXPECT_EQ(drawn.size(), QSize(400, 300));
  int covered = 0;
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x)
      covered += qAlpha(drawn.pixel(x, y)) > 0 ? 1 : 0;
  EXPECT_GT(covered, 0);
  EXPECT_LT(covered, 400 * 300);
}

/*
 * Tests the diagnostic helpers. StatisticsBunch keeps a count, minimum, maximum and float running
 * average per name, merges bunches and prints them as a table. Dbg numbers threads in the order
 * they first log and writes fixed-width source lines. QMutexLog is a mutex that logs one line in
 * that layout when it is made, and the last tests cover the timing-line writer and its macro. The
 * layout and numbering tests use private Dbg objects so their numbers start at 0; the QMutexLog
 * tests read thread numbers from Dbg::GetInstance, because that is the numbering their lines
 * carry.
 */
#include <algorithm>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "dbg.h"
#include "qmutex_log.h"
#include "singleton.h"
#include "statistics.h"
#include "timer.h"

namespace {

std::string Print(StatisticsBunch const& bunch)
{
  std::ostringstream out;
  out << bunch;
  return out.str();
}

// The numbers a private Dbg gives to two new threads, the second started while
// the first still runs (a finished thread's id may be handed out again).
std::pair<int, int> NumbersOnTwoNewThreads(Dbg& dbg)
{
  // -1 marks a number that was never set.
  std::pair<int, int> numbers{-1, -1};
  std::thread first([&] {
    numbers.first = dbg.ThreadNumber();
    // Starting the second thread inside the first keeps both alive at once, so they cannot share a
    // thread id and must get separate numbers.
    std::thread second([&] { numbers.second = dbg.ThreadNumber(); });
    second.join();
    // A thread asking again gets the number it was first given.
    EXPECT_EQ(dbg.ThreadNumber(), numbers.first);
  });
  first.join();
  return numbers;
}

}  // namespace

// ---- Statistics ----

TEST(StatisticsBunch, AddKeepsCountExtremesAndRunningAverage)
{
  StatisticsBunch bunch;
  bunch.Add("timer_x", 0.5f);
  Statistics<float> const& s = bunch.mStatistics.at("timer_x");
  EXPECT_EQ(s.mCount, 1);
  EXPECT_EQ(s.mMin, 0.5f);
  EXPECT_EQ(s.mMax, 0.5f);
  EXPECT_EQ(s.mAverage, 0.5f);

  bunch.Add("timer_x", 1.5f);
  EXPECT_EQ(s.mCount, 2);
  EXPECT_EQ(s.mMin, 0.5f);
  EXPECT_EQ(s.mMax, 1.5f);
  // Running average (1 × 0.5 + 1.5) / 2 = 1.0.
  EXPECT_EQ(s.mAverage, 1.0f);
  EXPECT_EQ(bunch.mStatistics.size(), 1u);
}

TEST(StatisticsBunch, RunningAverageIsComputedInSinglePrecision)
{
  // Replays the formula step by step in float; a double accumulator or a
  // sum divided once at the end would drift away from it.
  StatisticsBunch bunch;
  float expected = 0;
  int count = 0;
  for (float v : {0.1f, 0.7f, 1e-3f, 3.3f, 0.25f, 1e4f, 0.3f}) {
    bunch.Add("timer_x", v);
    expected = (static_cast<float>(count) * expected + v) / static_cast<float>(count + 1);
    ++count;
  }
  EXPECT_EQ(bunch.mStatistics.at("timer_x").mAverage, expected);
}

TEST(StatisticsBunch, MergeWeightsAveragesByCount)
{
  StatisticsBunch into;
  into.Add("timer_a", 2.0f);
  into.Add("timer_a", 4.0f);  // count 2, average 3
  StatisticsBunch other;
  other.Add("timer_a", 0.5f);
  other.Add("timer_a", 1.5f);  // count 2, average 1
  other.Add("count_b", 1.0f);

  // Merging weights the averages by count: (2 × 3 + 2 × 1) / 4 = 2; the extremes take the wider of
  // the two, 0.5 and 4.
  into.Add(other);
  Statistics<float> const& a = into.mStatistics.at("timer_a");
  EXPECT_EQ(a.mCount, 4);
  EXPECT_EQ(a.mAverage, 2.0f);
  EXPECT_EQ(a.mMin, 0.5f);
  EXPECT_EQ(a.mMax, 4.0f);
  // A name missing here is taken over as it is.
  Statistics<float> const& b = into.mStatistics.at("count_b");
  EXPECT_EQ(b.mCount, 1);
  EXPECT_EQ(b.mAverage, 1.0f);
  EXPECT_EQ(b.mMin, 1.0f);
  EXPECT_EQ(b.mMax, 1.0f);
  // The bunch merged in is left unchanged.
  EXPECT_EQ(other.mStatistics.at("timer_a").mCount, 2);

  into.Clear();
  EXPECT_TRUE(into.mStatistics.empty());
}

TEST(StatisticsBunch, PrintsSortedTableWithSumLine)
{
  StatisticsBunch bunch;
  // Inserted out of order; negative and zero-only series check that the
  // extremes start at the ends of the float range.
  bunch.Add("timer_paint", 0.25f);
  bunch.Add("timer_paint", 0.75f);
  bunch.Add("timer_b", 0.0f);
  bunch.Add("count_frames", 1.0f);
  bunch.Add("count_frames", 1.0f);
  bunch.Add("count_frames", 1.0f);
  bunch.Add("timer_a", -2.0f);

  std::ostringstream out;
  out << bunch;
  // Names print in sorted order, padded to 30 characters, and each value to 13. The SUM line adds
  // the per-series figures: minima 1 − 2 + 0 + 0.25 = −0.75, maxima 1 − 2 + 0 + 0.75 = −0.25,
  // averages 1 − 2 + 0 + 0.5 = −0.5.
  const std::string expected =
    "count_frames                  : avg: 1            min: 1            max: 1            count: 3           \n"
    "timer_a                       : avg: -2           min: -2           max: -2           count: 1           \n"
    "timer_b                       : avg: 0            min: 0            max: 0            count: 1           \n"
    "timer_paint                   : avg: 0.5          min: 0.25         max: 0.75         count: 2           \n"
    "SUM                           : min: -0.75        max: -0.25        avg: -0.5        \n";
  EXPECT_EQ(out.str(), expected);
  // The adjustment is left as the table set it.
  EXPECT_TRUE(out.flags() & std::ios::left);
}

TEST(StatisticsBunch, PrintsEmptyBunchAsSumLineOnly)
{
  // Only the series lines set the adjustment to left, so the SUM line of an
  // empty bunch follows the stream's own.
  EXPECT_EQ(Print(StatisticsBunch()),
            "                           SUM: min:            0 max:            0 avg:            0\n");
  // With std::left already on the stream, the same SUM line comes out left-adjusted.
  std::ostringstream left;
  left << std::left << StatisticsBunch();
  EXPECT_EQ(left.str(), "SUM                           : min: 0            max: 0            avg: 0           \n");
}

TEST(StatisticsBunch, PrintUsesTheStreamPrecision)
{
  StatisticsBunch bunch;
  bunch.Add("timer_x", 1.0f / 3.0f);
  std::ostringstream six;
  six << bunch;
  // The default precision of six significant digits gives 0.333333; precision 3 gives 0.333,
  // padded to the same 13-character field.
  EXPECT_NE(six.str().find("avg: 0.333333     min: 0.333333"), std::string::npos) << six.str();
  std::ostringstream three;
  three.precision(3);
  three << bunch;
  EXPECT_NE(three.str().find("avg: 0.333        min: 0.333"), std::string::npos) << three.str();
}

TEST(StatisticsBunch, ProcessWideInstanceIsShared)
{
  StatisticsBunch* bunch = Singleton<StatisticsBunch>::GetInstance();
  EXPECT_EQ(bunch, Singleton<StatisticsBunch>::GetInstance());
}

// ---- Dbg ----

TEST(Dbg, ThreadsAreNumberedInTheOrderTheyFirstLog)
{
  // A fresh Dbg gives the calling thread 0 because it is the first thread that Dbg sees; numbers
  // belong to each Dbg object.
  Dbg dbg;
  EXPECT_EQ(dbg.ThreadNumber(), 0);
  EXPECT_EQ(NumbersOnTwoNewThreads(dbg), (std::pair<int, int>{1, 2}));
  EXPECT_EQ(dbg.ThreadNumber(), 0);
  EXPECT_TRUE(dbg.mDebug);
  // GetInstance returns the same object on every call.
  EXPECT_EQ(&Dbg::GetInstance(), &Dbg::GetInstance());
}

TEST(Dbg, LogLineLayout)
{
  Dbg dbg;
  std::ostringstream out;
  // Setting right adjustment first checks that WriteLine lays out its fields itself and leaves the
  // caller's flags as they were.
  out << std::right;
  dbg.WriteLine(out, "src/x.cpp", 42, "hello");
  std::thread t([&] { dbg.WriteLine(out, "a/path/that/is/longer/than/forty/characters.cpp", 123456, "w"); });
  t.join();
  // The path field is 40 characters wide and the line field 5, right-aligned; a longer path or
  // number widens its field instead of being cut.
  EXPECT_EQ(out.str(),
            "thr#0 src/x.cpp                               :   42> hello\n"
            "thr#1 a/path/that/is/longer/than/forty/characters.cpp:123456> w\n");
  // The caller's stream keeps its own formatting.
  EXPECT_TRUE(out.flags() & std::ios::right);
}

TEST(Dbg, LinesOfSeveralThreadsDoNotInterleave)
{
  Dbg dbg;
  std::ostringstream out;
  const int threads = 6;
  const int lines = 200;
  std::vector<std::thread> pool;
  for (int i = 0; i < threads; ++i)
    pool.emplace_back([&] {
      for (int n = 0; n < lines; ++n)
        dbg.WriteLine(out, "f.cpp", n, std::string(50, 'x'));
    });
  for (auto& t : pool)
    t.join();

  std::istringstream in(out.str());
  // f.cpp plus 35 spaces fills the 40-character path field, so a line broken into by another
  // thread fails the match; six threads give one-digit numbers.
  const std::regex shape(R"(thr#(\d) f\.cpp {35}: {1,5}\d+> x{50})");
  std::set<std::string> numbers;
  int count = 0;
  for (std::string line; std::getline(in, line); ++count) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, shape)) << line;
    numbers.insert(m[1]);
  }
  EXPECT_EQ(count, threads * lines);
  // Every thread appears, numbered 0 to 5 by this private Dbg.
  EXPECT_EQ(numbers, (std::set<std::string>{"0", "1", "2", "3", "4", "5"}));
}

// ---- QMutexLog ----

TEST(QMutexLog, CreationLineNamesRelativeSourcePathNameAndMode)
{
  struct Case
  {
    QString name;
    QMutex::RecursionMode mode;
    std::string expectedName;
    std::string word;
  };
  // The third name checks that a non-ASCII name is logged as UTF-8.
  const std::vector<Case> cases = {
    {"MainLoopMutex", QMutex::NonRecursive, "MainLoopMutex", "NonRecursive"},
    {"ViewportMutex", QMutex::Recursive, "ViewportMutex", "Recursive"},
    {QString::fromUtf8("Pinsel\u00e9"), QMutex::Recursive, "Pinsel\xc3\xa9", "Recursive"},
  };
  // The creation line carries the shared Dbg's number for this thread.
  const int mainThread = Dbg::GetInstance().ThreadNumber();
  for (auto const& c : cases) {
    SCOPED_TRACE(c.expectedName);
    testing::internal::CaptureStderr();
    QMutexLog mutex(c.name, c.mode);
    const std::string line = testing::internal::GetCapturedStderr();
    // The path is the one the build makes relative to the project root.
    const std::regex shape("thr#" + std::to_string(mainThread) +
                           " src/common/Ker_new/qmutex_log\\.cpp {7}: {0,4}[1-9][0-9]*> mutex_" +
                           c.expectedName + " QMutexLog\\(\\): mode: " + c.word + "\n");
    // qmutex_log.cpp's 33-character path plus 7 spaces fills the 40-character field; the line
    // number may be any positive number of up to five digits.
    EXPECT_TRUE(std::regex_match(line, shape)) << line;
    EXPECT_EQ(mutex.isRecursive(), c.mode == QMutex::Recursive);
    EXPECT_EQ(mutex.mName, c.name);
  }
}

TEST(QMutexLog, LocksAsItsModeSaysAndLogsOnlyItsCreationName)
{
  testing::internal::CaptureStderr();
  QMutexLog plain("MainLoopMutex", QMutex::NonRecursive);
  QMutexLog recursive("PaintingThreadMutex", QMutex::Recursive);
  // Renaming after creation changes only the member, not what was already logged.
  recursive.mName = "StrokeRepaintThreadMutex";

  plain.lock();
  // The non-recursive mutex refuses a second lock from its holder, while the recursive one grants
  // it and then needs two unlocks.
  EXPECT_FALSE(plain.tryLock(0));
  plain.unlock();
  EXPECT_TRUE(plain.tryLock(0));
  plain.unlock();

  recursive.lock();
  EXPECT_TRUE(recursive.tryLock(0));
  recursive.unlock();
  recursive.unlock();

  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("mutex_PaintingThreadMutex QMutexLog(): mode: Recursive"), std::string::npos) << log;
  EXPECT_EQ(log.find("StrokeRepaintThreadMutex"), std::string::npos) << log;
  // Only the two creation lines are written; locking and unlocking log nothing.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2);
}

TEST(QMutexLog, MutexMadeOnAnotherThreadLogsThatThreadsNumber)
{
  Dbg& dbg = Dbg::GetInstance();
  const int mainThread = dbg.ThreadNumber();
  testing::internal::CaptureStderr();
  int otherThread = -1;
  std::thread t([&] {
    QMutexLog mutex("OtherMutex", QMutex::NonRecursive);
    otherThread = dbg.ThreadNumber();
  });
  t.join();
  QMutexLog again("MainAgain", QMutex::NonRecursive);
  const std::string log = testing::internal::GetCapturedStderr();

  EXPECT_NE(otherThread, mainThread);
  // rfind at position 0 checks that the log starts with the other thread's line, which is written
  // before the main thread's.
  EXPECT_EQ(log.rfind("thr#" + std::to_string(otherThread) + " ", 0), 0u) << log;
  EXPECT_NE(log.find("\nthr#" + std::to_string(mainThread) + " src/"), std::string::npos) << log;
}

// ---- Timing lines ----

TEST(Timer, TimingLineLayout)
{
  std::ostringstream out;
  // The layout is path:function(): Timer name duration: value.
  WriteTimingLine(out, "src/brenvik/qt/glwidget.cpp", "GLWidget", "t12a", 0.5);
  EXPECT_EQ(out.str(), "src/brenvik/qt/glwidget.cpp:GLWidget(): Timer t12a duration: 0.5\n");
}

TEST(Timer, TimingLineMacroNamesThisFileRelativeAndFunction)
{
  Timer timer;
  testing::internal::CaptureStdout();
  // The macro fills in this file's path relative to the project root and the function name, which
  // for a gtest TEST body is TestBody.
  BRENVIK_TIMING_LINE(timer, "t1");
  std::cout.flush();
  const std::string line = testing::internal::GetCapturedStdout();
  // The duration pattern accepts decimal and exponent forms because the measured time varies.
  const std::regex shape(R"(tests/foundation/diagnostics_test\.cpp:TestBody\(\): Timer t1 duration: [0-9.e-]+\n)");
  EXPECT_TRUE(std::regex_match(line, shape)) << line;
  // The timer is still readable after the line and never reports a negative time.
  EXPECT_GE(timer.Elapsed(), 0.0f);
}

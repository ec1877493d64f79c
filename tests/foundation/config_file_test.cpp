/*
 * Tests ConfigFile, which looks up "key = value" lines in a text it holds whole (set by the
 * constructor, SetText or LoadFile). GetInt, GetFloat, GetString, GetBool and GetList convert the
 * value, returning the caller's default when no line fits. The cases pin the matching rules: at
 * most one blank on each side of "=", the first match anywhere in the text wins even inside a
 * longer key, and keys are literal text. They also pin the conversions: integers are read through
 * float, floats are unsigned decimals, strings lose one quote at each end, and a failed load
 * throws and keeps the old text.
 */
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>
#include <vector>

#include "config_file.h"

namespace {

// An input text and what reading it gives.
template <typename T>
struct Case
{
  const char* input;
  T expected;
};

// Reads each case's input and compares with what the case expects.
template <typename T, typename Read>
void ExpectEach(const std::vector<Case<T>>& cases, Read read)
{
  for (const Case<T>& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(read(c.input), c.expected);
  }
}

TEST(ConfigFile, SeparatorTakesAtMostOneBlankOnEachSide)
{
  // Two blanks before "=", two blanks after it, or a tab make the line fail to match, so the
  // default 0 comes back.
  const std::vector<Case<int>> cases = {
    {"version=3\n", 3},    {"version =3\n", 3},  {"version= 3\n", 3}, {"version = 3\n", 3},
    {"version  = 3\n", 0}, {"version =  3\n", 0}, {"version\t= 3\n", 0},
  };
  ExpectEach(cases, [](const char* text) { return ConfigFile(text).GetInt("version", 0); });
}

TEST(ConfigFile, FirstMatchAnywhereWinsEvenInsideALongerKey)
{
  // "version" also matches the tail of "data_version = 5", and that line comes first, so the
  // lookup of "version" reads 5.
  const ConfigFile config("<html>\ndata_version = 5\nversion = 2\n</html>\n");
  EXPECT_EQ(config.GetInt("version", 0), 5);
  EXPECT_EQ(config.GetInt("data_version", 0), 5);
  // Listed the other way round, each key finds its own line.
  const ConfigFile ordered("version = 2\ndata_version = 5\n");
  EXPECT_EQ(ordered.GetInt("version", 0), 2);
  EXPECT_EQ(ordered.GetInt("data_version", 0), 5);
}

TEST(ConfigFile, IntegersGoThroughFloat)
{
  const std::vector<Case<int>> cases = {
    {"+7", 7},
    {"-7", -7},
    {"7.9", 7}, // the pattern stops at the point
    {"0042", 42},
    {"16777217", 16777216}, // beyond 2^24 the float step loses the low digit
    {"-2147483648", INT_MIN},
    // Numbers that leave the int range after the float step give the default
    // instead of an undefined conversion.
    {"2147483647", -1},
    {"99999999999", -1},
    {"999999999999999999999999999999999999999999999", -1},
    {"abc", -1},
    {"", -1},
  };
  // The value is placed into "n = %1\n" through QString::arg. A missing key gives the default, as
  // checked just below.
  ExpectEach(cases, [](const char* value) { return ConfigFile(QString("n = %1\n").arg(value)).GetInt("n", -1); });
  EXPECT_EQ(ConfigFile("other = 3\n").GetInt("n", 11), 11);
}

TEST(ConfigFile, FloatsAreUnsignedDecimals)
{
  const std::vector<Case<float>> cases = {
    {"timeout = 2.50\n", 2.5f},
    {"timeout = 3\n", 3.0f},
    {"timeout = 3.\n", 3.0f}, // a digit must follow the point
    {"timeout = -2.5\n", 9.0f},
    {"timeout = .5\n", 9.0f},
    {"timeout = -2.5\ntimeout = 4.25\n", 4.25f}, // the next occurrence that fits
    {"timeout = soon\n", 9.0f},
    {"", 9.0f},
  };
  ExpectEach(cases, [](const char* text) { return ConfigFile(text).GetFloat("timeout", 9.0f); });
}

TEST(ConfigFile, StringsLoseOneQuoteAtEachEnd)
{
  // One quote is removed at each end independently, even when the two quotes differ. A value that
  // ends up empty gives the default. Surrounding blanks and "\r" are trimmed, and everything after
  // the first "=" is kept.
  const std::vector<Case<QString>> cases = {
    {"url = 'http://a/b'\n", "http://a/b"},
    {"url = \"abc'\n", "abc"},
    {"url = \"abc\n", "abc"},
    {"url = abc'\n", "abc"},
    {"url = ''abc''\n", "'abc'"},
    {"url = '\n", "DEF"},
    {"url = ''\n", "DEF"},
    {"url = \n", "DEF"},
    {"url =   padded value  \r\nnext = 1\n", "padded value"},
    {"url = a = b\n", "a = b"},
    {"no url here\n", "DEF"},
  };
  ExpectEach(cases, [](const char* text) { return ConfigFile(text).GetString("url", "DEF"); });
}

TEST(ConfigFile, BooleansAcceptTheirWordsInAnyCase)
{
  struct Case
  {
    const char* value;
    int expected; // 1 true, 0 false, -1 the default
  };
  // Matching ignores case and accepts 1/0, true/false and t/f, with quotes stripped; anything else
  // gives the default. Each case runs with both defaults, so a default cannot hide a wrong parse.
  const std::vector<Case> cases = {
    {"1", 1}, {"TRUE", 1}, {"True", 1}, {"t", 1}, {"'true'", 1},
    {"0", 0}, {"false", 0}, {"F", 0},  {"no", -1}, {"yes", -1}, {"2", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    for (const bool def : {false, true}) {
      const bool expected = c.expected < 0 ? def : c.expected == 1;
      EXPECT_EQ(ConfigFile(QString("show_popup = %1\n").arg(c.value)).GetBool("show_popup", def), expected);
    }
  }
  EXPECT_TRUE(ConfigFile("").GetBool("show_popup", true));
}

TEST(ConfigFile, ListsCollectEveryBracketLineInOrder)
{
  // GetList gathers every "key[] =" line in text order and trims each value. For "spot", the
  // "spot_target[]" line does not count, because "[" must follow the key directly.
  const ConfigFile config("spot[] = x\r\nspot[]=y\nspot = single\nspot_target[] = http://a\nspot[] =  z  \n");
  EXPECT_EQ(config.GetList("spot"), (QStringList{"x", "y", "z"}));
  EXPECT_EQ(config.GetList("spot_target"), QStringList{"http://a"});
  EXPECT_TRUE(config.GetList("missing").isEmpty());
  // The single-value lookup passes over the list lines: "[" follows the key
  // there, not a blank or "=".
  EXPECT_EQ(config.GetString("spot", ""), QString("single"));
}

TEST(ConfigFile, KeysAreLiteralTextNotPatterns)
{
  const ConfigFile config("aXb = 1\n"
                          "a.b = 2\n"
                          "size(px) = 3\n"
                          "c++ = 4\n"
                          "x = 5\n"
                          "[x] = 6\n"
                          "a|b = 7\n"
                          "q?[] = 8\n"
                          "qq[] = 9\n"
                          "$^ = 10\n");
  // Regex metacharacters in a key match only themselves: "a.b" does not match "aXb", and patterns
  // such as "a.*" or "\\d" find nothing.
  const std::vector<Case<int>> cases = {
    {"a.b", 2},   {"size(px)", 3}, {"c++", 4}, {"[x]", 6}, {"a|b", 7}, {"$^", 10},
    {"a.*", -1},  {"x|a", -1},     {"\\d", -1}, {"(", -1},  {"[", -1},
  };
  ExpectEach(cases, [&config](const char* key) { return config.GetInt(key, -1); });
  // "q?" matches only its literal line, not "qq[]".
  EXPECT_EQ(config.GetList("q?"), QStringList{"8"});
  EXPECT_EQ(config.GetString("(", "none"), QString("none"));
}

TEST(ConfigFile, SetTextAndLoadFileReplaceTheText)
{
  ConfigFile config("version = 1\n");
  config.SetText("version = 2\n");
  EXPECT_EQ(config.GetInt("version", 0), 2);

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("gallery.dat");
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("# comment\npic_max_width = 2048\n");
  }
  // LoadFile replaces the whole text, so "version" is no longer found and gives the default 0.
  config.LoadFile(path);
  EXPECT_EQ(config.GetInt("pic_max_width", 0), 2048);
  EXPECT_EQ(config.GetInt("version", 0), 0);

  const QString missing = dir.filePath("missing.dat");
  // A missing file throws std::runtime_error whose message names the path, and the text loaded
  // before stays in place.
  try {
    config.LoadFile(missing);
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Can not open file '" + missing.toStdString() + "'");
  }
  EXPECT_EQ(config.GetInt("pic_max_width", 0), 2048) << "a failed load keeps the text";
}

} // namespace

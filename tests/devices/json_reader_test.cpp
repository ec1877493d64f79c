/*
 * Checks JsonReader against a table of texts, each either read into a QVariant tree of exact types
 * or refused with an exact error string. Rows the toolkit also accepts are parsed a second time
 * with QJsonDocument and compared through SameAsToolkitJson. SameTree does the comparison for the
 * table and insists that types match as well as values, so an integer read as a double fails.
 * Further tests cover the 512-level nesting limit and the error position it reports. The last test
 * reuses one reader, where each Parse or ParseText replaces both the result and the error text.
 */
#include <cmath>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "json_fuzz_input.h"
#include "json_reader.h"

namespace
{

// Each builder fixes the QVariant type: Int holds a long long and Real a double, so the table can
// say that 1e2 reads as Real(100.0) while 1 reads as Int(1).
QVariant Int(long long value) { return QVariant(value); }
QVariant Real(double value) { return QVariant(value); }
QVariant Text(const QString& value) { return QVariant(value); }
QVariant List(const QVariantList& values) { return QVariant(values); }
QVariant Map(const QVariantMap& values) { return QVariant(values); }
// An invalid QVariant is how a JSON null is expected to come out of the reader.
const QVariant kNull;

// Equal values of the same types all the way down (QVariant's own == takes
// 1 and 1.0 as equal).
::testing::AssertionResult SameTree(const QVariant& actual, const QVariant& expected)
{
  // Types are compared before values, so a long long 1 against a double 1.0 fails here; an invalid
  // expected variant has no type name, so it is printed as null.
  if (actual.userType() != expected.userType())
    return ::testing::AssertionFailure() << "type " << actual.typeName() << " instead of "
                                         << (expected.isValid() ? expected.typeName() : "null");
  // Lists must match in length and then element by element; a failure deep down comes back with
  // each enclosing index appended, innermost first, e.g. " at [2] at [0]".
  if (expected.userType() == QMetaType::QVariantList) {
    const QVariantList a = actual.toList();
    const QVariantList e = expected.toList();
    if (a.size() != e.size())
      return ::testing::AssertionFailure() << a.size() << " elements instead of " << e.size();
    for (int i = 0; i < e.size(); ++i) {
      auto same = SameTree(a.at(i), e.at(i));
      if (!same)
        return same << " at [" << i << "]";
    }
    return ::testing::AssertionSuccess();
  }
  if (expected.userType() == QMetaType::QVariantMap) {
    const QVariantMap a = actual.toMap();
    const QVariantMap e = expected.toMap();
    // QVariantMap keeps its keys sorted, so equal key lists mean the same keys in the same order;
    // only the actual keys are printed on a mismatch.
    if (a.keys() != e.keys())
      return ::testing::AssertionFailure() << "keys " << a.keys().join(',').toStdString();
    for (const QString& key : e.keys()) {
      auto same = SameTree(a.value(key), e.value(key));
      if (!same)
        return same << " at \"" << key.toStdString() << "\"";
    }
    return ::testing::AssertionSuccess();
  }
  // Leaves of the same type fall back to QVariant's own comparison, which can no longer mix
  // integers and doubles.
  if (actual != expected)
    return ::testing::AssertionFailure() << actual.toString().toStdString() << " instead of "
                                         << expected.toString().toStdString();
  return ::testing::AssertionSuccess();
}

// A null error, not merely an empty one, marks a text that must read, because several expected
// errors start with " at" and name no expected token.
struct ReaderCase
{
  const char* what;
  QByteArray bytes;
  QVariant expected;  // for a text that reads
  QString error;      // for one that fails: the whole error text
  bool toolkitToo;    // the toolkit's parser reads it to the same values
};

// The explicit size keeps embedded zero bytes, which the UTF-16 and UTF-32 rows need; a plain char
// pointer would stop at the first zero.
QByteArray Bytes(const char* data, int size) { return QByteArray(data, size); }

std::vector<ReaderCase> Cases()
{
  // Rows marked false skip the toolkit; among them are readings of this reader's own, such as a
  // top-level scalar, one leading comma, "1-2" giving 12, or 1e999 giving 0.0.
  return {
      {"a repeated key keeps its last value; keys come out sorted", R"({"b": 1, "a": 1, "a": 2})",
       Map({{"a", Int(2)}, {"b", Int(1)}}), {}, true},
      {"numbers, words and null", "[1,2.5,-3,1e2,true,null]",
       List({Int(1), Real(2.5), Int(-3), Real(100.0), QVariant(true), kNull}), {}, true},
      {"nested", R"({"o": {"l": [[], {}, "x", false]}})",
       Map({{"o", Map({{"l", List({List({}), Map({}), Text("x"), QVariant(false)})}})}}), {}, true},
      {"top-level null", "null", kNull, {}, false},
      {"top-level number", "42", Int(42), {}, false},
      {"one comma before the first element", "[,1]", List({Int(1)}), {}, false},
      {"one comma before the first member", R"({,"a":1})", Map({{"a", Int(1)}}), {}, false},
      {"trailing comma in an array", "[1,]", {}, " at line 1 pos 4", false},
      {"a lone comma", "[,]", {}, " at line 1 pos 3", false},
      {"trailing comma in an object", R"({"a":1,})", {}, "Expected 'string' at line 1 pos 8", false},
      {"a number after an object's comma", R"({"a":1,2})", {}, "Expected 'string' at line 1 pos 8", false},
      {"two top-level values", "1 2", {}, "Expected 'end of file' at line 1 pos 3", false},
      {"a number after a key", R"({"a" 1})", {}, "Expected ':' at line 1 pos 6", false},
      {"no value after a colon", R"({"a":})", {}, " at line 1 pos 6", false},
      {"a number after an opening brace", "{1}", {}, "Expected '}', ',' at line 1 pos 2", false},
      {"two values in a member", R"({"a":1 2})", {}, "Expected '}', ',' at line 1 pos 8", false},
      {"a colon after an opening bracket", "[:", {}, "Expected ']', ',' at line 1 pos 2", false},
      {"two elements without a comma", "[1 2]", {}, "Expected ']', ',' at line 1 pos 4", false},
      {"an unclosed object", "{", {}, "Expected '}', ',' at line 1 pos 1", false},
      {"empty text", "", {}, " at line 1 pos 0", false},
      {"only white space", " \t\r\n", {}, " at line 2 pos 4", false},
      {"upper-case letters are not read", "True", {}, " at line 1 pos 0", false},
      {"an unknown word", "nul", {}, " at line 1 pos 3", false},
      {"an unknown word in an array", "[nul]", {}, "Expected ']', ',' at line 1 pos 4", false},
      {"an unterminated string", "\"abc", {}, " at line 1 pos 4", false},
      {"an unterminated string in an array", "[\"abc", {}, "Expected ']', ',' at line 1 pos 5", false},
      {"a backslash at the very end", "\"ab\\", {}, " at line 1 pos 4", false},
      {"line feeds between tokens count", "[1,\n2,\n]", {}, " at line 3 pos 8", false},
      {"a line feed inside a string does not", "\"a\nb\" x", {}, "Expected 'end of file' at line 1 pos 7", false},
      {"escapes", R"(["\"\\\/\b\f\n\r\t"])", List({Text(QStringLiteral("\"\\/\b\f\n\r\t"))}), {}, true},
      {"\\u00e9", R"("\u00e9")", Text(QString(QChar(0x00e9))), {}, false},
      {"a surrogate pair", R"(["\ud83d\ude00"])", List({Text(QString::fromUcs4(U"\U0001F600"))}), {}, true},
      {"a lone surrogate stays one code unit", R"("\ud83d")", Text(QString(QChar(0xd83d))), {}, false},
      {"not hex", R"("\uzzzz!")", Text(QString(QChar(0)) + "!"), {}, false},
      {"\\u too near the end", R"("\u00e")", Text("u00e"), {}, false},
      {"\\x is x", R"("\x")", Text("x"), {}, false},
      {"a leading plus", "+5", Int(5), {}, false},
      {"leading zeros", "007", Int(7), {}, false},
      {"a sign inside an integer", "1-2", Int(12), {}, false},
      {"two points", "1.2.3", Real(0.0), {}, false},
      {"a lone minus", "-", Int(0), {}, false},
      {"the largest long long", "[9223372036854775807]", List({Int(9223372036854775807LL)}), {}, true},
      {"the smallest long long", "[-9223372036854775808]", List({Int(-9223372036854775807LL - 1)}), {}, true},
      {"beyond 64 bits is the double of its text", "123456789012345678901234567890",
       Real(123456789012345678901234567890.0), {}, false},
      {"just beyond", "[9223372036854775808]", List({Real(9223372036854775808.0)}), {}, true},
      {"a double too large for a double", "1e999", Real(0.0), {}, false},
      {"UTF-16LE without a mark", Bytes("{\0\"\0a\0\"\0:\0" "1\0}\0", 14), Map({{"a", Int(1)}}), {}, false},
      {"UTF-16BE without a mark", Bytes("\0[\0" "1\0]", 6), List({Int(1)}), {}, false},
      {"UTF-32LE without a mark", Bytes("[\0\0\0" "1\0\0\0]\0\0\0", 12), List({Int(1)}), {}, false},
      {"UTF-32BE without a mark", Bytes("\0\0\0[\0\0\0" "1\0\0\0]", 12), List({Int(1)}), {}, false},
      // As UTF-16LE it would read as 7.
      {"under four bytes is UTF-8", Bytes("7\0", 2), {}, "Expected 'end of file' at line 1 pos 1", false},
      {"UTF-8 mark", Bytes("\xEF\xBB\xBF[1]", 6), List({Int(1)}), {}, false},
      {"UTF-16LE mark", Bytes("\xFF\xFE[\0" "1\0]\0", 8), List({Int(1)}), {}, false},
      {"UTF-16BE mark", Bytes("\xFE\xFF\0[\0" "1\0]", 8), List({Int(1)}), {}, false},
      {"UTF-32LE mark", Bytes("\xFF\xFE\0\0[\0\0\0" "1\0\0\0]\0\0\0", 16), List({Int(1)}), {}, false},
      {"UTF-32BE mark", Bytes("\0\0\xFE\xFF\0\0\0[\0\0\0" "1\0\0\0]", 16), List({Int(1)}), {}, false},
      {"513 levels", QByteArray(513, '[') + QByteArray(513, ']'), {}, "Nesting deeper than 512 at line 1 pos 513",
       false},
  };
}

TEST(JsonReader, ReadsAndFailsAsTheGrammarSays)
{
  for (const ReaderCase& c : Cases()) {
    // Names the row in every failure message, since all rows run inside one test.
    SCOPED_TRACE(c.what);
    JsonReader reader;
    const bool ok = reader.Parse(c.bytes);
    if (c.error.isNull()) {
      // This ASSERT ends the whole test at the first row that fails to read, so later rows go
      // unchecked.
      ASSERT_TRUE(ok) << reader.ErrorString().toStdString();
      EXPECT_TRUE(reader.ErrorString().isEmpty());
      EXPECT_TRUE(SameTree(reader.Result(), c.expected));
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(c.error.toStdString(), reader.ErrorString().toStdString());
      // A failed parse must leave no partial tree behind.
      EXPECT_FALSE(reader.Result().isValid());
    }
    if (c.toolkitToo) {
      QJsonParseError error;
      const QJsonDocument document = QJsonDocument::fromJson(c.bytes, &error);
      ASSERT_EQ(QJsonParseError::NoError, error.error) << error.errorString().toStdString();
      // Every row marked for the toolkit has an array or an object at the top, the only two shapes
      // this choice covers.
      EXPECT_TRUE(SameAsToolkitJson(reader.Result(), document.isArray() ? QJsonValue(document.array())
                                                                        : QJsonValue(document.object())));
    }
  }
}

TEST(JsonReader, NestsTo512Levels)
{
  // 511 brackets plus the object make 512 levels, exactly the limit.
  QByteArray text = QByteArray(511, '[') + "{\"a\":1}" + QByteArray(511, ']');
  JsonReader reader;
  ASSERT_TRUE(reader.Parse(text)) << reader.ErrorString().toStdString();
  QVariant value = reader.Result();
  // Walks down the first element of each of the 511 lists to reach the object.
  for (int level = 0; level < 511; ++level) {
    ASSERT_EQ(QMetaType::QVariantList, value.userType());
    value = value.toList().value(0);
  }
  EXPECT_TRUE(SameTree(value, Map({{"a", Int(1)}})));
  // The 513th opening, on the second line: just past it.
  text = "\n" + QByteArray(512, '{').replace("{", "{\"k\":") + "[]";
  EXPECT_FALSE(reader.Parse(text));
  EXPECT_EQ("Nesting deeper than 512 at line 2 pos 2562", reader.ErrorString().toStdString());
}

// A reader is used for one parse after another: each overwrites the result
// and the error text.
TEST(JsonReader, EachParseReplacesTheLast)
{
  JsonReader reader;
  EXPECT_FALSE(reader.Result().isValid());
  EXPECT_TRUE(reader.ErrorString().isEmpty());
  // A failing parse comes first, so the checks after the next parse show that its error text does
  // not linger.
  ASSERT_FALSE(reader.ParseText("[1,]"));
  ASSERT_TRUE(reader.ParseText("[2]"));
  EXPECT_TRUE(reader.ErrorString().isEmpty());
  EXPECT_TRUE(SameTree(reader.Result(), List({Int(2)})));
  ASSERT_FALSE(reader.ParseText("{"));
  // A failure after a success drops the earlier result as well.
  EXPECT_FALSE(reader.Result().isValid());
}

} // namespace

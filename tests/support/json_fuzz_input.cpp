/*
 * Checks one fuzz input against the reader's invariants and, where both can read it, against
 * QJsonDocument. RunJsonFuzzInput parses and checks that success matches an empty error text. It
 * skips inputs the two parsers treat differently, then compares values with SameAsToolkitJson.
 * MemberCount and ColonCount together detect repeated keys, which a map collapses.
 */
#include "json_fuzz_input.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTextCodec>

#include "json_reader.h"

bool SameAsToolkitJson(const QVariant& ours, const QJsonValue& theirs)
{
  // Types have to agree. A number may be LongLong or Double on the reader's side, so 3 and 3.0
  // match; JSON null matches an invalid QVariant.
  switch (theirs.type()) {
  case QJsonValue::Null:
    return !ours.isValid();
  case QJsonValue::Bool:
    return ours.userType() == QMetaType::Bool && ours.toBool() == theirs.toBool();
  case QJsonValue::Double:
    return (ours.userType() == QMetaType::LongLong || ours.userType() == QMetaType::Double) &&
           ours.toDouble() == theirs.toDouble();
  case QJsonValue::String:
    return ours.userType() == QMetaType::QString && ours.toString() == theirs.toString();
  case QJsonValue::Array: {
    if (ours.userType() != QMetaType::QVariantList)
      return false;
    const QVariantList list = ours.toList();
    const QJsonArray array = theirs.toArray();
    if (list.size() != array.size())
      return false;
    for (int i = 0; i < list.size(); ++i)
      if (!SameAsToolkitJson(list.at(i), array.at(i)))
        return false;
    return true;
  }
  case QJsonValue::Object: {
    if (ours.userType() != QMetaType::QVariantMap)
      return false;
    const QVariantMap map = ours.toMap();
    const QJsonObject object = theirs.toObject();
    // Equal sizes plus each key found in the object make the key sets equal.
    if (map.size() != object.size())
      return false;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
      if (!object.contains(it.key()) || !SameAsToolkitJson(it.value(), object.value(it.key())))
        return false;
    return true;
  }
  case QJsonValue::Undefined:
    break;
  }
  return false;
}

namespace
{

// Counts object members through the whole tree: {"a":[{"b":1}]} gives 2, while {"a":1,"a":2} gives
// 1 against ColonCount's 2.
int MemberCount(const QVariant& value)
{
  int count = 0;
  if (value.userType() == QMetaType::QVariantList) {
    for (const QVariant& element : value.toList())
      count += MemberCount(element);
  } else if (value.userType() == QMetaType::QVariantMap) {
    const QVariantMap map = value.toMap();
    count += map.size();
    for (const QVariant& member : map)
      count += MemberCount(member);
  }
  return count;
}

// Every colon of a text that reads introduces one member.
int ColonCount(const QString& text)
{
  JsonLexer lexer(text);
  int count = 0;
  // Counting stops at the end or at the first error token.
  for (int token = lexer.NextToken(); token != JsonLexer::END_OF_FILE && token != JsonLexer::ERROR;
       token = lexer.NextToken())
    count += token == JsonLexer::COLON ? 1 : 0;
  return count;
}

}  // namespace

bool RunJsonFuzzInput(const std::uint8_t* data, std::size_t size)
{
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
  JsonReader reader;
  const bool parsed = reader.Parse(bytes);
  // Returns false when success and an empty error text disagree.
  if (parsed != reader.ErrorString().isEmpty())
    return false;
  if (!parsed) {
    // The regular expression is static, so it is compiled once; with dot matching everything, the
    // message may span lines. The line number must be 1 or more.
    static const QRegularExpression kError(QStringLiteral("^(.*) at line (\\d+) pos (\\d+)$"),
                                           QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = kError.match(reader.ErrorString());
    if (reader.Result().isValid() || !match.hasMatch() || match.captured(2).toInt() < 1)
      return false;
  }

  // The second opinion, where both read the text: the toolkit takes UTF-8
  // only, drops byte-order marks even inside strings, reads escaped
  // surrogates its own way, and has leniencies of its
  // own (".5") as this reader has ("+5", "[,1]").
  if (!parsed || bytes.contains('\0') || bytes.contains("\xEF\xBB\xBF") || bytes.contains("\\u"))
    return true;
  QTextCodec::ConverterState state;
  // MIB 106 is UTF-8; input with invalid or truncated sequences is not compared.
  QTextCodec::codecForMib(106)->toUnicode(bytes.constData(), bytes.size(), &state);
  if (state.invalidChars != 0 || state.remainingChars != 0)
    return true;
  // The toolkit's parser leaks the value of a repeated key.
  if (ColonCount(QString::fromUtf8(bytes)) != MemberCount(reader.Result()))
    return true;
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
  // A text the toolkit refuses is skipped, so only differing values fail.
  if (error.error != QJsonParseError::NoError)
    return true;
  return SameAsToolkitJson(reader.Result(), document.isArray() ? QJsonValue(document.array())
                                                               : QJsonValue(document.object()));
}

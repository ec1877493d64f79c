#include "json_reader.h"

#include <array>
#include <charconv>
#include <climits>
#include <cmath>

#include <utility>

#include <QStringList>
#include <QTextCodec>

namespace
{

// The grammar's non-terminals, as the goto table counts them.
enum NonTerminal
{
  ROOT = 0,
  VALUE,
  OBJECT,
  MEMBERS,
  ARRAY,
  VALUES,
  NON_TERMINAL_COUNT
};

struct Production
{
  int lhs;
  int length;
};

// Root -> Value; Object -> "{" Members "}"; Members -> "string" ":" Value |
// Members "," "string" ":" Value | (empty); Value -> "false" | "true" |
// "null" | Object | Array | "number" | "string"; Array -> "[" Values "]";
// Values -> Value | Values "," Value | (empty).
constexpr std::array<Production, 16> kProductions = {{
    {ROOT, 1},    // 0
    {OBJECT, 3},  // 1
    {MEMBERS, 3}, // 2
    {MEMBERS, 5}, // 3
    {MEMBERS, 0}, // 4
    {VALUE, 1},   // 5 false
    {VALUE, 1},   // 6 true
    {VALUE, 1},   // 7 null
    {VALUE, 1},   // 8 Object
    {VALUE, 1},   // 9 Array
    {VALUE, 1},   // 10 number
    {VALUE, 1},   // 11 string
    {ARRAY, 3},   // 12
    {VALUES, 1},  // 13
    {VALUES, 3},  // 14
    {VALUES, 0},  // 15
}};

constexpr int kStateCount = 26;
constexpr int kNoReduction = -1;

// The LALR(1) automaton of the grammar. A state with a reduction takes it
// for every token it does not shift (its default), so only the states
// without one detect errors.
constexpr std::array<int, kStateCount> kDefaultReduction = {{
    kNoReduction, // 0  start
    kNoReduction, // 1  Root .  (accepts on end of file)
    0,            // 2  Value .
    5,            // 3  false .
    6,            // 4  true .
    7,            // 5  null .
    8,            // 6  Object .
    9,            // 7  Array .
    10,           // 8  number .
    11,           // 9  string .
    4,            // 10 "{" . Members "}"
    15,           // 11 "[" . Values "]"
    kNoReduction, // 12 "{" Members . "}"
    kNoReduction, // 13 "string" . ":" Value
    kNoReduction, // 14 "string" ":" . Value
    2,            // 15 "string" ":" Value .
    1,            // 16 "{" Members "}" .
    kNoReduction, // 17 Members "," . "string" ":" Value
    kNoReduction, // 18 Members "," "string" . ":" Value
    kNoReduction, // 19 Members "," "string" ":" . Value
    3,            // 20 Members "," "string" ":" Value .
    kNoReduction, // 21 "[" Values . "]"
    13,           // 22 Value .  (first element)
    12,           // 23 "[" Values "]" .
    kNoReduction, // 24 Values "," . Value
    14,           // 25 Values "," Value .
}};

struct Transition
{
  int state;
  int symbol;
  int target;
};

constexpr int kAccept = -1;

// The states in which a value may begin shift the same seven tokens.
constexpr std::array<int, 5> kValueStates = {{0, 11, 14, 19, 24}};

constexpr std::array<Transition, 9> kOtherShifts = {{
    {1, JsonLexer::END_OF_FILE, kAccept},
    {10, JsonLexer::STRING, 13},
    {12, JsonLexer::RIGHT_BRACE, 16},
    {12, JsonLexer::COMMA, 17},
    {13, JsonLexer::COLON, 14},
    {17, JsonLexer::STRING, 18},
    {18, JsonLexer::COLON, 19},
    {21, JsonLexer::RIGHT_BRACKET, 23},
    {21, JsonLexer::COMMA, 24},
}};

// Object and Array lead to states 6 and 7 from every state that shifts a
// value; these are the other gotos.
constexpr std::array<Transition, 8> kGotos = {{
    {0, ROOT, 1},
    {0, VALUE, 2},
    {10, MEMBERS, 12},
    {11, VALUES, 21},
    {11, VALUE, 22},
    {14, VALUE, 15},
    {19, VALUE, 20},
    {24, VALUE, 25},
}};

struct Tables
{
  // 0: no action; > 0: shift to that state; kAccept.
  int action[kStateCount][JsonLexer::TOKEN_COUNT] = {};
  int go[kStateCount][NON_TERMINAL_COUNT] = {};
  bool reduceOnly[kStateCount] = {};

  Tables()
  {
    for (auto& row : go)
      for (int& target : row)
        target = -1;
    for (int state : kValueStates) {
      action[state][JsonLexer::FALSE_WORD] = 3;
      action[state][JsonLexer::TRUE_WORD] = 4;
      action[state][JsonLexer::NULL_WORD] = 5;
      action[state][JsonLexer::NUMBER] = 8;
      action[state][JsonLexer::STRING] = 9;
      action[state][JsonLexer::LEFT_BRACE] = 10;
      action[state][JsonLexer::LEFT_BRACKET] = 11;
      go[state][OBJECT] = 6;
      go[state][ARRAY] = 7;
    }
    for (Transition const& t : kOtherShifts)
      action[t.state][t.symbol] = t.target;
    for (Transition const& t : kGotos)
      go[t.state][t.symbol] = t.target;
    for (int state = 0; state < kStateCount; ++state) {
      bool shifts = false;
      for (int token = 0; token < JsonLexer::TOKEN_COUNT; ++token)
        shifts = shifts || action[state][token] != 0;
      reduceOnly[state] = !shifts && kDefaultReduction[state] != kNoReduction;
    }
  }
};

Tables const& ParseTables()
{
  static const Tables tables;
  return tables;
}

bool IsDigit(ushort c) { return c >= '0' && c <= '9'; }

bool IsLowerLetter(ushort c) { return c >= 'a' && c <= 'z'; }

// The toolkit's string-to-double conversion of a number's text, 0.0 when it
// rejects the text. The usual case takes the standard library's conversion
// (correctly rounded, as the toolkit's is, and without its locale
// machinery); whatever that does not read in full to a nonzero finite
// value goes to the toolkit.
double NumberTextToDouble(const QStringRef& text)
{
  char buffer[64];
  const int length = text.size();
  if (length > 0 && length < static_cast<int>(sizeof(buffer))) {
    const QChar* pText = text.unicode();
    int start = 0;
    bool negative = false;
    if (pText[0] == QLatin1Char('-') || pText[0] == QLatin1Char('+')) {
      negative = pText[0] == QLatin1Char('-');
      start = 1;
    }
    // Only digits, ".", "e", "E", "+" and "-" reach here: all ASCII.
    for (int i = start; i < length; ++i)
      buffer[i - start] = static_cast<char>(pText[i].unicode());
    double value = 0.0;
    const char* pEnd = buffer + (length - start);
    const std::from_chars_result read = std::from_chars(buffer, pEnd, value);
    if (read.ec == std::errc() && read.ptr == pEnd && value != 0.0 && std::isfinite(value) &&
        (buffer[0] != '+' && buffer[0] != '-'))
      return negative ? -value : value;
  }
  bool ok = false;
  const double value = text.toDouble(&ok);
  return ok ? value : 0.0;
}

} // namespace

// ---------------------------------------------------------------- reader

bool JsonReader::Parse(const QByteArray& bytes)
{
  if (QTextCodec* pCodec = QTextCodec::codecForUtfText(bytes, nullptr))
    return ParseText(pCodec->toUnicode(bytes));
  // Without a byte-order mark the zero bytes among the first three tell the
  // encoding (RFC 4627, section 3); the fourth is not looked at.
  int mib = 106; // UTF-8
  if (bytes.size() >= 4) {
    const bool zero0 = bytes[0] == 0;
    const bool zero1 = bytes[1] == 0;
    const bool zero2 = bytes[2] == 0;
    if (!zero0 && zero1)
      mib = zero2 ? 1019 : 1014; // UTF-32LE : UTF-16LE
    else if (zero0)
      mib = zero1 ? 1018 : 1013; // UTF-32BE : UTF-16BE
  }
  return ParseText(QTextCodec::codecForMib(mib)->toUnicode(bytes));
}

bool JsonReader::ParseText(const QString& text)
{
  JsonLexer lexer(text);
  JsonParser parser;
  if (parser.Parse(&lexer)) {
    mResult = parser.mResult;
    mErrorString.clear();
    return true;
  }
  mErrorString = QStringLiteral("%1 at line %2 pos %3")
                     .arg(parser.mErrorMessage)
                     .arg(parser.mErrorLine)
                     .arg(parser.mErrorPos);
  mResult = QVariant();
  return false;
}

// ---------------------------------------------------------------- lexer

const char* JsonLexer::TokenName(int token)
{
  static const char* const kNames[TOKEN_COUNT] = {"end of file", "string", "number", "{",    "}",
                                                  "[",           "]",      ":",      ",",    "false",
                                                  "true",        "null",   "error"};
  return token >= 0 && token < TOKEN_COUNT ? kNames[token] : "";
}

int JsonLexer::NextToken()
{
  mValue = QVariant();
  const QChar* pText = mText.constData();
  const int length = mText.size();
  while (mPos < length) {
    const ushort c = pText[mPos].unicode();
    if (c == '\n')
      ++mLine;
    else if (c != ' ' && c != '\t' && c != '\r')
      break;
    ++mPos;
  }
  if (mPos >= length)
    return END_OF_FILE;

  const ushort c = pText[mPos].unicode();
  switch (c) {
  case '{':
    ++mPos;
    return LEFT_BRACE;
  case '}':
    ++mPos;
    return RIGHT_BRACE;
  case '[':
    ++mPos;
    return LEFT_BRACKET;
  case ']':
    ++mPos;
    return RIGHT_BRACKET;
  case ':':
    ++mPos;
    return COLON;
  case ',':
    ++mPos;
    return COMMA;
  case '"':
    return ScanString();
  case '+':
  case '-':
    return ScanNumber();
  default:
    break;
  }
  if (IsDigit(c))
    return ScanNumber();
  if (IsLowerLetter(c))
    return ScanWord();
  // Not consumed: the error's position is this character.
  return ERROR;
}

int JsonLexer::ScanString()
{
  const QChar* pText = mText.constData();
  const int length = mText.size();
  const int start = mPos + 1;
  int i = start;
  while (i < length && pText[i] != QLatin1Char('"') && pText[i] != QLatin1Char('\\'))
    ++i;
  if (i < length && pText[i] == QLatin1Char('"')) {
    mValue = mText.mid(start, i - start);
    mPos = i + 1;
    return STRING;
  }

  QString collected;
  collected.reserve(length - start);
  collected.append(pText + start, i - start);
  while (i < length) {
    const QChar ch = pText[i];
    if (ch == QLatin1Char('"')) {
      mValue = collected;
      mPos = i + 1;
      return STRING;
    }
    if (ch != QLatin1Char('\\')) {
      collected.append(ch);
      ++i;
      continue;
    }
    ++i;
    if (i >= length)
      break;
    switch (pText[i].unicode()) {
    case 'b':
      collected.append(QChar(0x0008));
      ++i;
      break;
    case 'f':
      collected.append(QChar(0x000c));
      ++i;
      break;
    case 'n':
      collected.append(QChar(0x000a));
      ++i;
      break;
    case 'r':
      collected.append(QChar(0x000d));
      ++i;
      break;
    case 't':
      collected.append(QChar(0x0009));
      ++i;
      break;
    case 'u':
      // Four hex digits make one UTF-16 code unit, provided five characters
      // follow the "u"; otherwise the "u" stands for itself.
      if (i + 4 < length - 1) {
        bool ok = false;
        const ushort unit = mText.midRef(i + 1, 4).toUShort(&ok, 16);
        collected.append(QChar(ok ? unit : ushort(0)));
        i += 5;
      } else {
        collected.append(QLatin1Char('u'));
        ++i;
      }
      break;
    default:
      collected.append(pText[i]);
      ++i;
      break;
    }
  }
  mPos = length;
  return ERROR;
}

int JsonLexer::ScanNumber()
{
  const QChar* pText = mText.constData();
  const int length = mText.size();
  const int start = mPos;
  bool negative = false;
  if (pText[mPos] == QLatin1Char('-')) {
    negative = true;
    ++mPos;
  } else if (pText[mPos] == QLatin1Char('+')) {
    ++mPos;
  }
  // The magnitude, as long as it fits a long long of that sign.
  const unsigned long long limit =
      negative ? static_cast<unsigned long long>(LLONG_MAX) + 1u : static_cast<unsigned long long>(LLONG_MAX);
  unsigned long long magnitude = 0;
  bool floating = false;
  bool tooLong = false;
  while (mPos < length) {
    const ushort c = pText[mPos].unicode();
    if (IsDigit(c)) {
      const unsigned digit = c - '0';
      if (!floating && !tooLong) {
        if (magnitude > (limit - digit) / 10u)
          tooLong = true;
        else
          magnitude = magnitude * 10u + digit;
      }
    } else if (c == '.' || c == 'e' || c == 'E') {
      floating = true;
    } else if (c != '+' && c != '-') {
      break;
    }
    ++mPos;
  }

  if (floating || tooLong) {
    mValue = NumberTextToDouble(mText.midRef(start, mPos - start));
  } else if (!negative) {
    mValue = static_cast<long long>(magnitude);
  } else if (magnitude == limit) {
    mValue = static_cast<long long>(LLONG_MIN);
  } else {
    mValue = -static_cast<long long>(magnitude);
  }
  return NUMBER;
}

int JsonLexer::ScanWord()
{
  const QChar* pText = mText.constData();
  const int length = mText.size();
  const int start = mPos;
  while (mPos < length && IsLowerLetter(pText[mPos].unicode()))
    ++mPos;
  const QStringRef word = mText.midRef(start, mPos - start);
  if (word == QLatin1String("true"))
    return TRUE_WORD;
  if (word == QLatin1String("false"))
    return FALSE_WORD;
  if (word == QLatin1String("null"))
    return NULL_WORD;
  return ERROR;
}

// ---------------------------------------------------------------- parser

void JsonParser::Grow(size_t size)
{
  mStateStack.resize(size);
  mSymStack.resize(size);
  mMapStack.resize(size);
  mListStack.resize(size);
}

void JsonParser::Fail(JsonLexer const& lexer, int state)
{
  Tables const& tables = ParseTables();
  QStringList expected;
  for (int token = 0; token < JsonLexer::TOKEN_COUNT; ++token)
    if (tables.action[state][token] != 0)
      expected << QLatin1Char('\'') + QLatin1String(JsonLexer::TokenName(token)) + QLatin1Char('\'');
  // With seven tokens possible a list would say nothing.
  mErrorMessage.clear();
  if (!expected.isEmpty() && expected.size() <= 2)
    mErrorMessage = QStringLiteral("Expected ") + expected.join(QStringLiteral(", "));
  mErrorLine = lexer.mLine;
  mErrorPos = lexer.mPos;
  mResult = QVariant();
}

bool JsonParser::Parse(JsonLexer* pLexer)
{
  Tables const& tables = ParseTables();
  Grow(128);
  mTos = 1;
  mStateStack[1] = 0;
  int lookahead = -1;
  int depth = 0;

  for (;;) {
    const int state = mStateStack[mTos];
    const int reduction = kDefaultReduction[state];
    if (!tables.reduceOnly[state]) {
      if (lookahead < 0)
        lookahead = pLexer->NextToken();
      const int action = tables.action[state][lookahead];
      if (action == kAccept)
        return true;
      if (action > 0) {
        if (lookahead == JsonLexer::LEFT_BRACE || lookahead == JsonLexer::LEFT_BRACKET) {
          if (++depth > kMaxDepth) {
            mErrorMessage = QStringLiteral("Nesting deeper than %1").arg(kMaxDepth);
            mErrorLine = pLexer->mLine;
            mErrorPos = pLexer->mPos;
            mResult = QVariant();
            return false;
          }
        }
        ++mTos;
        if (static_cast<size_t>(mTos) >= mStateStack.size())
          Grow(mStateStack.size() * 2);
        mSymStack[mTos] = std::move(pLexer->mValue);
        mStateStack[mTos] = action;
        lookahead = -1;
        continue;
      }
      if (reduction == kNoReduction) {
        Fail(*pLexer, state);
        return false;
      }
    }

    // Reduce: the right side lies at first .. mTos; its value goes to first.
    Production const& production = kProductions[reduction];
    const int first = mTos - production.length + 1;
    if (static_cast<size_t>(first) >= mStateStack.size())
      Grow(mStateStack.size() * 2);
    switch (reduction) {
    case 0:
      mResult = mSymStack[first];
      break;
    case 1:
      mSymStack[first] = QVariant(mMapStack[first + 1]);
      mMapStack[first + 1] = QVariantMap();
      --depth;
      break;
    case 2:
      mMapStack[first] = QVariantMap();
      mMapStack[first].insert(mSymStack[first].toString(), mSymStack[first + 2]);
      break;
    case 3:
      mMapStack[first].insert(mSymStack[first + 2].toString(), mSymStack[first + 4]);
      break;
    case 4:
      mMapStack[first] = QVariantMap();
      break;
    case 5:
      mSymStack[first] = false;
      break;
    case 6:
      mSymStack[first] = true;
      break;
    case 7:
      mSymStack[first] = QVariant();
      break;
    case 12:
      mSymStack[first] = QVariant(mListStack[first + 1]);
      mListStack[first + 1] = QVariantList();
      --depth;
      break;
    case 13:
      mListStack[first] = QVariantList();
      mListStack[first].append(mSymStack[first]);
      break;
    case 14:
      mListStack[first].append(mSymStack[first + 2]);
      break;
    case 15:
      mListStack[first] = QVariantList();
      break;
    default: // Value -> Object, Array, "number" or "string": the value stays
      break;
    }
    // What lay above holds copies of values now in the tree: let them go.
    for (int i = first + 1; i <= mTos; ++i)
      mSymStack[i] = QVariant();
    mTos = first;
    mStateStack[mTos] = tables.go[mStateStack[mTos - 1]][production.lhs];
  }
}

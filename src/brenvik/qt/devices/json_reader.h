#pragma once

#include <vector>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

// The program's JSON reader: a JSON text (UTF-8, UTF-16 or UTF-32) becomes a
// tree of variants. Objects are QVariantMap (sorted keys, the last of a
// repeated key wins), arrays QVariantList, strings QString, numbers double
// when their text holds ".", "e" or "E" and long long otherwise, null an
// invalid variant. It never throws: a failed parse leaves an invalid result
// and the error text "<message> at line <n> pos <m>".
class JsonReader
{
public:
  JsonReader() = default;

  // Detects the encoding (byte-order mark, else the pattern of zero bytes
  // at the start), decodes and parses.
  bool Parse(const QByteArray& bytes);
  bool ParseText(const QString& text);

  QVariant Result() const { return mResult; }
  QString ErrorString() const { return mErrorString; }

  QVariant mResult;
  QString mErrorString;
};

// Turns the text into tokens, one per NextToken.
class JsonLexer
{
public:
  // Token codes, the terminals of the grammar.
  enum Token
  {
    END_OF_FILE = 0,
    STRING,
    NUMBER,
    LEFT_BRACE,
    RIGHT_BRACE,
    LEFT_BRACKET,
    RIGHT_BRACKET,
    COLON,
    COMMA,
    FALSE_WORD,
    TRUE_WORD,
    NULL_WORD,
    ERROR,
    TOKEN_COUNT
  };

  explicit JsonLexer(const QString& text) : mText(text) {}

  int NextToken();

  static const char* TokenName(int token);

  QString mText;
  int mLine = 1;
  // Index of the next character to read, in UTF-16 code units.
  int mPos = 0;
  // The string of a string token, the number of a number token; invalid for
  // every other token.
  QVariant mValue;

private:
  int ScanString();
  int ScanNumber();
  int ScanWord();
};

// A table-driven LALR(1) parser of the JSON grammar that builds the values as
// it reduces, with a stack of its own instead of recursion.
class JsonParser
{
public:
  // Deeper nesting fails: freeing a deeper tree of variants recurses.
  static constexpr int kMaxDepth = 512;

  bool Parse(JsonLexer* pLexer);

  int mTos = 0;
  std::vector<int> mStateStack;
  std::vector<QVariant> mSymStack;
  std::vector<QVariantMap> mMapStack;
  std::vector<QVariantList> mListStack;

  QString mErrorMessage;
  int mErrorLine = 0;
  int mErrorPos = 0;
  QVariant mResult;

private:
  void Grow(size_t size);
  void Fail(JsonLexer const& lexer, int state);
};

#include "config_file.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <climits>
#include <stdexcept>

#include "qt_helpers.h"

namespace {

const QString kSeparator = QStringLiteral(" ?= ?");

QRegularExpression MakePattern(const QString& key, const QString& rest)
{
  return QRegularExpression(QRegularExpression::escape(key) + rest);
}

bool IsQuote(QChar c)
{
  return c == QLatin1Char('\'') || c == QLatin1Char('"');
}

} // namespace

ConfigFile::ConfigFile(const QString& text) : mText(text) {}

void ConfigFile::SetText(const QString& text)
{
  mText = text;
}

void ConfigFile::LoadFile(const QString& path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error(("Can not open file '" + path + "'").toUtf8().toStdString());
  QTextStream stream(&file);
  mText = stream.readAll();
}

QString ConfigFile::Find(const QString& text, const QString& key, const QString& valuePattern)
{
  const QRegularExpressionMatch match = MakePattern(key, kSeparator + valuePattern).match(text);
  if (!match.hasMatch())
    return QString();
  return match.captured(1).trimmed();
}

QString ConfigFile::GetString(const QString& key, const QString& def) const
{
  QString v = Find(mText, key, QStringLiteral("([^\n]+)"));
  if (!v.isEmpty() && IsQuote(v.front()))
    v.remove(0, 1);
  if (!v.isEmpty() && IsQuote(v.back()))
    v.chop(1);
  return v.isEmpty() ? def : v;
}

int ConfigFile::GetInt(const QString& key, int def) const
{
  bool ok = false;
  const float f = Find(mText, key, QStringLiteral("([+-]?\\d+)")).toFloat(&ok);
  // A number from outside that does not fit an int gives the default rather
  // than an undefined conversion. 2^31 is exact in float; the bounds are
  // checked in double so INT_MAX does not round up into range.
  if (!ok || double(f) >= 2147483648.0 || double(f) < double(INT_MIN))
    return def;
  return static_cast<int>(f);
}

float ConfigFile::GetFloat(const QString& key, float def) const
{
  bool ok = false;
  const float f = Find(mText, key, QStringLiteral("(\\d+(\\.\\d+)?)")).toFloat(&ok);
  return ok ? f : def;
}

bool ConfigFile::GetBool(const QString& key, bool def) const
{
  return StringToBool(GetString(key, QString()), def);
}

QStringList ConfigFile::GetList(const QString& key) const
{
  const QRegularExpression pattern = MakePattern(key, QStringLiteral("\\[\\]") + kSeparator + "([^\n]+)");
  QStringList result;
  int from = 0;
  // Every match consumes at least the key's "[]", so the walk always moves on.
  for (;;) {
    const QRegularExpressionMatch match = pattern.match(mText, from);
    if (!match.hasMatch())
      break;
    result.append(match.captured(1).trimmed());
    from = match.capturedEnd(0);
  }
  return result;
}

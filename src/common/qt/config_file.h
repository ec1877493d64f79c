#pragma once

#include <QString>
#include <QStringList>

// Typed lookups in loose "key = value" text (service replies, the gallery
// configuration). The text is not parsed into a table: every lookup searches
// the whole text, so comments, markup and blank lines may surround the pairs.
//
// Keys are program constants, never text from outside. They are matched as
// literal text: characters that are special in a regular expression are
// escaped. The first match anywhere in the text wins, and nothing anchors it
// to a line start, so a key also matches the end of a longer key
// ("version" is found inside "data_version").
class ConfigFile
{
public:
  explicit ConfigFile(const QString& text = QString());

  void SetText(const QString& text);
  // Replaces the text with the file's content; throws std::runtime_error
  // ("Can not open file '<path>'") and keeps the text when it cannot be opened.
  void LoadFile(const QString& path);
  const QString& GetText() const { return mText; }

  // The rest of the line, trimmed, with one leading and one trailing quote
  // (' or ") removed independently; def when that leaves nothing.
  QString GetString(const QString& key, const QString& def) const;
  // An optionally signed integer, read through a float (values beyond 2^24
  // lose their low digits); def when missing or outside the int range.
  int GetInt(const QString& key, int def) const;
  // An unsigned decimal number with an optional fraction ("2.50"); def
  // otherwise.
  float GetFloat(const QString& key, float def) const;
  // "1", "true", "t" give true; "0", "false", "f" give false (any case);
  // anything else gives def.
  bool GetBool(const QString& key, bool def) const;
  // The values of every "key[] = value" line, in text order.
  QStringList GetList(const QString& key) const;

  // The trimmed first capture of key + " ?= ?" + valuePattern at its first
  // match in text, or a null string.
  static QString Find(const QString& text, const QString& key, const QString& valuePattern);

private:
  QString mText;
};

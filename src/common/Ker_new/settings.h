#pragma once

#include <string>
#include <unordered_map>

#include <QSettings>
#include <QString>
#include <QVariant>

// Built-in defaults of the settings store, keyed by "group/key". A default
// here wins over the one a reader passes, so a setting has the same default
// wherever it is read.
class SettingsDefaults
{
public:
  using Table = std::unordered_map<std::string, std::string>;

  static SettingsDefaults& GetInstance();

  // The default text of "group/key" (the slash is there even when the group
  // is empty); an empty string when the table has no such entry.
  QString GetDefault(const QString& group, const QString& key) const;

  const Table& GetTable() const { return mDefaults; }

private:
  SettingsDefaults();

  Table mDefaults;
};

// The per-user settings store of the organisation and application that
// start-up names. Build one on the stack wherever a value is read or written.
class Settings : public QSettings
{
public:
  Settings();

  // The stored value; when nothing is stored, the built-in default of the
  // current group and key, or the caller's default when there is none.
  // Hides QSettings::value on purpose.
  QVariant value(const QString& key, const QVariant& defaultValue = QVariant()) const;
};

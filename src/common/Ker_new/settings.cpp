/*
 * Holds the built-in default texts in one table built on first use and layers them under
 * QSettings. Settings::value joins the current group and key and looks the pair up. A found
 * default is passed to QSettings, so it beats any default the caller supplies; only keys absent
 * from the table fall back to the caller's default. Stored values beat both.
 */
#include "settings.h"

// Built on the first call; function-local static initialisation is thread-safe in C++11 and later.
SettingsDefaults& SettingsDefaults::GetInstance()
{
  static SettingsDefaults instance;
  return instance;
}

// Each key is the full group/key path, matching how GetDefault joins them; values are strings that
// QVariant converts when read.
SettingsDefaults::SettingsDefaults()
  : mDefaults{
      {"new/canvas_width", "800"},
      {"new/canvas_height", "600"},
      {"new/dpi", "72"},
      {"new/custom_bg_color", "#ff9900"},
      {"new/background_index", "0"},
      {"safe_boundary/size_percent", "10"},
      {"safe_boundary/visible", "1"},
      {"safe_boundary/color", "#666666"},
      {"safe_boundary/opacity", "20"},
      {"leap/enabled", "1"},
      {"leap/mouse_press", "0"},
      {"wacom/use_pressure", "1"},
      {"wacom/checked_BrushFlameParameterIds::OPACITY", "1"},
      {"wacom/val_BrushFlameParameterIds::OPACITY", "100"},
      {"wacom/checked_StringsParameterIds::PART_NUM", "1"},
      {"wacom/val_StringsParameterIds::PART_NUM", "0"},
      {"wacom/checked_StringsParameterIds::VEL_INF", "1"},
      {"wacom/val_StringsParameterIds::VEL_INF", "0"},
      {"wacom/checked_StringsParameterIds::SLOW_1", "1"},
      {"wacom/val_StringsParameterIds::SLOW_1", "0"},
      {"wacom/checked_StringsParameterIds::MASS_1", "1"},
      {"wacom/val_StringsParameterIds::MASS_1", "70"},
      {"wacom/checked_StringsParameterIds::MASS_2", "1"},
      {"wacom/val_StringsParameterIds::MASS_2", "70"},
      {"wacom/checked_StringsParameterIds::DIST_Z", "1"},
      {"wacom/val_StringsParameterIds::DIST_Z", "100"},
      {"wacom/checked_StringsParameterIds::RANDD", "1"},
      {"wacom/val_StringsParameterIds::RANDD", "100"},
      {"wacom/checked_BrushSimpleParameterIds::OPACITY", "1"},
      {"wacom/val_BrushSimpleParameterIds::OPACITY", "0"},
      {"wacom/checked_BrushSimpleParameterIds::SIZE", "1"},
      {"wacom/val_BrushSimpleParameterIds::SIZE", "100"},
      {"wacom/checked_BrushSimpleParameterIds::HARDNESS", "1"},
      {"wacom/val_BrushSimpleParameterIds::HARDNESS", "0"},
      {"wacom/checked_BrushSimpleParameterIds::STEP", "1"},
      {"wacom/val_BrushSimpleParameterIds::STEP", "0"},
      {"wacom/checked_BrushEraserParameterIds::OPACITY", "1"},
      {"wacom/val_BrushEraserParameterIds::OPACITY", "0"},
      {"wacom/checked_BrushEraserParameterIds::SIZE", "1"},
      {"wacom/val_BrushEraserParameterIds::SIZE", "100"},
      {"wacom/checked_BrushEraserParameterIds::HARDNESS", "1"},
      {"wacom/val_BrushEraserParameterIds::HARDNESS", "0"},
      {"wacom/checked_BrushEraserParameterIds::STEP", "1"},
      {"wacom/val_BrushEraserParameterIds::STEP", "0"},
      {"dialog_info/show_dialog_id_0", "1"},
      // Appended to the text of a shared brush before it is hashed; the
      // online library checks the digest with the same salt.
      {"brush_share/digest_salt", "Kq7Tz2Wm9R"},
    }
{
}

QString SettingsDefaults::GetDefault(const QString& group, const QString& key) const
{
  // The lookup goes through UTF-8 because the table holds std::string keys: group "new" and key
  // "dpi" form "new/dpi" and find "72".
  const QByteArray lookup = (group + QLatin1Char('/') + key).toUtf8();
  const auto it = mDefaults.find(std::string(lookup.constData(), static_cast<std::size_t>(lookup.size())));
  // An absent key gives a null QString, which value() treats as empty.
  if (it == mDefaults.end())
    return QString();
  return QString::fromUtf8(it->second.data(), static_cast<int>(it->second.size()));
}

Settings::Settings() : QSettings() {}

QVariant Settings::value(const QString& key, const QVariant& defaultValue) const
{
  const QString builtIn = SettingsDefaults::GetInstance().GetDefault(group(), key);
  // An empty built-in text counts as no entry, so the caller's default is used then;
  // "canvas_width" read in group "new" with nothing stored yields "800" whatever the caller
  // passed.
  if (!builtIn.isEmpty())
    return QSettings::value(key, QVariant(builtIn));
  return QSettings::value(key, defaultValue);
}

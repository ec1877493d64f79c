/*
 * Checks the defaults table behind Settings and the order in which Settings::value resolves a key:
 * a stored value first, then the table's text for the joined "group/key" path, then the caller's
 * default. AllDefaults is a second copy of the table, compared with it entry by entry and by
 * count. Each fixture test runs inside a SettingsSandbox, and the store's file must lie in the
 * sandbox's directory.
 */
#include <string>
#include <vector>

#include <QColor>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

#include "settings.h"
#include "settings_sandbox.h"

namespace {

struct DefaultCase
{
  const char* group;
  const char* key;
  const char* value;
};

// Written out independently of the table in the code, so a typo in either shows.
const std::vector<DefaultCase>& AllDefaults()
{
  // Function-local static, built on the first call and shared by every later test, so the returned
  // reference stays valid.
  static const std::vector<DefaultCase> cases = {
    {"new", "canvas_width", "800"},
    {"new", "canvas_height", "600"},
    {"new", "dpi", "72"},
    {"new", "custom_bg_color", "#ff9900"},
    {"new", "background_index", "0"},
    {"safe_boundary", "size_percent", "10"},
    {"safe_boundary", "visible", "1"},
    {"safe_boundary", "color", "#666666"},
    {"safe_boundary", "opacity", "20"},
    {"leap", "enabled", "1"},
    {"leap", "mouse_press", "0"},
    {"wacom", "use_pressure", "1"},
    {"wacom", "checked_BrushFlameParameterIds::OPACITY", "1"},
    {"wacom", "val_BrushFlameParameterIds::OPACITY", "100"},
    {"wacom", "checked_StringsParameterIds::PART_NUM", "1"},
    {"wacom", "val_StringsParameterIds::PART_NUM", "0"},
    {"wacom", "checked_StringsParameterIds::VEL_INF", "1"},
    {"wacom", "val_StringsParameterIds::VEL_INF", "0"},
    {"wacom", "checked_StringsParameterIds::SLOW_1", "1"},
    {"wacom", "val_StringsParameterIds::SLOW_1", "0"},
    {"wacom", "checked_StringsParameterIds::MASS_1", "1"},
    {"wacom", "val_StringsParameterIds::MASS_1", "70"},
    {"wacom", "checked_StringsParameterIds::MASS_2", "1"},
    {"wacom", "val_StringsParameterIds::MASS_2", "70"},
    {"wacom", "checked_StringsParameterIds::DIST_Z", "1"},
    {"wacom", "val_StringsParameterIds::DIST_Z", "100"},
    {"wacom", "checked_StringsParameterIds::RANDD", "1"},
    {"wacom", "val_StringsParameterIds::RANDD", "100"},
    {"wacom", "checked_BrushSimpleParameterIds::OPACITY", "1"},
    {"wacom", "val_BrushSimpleParameterIds::OPACITY", "0"},
    {"wacom", "checked_BrushSimpleParameterIds::SIZE", "1"},
    {"wacom", "val_BrushSimpleParameterIds::SIZE", "100"},
    {"wacom", "checked_BrushSimpleParameterIds::HARDNESS", "1"},
    {"wacom", "val_BrushSimpleParameterIds::HARDNESS", "0"},
    {"wacom", "checked_BrushSimpleParameterIds::STEP", "1"},
    {"wacom", "val_BrushSimpleParameterIds::STEP", "0"},
    {"wacom", "checked_BrushEraserParameterIds::OPACITY", "1"},
    {"wacom", "val_BrushEraserParameterIds::OPACITY", "0"},
    {"wacom", "checked_BrushEraserParameterIds::SIZE", "1"},
    {"wacom", "val_BrushEraserParameterIds::SIZE", "100"},
    {"wacom", "checked_BrushEraserParameterIds::HARDNESS", "1"},
    {"wacom", "val_BrushEraserParameterIds::HARDNESS", "0"},
    {"wacom", "checked_BrushEraserParameterIds::STEP", "1"},
    {"wacom", "val_BrushEraserParameterIds::STEP", "0"},
    {"dialog_info", "show_dialog_id_0", "1"},
    {"brush_share", "digest_salt", "Kq7Tz2Wm9R"},
  };
  return cases;
}

class SettingsTest : public ::testing::Test
{
protected:
  // An ASSERT in SetUp ends the test before its body runs, so no Settings is opened when the
  // sandbox failed to set up.
  void SetUp() override { ASSERT_TRUE(mSandbox.IsValid()); }

  SettingsSandbox mSandbox;
};

} // namespace

TEST(SettingsDefaultsTable, HoldsExactlyTheFortySixEntries)
{
  const SettingsDefaults& defaults = SettingsDefaults::GetInstance();
  // The count is also fixed here, so an entry added to both lists still fails until this number is
  // raised.
  EXPECT_EQ(AllDefaults().size(), 46u);
  EXPECT_EQ(defaults.GetTable().size(), AllDefaults().size());
  for (const DefaultCase& c : AllDefaults()) {
    SCOPED_TRACE(std::string(c.group) + "/" + c.key);
    EXPECT_EQ(defaults.GetDefault(QString::fromLatin1(c.group), QString::fromLatin1(c.key)),
              QString::fromLatin1(c.value));
  }
  // Lookups the table cannot answer give an empty string: an unknown key, an empty group, or a
  // group with no rows.
  EXPECT_TRUE(defaults.GetDefault(QStringLiteral("new"), QStringLiteral("missing")).isEmpty());
  EXPECT_TRUE(defaults.GetDefault(QStringLiteral(""), QStringLiteral("canvas_width")).isEmpty());
  EXPECT_TRUE(defaults.GetDefault(QStringLiteral("mainwindow"), QStringLiteral("maximized")).isEmpty());
  EXPECT_EQ(&SettingsDefaults::GetInstance(), &defaults);
}

TEST_F(SettingsTest, EveryTableDefaultWinsOverTheCallersDefault)
{
  for (const DefaultCase& c : AllDefaults()) {
    SCOPED_TRACE(std::string(c.group) + "/" + c.key);
    // A fresh Settings for each row, so the group opened for the previous row cannot prefix this
    // key.
    Settings settings;
    settings.beginGroup(QString::fromLatin1(c.group));
    const QVariant v = settings.value(QString::fromLatin1(c.key), QStringLiteral("caller's default"));
    // The table's text comes back as a QString whatever the caller passed; the caller's default is
    // ignored whenever the table holds the key.
    EXPECT_EQ(v.type(), QVariant::String);
    EXPECT_EQ(v.toString(), QString::fromLatin1(c.value));
    // Also without a caller's default.
    EXPECT_EQ(settings.value(QString::fromLatin1(c.key)).toString(), QString::fromLatin1(c.value));
  }
  // The readers convert the text themselves.
  Settings settings;
  settings.beginGroup(QStringLiteral("new"));
  // The caller asks for 640 as an int, gets the text "800", and toInt turns it into 800.
  EXPECT_EQ(settings.value(QStringLiteral("canvas_width"), 640).toInt(), 800);
  settings.endGroup();
  settings.beginGroup(QStringLiteral("safe_boundary"));
  EXPECT_TRUE(settings.value(QStringLiteral("visible"), false).toBool());
  // QColor parses the table's "#666666"; comparing colours, not strings, checks that the text is a
  // form QColor reads.
  EXPECT_EQ(QColor(settings.value(QStringLiteral("color")).toString()), QColor(0x66, 0x66, 0x66));
}

TEST_F(SettingsTest, CallersDefaultServesKeysTheTableLacks)
{
  Settings settings;
  settings.beginGroup(QStringLiteral("new"));
  // A key missing from the table falls through to the caller's default, returned as given; without
  // one the result is an invalid QVariant.
  EXPECT_EQ(settings.value(QStringLiteral("not_in_table"), 5), QVariant(5));
  EXPECT_FALSE(settings.value(QStringLiteral("not_in_table")).isValid());
  settings.endGroup();
  // At top level the lookup is "/canvas_width", which the table does not hold.
  EXPECT_EQ(settings.value(QStringLiteral("canvas_width"), 1), QVariant(1));
  // Groups without entries.
  for (const char* group : {"mainwindow", "splash", "gallery", "update", "upgrade"}) {
    // None of these groups has table rows, so even a key that exists under "new" is not found
    // here.
    settings.beginGroup(QString::fromLatin1(group));
    EXPECT_EQ(settings.value(QStringLiteral("canvas_width"), 7), QVariant(7)) << group;
    settings.endGroup();
  }
}

TEST_F(SettingsTest, StoredValueWinsOverBothDefaults)
{
  {
    // Closing this scope destroys the Settings, and as a QSettings it writes pending changes to
    // the store.
    Settings settings;
    settings.beginGroup(QStringLiteral("safe_boundary"));
    settings.setValue(QStringLiteral("size_percent"), 25);
    // A key the table lacks can be stored too; its stored value then beats the caller's "y".
    settings.setValue(QStringLiteral("extra"), QStringLiteral("x"));
  }
  Settings settings;
  settings.beginGroup(QStringLiteral("safe_boundary"));
  // The stored 25 beats both the table's "10" and the caller's 3.
  EXPECT_EQ(settings.value(QStringLiteral("size_percent"), 3).toInt(), 25);
  EXPECT_EQ(settings.value(QStringLiteral("extra"), QStringLiteral("y")).toString(), QStringLiteral("x"));
  settings.endGroup();
  // The same value is visible with the full key and through a plain QSettings,
  // which knows nothing of the table.
  EXPECT_EQ(settings.value(QStringLiteral("safe_boundary/size_percent")).toInt(), 25);
  // A default-constructed QSettings opens the same store, so what Settings writes is ordinary
  // stored data.
  QSettings plain;
  EXPECT_EQ(plain.value(QStringLiteral("safe_boundary/size_percent")).toInt(), 25);
  // Table defaults are never written to the store; only Settings::value supplies them.
  EXPECT_FALSE(plain.value(QStringLiteral("safe_boundary/visible")).isValid());

  // Removing the stored value brings the table's default back.
  settings.remove(QStringLiteral("safe_boundary/size_percent"));
  // remove took the full path at top level, so the group is reopened; the read now gives the
  // table's "10", not the caller's 3.
  settings.beginGroup(QStringLiteral("safe_boundary"));
  EXPECT_EQ(settings.value(QStringLiteral("size_percent"), 3).toString(), QStringLiteral("10"));
}

TEST_F(SettingsTest, NestedGroupsJoinWithSlashes)
{
  Settings settings;
  settings.beginGroup(QStringLiteral("wacom"));
  // Inside "wacom" the lookup is "wacom/use_pressure", a table row, so the caller's 0 is ignored.
  EXPECT_EQ(settings.value(QStringLiteral("use_pressure"), 0).toString(), QStringLiteral("1"));
  // Inside "wacom/new" the lookup is "wacom/new/canvas_width": not in the table.
  settings.beginGroup(QStringLiteral("new"));
  EXPECT_EQ(settings.value(QStringLiteral("canvas_width"), 9), QVariant(9));
  settings.endGroup();
  settings.endGroup();

  // A key with a slash at top level: the lookup is "/new/dpi".
  EXPECT_EQ(settings.value(QStringLiteral("new/dpi"), 11), QVariant(11));

  // Two open groups: the lookup is "dialog_info/inner/show_dialog_id_0".
  settings.beginGroup(QStringLiteral("dialog_info"));
  settings.beginGroup(QStringLiteral("inner"));
  // group() reports the open groups joined with slashes, the same path the table lookup puts
  // before the key.
  EXPECT_EQ(settings.group(), QStringLiteral("dialog_info/inner"));
  EXPECT_EQ(settings.value(QStringLiteral("show_dialog_id_0"), 4), QVariant(4));
  settings.endGroup();
  // After one endGroup only "dialog_info" is open, so "dialog_info/show_dialog_id_0" hits the
  // table's "1"; id 1 has no row.
  EXPECT_EQ(settings.value(QStringLiteral("show_dialog_id_0"), 4).toString(), QStringLiteral("1"));
  EXPECT_EQ(settings.value(QStringLiteral("show_dialog_id_1"), 4), QVariant(4));
}

TEST_F(SettingsTest, StoreIsTheSandboxedOneOfTheProgramsNames)
{
  Settings settings;
  settings.setValue(QStringLiteral("probe"), 1);
  // sync writes the store to disk, so the file exists when its name is checked below.
  settings.sync();
  // The names are the program's own; only the file location is sandboxed.
  EXPECT_EQ(settings.organizationName(), QStringLiteral("Ostwerk"));
  EXPECT_EQ(settings.applicationName(), QStringLiteral("Brenvik 3"));
  EXPECT_TRUE(settings.fileName().startsWith(mSandbox.Path())) << settings.fileName().toStdString();
  EXPECT_TRUE(QFileInfo::exists(settings.fileName()));
}

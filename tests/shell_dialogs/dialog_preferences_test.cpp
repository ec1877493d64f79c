/*
 * Checks DialogPreferences against a CountingPainter wired to a flame brush rig, a simple brush,
 * an eraser and a viewport. The tests cover the form before any settings, the one-cell-wide page
 * list, the defaults shown on first opening, and how stored values are parsed, clamped and written
 * back on OK. They also cover that Cancel writes nothing, that checkboxes enable their groups, and
 * that spin boxes fit their ranges at two font sizes. The fixture gives each brush parameter the
 * UI maximum the tools panel would give it, because each pressure row's amount range follows that
 * maximum. Attach copies the main window's order: SetPainter, then the painter's posted events,
 * which carry the dialog's settings load. Modal runs go through ModalDialogDriver, with queued
 * scripts clicking the button box.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "brush_eraser.h"
#include "brush_simple.h"
#include "dialog_preferences.h"
#include "flame_brush_rig.h"
#include "list_widget_one_column.h"
#include "modal_dialog_driver.h"
#include "qslider_click_n_go.h"
#include "settings.h"
#include "settings_sandbox.h"
#include "stub_painter.h"

namespace {

// One pressure row: its widgets' name suffix, the stored parameter name, the
// default amount and the amount limit the tools panel gives the parameter.
struct Row
{
  const char* widget;
  const char* parameter;
  int defaultAmount;
  int limit;
};

// Tests index this table directly: kRows[1] is Soft, kRows[8] is PenSize. Only the two SIZE rows
// have a 200 limit, matching the 200 maximum the fixture gives those parameters.
const Row kRows[] = {
  {"Opacity", "BrushFlameParameterIds::OPACITY", 100, 100},
  {"Soft", "StringsParameterIds::VEL_INF", 0, 100},
  {"Speed", "StringsParameterIds::SLOW_1", 0, 100},
  {"Center", "StringsParameterIds::MASS_1", 70, 100},
  {"Focus", "StringsParameterIds::MASS_2", 70, 100},
  {"Chaos", "StringsParameterIds::DIST_Z", 100, 100},
  {"Noise", "StringsParameterIds::RANDD", 100, 100},
  {"PenOpacity", "BrushSimpleParameterIds::OPACITY", 0, 100},
  {"PenSize", "BrushSimpleParameterIds::SIZE", 100, 200},
  {"PenHardness", "BrushSimpleParameterIds::HARDNESS", 0, 100},
  {"PenStep", "BrushSimpleParameterIds::STEP", 0, 100},
  {"EraserOpacity", "BrushEraserParameterIds::OPACITY", 0, 100},
  {"EraserSize", "BrushEraserParameterIds::SIZE", 100, 200},
  {"EraserHardness", "BrushEraserParameterIds::HARDNESS", 0, 100},
  {"EraserStep", "BrushEraserParameterIds::STEP", 0, 100},
};

// Counts the calls and, at each, what the settings file on disk holds.
class CountingPainter : public StubPainter
{
public:
  // Reads the settings file as it stands at the moment of the call. A test can then prove the new
  // values reached the disk before the core was told. If the file cannot be opened, the record is
  // an empty string.
  void PreferencesChanged() override
  {
    ++mChanged;
    QFile file(Settings().fileName());
    mFileAtChange = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  int mChanged = 0;
  QString mFileAtChange;
};

// dynamic_cast selects the float or int parameter kind; a parameter of any other kind is left
// unchanged without notice.
void SetUiMax(Parameter* pParameter, float max)
{
  if (auto* pFloat = dynamic_cast<ParameterFloat*>(pParameter))
    pFloat->mInMax = max;
  else if (auto* pInt = dynamic_cast<ParameterInt*>(pParameter))
    pInt->mInMax = max;
}

class PreferencesDialogTest : public ::testing::Test
{
protected:
  PreferencesDialogTest() : simple(&mouse, &viewport, &palette), eraser(&mouse, &viewport)
  {
    painter.mpBrushFlame = rig.flame.get();
    painter.mpBrushSimple = &simple;
    painter.mpBrushEraser = &eraser;
    painter.mpViewport = &viewport;
    // Starts visible so tests that hide the view can show the "Visible" checkbox following the
    // view rather than settings.
    viewport.SetSafeBoundaryVisible(true);
    // The ranges the tools panel gives these parameters when it binds them.
    using Chain = StringsParameterIds;
    // These are the fifteen parameters of kRows: one flame opacity, six chain parameters, and four
    // each for the pen and the eraser, with SIZE at 200 and the rest at 100.
    SetUiMax(rig.flame->mParameters.Get(BrushFlameParameterIds::OPACITY), 100.0f);
    for (auto id : {Chain::VEL_INF, Chain::SLOW_1, Chain::MASS_1, Chain::MASS_2, Chain::DIST_Z, Chain::RANDD})
      SetUiMax(rig.flame->mStrings.GetParameters().Get(id), 100.0f);
    for (auto id : {BrushSimpleParameterIds::OPACITY, BrushSimpleParameterIds::HARDNESS, BrushSimpleParameterIds::STEP})
      SetUiMax(simple.mParameters.Get(id), 100.0f);
    SetUiMax(simple.mParameters.Get(BrushSimpleParameterIds::SIZE), 200.0f);
    for (auto id : {BrushEraserParameterIds::OPACITY, BrushEraserParameterIds::HARDNESS, BrushEraserParameterIds::STEP})
      SetUiMax(eraser.mParameters.Get(id), 100.0f);
    SetUiMax(eraser.mParameters.Get(BrushEraserParameterIds::SIZE), 200.0f);
  }

  // As the main window does: the painter, then the first tick.
  void Attach()
  {
    // Order matters. The settings load is posted when the painter is set and runs only when the
    // posted events are delivered. A test below opens the dialog between the two steps.
    dialog.SetPainter(&painter);
    painter.RunPostedEvents();
  }

  template <typename W>
  W* Get(QString const& name)
  {
    W* pWidget = dialog.findChild<W*>(name);
    // Non-fatal, so a missing widget is reported by name and the test goes on.
    EXPECT_NE(nullptr, pWidget) << name.toStdString();
    return pWidget;
  }
  // The names are prefix plus row suffix: "spinbox" + "PenSize" gives "spinboxPenSize".
  QSpinBox* Amount(Row const& row) { return Get<QSpinBox>(QStringLiteral("spinbox") + row.widget); }
  QSliderClickNGo* Slider(Row const& row) { return Get<QSliderClickNGo>(QStringLiteral("slider") + row.widget); }
  QCheckBox* Check(Row const& row) { return Get<QCheckBox>(QStringLiteral("checkbox") + row.widget); }

  // Only queues a script for the next modal run; nothing is clicked until exec() is called.
  void Press(QDialogButtonBox::StandardButton which)
  {
    driver.Queue([which](QDialog& d) { d.findChild<QDialogButtonBox*>("buttonBox")->button(which)->click(); });
  }

  // Read as a string so tests can see how a value was written, for example "1" against "true".
  static QString Stored(QString const& key) { return QSettings().value(key).toString(); }

  // Members are built in declaration order, so the sandbox and driver exist before the dialog. The
  // dialog, declared last, is destroyed first, while the painter it points to still exists.
  SettingsSandbox sandbox;
  ModalDialogDriver driver;
  FlameBrushRig rig;
  Mouse mouse;
  Viewport viewport;
  Palette palette;
  BrushSimple simple;
  BrushEraser eraser;
  CountingPainter painter;
  DialogPreferences dialog;
};

TEST_F(PreferencesDialogTest, FormBeforeAnySettings)
{
  EXPECT_EQ(dialog.windowTitle(), "Preferences");
  EXPECT_EQ(QSize(490, 0), dialog.minimumSize());
  EXPECT_EQ(QSize(600, 500), dialog.maximumSize());
  // The page stack starts on page 1, the tablet page, even though the list has no current row yet.
  EXPECT_EQ(1, Get<QStackedWidget>("pages")->currentIndex());
  // The tablet page opens on its first tab.
  EXPECT_EQ(0, Get<QTabWidget>("tabwidgetWacom")->currentIndex());
  auto* pList = Get<ListWidgetOneColumn>("contents");
  const char* texts[] = {"Safe Boundary", "Wacom Tablet", "Leap Motion"};
  ASSERT_EQ(3, pList->count());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(pList->item(i)->text(), texts[i]);
    EXPECT_FALSE(pList->item(i)->icon().isNull()) << texts[i];
  }
  EXPECT_EQ(-1, pList->currentRow());
  auto* pButtons = Get<QDialogButtonBox>("buttonBox");
  EXPECT_EQ(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, pButtons->standardButtons());

  // Selecting a row shows its page.
  for (int row : {0, 2, 1}) {
    pList->setCurrentRow(row);
    EXPECT_EQ(row, Get<QStackedWidget>("pages")->currentIndex());
  }
}

TEST_F(PreferencesDialogTest, PageListIsOneCellWide)
{
  auto* pList = Get<ListWidgetOneColumn>("contents");
  const int cell = pList->gridSize().width();
  // The frame is what the list's border takes: its full width minus its contents width.
  const int frame = pList->width() - pList->contentsRect().width();
  EXPECT_GT(cell, 5);
  // Minimum and maximum both equal cell plus frame, for example a 74 cell with a 2 frame gives
  // exactly 76, so the list can be neither wider nor narrower.
  EXPECT_EQ(cell + frame, pList->minimumWidth());
  EXPECT_EQ(cell + frame, pList->maximumWidth());
  for (int i = 0; i < pList->count(); ++i)
    EXPECT_EQ(pList->gridSize(), pList->item(i)->sizeHint());
  // The 150 of the form is replaced; the icons alone are 64 wide.
  EXPECT_NE(150, pList->maximumWidth());
  EXPECT_GE(cell, 64 + 5);
}

TEST_F(PreferencesDialogTest, FirstOpeningShowsTheDefaults)
{
  // The view is hidden before Attach, so the checkbox must read false although the stored default
  // is "1".
  viewport.SetSafeBoundaryVisible(false);
  Attach();
  driver.Queue(ModalDialogDriver::Dismiss());
  // A dismissed run counts as Rejected.
  EXPECT_EQ(QDialog::Rejected, dialog.exec());
  EXPECT_EQ(1u, driver.Runs().size());

  // "Visible" follows the view, not the stored "1".
  EXPECT_FALSE(Get<QCheckBox>("checkboxSafeBoundaryVisible")->isChecked());
  EXPECT_EQ(10, Get<QSpinBox>("spinboxSafeBoundarySize")->value());
  EXPECT_EQ(20, Get<QSpinBox>("spinboxSafeBoundaryOpacity")->value());
  EXPECT_TRUE(Get<QCheckBox>("checkboxWacomUsePressure")->isChecked());
  EXPECT_TRUE(Get<QTabWidget>("tabwidgetWacom")->isEnabled());
  EXPECT_TRUE(Get<QCheckBox>("checkboxLeapEnable")->isChecked());
  EXPECT_TRUE(Get<QRadioButton>("radioLeapShift")->isChecked());
  EXPECT_FALSE(Get<QRadioButton>("radioLeapTwoFingers")->isChecked());
  EXPECT_TRUE(Get<QGroupBox>("groupLeapMousePress")->isEnabled());
  for (Row const& row : kRows) {
    SCOPED_TRACE(row.widget);
    EXPECT_TRUE(Check(row)->isChecked());
    EXPECT_EQ(row.defaultAmount, Amount(row)->value());
    EXPECT_EQ(row.defaultAmount, Slider(row)->value());
    // Every range is symmetric around zero: the limits are -limit and +limit, as for a SIZE row,
    // -200 to 200.
    EXPECT_EQ(-row.limit, Amount(row)->minimum());
    EXPECT_EQ(row.limit, Amount(row)->maximum());
    EXPECT_EQ(-row.limit, Slider(row)->minimum());
    EXPECT_EQ(row.limit, Slider(row)->maximum());
  }
}

TEST_F(PreferencesDialogTest, AmountRangeIsTheLiveParameterMaximumTruncated)
{
  // 150.9 gives a range of -150 to 150: truncated, not rounded to 151. The default 100 still fits.
  SetUiMax(simple.mParameters.Get(BrushSimpleParameterIds::SIZE), 150.9f);
  Attach();
  EXPECT_EQ(-150, Amount(kRows[8])->minimum());
  EXPECT_EQ(150, Amount(kRows[8])->maximum());
  EXPECT_EQ(100, Amount(kRows[8])->value());
}

TEST_F(PreferencesDialogTest, StoredValuesAreReadWithDefaultsAndClamps)
{
  struct Case
  {
    const char* key;
    const char* stored;
    const char* widget;
    int shown;
  };
  // 150 clamps to 100 and -250 clamps to -200, while -40 is in range and kept. Text that is not a
  // number shows 0 rather than the row's default: "lots" gives 0 where the default is 100, and
  // "wide" gives 0 where the default opacity is 20.
  const Case cases[] = {
    {"wacom/val_BrushFlameParameterIds::OPACITY", "150", "spinboxOpacity", 100},
    {"wacom/val_BrushSimpleParameterIds::SIZE", "-250", "spinboxPenSize", -200},
    {"wacom/val_StringsParameterIds::MASS_1", "-40", "spinboxCenter", -40},
    {"wacom/val_StringsParameterIds::RANDD", "lots", "spinboxNoise", 0},
    {"safe_boundary/size_percent", "140", "spinboxSafeBoundarySize", 100},
    {"safe_boundary/opacity", "wide", "spinboxSafeBoundaryOpacity", 0},
  };
  {
    // The scope destroys the QSettings object, which writes its changes, before the dialog loads.
    QSettings settings;
    for (Case const& c : cases)
      settings.setValue(c.key, c.stored);
  }
  Attach();
  for (Case const& c : cases)
    EXPECT_EQ(c.shown, Get<QSpinBox>(c.widget)->value()) << c.key;

  // OK stores what is shown.
  Press(QDialogButtonBox::Ok);
  dialog.exec();
  for (Case const& c : cases)
    EXPECT_EQ(c.shown, QSettings().value(c.key).toInt()) << c.key;
}

TEST_F(PreferencesDialogTest, MousePressSelectsTwoFingersOnlyForOne)
{
  const struct
  {
    const char* stored;
    bool twoFingers;
  } cases[] = {{"1", true}, {"0", false}, {"true", false}, {"2", false}, {" 1", false}};
  for (auto const& c : cases) {
    QSettings().setValue("leap/mouse_press", c.stored);
    // A fresh dialog for each case, because the value is read by the load that Attach's two steps
    // trigger.
    DialogPreferences fresh;
    fresh.SetPainter(&painter);
    painter.RunPostedEvents();
    EXPECT_EQ(c.twoFingers, fresh.findChild<QRadioButton*>("radioLeapTwoFingers")->isChecked()) << c.stored;
    EXPECT_EQ(!c.twoFingers, fresh.findChild<QRadioButton*>("radioLeapShift")->isChecked()) << c.stored;
  }
}

TEST_F(PreferencesDialogTest, OkWritesEveryGroupInItsFormThenTellsTheCoreOnce)
{
  Attach();
  // Edits in three groups before one OK: the mouse press mode, use pressure, and one amount and
  // one checkbox of the pressure rows.
  Get<QRadioButton>("radioLeapTwoFingers")->setChecked(true);
  Get<QCheckBox>("checkboxWacomUsePressure")->setChecked(false);
  Amount(kRows[1])->setValue(-30);
  Check(kRows[2])->setChecked(false);
  Press(QDialogButtonBox::Ok);
  EXPECT_EQ(QDialog::Accepted, dialog.exec());

  // Exactly one notification for the whole OK, whatever number of groups changed.
  EXPECT_EQ(1, painter.mChanged);
  // On disk before the core was told.
  EXPECT_TRUE(painter.mFileAtChange.contains("mouse_press=1")) << painter.mFileAtChange.toStdString();
  EXPECT_TRUE(painter.mFileAtChange.contains("use_pressure=0")) << painter.mFileAtChange.toStdString();

  EXPECT_EQ(Stored("leap/enabled"), "1");
  EXPECT_EQ(Stored("leap/mouse_press"), "1");
  EXPECT_EQ(Stored("wacom/use_pressure"), "0");
  // Untouched values are written too: the size default 10 as "10", while visible is written in the
  // form "true" rather than "1".
  EXPECT_EQ(Stored("safe_boundary/size_percent"), "10");
  EXPECT_EQ(Stored("safe_boundary/visible"), "true");
  const QVariant opacity = QSettings().value("safe_boundary/opacity");
  // Opacity is compared as a number, 20, not as text.
  EXPECT_DOUBLE_EQ(20.0, opacity.toDouble());
  for (Row const& row : kRows) {
    SCOPED_TRACE(row.parameter);
    const QString name = QString::fromLatin1(row.parameter);
    // Pointer comparison picks out exactly the row that is kRows[1] itself, the only one set to
    // -30.
    const int amount = row.widget == kRows[1].widget ? -30 : row.defaultAmount;
    EXPECT_EQ(amount, QSettings().value("wacom/val_" + name).toInt());
    EXPECT_EQ(row.widget != kRows[2].widget, QSettings().value("wacom/checked_" + name).toBool());
  }
  // The tablet's part-count row is the controller's alone.
  EXPECT_FALSE(QSettings().contains("wacom/val_StringsParameterIds::PART_NUM"));

  // And the other way round for the two texts.
  Get<QCheckBox>("checkboxLeapEnable")->setChecked(false);
  Get<QRadioButton>("radioLeapShift")->setChecked(true);
  Get<QCheckBox>("checkboxWacomUsePressure")->setChecked(true);
  Press(QDialogButtonBox::Ok);
  dialog.exec();
  EXPECT_EQ(2, painter.mChanged);
  EXPECT_EQ(Stored("leap/enabled"), "0");
  EXPECT_EQ(Stored("leap/mouse_press"), "0");
  EXPECT_EQ(Stored("wacom/use_pressure"), "1");
}

TEST_F(PreferencesDialogTest, ResetThenCancelWritesNothingAndKeepsTheEdits)
{
  Attach();
  Check(kRows[0])->setChecked(false);
  Get<QSpinBox>("spinboxSafeBoundarySize")->setValue(33);
  // Both clicks happen inside one modal run, reset first.
  driver.Queue([](QDialog& d) {
    d.findChild<QAbstractButton*>("buttonWacomReset")->click();
    d.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
  });
  EXPECT_EQ(QDialog::Rejected, dialog.exec());
  for (Row const& row : kRows) {
    SCOPED_TRACE(row.widget);
    // Reset sets every amount and slider to 0, not to the row defaults. It leaves the checkboxes
    // alone, so row 0 stays unchecked, and it leaves use pressure on.
    EXPECT_EQ(0, Amount(row)->value());
    EXPECT_EQ(0, Slider(row)->value());
    EXPECT_EQ(row.widget != kRows[0].widget, Check(row)->isChecked());
  }
  EXPECT_TRUE(Get<QCheckBox>("checkboxWacomUsePressure")->isChecked());
  // Cancel leaves the store empty and the painter unnotified, even though the rows were edited.
  EXPECT_TRUE(QSettings().allKeys().isEmpty());
  EXPECT_EQ(0, painter.mChanged);

  // The next opening shows the edits again; "Visible" follows the view.
  viewport.SetSafeBoundaryVisible(false);
  Get<QCheckBox>("checkboxSafeBoundaryVisible")->setChecked(true);
  driver.Queue(ModalDialogDriver::Dismiss());
  dialog.exec();
  EXPECT_EQ(33, Get<QSpinBox>("spinboxSafeBoundarySize")->value());
  EXPECT_EQ(0, Amount(kRows[5])->value());
  EXPECT_FALSE(Get<QCheckBox>("checkboxSafeBoundaryVisible")->isChecked());
  EXPECT_TRUE(QSettings().allKeys().isEmpty());
}

TEST_F(PreferencesDialogTest, DoubleClickZeroesOnlyThatRow)
{
  Attach();
  // The dialog must be shown for the mouse events to reach the slider.
  dialog.show();
  QSliderClickNGo* pSlider = Slider(kRows[3]);
  Amount(kRows[4])->setValue(55);
  // Rows around the clicked one are watched: row 4 keeps its edited 55 and row 5 its default 100.
  QTest::mouseDClick(pSlider, Qt::LeftButton);
  EXPECT_EQ(0, pSlider->value());
  EXPECT_EQ(0, Amount(kRows[3])->value());
  EXPECT_EQ(55, Amount(kRows[4])->value());
  EXPECT_EQ(100, Amount(kRows[5])->value());
}

TEST_F(PreferencesDialogTest, CheckBoxesEnableTheirGroups)
{
  {
    QSettings settings;
    // Both stored off, so on loading both groups start disabled.
    settings.setValue("wacom/use_pressure", "0");
    settings.setValue("leap/enabled", "0");
  }
  Attach();
  auto* pTabs = Get<QTabWidget>("tabwidgetWacom");
  auto* pMousePress = Get<QGroupBox>("groupLeapMousePress");
  EXPECT_FALSE(Get<QCheckBox>("checkboxWacomUsePressure")->isChecked());
  EXPECT_FALSE(pTabs->isEnabled());
  EXPECT_FALSE(pMousePress->isEnabled());
  // The checkboxes that control the groups, and the reset button, stay enabled so the user can
  // turn the groups back on.
  EXPECT_TRUE(Get<QAbstractButton>("buttonWacomReset")->isEnabled());
  EXPECT_TRUE(Get<QCheckBox>("checkboxWacomUsePressure")->isEnabled());
  EXPECT_TRUE(Get<QCheckBox>("checkboxLeapEnable")->isEnabled());

  Get<QCheckBox>("checkboxWacomUsePressure")->setChecked(true);
  EXPECT_TRUE(pTabs->isEnabled());
  // All three tablet tabs follow the tab widget.
  for (int tab = 0; tab < 3; ++tab)
    EXPECT_TRUE(pTabs->widget(tab)->isEnabled()) << tab;
  Get<QCheckBox>("checkboxLeapEnable")->setChecked(true);
  EXPECT_TRUE(pMousePress->isEnabled());
  Get<QCheckBox>("checkboxLeapEnable")->setChecked(false);
  EXPECT_FALSE(pMousePress->isEnabled());
}

TEST_F(PreferencesDialogTest, OpeningEarlyNeverReachesANullPainter)
{
  // No painter: the dialog does not open.
  EXPECT_EQ(QDialog::Rejected, dialog.exec());
  EXPECT_TRUE(driver.Runs().empty());

  // A painter, but its tick has not come yet: the settings load first, so
  // OK writes the rows under their names.
  dialog.SetPainter(&painter);
  Press(QDialogButtonBox::Ok);
  EXPECT_EQ(QDialog::Accepted, dialog.exec());
  EXPECT_EQ(Stored("wacom/val_StringsParameterIds::MASS_2"), "70");
  EXPECT_EQ(1, painter.mChanged);
  // The posted load finds nothing left to do and keeps the controls.
  Amount(kRows[0])->setValue(12);
  painter.RunPostedEvents();
  EXPECT_EQ(12, Amount(kRows[0])->value());
}

} // namespace

// Every percentage and amount shows whole on every page and tab, "100" and
// "-200" alike, at the default font and at one and a half times it.
TEST_F(PreferencesDialogTest, SpinBoxesAreWideEnoughForTheirRange)
{
  // Saved so the application font can be restored after both scales.
  const QFont previous = QApplication::font();
  for (double scale : {1.0, 1.5}) {
    QFont font = previous;
    font.setPointSizeF(previous.pointSizeF() * scale);
    QApplication::setFont(font);
    // A new dialog for each scale, built after the font change so its layout uses that font.
    DialogPreferences scaled;
    scaled.SetPainter(&painter);
    painter.RunPostedEvents();
    scaled.show();
    // Waits until the window is exposed so the widths read below are laid-out sizes.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scaled));
    auto* pPages = scaled.findChild<QStackedWidget*>("pages");
    auto* pTabs = scaled.findChild<QTabWidget*>("tabwidgetWacom");
    int checked = 0;
    // Every page is paired with every tab. The tab widget is only visible on the tablet page, so
    // the safe-boundary spin boxes are met once per tab.
    for (int page = 0; page < pPages->count(); ++page) {
      pPages->setCurrentIndex(page);
      for (int tab = 0; tab < pTabs->count(); ++tab) {
        pTabs->setCurrentIndex(tab);
        // Lets the layouts settle after the page and tab changes before the sizes are read.
        QCoreApplication::processEvents();
        for (QSpinBox* pBox : scaled.findChildren<QSpinBox*>()) {
          if (!pBox->isVisible())
            continue;
          ++checked;
          SCOPED_TRACE(pBox->objectName().toStdString() + " at " + std::to_string(scale));
          EXPECT_GE(pBox->width(), pBox->minimumSizeHint().width());
          EXPECT_GE(pBox->height(), pBox->minimumSizeHint().height());
          const QFontMetrics metrics(pBox->font());
          // Both range ends are measured with prefix and suffix, for example "-200" for a SIZE
          // row.
          for (int value : {pBox->minimum(), pBox->maximum()}) {
            const QString text = pBox->prefix() + QString::number(value) + pBox->suffix();
            EXPECT_GE(pBox->findChild<QLineEdit*>()->width(), metrics.horizontalAdvance(text)) << text.toStdString();
          }
        }
      }
    }
    // The count 21 is 2 safe-boundary boxes times 3 tabs, plus 7, 4 and 4 boxes on the three
    // tablet tabs; the third page contributes none.
    EXPECT_EQ(3 * 2 + 7 + 4 + 4, checked) << "the safe-boundary page once per tab, each tablet tab once";
    scaled.hide();
  }
  // Restores the application font so later tests do not see the 1.5 scale.
  QApplication::setFont(previous);
}

#include <functional>
#include <memory>
#include <string>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStyleFactory>
#include <QTest>

#include <gtest/gtest.h>

#include "color_button.h"
#include "color_picker_hook.h"
#include "dialog_new_artwork.h"
#include "general_style.h"
#include "modal_dialog_driver.h"
#include "settings.h"
#include "settings_sandbox.h"
#include "test_wait.h"

namespace {

// The application's style on one widget while this lives.
class ApplicationStyleOn
{
public:
  explicit ApplicationStyleOn(QWidget* pWidget) : mpWidget(pWidget)
  {
    mStyle.setBaseStyle(QStyleFactory::create(QStringLiteral("plastique")));
    mpWidget->setStyle(&mStyle);
  }
  ~ApplicationStyleOn() { mpWidget->setStyle(nullptr); }
  ApplicationStyleOn(ApplicationStyleOn const&) = delete;
  ApplicationStyleOn& operator=(ApplicationStyleOn const&) = delete;

private:
  GeneralStyle mStyle;
  QWidget* mpWidget;
};

class NewArtworkDialog : public ::testing::Test
{
protected:
  ~NewArtworkDialog() override { SetColorPickerHook({}); }

  QSpinBox* Box(char const* name) { return mDialog.findChild<QSpinBox*>(name); }
  QComboBox* Combo() { return mDialog.findChild<QComboBox*>("comboboxBgColor"); }
  ColorButton* Swatch() { return mDialog.findChild<ColorButton*>("buttonBgColor"); }
  QString Label(char const* name) { return mDialog.findChild<QLabel*>(name)->text(); }

  // Runs exec() and answers with the dialog's own buttons after doing().
  int Run(std::function<void()> doing, QDialogButtonBox::StandardButton answer)
  {
    mDriver.Queue([this, doing, answer](QDialog&) {
      if (doing)
        doing();
      mDialog.findChild<QDialogButtonBox*>("buttonBox")->button(answer)->click();
    });
    return mDialog.exec();
  }

  // Runs exec() with the dialog shown and active, as the user meets it;
  // doing() works it with keys. A dialog no key has closed is put away
  // unanswered (rejected).
  int RunShown(std::function<void()> doing)
  {
    mDriver.Queue([doing](QDialog& dialog) {
      dialog.show();
      dialog.activateWindow();
      if (QTest::qWaitForWindowActive(&dialog, kWaitLimitMs))
        doing();
      else
        ADD_FAILURE() << "the dialog never became active";
      dialog.hide();
    });
    return mDialog.exec();
  }

  // Keys as the user types them, to whatever has the focus.
  static void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
  {
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
  }
  static void Type(char const* text) { QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(text)); }

  // Picks the colour the test chose; an invalid one stands for Cancel.
  void PickerAnswers(QColor answer)
  {
    SetColorPickerHook([this, answer](QColor const& initial, QWidget*) {
      mPickerInitial = initial;
      ++mPicks;
      return answer;
    });
  }

  SettingsSandbox mSandbox;
  ModalDialogDriver mDriver;
  DialogNewArtwork mDialog;
  QColor mPickerInitial;
  int mPicks = 0;
};

}  // namespace

TEST_F(NewArtworkDialog, FreshSettingsProposeTheDefaultsAndPrintSize)
{
  Run({}, QDialogButtonBox::Cancel);
  EXPECT_EQ(mDialog.windowTitle(), "New artwork");
  EXPECT_EQ(mDialog.GetWidth(), 800);
  EXPECT_EQ(mDialog.GetHeight(), 600);
  EXPECT_EQ(mDialog.GetSafeBoundaryPercent(), 10);
  EXPECT_EQ(mDialog.GetDpi(), 72);
  EXPECT_EQ(mDialog.GetBackgroundIndex(), 0);
  EXPECT_EQ(Combo()->currentText(), "Black");
  EXPECT_EQ(mDialog.GetBackgroundColor(), QColor(0, 0, 0, 255));
  // 800 / 72 = 11.111 inch, x 2.54 = 28.222 cm; 600 / 72 = 8.333, 21.167.
  EXPECT_EQ(Label("labelSizeInfoInch"), "11.11 x 8.33 inch");
  EXPECT_EQ(Label("labelSizeInfoCm"), "28.22 x 21.17 cm");
  EXPECT_EQ(Box("spinboxWidth")->minimum(), 1);
  EXPECT_EQ(Box("spinboxHeight")->minimum(), 1);
  EXPECT_EQ(Box("spinboxDpi")->minimum(), 0);
  ASSERT_EQ(Combo()->count(), 4);
  EXPECT_EQ(Combo()->itemText(2), "Custom...");
  EXPECT_EQ(Combo()->itemText(3), "None");
}

TEST_F(NewArtworkDialog, LabelsFollowSizeAndResolutionButNotTheSafeBoundary)
{
  struct Case
  {
    int width, height, dpi;
    char const* inch;
    char const* cm;
  };
  const Case cases[] = {
    {300, 150, 300, "1.00 x 0.50 inch", "2.54 x 1.27 cm"},
    {1000, 1, 100, "10.00 x 0.01 inch", "25.40 x 0.03 cm"},
    // Without a resolution there is no print size.
    {800, 600, 0, "- x - inch", "- x - cm"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.inch);
    Box("spinboxWidth")->setValue(c.width);
    Box("spinboxHeight")->setValue(c.height);
    Box("spinboxDpi")->setValue(c.dpi);
    Box("spinboxSafeBoundary")->setValue(55);
    EXPECT_EQ(Label("labelSizeInfoInch"), c.inch);
    EXPECT_EQ(Label("labelSizeInfoCm"), c.cm);
  }
}

TEST_F(NewArtworkDialog, StoredValuesAreClampedAndDamagedOnesFallBack)
{
  struct Case
  {
    QVariant width, index, colour;
    int expectWidth, expectIndex;
    QColor expectCustom;
  };
  const Case cases[] = {
    {0, 2, "#123456", 1, 2, QColor("#123456")},
    {150000, 1, "#abcdef", 99999, 1, QColor("#abcdef")},
    // An index no entry has selects Black; a colour that is no colour takes
    // the built-in one.
    {640, 7, "not a colour", 640, 0, QColor("#ff9900")},
    {640, -1, "#00ff00", 640, 0, QColor("#00ff00")},
  };
  // The picker, cancelled, shows which custom colour the dialog holds.
  PickerAnswers(QColor());
  for (Case const& c : cases) {
    SCOPED_TRACE(c.colour.toString().toStdString());
    {
      Settings settings;
      settings.setValue("new/canvas_width", c.width);
      settings.setValue("new/background_index", c.index);
      settings.setValue("new/custom_bg_color", c.colour);
    }
    Run({}, QDialogButtonBox::Cancel);
    EXPECT_EQ(mDialog.GetWidth(), c.expectWidth);
    EXPECT_EQ(mDialog.GetBackgroundIndex(), c.expectIndex);
    EXPECT_EQ(Combo()->currentIndex(), c.expectIndex);
    Combo()->setCurrentIndex(2);
    mDialog.on_comboboxBgColor_activated(2);
    EXPECT_EQ(mPickerInitial, c.expectCustom);
    EXPECT_EQ(mDialog.GetBackgroundColor(), c.expectCustom);
  }
}

TEST_F(NewArtworkDialog, BackgroundEntriesAndTheColourPicker)
{
  {
    Settings settings;
    settings.setValue("new/custom_bg_color", "#336699");
  }
  // "None": transparent black, shown as the checkerboard.
  Run([this] { mDialog.on_comboboxBgColor_activated(3); }, QDialogButtonBox::Cancel);
  EXPECT_EQ(mDialog.GetBackgroundColor(), QColor(0, 0, 0, 0));
  EXPECT_TRUE(Swatch()->IsTransparent());

  // "Custom..." with the picker cancelled keeps entry 2 and the old colour.
  PickerAnswers(QColor());
  Run(
    [this] {
      Combo()->setCurrentIndex(2);
      mDialog.on_comboboxBgColor_activated(2);
    },
    QDialogButtonBox::Cancel);
  EXPECT_EQ(mPickerInitial, QColor("#336699"));
  EXPECT_EQ(mDialog.GetBackgroundIndex(), 2);
  EXPECT_EQ(mDialog.GetBackgroundColor(), QColor("#336699"));
  EXPECT_FALSE(Swatch()->IsTransparent());

  // Clicking the swatch while "White" is chosen: the picked colour selects
  // "Custom...".
  PickerAnswers(QColor(10, 20, 30));
  Run(
    [this] {
      Combo()->setCurrentIndex(1);
      mDialog.on_comboboxBgColor_activated(1);
      Swatch()->click();
    },
    QDialogButtonBox::Cancel);
  EXPECT_EQ(mPickerInitial, QColor(255, 255, 255));
  EXPECT_EQ(mDialog.GetBackgroundIndex(), 2);
  EXPECT_EQ(Combo()->currentIndex(), 2);
  EXPECT_EQ(mDialog.GetBackgroundColor(), QColor(10, 20, 30));
}

TEST_F(NewArtworkDialog, OkStoresTheChoicesCancelStoresNothing)
{
  EXPECT_EQ(Run(
              [this] {
                Box("spinboxWidth")->setValue(1024);
                Box("spinboxDpi")->setValue(300);
              },
              QDialogButtonBox::Cancel),
            QDialog::Rejected);
  EXPECT_TRUE(QSettings().allKeys().isEmpty());

  PickerAnswers(QColor(1, 2, 3));
  EXPECT_EQ(Run(
              [this] {
                Box("spinboxWidth")->setValue(1024);
                Box("spinboxHeight")->setValue(512);
                Box("spinboxDpi")->setValue(300);
                Box("spinboxSafeBoundary")->setValue(25);
                Swatch()->click();
              },
              QDialogButtonBox::Ok),
            QDialog::Accepted);
  QSettings stored;
  EXPECT_EQ(stored.value("new/canvas_width").toInt(), 1024);
  EXPECT_EQ(stored.value("new/canvas_height").toInt(), 512);
  EXPECT_EQ(stored.value("new/dpi").toInt(), 300);
  EXPECT_EQ(stored.value("new/safe_boundary").toInt(), 25);
  EXPECT_EQ(stored.value("new/custom_bg_color").toString(), "#010203");
  EXPECT_EQ(stored.value("new/background_index").toInt(), 2);
  // The preference is not the dialog's to change: the next run shows it.
  EXPECT_FALSE(stored.contains("safe_boundary/size_percent"));
  Run({}, QDialogButtonBox::Cancel);
  EXPECT_EQ(mDialog.GetSafeBoundaryPercent(), 10);
  EXPECT_EQ(mDialog.GetWidth(), 1024);
}

// Return makes the artwork wherever the focus is among the fields; the
// swatch opens its chooser by Space (or a click), never by Return.
TEST_F(NewArtworkDialog, ReturnMakesTheArtworkFromEveryFieldSpaceOpensTheSwatch)
{
  PickerAnswers(QColor(10, 20, 30));
  // Width, Tab, height, Tab, Tab: the focus is on the swatch when Return
  // comes.
  const int typed = RunShown([this] {
    Box("spinboxWidth")->setFocus(Qt::OtherFocusReason);
    Press(Qt::Key_A, Qt::ControlModifier);
    Type("1024");
    Press(Qt::Key_Tab);
    Type("512");
    Press(Qt::Key_Tab);
    Press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Swatch());
    Press(Qt::Key_Return);
  });
  EXPECT_EQ(typed, QDialog::Accepted);
  EXPECT_EQ(mPicks, 0) << "Return opened the colour chooser";
  EXPECT_EQ(mDialog.GetWidth(), 1024);
  EXPECT_EQ(mDialog.GetHeight(), 512);
  EXPECT_EQ(QSettings().value("new/canvas_width").toInt(), 1024);

  for (char const* field :
       {"spinboxWidth", "spinboxHeight", "buttonBgColor", "comboboxBgColor", "spinboxDpi", "spinboxSafeBoundary"}) {
    SCOPED_TRACE(field);
    const int result = RunShown([this, field] {
      QWidget* pField = mDialog.findChild<QWidget*>(field);
      ASSERT_NE(pField, nullptr);
      pField->setFocus(Qt::TabFocusReason);
      Press(Qt::Key_Return);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(mPicks, 0);
  }

  // Space on the focused swatch opens the chooser and leaves the dialog open.
  const int spaced = RunShown([this] {
    Box("spinboxSafeBoundary")->setFocus(Qt::OtherFocusReason);
    Press(Qt::Key_Tab);
    Press(Qt::Key_Space);
    EXPECT_EQ(mPicks, 1);
    EXPECT_TRUE(mDialog.isVisible());
    Press(Qt::Key_Escape);
  });
  EXPECT_EQ(spaced, QDialog::Rejected);
  EXPECT_EQ(mDialog.GetBackgroundIndex(), 2);
  EXPECT_EQ(mDialog.GetBackgroundColor(), QColor(10, 20, 30));
}

// With the application's style, which draws no focus frames, the swatch
// still shows that the keyboard has brought the focus to it.
TEST_F(NewArtworkDialog, TheSwatchShowsKeyboardFocus)
{
  const ApplicationStyleOn style(Swatch());

  RunShown([this] {
    Box("spinboxSafeBoundary")->setFocus(Qt::OtherFocusReason);
    const QImage unfocused = Swatch()->grab().toImage();
    Press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), Swatch());
    EXPECT_FALSE(Swatch()->grab().toImage() == unfocused) << "nothing shows the focus on the swatch";
    Press(Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), Swatch());
    EXPECT_TRUE(Swatch()->grab().toImage() == unfocused) << "the mark stays after the focus has left";
  });
}

// Tab walks the fields as they stand on screen, top to bottom: the safe
// boundary third, under the size.
TEST_F(NewArtworkDialog, TabFollowsTheLayoutTopToBottom)
{
  RunShown([this] {
    Box("spinboxWidth")->setFocus(Qt::OtherFocusReason);
    QStringList order{QApplication::focusWidget()->objectName()};
    for (int i = 0; i < 5; ++i) {
      Press(Qt::Key_Tab);
      order << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(QStringList({"spinboxWidth", "spinboxHeight", "spinboxSafeBoundary", "buttonBgColor", "comboboxBgColor",
                           "spinboxDpi"}),
              order);
  });
}

// With the application's style, which draws no focus frames, the background
// menu still shows that the keyboard has brought the focus to it.
TEST_F(NewArtworkDialog, TheBackgroundMenuShowsKeyboardFocus)
{
  const ApplicationStyleOn style(Combo());

  RunShown([this] {
    Swatch()->setFocus(Qt::OtherFocusReason);
    const QImage unfocused = Combo()->grab().toImage();
    Press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), Combo());
    const QImage focused = Combo()->grab().toImage();
    EXPECT_FALSE(focused == unfocused) << "nothing shows the focus on the menu";
    // The ring on its edge, in the highlight colour.
    EXPECT_EQ(Combo()->palette().color(QPalette::Highlight).rgb(), focused.pixel(0, focused.height() / 2) | 0xff000000u);
    Press(Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), Combo());
    EXPECT_TRUE(Combo()->grab().toImage() == unfocused) << "the mark stays after the focus has left";
  });
}

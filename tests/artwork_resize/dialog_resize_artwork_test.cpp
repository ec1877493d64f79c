/*
 * Tests the image-size dialog: its form limits and defaults, the values read from stored settings,
 * the safe boundary shown in percent, linked width and height, what OK writes to the settings, and
 * where the dialog places itself. Each test makes a fresh dialog through Make inside a settings
 * sandbox and finds its spin boxes and check box by object name. Modal runs go through
 * ModalDialogDriver, which hands the open dialog to a queued callback.
 */
#include <memory>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QWidget>

#include <gtest/gtest.h>

#include "dialog_resize_artwork.h"
#include "message_boxes.h"
#include "modal_dialog_driver.h"
#include "settings_sandbox.h"

namespace {

class ImageSizeDialog : public ::testing::Test
{
protected:
  QSpinBox* Width() { return mpDialog->findChild<QSpinBox*>("spinboxWidth"); }
  QSpinBox* Height() { return mpDialog->findChild<QSpinBox*>("spinboxHeight"); }
  QSpinBox* Boundary() { return mpDialog->findChild<QSpinBox*>("spinboxSafeBoundary"); }
  QCheckBox* KeepRatio() { return mpDialog->findChild<QCheckBox*>("checkboxKeepAspectRatio"); }

  void Make() { mpDialog = std::make_unique<DialogResizeArtwork>(); }

  // Declared before the dialog, so the dialog, which reads the settings when made, sees the
  // sandboxed store.
  SettingsSandbox mSandbox;
  std::unique_ptr<DialogResizeArtwork> mpDialog;
};

}  // namespace

TEST_F(ImageSizeDialog, FormAndFreshSettings)
{
  Make();
  EXPECT_EQ(mpDialog->windowTitle(), "Image Size");
  EXPECT_EQ(Width()->minimum(), 1);
  EXPECT_EQ(Width()->maximum(), 99999);
  EXPECT_EQ(Height()->minimum(), 1);
  EXPECT_EQ(Height()->maximum(), 99999);
  EXPECT_EQ(Boundary()->minimum(), 0);
  EXPECT_EQ(Boundary()->maximum(), 1000);
  EXPECT_EQ(mpDialog->GetCanvasWidth(), 800);
  EXPECT_EQ(mpDialog->GetCanvasHeight(), 600);
  EXPECT_EQ(mpDialog->GetSafeBoundary(), 10);
  EXPECT_TRUE(KeepRatio()->isChecked());
  auto* scale = mpDialog->findChild<QCheckBox*>("checkboxScaleMagnets");
  ASSERT_NE(scale, nullptr);
  EXPECT_TRUE(scale->isHidden());
  EXPECT_TRUE(mpDialog->IsScaleMagnets());
  auto* note = mpDialog->findChild<QLabel*>("label_6");
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->text(), "Change of image size will clear undo buffer.");
  EXPECT_EQ(note->font().pointSize(), 7);
}

TEST_F(ImageSizeDialog, ReadsTheStoredSizeAndPreference)
{
  QSettings store;
  store.setValue("new/canvas_width", 1234);
  // A stored height of 0 lies below the spin box's range.
  store.setValue("new/canvas_height", 0);
  store.setValue("safe_boundary/size_percent", 25);
  store.sync();
  Make();
  EXPECT_EQ(mpDialog->GetCanvasWidth(), 1234);
  EXPECT_EQ(mpDialog->GetCanvasHeight(), 1) << "the spin box's minimum";
  EXPECT_EQ(mpDialog->GetSafeBoundary(), 25);
}

TEST_F(ImageSizeDialog, ShowsTheSafeBoundaryInPercent)
{
  Make();
  struct Case
  {
    int pixels, percent;
  };
  // Rounded to the nearest percent: 69.3 pixels is where 9.9 % would fall.
  for (Case c : {Case{70, 10}, {69, 10}, {66, 9}, {0, 0}, {700, 100}}) {
    // SetSize takes the boundary in pixels; 800 x 600 has a mean side of 700, so 70 pixels is 10 %
    // and 700 is 100 %.
    mpDialog->SetSize(800, 600, c.pixels);
    EXPECT_EQ(mpDialog->GetSafeBoundary(), c.percent) << c.pixels;
    EXPECT_EQ(mpDialog->GetCanvasWidth(), 800) << "hidden, so the sizes are not linked";
    EXPECT_EQ(mpDialog->GetCanvasHeight(), 600);
  }
}

TEST_F(ImageSizeDialog, KeepsTheProportionOfTheCanvas)
{
  Make();
  mpDialog->SetSize(800, 600, 70);
  // Shown, so the size spin boxes are linked.
  mpDialog->show();
  Width()->setValue(400);
  EXPECT_EQ(Height()->value(), 300);
  // The proportion comes from 800 x 600, not from the last values: height 1 gives 1 * 800 / 600
  // truncated to 1, and height 600 gives back exactly 800.
  Height()->setValue(1);
  EXPECT_EQ(Width()->value(), 1) << "int(1.33...)";
  Height()->setValue(600);
  EXPECT_EQ(Width()->value(), 800);

  // Unlinked changes do not become the new proportion.
  KeepRatio()->setChecked(false);
  Width()->setValue(500);
  EXPECT_EQ(Height()->value(), 600);
  // Re-checking keeps 4:3, so 1000 gives 750, not the 500:600 left by the unlinked change.
  KeepRatio()->setChecked(true);
  Width()->setValue(1000);
  EXPECT_EQ(Height()->value(), 750);

  // The boundary spin box is not tied to the sizes.
  Boundary()->setValue(55);
  EXPECT_EQ(Width()->value(), 1000);
  EXPECT_EQ(Height()->value(), 750);
}

TEST_F(ImageSizeDialog, StoresTheSizeOnOkOnly)
{
  Make();
  mpDialog->SetSize(640, 480, 0);
  ModalDialogDriver driver;
  // Rejecting must leave both size keys absent.
  driver.Queue([](QDialog& d) { d.reject(); });
  EXPECT_EQ(mpDialog->exec(), QDialog::Rejected);
  {
    QSettings store;
    EXPECT_FALSE(store.contains("new/canvas_width"));
    EXPECT_FALSE(store.contains("new/canvas_height"));
  }
  // OK is clicked through the button box as a user would; it stores 640 x 480 but never the
  // boundary.
  driver.Queue([](QDialog& d) { d.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click(); });
  EXPECT_EQ(mpDialog->exec(), QDialog::Accepted);
  QSettings store;
  EXPECT_EQ(store.value("new/canvas_width").toInt(), 640);
  EXPECT_EQ(store.value("new/canvas_height").toInt(), 480);
  EXPECT_FALSE(store.contains("new/safe_boundary"));
  EXPECT_FALSE(store.contains("safe_boundary/size_percent")) << "the preference is not written";
}

// Centred on the size of the main window, whose position is not added.
TEST_F(ImageSizeDialog, PlacesItselfOnTheMainWindowsSize)
{
  QWidget window;
  window.setGeometry(300, 200, 1270, 690);
  MessageBoxParent(&window);
  Make();
  QPoint seen;
  QRect own;
  ModalDialogDriver driver;
  driver.Queue([&](QDialog& d) {
    seen = d.pos();
    own = d.geometry();
  });
  mpDialog->exec();
  // Integer halves of the window's size less one minus those of the dialog's: for a dialog 401
  // wide, x is 634 - 200 = 434.
  EXPECT_EQ(seen.x(), 1269 / 2 - (own.width() - 1) / 2);
  EXPECT_EQ(seen.y(), 689 / 2 - (own.height() - 1) / 2);
}

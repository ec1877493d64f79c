/*
 * Sets up a test fixture that builds the colour and gradient panel over a headless painting core,
 * alongside sandbox and recorder members for settings, the data folder, message boxes, user
 * reports and modal dialogs. SetUp checks the data sandbox and the core, then runs the Prepare
 * hook while the data folder is still empty, and only then builds and shows the panel. Bind
 * attaches the core afterwards, so a test can watch the panel both unbound and bound. Helpers find
 * child widgets by object name, send synthetic clicks and compute the colour table the palette
 * should hold for a gradient.
 */
#pragma once

#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QSpinBox>

#include <gtest/gtest.h>

#include "color_button.h"
#include "colour_test_support.h"
#include "data_home_sandbox.h"
#include "gradient.h"
#include "headless_core.h"
#include "message_box_recorder.h"
#include "modal_dialog_driver.h"
#include "palette.h"
#include "panel_gradients.h"
#include "settings_sandbox.h"
#include "user_report_recorder.h"

// The colour panel on a painting core without a window; bound by Bind(),
// as the main window binds it once the core is built.
class ColourPanelFixture : public ::testing::Test
{
protected:
  ColourPanelFixture() : mCore(320, 240) { PinFusion(); }

  void SetUp() override
  {
    // An ASSERT failing in SetUp skips the test body, so no panel is built on a broken sandbox or
    // core.
    ASSERT_TRUE(mData.isValid());
    ASSERT_TRUE(mCore.BuildSettled());
    // Prepare has to run before the panel is constructed, because the panel reads its library
    // folders while it is being built.
    Prepare();
    mPanel = std::make_unique<PanelGradients>();
    mPanel->resize(220, 460);
    mPanel->show();
  }
  // The panel is destroyed here, while the core and every sandbox are still alive.
  void TearDown() override { mPanel.reset(); }

  // Runs before the panel is built: the data folder is empty then.
  virtual void Prepare() {}

  void Bind()
  {
    // The order mirrors the main window: first the core is handed over, then the
    // finished-initialisation call makes the panel take up the palette.
    mPanel->SetPainter(mCore.mpCore.get());
    mPanel->PainterInitializationFinished();
  }

  template <typename T>
  T* W(char const* name)
  {
    // This uses EXPECT rather than ASSERT because ASSERT cannot be used in a function that returns
    // a value. A missing widget is recorded under its name, and the caller receives nullptr.
    T* p = mPanel->findChild<T*>(name);
    EXPECT_NE(nullptr, p) << name;
    return p;
  }
  // Stop buttons and their enable checkboxes are found by index, as color<i> and check<i>.
  ColorButton* Stop(int i) { return W<ColorButton>(("color" + std::to_string(i)).c_str()); }
  QAbstractButton* Check(int i) { return W<QAbstractButton>(("check" + std::to_string(i)).c_str()); }
  Palette& Pal() { return *mCore->GetPalette(); }
  bool PaletteUsesGradient() { return Pal().GetParameters().GetBool(PaletteParameterIds::USE_GRADIENT)->mValue; }
  std::size_t PostedJobs() { return mCore->mMainLoopEvents.Size(); }

  static void Click(QWidget& w)
  {
    const QPoint p(w.width() / 2, w.height() / 2);
    SendMouse(w, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    SendMouse(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
  }
  static void DoubleClick(QWidget& w)
  {
    const QPoint p(w.width() / 2, w.height() / 2);
    SendMouse(w, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    SendMouse(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    // Press, release, double-click, release: the widget sees a complete single click before the
    // double-click event, as it would with a real mouse.
    SendMouse(w, QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
    SendMouse(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
  }

  // The palette's table as the gradient paints it: premultiplied pixels,
  // taken channel by channel.
  static std::vector<ColorAuc> ReferenceTable(Gradient const& gradient, int width)
  {
    QImage image(width, 1, QImage::Format_ARGB32_Premultiplied);
    gradient.Paint(image, false);
    std::vector<ColorAuc> table;
    for (int x = 0; x < width; ++x) {
      // The image is premultiplied, so each QRgb read here already holds premultiplied channels,
      // matching the palette table's layout.
      const QRgb p = reinterpret_cast<QRgb const*>(image.constScanLine(0))[x];
      table.emplace_back(qRed(p), qGreen(p), qBlue(p), qAlpha(p));
    }
    return table;
  }

  SettingsSandbox mSettings;
  DataHomeSandbox mData;
  MessageBoxRecorder mBoxes;
  UserReportRecorder mReports;
  ModalDialogDriver mDialogs;
  HeadlessCore mCore;
  std::unique_ptr<PanelGradients> mPanel;
};

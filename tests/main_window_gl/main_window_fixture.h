#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "auto_saver.h"
#include "glwidget.h"
#include "layers_view.h"
#include "main_window.h"
#include "message_box_recorder.h"
#include "modal_dialog_driver.h"
#include "panel_brush_presets.h"
#include "panel_layers.h"
#include "settings_sandbox.h"
#include "test_wait.h"
#include "url_open_recorder.h"

// A main window on empty settings with every modal dialog, message box and
// opened address caught, and an autosave of its own in a temporary folder.
class MainWindowFixture : public ::testing::Test
{
protected:
  // Builds the window (not shown).
  MainWindow& Make()
  {
    mpWindow = std::make_unique<MainWindow>();
    mpWindow->SetAutoSaver(&mSaver);
    return *mpWindow;
  }

  // Shows the window, which builds the painting core, and starts the
  // painting loop. The splash screen counts as closed unless told otherwise.
  bool Show(bool closeSplash = true)
  {
    if (!mpWindow)
      Make();
    mpWindow->show();
    if (!QTest::qWaitForWindowExposed(mpWindow.get(), kWaitLimitMs))
      return false;
    if (mpWindow->GetGLWidget()->GetStartupError() != GLWidget::StartupError::NONE ||
        !mpWindow->GetGLWidget()->GetViewport())
      return false;
    mpWindow->StartPeriodicUpdate();
    if (closeSplash)
      mpWindow->SplashScreenOnClose();
    return true;
  }

  // Lets the painting loop run until the condition holds.
  static bool TickUntil(const std::function<bool()>& condition) { return WaitUntil(condition); }

  // Waits until the painting loop has run whatever was posted before: a
  // marker posted behind it must have run.
  bool Ticks()
  {
    auto ran = std::make_shared<bool>(false);
    Canvas()->AddMainLoopEvent([ran] { *ran = true; }, false);
    return TickUntil([ran] { return *ran; });
  }

  GLWidget* Canvas() const { return mpWindow->GetGLWidget(); }

  // Brush-icon mode through the brushes panel's New button: the field for the
  // new preset's name over the canvas, once the mode's first frame has placed
  // it; null if it does not come.
  QLineEdit* OpenNewBrushName()
  {
    auto* pNew = mpWindow->GetPanelBrushPresets()->findChild<QPushButton*>(QStringLiteral("buttonNew"));
    if (!pNew)
      return nullptr;
    QTest::mouseClick(pNew, Qt::LeftButton);
    auto* pControls = Canvas()->findChild<QWidget*>(QStringLiteral("mpNewBrushControls"));
    auto* pName = pControls ? pControls->findChild<QLineEdit*>() : nullptr;
    if (!pName || !TickUntil([pName] { return pName->isVisible() && pName->width() > 0; }))
      return nullptr;
    return pName;
  }

  // The rows the layer list shows highlighted, each once, ascending.
  std::vector<int> HighlightedRows() const
  {
    LayersView* pView = mpWindow->GetPanelLayers()->GetLayersView();
    std::vector<int> rows;
    for (const QModelIndex& index : pView->selectionModel()->selectedIndexes())
      rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
  }

  SettingsSandbox mSettings;
  MessageBoxRecorder mBoxes;
  ModalDialogDriver mDialogs;
  UrlOpenRecorder mUrls;
  QTemporaryDir mAutoSaveDir;
  AutoSaver mSaver{mAutoSaveDir.path()};
  std::unique_ptr<MainWindow> mpWindow;
};

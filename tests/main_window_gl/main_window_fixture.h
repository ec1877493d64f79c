#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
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
  // marker posted behind it must have run. The boxes those ticks raised come
  // up once their tick has returned, from a queued call: a call queued after
  // the marker has run finds them up.
  bool Ticks()
  {
    auto ran = std::make_shared<bool>(false);
    Canvas()->AddMainLoopEvent([ran] { *ran = true; }, false);
    if (!TickUntil([ran] { return *ran; }))
      return false;
    auto boxesUp = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
      QCoreApplication::instance(), [boxesUp] { *boxesUp = true; }, Qt::QueuedConnection);
    return TickUntil([boxesUp] { return *boxesUp; });
  }

  GLWidget* Canvas() const { return mpWindow->GetGLWidget(); }

  // A press, a move in steps and a release of the left button on the canvas,
  // a tick after each.
  void DragOnCanvas(QPoint from, QPoint to)
  {
    auto send = [this](QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held) {
      QMouseEvent event(type, QPointF(pos), button, held, Qt::NoModifier);
      QApplication::sendEvent(Canvas(), &event);
      ASSERT_TRUE(Ticks());
    };
    send(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= 8; ++i)
      send(QEvent::MouseMove, from + (to - from) * i / 8, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  }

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

#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <gtest/gtest.h>

#include "editor.h"
#include "headless_core.h"
#include "layer_editable.h"
#include "layer_manager.h"
#include "panel_controls.h"
#include "settings_sandbox.h"
#include "user_report_recorder.h"

// The tools panel bound to a built headless core (one bitmap layer, 12 zoom
// steps, ticked by hand).
class ToolsPanel : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(mCore.BuildSettled());
    mPanel.mPainter = mCore.mpCore.get();
    mPanel.PainterInitializationFinished();
    // What the binding's first announcements queued in the core is done.
    mCore.Tick();
  }
  void TearDown() override { mCore->GetEditor()->SetToolsPanel(nullptr); }

  Editor* TheEditor() { return mCore->GetEditor(); }
  LayerManager* Layers() { return mCore->GetLayerManager(); }
  // A form widget by its object name; fails the test when it is missing.
  template <typename W = QWidget>
  W* Child(char const* name)
  {
    W* pWidget = mPanel.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(nullptr, pWidget) << name;
    return pWidget;
  }
  // An editable layer, made current, and the position of a bitmap layer.
  int AddEditable(LayerEditable** ppLayer = nullptr)
  {
    LayerEditable* pLayer = Layers()->AddNewEditableLayer();
    if (ppLayer)
      *ppLayer = pLayer;
    const int editable = Layers()->GetLayerPosition(pLayer->GetId());
    return editable == 0 ? 1 : 0;
  }
  int PositionOf(Layer* pLayer) { return Layers()->GetLayerPosition(pLayer->GetId()); }

  SettingsSandbox mSettings;
  UserReportRecorder mReports;
  HeadlessCore mCore;
  PanelControls mPanel;
};

/*
 * Binds the layers panel to a headless painting core in the order SetUp calls: painter set,
 * initialization finished, artwork initialized, then layers added and the panel shown. Helpers
 * read and write one row's layer parameters, drive the selection through the view's selection
 * model, and report the rows and ids the panel sees. Any change whose effect is posted needs a
 * Tick afterwards, which drains the toolkit's event queue and then runs the core's tick. Members
 * are built in declaration order, so the settings and report sandboxes come before the core and
 * panel and are destroyed after them.
 */
#pragma once

#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include "actions.h"
#include "headless_core.h"
#include "layer_bitmap.h"
#include "layer_manager.h"
#include "layers_model.h"
#include "layers_view.h"
#include "panel_layers.h"
#include "settings_sandbox.h"
#include "user_report_recorder.h"

// The layers panel bound to a headless painting core as the main window binds
// it, shown at its form's size, over a stack of four layers (rows 0 to 3,
// row 0 the top, all bitmap layers, row 0 current).
class LayersPanelFixture : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(mCore.BuildSettled());
    mPanel.SetPainter(mCore.mpCore.get());
    mPanel.PainterInitializationFinished();
    mPanel.PainterArtworkInitialized();
    // Adds bitmap layers at position 0 until four exist. Any layers the core starts with count
    // toward the four.
    while (Layers()->GetLayersCount() < 4)
      ASSERT_NE(nullptr, Model()->CreateLayer(LayerType::BITMAP, 0));
    Layers()->SetCurrentLayer(0);
    mPanel.resize(264, 395);
    mPanel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mPanel));
    // Lets anything posted during setup run before a test begins.
    ASSERT_TRUE(Tick());
  }

  LayerManager* Layers() { return mCore->GetLayerManager(); }
  LayersModel* Model() { return mCore->GetLayersModel(); }
  Actions* History() { return mCore->GetActions(); }
  LayersView* View() { return mPanel.GetLayersView(); }
  // Casts without checking, so only rows that hold bitmap layers may be passed.
  LayerBitmap* LayerAt(int row) { return static_cast<LayerBitmap*>(Layers()->GetLayerAt(row)); }
  int Steps() { return History()->GetCount(); }
  bool Tick()
  {
    QApplication::processEvents();
    return mCore.Tick();
  }

  template <typename W>
  W* Child(const char* name)
  {
    W* pWidget = mPanel.findChild<W*>(QString::fromLatin1(name));
    // A missing child fails the test without stopping it, and the caller gets null.
    EXPECT_NE(nullptr, pWidget) << name;
    return pWidget;
  }
  QComboBox* Combo() { return Child<QComboBox>("comboboxBlending"); }
  QSpinBox* Spinbox() { return Child<QSpinBox>("spinboxOpacity"); }

  float Opacity(int row) { return LayerAt(row)->GetParameters().GetFloat(LayerParameterIds::OPACITY)->mValue; }
  void SetOpacity(int row, float value)
  {
    ParameterFloat* pOpacity = LayerAt(row)->GetParameters().GetFloat(LayerParameterIds::OPACITY);
    pOpacity->mValue = value;
    // Runs the parameter's change handling after the raw value is written, as an edit would.
    pOpacity->ProcessOnChange();
  }
  int Mode(int row) { return LayerAt(row)->GetParameters().GetEnum(LayerParameterIds::BLENDING_MODE)->mValue; }
  void SetMode(int row, int mode)
  {
    ParameterEnum* pMode = LayerAt(row)->GetParameters().GetEnum(LayerParameterIds::BLENDING_MODE);
    pMode->mValue = mode;
    pMode->ProcessOnChange();
  }
  bool Visible(int row) { return LayerAt(row)->GetParameters().GetBool(LayerParameterIds::VISIBLE)->mValue; }

  // Selects the rows as the list would (the first replaces the selection),
  // then lets the tick run what the selection posted.
  void SelectRows(std::vector<int> const& rows)
  {
    bool first = true;
    for (int row : rows) {
      // ClearAndSelect on the first row drops any earlier selection; each later row is added to
      // it.
      View()->selectionModel()->select(Model()->index(row, LayersModel::COLUMN_NAME),
                                       first ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select);
      first = false;
    }
    ASSERT_TRUE(Tick());
  }
  std::vector<int> SelectedRows()
  {
    // Refreshes the view's row list from the selection model before reading it.
    View()->UpdateSelectedRows();
    return View()->GetSelectedRows();
  }
  std::vector<int> Ids()
  {
    std::vector<int> ids;
    for (int row = 0; row < Layers()->GetLayersCount(); ++row)
      ids.push_back(Layers()->GetLayerAt(row)->GetId());
    return ids;
  }

  SettingsSandbox mSettings;
  UserReportRecorder mReports;
  HeadlessCore mCore;
  PanelLayers mPanel;
};

#include <algorithm>
#include <mutex>
#include <vector>

#include <QDialogButtonBox>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QPushButton>
#include <QSpinBox>
#include <QTabletEvent>

#include <gtest/gtest.h>

#include "brush_flame.h"
#include "brush_manager.h"
#include "canvas_test_shell.h"
#include "dialog_preferences.h"
#include "editor.h"
#include "editor_path.h"
#include "glwidget.h"
#include "layer_editable.h"
#include "layer_manager.h"
#include "painter_core.h"
#include "settings.h"
#include "settings_sandbox.h"
#include "stroke_repaint_thread.h"
#include "test_wait.h"
#include "user_report_recorder.h"
#include "wacom_controller.h"

namespace
{

// A pen on the canvas: its events go through the widget's tablet path, and
// each tick runs what they posted.
class TabletPressure : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mShell.resize(400, 300);
    ASSERT_TRUE(mShell.Start());
    Canvas()->StopPeriodicUpdate();
    Tick();
  }

  GLWidget* Canvas() { return mShell.Canvas(); }
  PainterCore* Core() { return Canvas()->GetCore(); }
  BrushFlame* Flame() { return Core()->GetBrushFlame(); }

  void Tick()
  {
    Canvas()->repaint();
    QCoreApplication::processEvents();
  }

  void Pen(QEvent::Type type, QPointF pos, qreal pressure)
  {
    QTabletEvent event(type, pos, Canvas()->mapToGlobal(pos.toPoint()), QTabletEvent::Stylus, QTabletEvent::Pen,
                       pressure, 0, 0, 0.0, 0.0, 0, Qt::NoModifier, 1, Qt::LeftButton,
                       type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton);
    QCoreApplication::sendEvent(Canvas(), &event);
    Tick();
  }

  // The thread's own flag stands in for a running pass: set, the tick
  // finds a re-render busy; cleared, the pass has ended.
  void SetRepaintBusy(bool busy)
  {
    StrokeRepaintThread* pThread = Canvas()->GetStrokeRepaintThread();
    QMutexLocker lock(&pThread->mMutex);
    pThread->mActive = busy;
  }

  // The flame brush's driven parameters (opacity, then the chain's), from
  // its current set or from the backup its stroke started with.
  std::vector<float> Driven(bool backup = false)
  {
    auto& flame = backup ? Flame()->mParametersBackup : Flame()->mParameters;
    auto& chain = backup ? Flame()->mStringsParametersBackup : Flame()->mStrings.GetParameters();
    std::vector<float> values{flame.GetFloat(BrushFlameParameterIds::OPACITY)->mValue,
                              static_cast<float>(chain.GetInt(StringsParameterIds::PART_NUM)->mValue)};
    for (auto id : {StringsParameterIds::VEL_INF, StringsParameterIds::SLOW_1, StringsParameterIds::MASS_1,
                    StringsParameterIds::MASS_2, StringsParameterIds::DIST_Z, StringsParameterIds::RANDD})
      values.push_back(chain.GetFloat(id)->mValue);
    return values;
  }

  // A pen stroke at pressure 0.8 whose lift comes while a re-render runs.
  void LiftDuringAReRender()
  {
    Pen(QEvent::TabletPress, {100, 100}, 0.8);
    Pen(QEvent::TabletMove, {120, 110}, 0.8);
    ASSERT_NE(mStart, Driven());
    SetRepaintBusy(true);
    Pen(QEvent::TabletRelease, {120, 110}, 0.0);
    Tick();
    // Held back while the pass runs, not lost.
    EXPECT_NE(mStart, Driven());
    EXPECT_EQ(0.8f, Canvas()->mpWacomController->mLastPressure);
    SetRepaintBusy(false);
  }

  bool RepaintThreadIdle()
  {
    StrokeRepaintThread* pThread = Canvas()->GetStrokeRepaintThread();
    QMutexLocker lock(&pThread->mMutex);
    return !pThread->IsRunning();
  }

  SettingsSandbox mSettings;
  UserReportRecorder mReports;
  CanvasTestShell mShell;
  std::vector<float> mStart;
};

TEST_F(TabletPressure, AVectorStrokeKeepsEachMovesPressureAndItsReRenderAppliesThem)
{
  ASSERT_EQ(BrushId::FLAME, Core()->GetBrushManager()->GetCurrentBrushId());
  LayerEditable* pLayer = Core()->GetLayerManager()->AddNewEditableLayer();
  ASSERT_NE(nullptr, pLayer);
  Core()->GetEditor()->SetPath(pLayer->GetEditorPath(), nullptr, nullptr);
  EditorPath* pPath = pLayer->GetEditorPath();

  Pen(QEvent::TabletPress, {100, 100}, 0.1);
  ASSERT_TRUE(Core()->GetBrushManager()->GetCurrentBrush()->IsDrawing());
  // The press itself applies nothing: its points carry the pressure before.
  for (EditorPoint const& p : pPath->mPoints)
    EXPECT_EQ(0.0f, p.pressure);
  const float moves[] = {0.2f, 0.6f, 0.9f};
  float x = 100.0f;
  for (float pressure : moves) {
    x += 20.0f;
    Pen(QEvent::TabletMove, {x, 110}, pressure);
    ASSERT_FALSE(pPath->mPoints.empty());
    // The tick reads the pressure its tablet body applied last.
    EXPECT_EQ(pressure, pPath->mPoints.back().pressure);
  }
  Pen(QEvent::TabletRelease, {x, 110}, 0.0);
  EXPECT_EQ(0.0f, Canvas()->mpWacomController->mLastPressure);
  ASSERT_TRUE(WaitUntil([this] {
    Tick();
    return RepaintThreadIdle();
  }));

  std::vector<float> stored;
  for (EditorPoint const& p : pPath->mPoints)
    stored.push_back(p.pressure);
  for (float pressure : moves)
    EXPECT_NE(stored.end(), std::find(stored.begin(), stored.end(), pressure)) << pressure;

  // A re-render replays the stroke with the pass's own brush: its applier
  // sees every replayed point's pressure, in order, then zeros as the brush
  // runs out.
  StrokeRepaintThread* pThread = Canvas()->GetStrokeRepaintThread();
  std::mutex mutex;
  std::vector<float> applied;
  auto real = pThread->mMakePressureApplier;
  ASSERT_TRUE(real);
  pThread->mMakePressureApplier = [real, &mutex, &applied] {
    StrokeRepaintThread::PressureApplier applier = real();
    return [applier, &mutex, &applied](BrushFlame& brush, float pressure) {
      {
        std::lock_guard<std::mutex> lock(mutex);
        applied.push_back(pressure);
      }
      applier(brush, pressure);
    };
  };
  Canvas()->RepaintEditorFlameStroke(true, pPath, pLayer->GetId());
  // The request is carried out in the next tick.
  ASSERT_TRUE(WaitUntil([this, &mutex, &applied] {
    Tick();
    std::lock_guard<std::mutex> lock(mutex);
    return !applied.empty() && RepaintThreadIdle();
  }));
  pThread->mMakePressureApplier = real;

  std::lock_guard<std::mutex> lock(mutex);
  // The pass starts drawing at the third point.
  ASSERT_GE(applied.size(), stored.size() - 2);
  for (std::size_t i = 2; i < stored.size(); ++i)
    EXPECT_EQ(stored[i], applied[i - 2]) << i;
  for (std::size_t i = stored.size() - 2; i < applied.size(); ++i)
    EXPECT_EQ(0.0f, applied[i]) << i;
}

TEST_F(TabletPressure, AnAmountChangedInThePreferencesDrivesTheNextMove)
{
  ParameterFloat* pMass = Flame()->mStrings.GetParameters().GetFloat(StringsParameterIds::MASS_1);
  const float start = pMass->mValue;
  ASSERT_EQ(70.0f, Canvas()->mpWacomController->mPressureAmounts.at("StringsParameterIds::MASS_1"));

  DialogPreferences dialog;
  dialog.SetPainter(Canvas());
  Tick();
  QSpinBox* pAmount = dialog.findChild<QSpinBox*>(QStringLiteral("spinboxCenter"));
  ASSERT_NE(nullptr, pAmount);
  pAmount->setValue(20);
  dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
  EXPECT_EQ(20, Settings().value(QStringLiteral("wacom/val_StringsParameterIds::MASS_1")).toInt());
  // Applying the dialog reads the amounts and changes no parameter.
  EXPECT_EQ(20.0f, Canvas()->mpWacomController->mPressureAmounts.at("StringsParameterIds::MASS_1"));
  EXPECT_EQ(start, pMass->mValue);

  // Input and engine range are the same here: 20 x 0.5 more.
  Pen(QEvent::TabletPress, {100, 100}, 0.5);
  Pen(QEvent::TabletMove, {120, 110}, 0.5);
  EXPECT_FLOAT_EQ(start + 10.0f, pMass->mValue);
  Pen(QEvent::TabletRelease, {120, 110}, 0.0);
  EXPECT_FLOAT_EQ(start, pMass->mValue);
}

TEST_F(TabletPressure, ALiftDuringAReRenderGivesTheStartValuesBackOnceThePassEnds)
{
  mStart = Driven();
  LiftDuringAReRender();
  Tick();
  EXPECT_EQ(mStart, Driven());
  EXPECT_EQ(0.0f, Canvas()->mpWacomController->mLastPressure);
}

// The pass ends between two ticks and the next tick brings a new stroke's
// press (a mouse click here, which no tablet body precedes): the owed lift
// runs before the stroke keeps its start values.
TEST_F(TabletPressure, AStrokeAfterALiftDuringAReRenderStartsFromTheStartValues)
{
  mStart = Driven();
  LiftDuringAReRender();
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(150, 150), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(Canvas(), &press);
  Tick();
  ASSERT_TRUE(Core()->GetBrushManager()->GetCurrentBrush()->IsDrawing());
  EXPECT_EQ(mStart, Driven(true));
  EXPECT_EQ(mStart, Driven());
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(150, 150), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(Canvas(), &release);
  Tick();
}

} // namespace

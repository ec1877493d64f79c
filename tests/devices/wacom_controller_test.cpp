/*
 * Drives WacomController inside a HeadlessCore and checks how tablet pressure is spread over the
 * current brush's parameters. A controller reads its per-parameter amounts and the use_pressure
 * switch from the wacom settings in the first tick after it is made, which MakeController
 * supplies. ApplyPressure then sets each driven parameter to its start value, taken from the
 * brush's parameter backup, raised by amount times pressure on the display range and clamped to
 * the parameter's ends, so a repeated call never builds on the one before. Tablet events feed
 * ApplyPressure only while a stroke is drawing, and a release brings the start values back. The
 * last tests follow the same path through the tools panel's spin boxes and check the guards
 * against bad pressures, ranges of no width and artwork that is not yet set up.
 */
#include <algorithm>
#include <limits>

#include <QSpinBox>
#include <QTabletEvent>

#include <gtest/gtest.h>

#include "brush_eraser.h"
#include "brush_flame.h"
#include "brush_manager.h"
#include "brush_simple.h"
#include "editor.h"
#include "headless_core.h"
#include "panel_controls.h"
#include "settings.h"
#include "settings_sandbox.h"
#include "user_report_recorder.h"
#include "wacom_controller.h"

namespace
{
// Only the event type and the pressure vary; position, tool and button are the same for every
// event made here.
QTabletEvent TabletEvent(QEvent::Type type, qreal pressure)
{
  return QTabletEvent(type, QPointF(10, 10), QPointF(10, 10), QTabletEvent::Stylus, QTabletEvent::Pen, pressure, 0,
                      0, 0.0, 0.0, 0, Qt::NoModifier, 1, Qt::LeftButton, Qt::LeftButton);
}

class Wacom : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The headless core must come up with the default canvas, or the tests below have no brushes
    // to drive.
    ASSERT_EQ(PainterCore::CoreStart::DEFAULT_CANVAS, mCore.Build());
  }

  // The controller reads its settings in the first tick after it is made.
  void MakeController()
  {
    mpController = std::make_unique<WacomController>(mCore.mpCore.get());
    // Without this tick the amounts map stays empty, as the first test shows.
    mCore.Tick();
  }

  // Writes under the wacom group, where the controller looks for checked_<id>, val_<id> and
  // use_pressure.
  void SetSetting(QString const& key, QVariant const& value)
  {
    Settings settings;
    settings.setValue(QStringLiteral("wacom/") + key, value);
  }

  BrushFlame* Flame() { return mCore->GetBrushFlame(); }

  SettingsSandbox mSettings;
  HeadlessCore mCore;
  std::unique_ptr<WacomController> mpController;
};

TEST_F(Wacom, BuiltInAmountsAreReadInTheFirstTick)
{
  // Made directly, without the tick, so the state before the settings are read can be seen.
  mpController = std::make_unique<WacomController>(mCore.mpCore.get());
  EXPECT_TRUE(mpController->mPressureAmounts.empty());
  EXPECT_EQ(0.0f, mpController->mLastPressure);
  mCore.Tick();
  EXPECT_TRUE(mpController->mUsePressure);
  auto const& a = mpController->mPressureAmounts;
  // There are sixteen entries in all; the ten checked here include both non-zero defaults and rows
  // that default to 0.
  ASSERT_EQ(16u, a.size());
  EXPECT_EQ(100.0f, a.at("BrushFlameParameterIds::OPACITY"));
  EXPECT_EQ(0.0f, a.at("StringsParameterIds::PART_NUM"));
  EXPECT_EQ(70.0f, a.at("StringsParameterIds::MASS_1"));
  EXPECT_EQ(70.0f, a.at("StringsParameterIds::MASS_2"));
  EXPECT_EQ(100.0f, a.at("StringsParameterIds::DIST_Z"));
  EXPECT_EQ(100.0f, a.at("StringsParameterIds::RANDD"));
  EXPECT_EQ(100.0f, a.at("BrushSimpleParameterIds::SIZE"));
  EXPECT_EQ(0.0f, a.at("BrushSimpleParameterIds::OPACITY"));
  EXPECT_EQ(100.0f, a.at("BrushEraserParameterIds::SIZE"));
  EXPECT_EQ(0.0f, a.at("BrushEraserParameterIds::STEP"));
}

TEST_F(Wacom, ClearedCheckBoxOrZeroValueDrivesNothing)
{
  // A cleared check box sets the amount to 0 even though MASS_1 defaults to 70, a stored 0 does
  // the same for DIST_Z, and a stored 25 turns on PART_NUM, which defaults to 0.
  SetSetting(QStringLiteral("checked_StringsParameterIds::MASS_1"), false);
  SetSetting(QStringLiteral("val_StringsParameterIds::DIST_Z"), 0);
  SetSetting(QStringLiteral("val_StringsParameterIds::PART_NUM"), 25);
  SetSetting(QStringLiteral("use_pressure"), false);
  MakeController();
  EXPECT_FALSE(mpController->mUsePressure);
  EXPECT_EQ(0.0f, mpController->mPressureAmounts.at("StringsParameterIds::MASS_1"));
  EXPECT_EQ(0.0f, mpController->mPressureAmounts.at("StringsParameterIds::DIST_Z"));
  EXPECT_EQ(25.0f, mpController->mPressureAmounts.at("StringsParameterIds::PART_NUM"));
}

// A float with input 0..100 and output 0..1, starting at 0.3, amount 100.
TEST_F(Wacom, FloatParameterRisesFromItsStartValue)
{
  MakeController();
  ParameterFloat* pOpacity = Flame()->mParameters.GetFloat(BrushFlameParameterIds::OPACITY);
  pOpacity->mInMin = 0.0f;
  pOpacity->mInMax = 100.0f;
  pOpacity->mValue = 0.3f;
  // Start values come from the backup, so it is taken after the start value 0.3 is set; each
  // pressure below is applied to that start, not to the previous result.
  Flame()->StoreParametersBackup();
  struct Case
  {
    float pressure;
    float value;
  };
  // On the display range 0..100 the start is 30: pressure 0.5 gives 30 + 50 = 80, i.e. 0.8;
  // pressure 1 gives 130, held at 100, i.e. 1.0; pressure 0 goes back to 30; pressure 0.1 gives
  // 40.
  for (Case c : {Case{0.5f, 0.8f}, Case{1.0f, 1.0f}, Case{0.0f, 0.3f}, Case{0.1f, 0.4f}}) {
    mpController->ApplyPressure(c.pressure);
    EXPECT_FLOAT_EQ(c.value, pOpacity->mValue) << c.pressure;
    EXPECT_EQ(c.pressure, mpController->mLastPressure);
  }
  // ApplyPressure leaves the core's lock count at 0, so no lock is held after the calls.
  EXPECT_EQ(0, mCore->mLockCount);
}

// An int with both ranges 1..300, starting at 100, amount 70.
TEST_F(Wacom, IntParameterIsTruncatedOnTheInputSide)
{
  // Amount 70 replaces the default 0 for PART_NUM; since both ranges are equal, the display value
  // and the stored value are the same number.
  SetSetting(QStringLiteral("val_StringsParameterIds::PART_NUM"), 70);
  MakeController();
  ParameterInt* pCount = Flame()->mStrings.GetParameters().GetInt(StringsParameterIds::PART_NUM);
  ASSERT_EQ(100, pCount->mValue);
  Flame()->StoreParametersBackup();
  struct Case
  {
    float pressure;
    int value;
  };
  // 100 + 23.1 truncated; 100 + 70; back to the start; 100 + 34.3.
  for (Case c : {Case{0.33f, 123}, Case{1.0f, 170}, Case{0.0f, 100}, Case{0.49f, 134}}) {
    mpController->ApplyPressure(c.pressure);
    EXPECT_EQ(c.value, pCount->mValue) << c.pressure;
  }
}

TEST_F(Wacom, NegativeAmountLowersAndBackwardRangesClamp)
{
  // A negative amount lowers the value: from 100, pressure 0.1 gives 100 - 30 = 70, and pressure 1
  // gives -200, which is held at the low end, 1.
  SetSetting(QStringLiteral("val_StringsParameterIds::PART_NUM"), -300);
  MakeController();
  ParameterInt* pCount = Flame()->mStrings.GetParameters().GetInt(StringsParameterIds::PART_NUM);
  Flame()->StoreParametersBackup();
  mpController->ApplyPressure(0.1f);
  EXPECT_EQ(70, pCount->mValue);
  // Clamped to the low end.
  mpController->ApplyPressure(1.0f);
  EXPECT_EQ(1, pCount->mValue);
}

TEST_F(Wacom, OnlyTheCurrentBrushIsDriven)
{
  MakeController();
  // With fill selected the flame is not the current brush, so its opacity stays put; the pressure
  // is still recorded and the lock count stays 0.
  mCore->GetBrushManager()->SelectBrush(BrushId::FILL);
  ParameterFloat* pOpacity = Flame()->mParameters.GetFloat(BrushFlameParameterIds::OPACITY);
  const float before = pOpacity->mValue;
  mpController->ApplyPressure(0.7f);
  EXPECT_EQ(before, pOpacity->mValue);
  EXPECT_EQ(0.7f, mpController->mLastPressure);
  EXPECT_EQ(0, mCore->mLockCount);

  // The simple brush's size: amount 100 from its own start value.
  mCore->GetBrushManager()->SelectBrush(BrushId::SIMPLE);
  BrushSimple* pSimple = mCore->GetBrushSimple();
  ParameterFloat* pSize = pSimple->mParameters.GetFloat(BrushSimpleParameterIds::SIZE);
  const float sizeBefore = pSize->mValue;
  mpController->ApplyPressure(0.0f);
  // StoreParametersBackup was never called for the simple brush here, yet it has a backup once
  // ApplyPressure returns, and pressure 0 leaves the size at its start.
  EXPECT_FALSE(pSimple->mParametersBackup.mMap.empty());
  EXPECT_FLOAT_EQ(sizeBefore, pSize->mValue);
}

TEST_F(Wacom, TabletEventsApplyPressureOnlyWhileTheBrushDraws)
{
  MakeController();
  // Before StartDrawing a move changes nothing.
  mpController->OnTabletEvent(TabletEvent(QEvent::TabletMove, 0.6));
  EXPECT_EQ(0.0f, mpController->mLastPressure);
  ASSERT_TRUE(mCore->GetBrushManager()->StartDrawing());
  // A press while drawing does not count either; only moves apply pressure.
  mpController->OnTabletEvent(TabletEvent(QEvent::TabletPress, 0.6));
  EXPECT_EQ(0.0f, mpController->mLastPressure);
  mpController->OnTabletEvent(TabletEvent(QEvent::TabletMove, 0.5));
  EXPECT_EQ(0.5f, mpController->mLastPressure);
  // With the switch off, moves stop applying pressure and the last value stays at 0.5.
  mpController->mUsePressure = false;
  mpController->OnTabletEvent(TabletEvent(QEvent::TabletMove, 0.9));
  EXPECT_EQ(0.5f, mpController->mLastPressure);
  // The release gives the start values back whatever the switch says.
  mpController->OnTabletEvent(TabletEvent(QEvent::TabletRelease, 0.0));
  EXPECT_EQ(0.0f, mpController->mLastPressure);
}

// The chain's DIST_Z runs backwards on the engine side (300 down to 0) and
// the panel shows it as 0..100: from display 80 (engine 60) at pressure 1 the
// amount 100 reaches display 180, which maps to -240 and is held at 0.
TEST_F(Wacom, ABackwardEngineRangeStaysBetweenItsEnds)
{
  MakeController();
  ParameterFloat* pChaos = Flame()->mStrings.GetParameters().GetFloat(StringsParameterIds::DIST_Z);
  ASSERT_EQ(300.0f, pChaos->mOutMin);
  ASSERT_EQ(0.0f, pChaos->mOutMax);
  pChaos->mInMin = 0.0f;
  pChaos->mInMax = 100.0f;
  // Engine start value for display 80: 300 + 0.8 × (0 - 300) = 60.
  pChaos->mValue = 300.0f + (80.0f - 0.0f) / 100.0f * (0.0f - 300.0f);
  Flame()->StoreParametersBackup();
  // Pressure 1 gives display 180, engine -240, held at 0; pressure 0.1 gives display 90, engine
  // 30; pressure 0 goes back to 60, the start.
  for (float pressure : {1.0f, 0.1f, 0.0f}) {
    // The mapping, written out: start 80 on the display, plus 100 x pressure.
    const float x = 80.0f + 100.0f * pressure;
    const float mapped = 300.0f + (x - 0.0f) / (100.0f - 0.0f) * (0.0f - 300.0f);
    // std::clamp needs its low end first, so the backward range is passed as 0..300.
    const float expected = std::clamp(mapped, 0.0f, 300.0f);
    mpController->ApplyPressure(pressure);
    EXPECT_FLOAT_EQ(expected, pChaos->mValue) << pressure;
    EXPECT_GE(pChaos->mValue, 0.0f);
    EXPECT_LE(pChaos->mValue, 300.0f);
  }
  // Ending at pressure 0 shows that the value comes back to its start of 60.
  EXPECT_FLOAT_EQ(60.0f, pChaos->mValue);
}

// Pressures a driver should never send, and parameters whose ranges have no
// width: nothing reaches an int conversion as NaN, the others are driven.
TEST_F(Wacom, UnsafeValuesChangeNothingTheyShouldNot)
{
  MakeController();
  ParameterFloat* pOpacity = Flame()->mParameters.GetFloat(BrushFlameParameterIds::OPACITY);
  pOpacity->mInMin = 0.0f;
  pOpacity->mInMax = 100.0f;
  pOpacity->mValue = 0.3f;
  ParameterFloat* pMass = Flame()->mStrings.GetParameters().GetFloat(StringsParameterIds::MASS_1);
  // Read before the backup is stored, so this is MASS_1's start value.
  const float massStart = pMass->mValue;
  Flame()->StoreParametersBackup();

  struct PressureCase
  {
    const char* what;
    float pressure;
    float opacity;   // 0.3 + amount 100 x the pressure taken, on 0..100
    float recorded;  // mLastPressure
  };
  // NaN and both infinities count as 0, and finite pressures are clamped to 0..1. From 30 on
  // display 0..100, 1.5 becomes 1, giving 130, held at 100 (1.0), while 0.25 gives 55 (0.55).
  const PressureCase pressures[] = {
      {"NaN counts as 0", std::numeric_limits<float>::quiet_NaN(), 0.3f, 0.0f},
      {"+inf counts as 0", std::numeric_limits<float>::infinity(), 0.3f, 0.0f},
      {"-inf counts as 0", -std::numeric_limits<float>::infinity(), 0.3f, 0.0f},
      {"below 0 is 0", -0.5f, 0.3f, 0.0f},
      {"above 1 is 1", 1.5f, 1.0f, 1.0f},
      {"inside is taken", 0.25f, 0.55f, 0.25f},
  };
  for (const PressureCase& c : pressures) {
    SCOPED_TRACE(c.what);
    mpController->ApplyPressure(c.pressure);
    EXPECT_FLOAT_EQ(c.opacity, pOpacity->mValue);
    EXPECT_EQ(c.recorded, mpController->mLastPressure);
  }
  // The re-render's applier takes the same care.
  mpController->MakeFlamePressureApplier()(*Flame(), std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(0.3f, pOpacity->mValue);

  // PART_NUM (int) driven by 70 with a range of no width on either side;
  // MASS_1 and the opacity go on being driven.
  SetSetting(QStringLiteral("val_StringsParameterIds::PART_NUM"), 70);
  // LoadSettings picks up the new PART_NUM amount without making a new controller.
  mpController->LoadSettings();
  ParameterInt* pCount = Flame()->mStrings.GetParameters().GetInt(StringsParameterIds::PART_NUM);
  ParameterInt* pCountStart = Flame()->mStringsParametersBackup.GetInt(StringsParameterIds::PART_NUM);
  struct RangeCase
  {
    const char* what;
    float inMin, inMax, outMin, outMax;
  };
  const RangeCase ranges[] = {
      {"input range of no width", 50.0f, 50.0f, 1.0f, 300.0f},
      {"output range of no width", 1.0f, 300.0f, 7.0f, 7.0f},
  };
  for (const RangeCase& c : ranges) {
    SCOPED_TRACE(c.what);
    // The live parameter and its backup copy both get the range, so the mapping sees the same
    // range whichever of the two it reads.
    for (ParameterInt* p : {pCount, pCountStart}) {
      p->mInMin = c.inMin;
      p->mInMax = c.inMax;
      p->mOutMin = c.outMin;
      p->mOutMax = c.outMax;
    }
    // 42 lies on no range end and differs from the backup's start, so its staying 42 shows that
    // PART_NUM is skipped outright, neither mapped nor reset.
    pCount->mValue = 42;
    mpController->ApplyPressure(0.5f);
    EXPECT_EQ(42, pCount->mValue);
    // The other parameters are still driven in the same call: opacity goes from 0.3 to 0.8, and
    // MASS_1 leaves its start and comes back to it at pressure 0.
    EXPECT_FLOAT_EQ(0.8f, pOpacity->mValue);
    EXPECT_NE(massStart, pMass->mValue);
    mpController->ApplyPressure(0.0f);
    EXPECT_EQ(42, pCount->mValue);
    EXPECT_EQ(massStart, pMass->mValue);
  }
}

// The built-in amounts as the artist meets them: start values typed into the
// tools panel, a pen move at pressure 0.5 while the brush draws, every row
// read back in display units from its spin box.
TEST_F(Wacom, BuiltInAmountsRaiseThePanelsRowsFromTheirStartValues)
{
  UserReportRecorder reports;
  PanelControls panel;
  panel.mPainter = mCore.mpCore.get();
  panel.PainterInitializationFinished();
  MakeController();
  // Finds a spin box by object name; a missing one is reported here and then stops the test at the
  // ASSERT below, before it is used.
  auto box = [&panel](char const* name) {
    auto* pBox = panel.findChild<QSpinBox*>(QString::fromLatin1(name));
    EXPECT_NE(nullptr, pBox) << name;
    return pBox;
  };

  struct Row
  {
    char const* spinbox;
    int start;
    int raised;  // start + amount x 0.5
  };
  struct Brush
  {
    BrushId::Enum id;
    std::vector<Row> rows;
  };
  // raised is start + amount × 0.5 in display units: opacity 30 + 50 = 80, MASS_1 40 + 35 = 75,
  // MASS_2 20 + 35 = 55, eraser size 60 + 50 = 110; rows that stay equal have an amount of 0 or
  // none.
  const Brush brushes[] = {
    {BrushId::FLAME,
     {{"spinboxBrushOpacity", 30, 80},
      {"spinboxBrushSize", 100, 100},  // PART_NUM
      {"spinboxSoft", 50, 50},         // VEL_INF
      {"spinboxSpeed", 40, 40},        // SLOW_1
      {"spinboxCenter", 40, 75},       // MASS_1
      {"spinboxFocus", 20, 55},        // MASS_2
      {"spinboxChaos", 30, 80},        // DIST_Z, engine side backwards
      {"spinboxNoise", 10, 60}}},      // RANDD
    {BrushId::SIMPLE,
     {{"spinboxBrushSimpleSize", 40, 90},
      {"spinboxBrushSimpleOpacity", 60, 60},
      {"spinboxBrushSimpleHardness", 30, 30},
      {"spinboxBrushSimpleStep", 20, 20}}},
    {BrushId::ERASER,
     {{"spinboxEraserSize", 60, 110},
      {"spinboxEraserOpacity", 70, 70},
      {"spinboxEraserHardness", 25, 25},
      {"spinboxEraserStep", 15, 15}}},
  };
  BrushManager* pManager = mCore->GetBrushManager();
  for (Brush const& brush : brushes) {
    SCOPED_TRACE(brush.id);
    pManager->SelectBrush(brush.id);
    for (Row const& row : brush.rows) {
      QSpinBox* pBox = box(row.spinbox);
      ASSERT_NE(nullptr, pBox);
      pBox->setValue(row.start);
      // Stops on a start value the spin box would not take within its own limits.
      ASSERT_EQ(row.start, pBox->value()) << row.spinbox;
    }
    // The stroke keeps what the form shows as its start values.
    ASSERT_TRUE(pManager->StartDrawing());
    // One move at 0.5 while drawing; the spin boxes must then show the raised values, so the panel
    // follows the driven parameters.
    mpController->OnTabletEvent(TabletEvent(QEvent::TabletMove, 0.5));
    for (Row const& row : brush.rows)
      EXPECT_EQ(row.raised, box(row.spinbox)->value()) << row.spinbox;
    // The release brings every row back to the start typed above.
    mpController->OnTabletEvent(TabletEvent(QEvent::TabletRelease, 0.0));
    for (Row const& row : brush.rows)
      EXPECT_EQ(row.start, box(row.spinbox)->value()) << row.spinbox << " after the release";
    // The stroke ends before the next brush is selected.
    pManager->FinishDrawingImmediately();
  }
  // The editor's tools panel is cleared while the local panel still exists, so nothing is left
  // pointing at it once the panel goes out of scope.
  mCore->GetEditor()->SetToolsPanel(nullptr);
}

TEST_F(Wacom, NothingBeforeTheArtworkIsSetUp)
{
  MakeController();
  // With the artwork marked as not set up, ApplyPressure does nothing: the pressure is not even
  // recorded, and the lock count stays at 0.
  mCore->mArtworkInitialized = false;
  mpController->ApplyPressure(0.8f);
  EXPECT_EQ(0.0f, mpController->mLastPressure);
  EXPECT_EQ(0, mCore->mLockCount);
}
} // namespace

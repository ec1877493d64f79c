#include <QTabletEvent>

#include <gtest/gtest.h>

#include "brush_eraser.h"
#include "brush_flame.h"
#include "brush_manager.h"
#include "brush_simple.h"
#include "headless_core.h"
#include "settings.h"
#include "settings_sandbox.h"
#include "wacom_controller.h"

namespace
{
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
    ASSERT_EQ(PainterCore::CoreStart::DEFAULT_CANVAS, mCore.Build());
  }

  // The controller reads its settings in the first tick after it is made.
  void MakeController()
  {
    mpController = std::make_unique<WacomController>(mCore.mpCore.get());
    mCore.Tick();
  }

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
  mpController = std::make_unique<WacomController>(mCore.mpCore.get());
  EXPECT_TRUE(mpController->mPressureAmounts.empty());
  EXPECT_EQ(0.0f, mpController->mLastPressure);
  mCore.Tick();
  EXPECT_TRUE(mpController->mUsePressure);
  auto const& a = mpController->mPressureAmounts;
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
  Flame()->StoreParametersBackup();
  struct Case
  {
    float pressure;
    float value;
  };
  for (Case c : {Case{0.5f, 0.8f}, Case{1.0f, 1.0f}, Case{0.0f, 0.3f}, Case{0.1f, 0.4f}}) {
    mpController->ApplyPressure(c.pressure);
    EXPECT_FLOAT_EQ(c.value, pOpacity->mValue) << c.pressure;
    EXPECT_EQ(c.pressure, mpController->mLastPressure);
  }
  EXPECT_EQ(0, mCore->mLockCount);
}

// An int with both ranges 1..300, starting at 100, amount 70.
TEST_F(Wacom, IntParameterIsTruncatedOnTheInputSide)
{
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
  EXPECT_FALSE(pSimple->mParametersBackup.mMap.empty());
  EXPECT_FLOAT_EQ(sizeBefore, pSize->mValue);
}

TEST_F(Wacom, TabletEventsApplyPressureOnlyWhileTheBrushDraws)
{
  MakeController();
  mpController->OnTabletEvent(TabletEvent(QEvent::TabletMove, 0.6));
  EXPECT_EQ(0.0f, mpController->mLastPressure);
  ASSERT_TRUE(mCore->GetBrushManager()->StartDrawing());
  mpController->OnTabletEvent(TabletEvent(QEvent::TabletPress, 0.6));
  EXPECT_EQ(0.0f, mpController->mLastPressure);
  mpController->OnTabletEvent(TabletEvent(QEvent::TabletMove, 0.5));
  EXPECT_EQ(0.5f, mpController->mLastPressure);
  mpController->mUsePressure = false;
  mpController->OnTabletEvent(TabletEvent(QEvent::TabletMove, 0.9));
  EXPECT_EQ(0.5f, mpController->mLastPressure);
  // The release gives the start values back whatever the switch says.
  mpController->OnTabletEvent(TabletEvent(QEvent::TabletRelease, 0.0));
  EXPECT_EQ(0.0f, mpController->mLastPressure);
}

TEST_F(Wacom, NothingBeforeTheArtworkIsSetUp)
{
  MakeController();
  mCore->mArtworkInitialized = false;
  mpController->ApplyPressure(0.8f);
  EXPECT_EQ(0.0f, mpController->mLastPressure);
  EXPECT_EQ(0, mCore->mLockCount);
}
} // namespace

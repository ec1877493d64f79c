#include <vector>

#include <QTabletEvent>

#include <gtest/gtest.h>

#include "editable_stroke_rig.h"
#include "settings_sandbox.h"
#include "wacom_controller.h"

// Pen pressure changes the live flame brush's parameters on the GUI thread
// while re-render passes paint with a brush of their own and a copy of the
// tablet mapping. Under the thread sanitizer any access the two share
// without order is reported.
namespace
{

QTabletEvent PenEvent(QEvent::Type type, float pressure)
{
  return QTabletEvent(type, QPointF(200, 200), QPointF(200, 200), QTabletEvent::Stylus, QTabletEvent::Pen, pressure,
                      0, 0, 0.0, 0.0, 0, Qt::NoModifier, 1, Qt::LeftButton,
                      type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton);
}

TEST(TabletPressureDuringPasses, MovesAndReleasesEveryTickWhileStrokeEditsReRender)
{
  SettingsSandbox settings;
  EditableStrokeRig rig;
  ASSERT_TRUE(rig.Build());
  PainterCore& core = *rig.mCore;
  rig.UseOneThreadPerTeam();
  rig.PaintStroke(EditableStrokeRig::Zigzag(20));
  ASSERT_TRUE(rig.WaitIdle());

  // As the canvas widget wires it: the controller reads its settings in the
  // next tick, and each request takes the mapping of the moment.
  WacomController tablet(rig.mCore.mpCore.get());
  rig.mCore.Tick();
  rig.Thread().mMakePressureApplier = [&tablet] { return tablet.MakeFlamePressureApplier(); };

  BrushFlame* pFlame = core.GetBrushFlame();
  auto drivenValues = [pFlame] {
    std::vector<float> values{pFlame->mParameters.GetFloat(BrushFlameParameterIds::OPACITY)->mValue};
    auto& chain = pFlame->mStrings.GetParameters();
    values.push_back(static_cast<float>(chain.GetInt(StringsParameterIds::PART_NUM)->mValue));
    for (auto id : {StringsParameterIds::VEL_INF, StringsParameterIds::SLOW_1, StringsParameterIds::MASS_1,
                    StringsParameterIds::MASS_2, StringsParameterIds::DIST_Z, StringsParameterIds::RANDD})
      values.push_back(chain.GetFloat(id)->mValue);
    return values;
  };
  const std::vector<float> start = drivenValues();

  // A pen stroke on the other layer, while the first layer's stroke is
  // edited and re-rendered.
  rig.SelectLayer(rig.mpOther);
  rig.MoveAndTick(300, 300);
  core.mMouseGui.button_pressed = 1;
  ASSERT_TRUE(core.GetBrushManager()->StartDrawing());
  EditorPath* pEdited = rig.mpLayer->GetEditorPath();
  ASSERT_GT(pEdited->mPoints.size(), 5u);
  int pressedTicks = 0;
  for (int tick = 0; tick < 200; ++tick) {
    // Posted as the canvas widget posts them: the body waits for an idle
    // repaint thread.
    if (tick % 7 == 6) {
      core.mEvents.tabletRelease.Set([&core, &tablet] {
        core.RunWhileRepaintThreadIdle([&tablet] { tablet.OnTabletEvent(PenEvent(QEvent::TabletRelease, 0.0f)); });
      });
    } else {
      const float pressure = static_cast<float>(tick % 7) / 6.0f;
      core.mEvents.tabletMove.Set([&core, &tablet, pressure] {
        core.RunWhileRepaintThreadIdle(
          [&tablet, pressure] { tablet.OnTabletEvent(PenEvent(QEvent::TabletMove, pressure)); });
      });
    }
    // An edit and its re-render every ten ticks: the next ticks' tablet
    // bodies meet a running pass and wait; once it is over, the rest apply
    // their pressure between passes.
    if (tick % 10 == 0) {
      pEdited->mPoints[3].x += (tick % 20) ? 1.0f : -1.0f;
      rig.Request(rig.mpLayer);
    } else if (tick % 10 == 5) {
      ASSERT_TRUE(rig.WaitIdle());
    }
    rig.MoveAndTick(300 + (tick % 40), 300 + (tick % 25));
    if (tablet.mLastPressure > 0.0f)
      ++pressedTicks;
  }

  EXPECT_GT(pressedTicks, 0);

  // The last release, once no pass runs, gives every start value back.
  ASSERT_TRUE(rig.WaitIdle());
  core.mEvents.tabletRelease.Set([&core, &tablet] {
    core.RunWhileRepaintThreadIdle([&tablet] { tablet.OnTabletEvent(PenEvent(QEvent::TabletRelease, 0.0f)); });
  });
  rig.mCore.Tick();
  EXPECT_EQ(0.0f, tablet.mLastPressure);
  const std::vector<float> end = drivenValues();
  ASSERT_EQ(start.size(), end.size());
  for (std::size_t i = 0; i < start.size(); ++i)
    EXPECT_FLOAT_EQ(start[i], end[i]) << i;

  core.mMouseGui.button_pressed = 0;
  core.GetBrushManager()->FinishDrawing();
  for (int i = 0; i < 2000 && pFlame->IsDrawing(); ++i)
    rig.mCore.Tick();
  EXPECT_TRUE(rig.WaitIdle());
  rig.Thread().mMakePressureApplier = nullptr;
}

} // namespace

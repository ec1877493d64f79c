#include <algorithm>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <QCheckBox>
#include <QSlider>
#include <QSpinBox>

#include <gtest/gtest.h>

#include "parameter.h"
#include "parameters_ptr_map.h"

namespace {

enum class Mode
{
  A,
  B
};

// A slider and spin box pair wired to the map the way a panel wires it.
struct Panel
{
  QSlider slider;
  QSpinBox box;
  ParametersPtrMap map;

  void WireLikeAPanel()
  {
    QObject::connect(&slider, &QSlider::valueChanged, [this](int v) { map.SetValueFromWidget(&slider, v); });
    QObject::connect(&box, QOverload<int>::of(&QSpinBox::valueChanged),
                     [this](int v) { map.SetValueFromWidget(&box, v); });
  }
};

// A change from elsewhere (a preset, undo): the value written, then announced.
template <typename P, typename V>
void SetAndAnnounce(P& p, V value)
{
  p.mValue = value;
  p.ProcessOnChange();
}

template <typename W>
bool Contains(const std::vector<QWidget*>& widgets, W* w)
{
  return std::find(widgets.begin(), widgets.end(), static_cast<QWidget*>(w)) != widgets.end();
}

} // namespace

TEST(WidgetBinding, FloatParameterShowsAndTakesDisplayPositions)
{
  float target = 0;
  ParameterFloat p(&target, 3, "X::OPACITY", 0, 1, 0, 1, 1, 0.5f);
  int announced = 0;
  std::vector<float> rangesSeen;
  p.mOnChangeCallbacks.Add([&](Parameter*) { ++announced; });
  p.mOnChangeCallbacksTyped.Add([&](ParameterFloat* f) { rangesSeen.push_back(f->mInMax); });

  Panel panel;
  setup_slider_spinbox_param(&panel.slider, &panel.box, &p, 0, 100, &panel.map);
  // The new range is announced once, the value untouched.
  EXPECT_EQ(announced, 1);
  EXPECT_EQ(rangesSeen, std::vector<float>{100.0f});
  EXPECT_FLOAT_EQ(p.mValueOnChange, 0.5f);
  EXPECT_EQ(p.mInMin, 0.0f);
  EXPECT_EQ(p.mInMax, 100.0f);
  EXPECT_EQ(p.mOutMax, 1.0f);
  EXPECT_EQ(p.mInStep, 1.0f);
  EXPECT_EQ(panel.slider.minimum(), 0);
  EXPECT_EQ(panel.slider.maximum(), 100);
  EXPECT_EQ(panel.slider.value(), 50);
  EXPECT_EQ(panel.box.minimum(), 0);
  EXPECT_EQ(panel.box.maximum(), 100);
  EXPECT_EQ(panel.box.value(), 50);
  EXPECT_EQ(panel.map.Get(&panel.slider), &p);
  EXPECT_EQ(panel.map.Get(&panel.box), &p);

  // The user moves the slider: the value follows, the spin box follows through
  // the coupling, and the parameter announces (0.25 is well past half a step).
  panel.WireLikeAPanel();
  announced = 0;
  panel.slider.setValue(25);
  EXPECT_FLOAT_EQ(p.mValue, 0.25f);
  EXPECT_EQ(panel.box.value(), 25);
  EXPECT_EQ(panel.slider.value(), 25);
  EXPECT_EQ(announced, 1); // the cycle widgets -> parameter -> widgets ends after one pass
  EXPECT_FLOAT_EQ(p.mValueOnChange, 0.25f);
  // The target waits for the owner's tick.
  EXPECT_FLOAT_EQ(target, 0.5f);

  // The user types into the spin box.
  panel.box.setValue(80);
  EXPECT_FLOAT_EQ(p.mValue, 0.8f);
  EXPECT_EQ(panel.slider.value(), 80);

  // A change from elsewhere (a preset, undo) moves both widgets.
  SetAndAnnounce(p, 0.1f);
  EXPECT_EQ(panel.slider.value(), 10);
  EXPECT_EQ(panel.box.value(), 10);
  EXPECT_FLOAT_EQ(p.mValue, 0.1f);
}

TEST(WidgetBinding, FloatPositionIsRoundedOnTheGuiThreadOnly)
{
  float target = 0;
  ParameterFloat p(&target, 0, "X::A", 0, 1, 0, 1, 1, 0.337f);
  QSlider slider;
  QSpinBox box;
  setup_slider_spinbox_param(&slider, &box, &p, 0, 100, nullptr);
  EXPECT_EQ(slider.value(), 34);
  EXPECT_EQ(box.value(), 34);

  // A change announced on another thread leaves the widgets alone...
  std::thread([&] { SetAndAnnounce(p, 0.9f); }).join();
  EXPECT_FLOAT_EQ(p.mValueOnChange, 0.9f);
  EXPECT_EQ(slider.value(), 34);
  EXPECT_EQ(box.value(), 34);
  // ...until the next one announced on the GUI thread.
  SetAndAnnounce(p, 0.666f);
  EXPECT_EQ(slider.value(), 67);
  EXPECT_EQ(box.value(), 67);
}

TEST(WidgetBinding, IntParameterAndOutOfRangePositions)
{
  struct Case
  {
    float outMin, outMax;
    int displayMin, displayMax;
    int position;
    int expected;
  };
  const Case cases[] = {
    {1, 300, 1, 300, 150, 150},
    {1, 300, 1, 300, 1000, 300}, // beyond the display range: the nearer output end
    {1, 300, 1, 300, -5, 1},
    {0, 10, 0, 100, 25, 3},     // 2.5 rounds away from zero
    {0, 10, 0, 100, 24, 2},
    {300, 0, 0, 100, 0, 300},   // a downward output range
    {300, 0, 0, 100, 100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.outMin << ".." << c.outMax << " @" << c.position);
    int target = 0;
    ParameterInt p(&target, 1, "X::PART_NUM", 0, 1, c.outMin, c.outMax, 1, static_cast<int>(c.outMin));
    Panel panel;
    setup_slider_spinbox_param(&panel.slider, &panel.box, &p, c.displayMin, c.displayMax, &panel.map);
    panel.map.SetValueFromWidget(&panel.slider, c.position);
    EXPECT_EQ(p.mValue, c.expected);
  }

  // Float parameters take out-of-range positions at the nearer end too.
  float f = 0;
  ParameterFloat pf(&f, 0, "X::F", 0, 1, 0, 1, 1, 0.5f);
  Panel panel;
  setup_slider_spinbox_param(&panel.slider, &panel.box, &pf, 0, 100, &panel.map);
  panel.map.SetValueFromWidget(&panel.box, 250);
  EXPECT_FLOAT_EQ(pf.mValue, 1.0f);
  panel.map.SetValueFromWidget(&panel.box, -250);
  EXPECT_FLOAT_EQ(pf.mValue, 0.0f);
}

TEST(WidgetBinding, IntParameterShowsItsNearestPosition)
{
  int target = 0;
  // Output 0..10 over display 0..100: value 3 sits at 30, value 7 at 70.
  ParameterInt p(&target, 1, "X::N", 0, 1, 0, 10, 1, 3);
  QSlider slider;
  QSpinBox box;
  setup_slider_spinbox_param(&slider, &box, &p, 0, 100, nullptr);
  EXPECT_EQ(slider.value(), 30);
  EXPECT_EQ(box.value(), 30);
  SetAndAnnounce(p, 7);
  EXPECT_EQ(slider.value(), 70);
  EXPECT_EQ(box.value(), 70);
}

TEST(WidgetBinding, NonNumericParametersAreRefusedWithoutChanges)
{
  bool b = false;
  Mode m = Mode::A;
  ParameterBool pb(&b, 0, "X::VISIBLE", true);
  ParameterEnumTarget<Mode> pe(&m, 1, "X::MODE", Mode::B);
  for (Parameter* p : std::vector<Parameter*>{&pb, &pe, nullptr}) {
    int announced = 0;
    if (p)
      p->mOnChangeCallbacks.Add([&](Parameter*) { ++announced; });
    QSlider slider;
    QSpinBox box;
    slider.setRange(5, 6);
    slider.setValue(6);
    ParametersPtrMap map;
    try {
      setup_slider_spinbox_param(&slider, &box, p, 0, 100, &map);
      FAIL() << "expected an exception";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "setup_slider_spinbox_param(): Invalid parameter type! Numeric type expected!");
    }
    EXPECT_EQ(announced, 0);
    EXPECT_EQ(slider.minimum(), 5);
    EXPECT_EQ(slider.value(), 6);
    EXPECT_EQ(map.Get(&slider), nullptr);
    EXPECT_TRUE(map.GetWidgets(p).empty());
    if (p) {
      EXPECT_EQ(p->mOnChangeCallbacks.Size(), 1u);
    }
  }
  EXPECT_TRUE(pb.mOnChangeCallbacksTyped.Empty());
  EXPECT_TRUE(pe.mOnChangeCallbacksTyped.Empty());

  // SetValueFromWidget refuses a bool, and a widget that was never bound.
  ParametersPtrMap map;
  QCheckBox check;
  map.Bind(&check, &pb);
  try {
    map.SetValueFromWidget(&check, 1);
    FAIL() << "expected an exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "ParametersPtrMap: Invalid parameter type! Number type expected!");
  }
  EXPECT_TRUE(pb.mValue);
  QSlider unbound;
  EXPECT_THROW(map.SetValueFromWidget(&unbound, 1), std::runtime_error);
  EXPECT_THROW(map.SetFloatFromWidget(&check, 1.0f), std::runtime_error);
  // The bool setter is the check box's way.
  map.SetBoolFromWidget(&check, false);
  EXPECT_FALSE(pb.mValue);
  EXPECT_FALSE(pb.mValueOnChange);
}

TEST(WidgetBinding, MapBindRebindGetWidgetsAndClear)
{
  float fa = 0, fb = 0;
  ParameterFloat a(&fa, 0, "X::A", 0, 100, 0, 1, 1, 0.5f);
  ParameterFloat b(&fb, 1, "X::B", 0, 100, 0, 1, 1, 0.5f);
  QSlider slider;
  QSpinBox box;
  ParametersPtrMap map;
  EXPECT_EQ(map.Get(&slider), nullptr);
  EXPECT_TRUE(map.GetWidgets(&a).empty());

  setup_slider_spinbox_param(&slider, &box, &a, 0, 100, &map);
  std::vector<QWidget*> widgets = map.GetWidgets(&a);
  EXPECT_EQ(widgets.size(), 2u);
  EXPECT_TRUE(Contains(widgets, &slider));
  EXPECT_TRUE(Contains(widgets, &box));

  // Bind keeps the stale pair; Rebind drops it.
  map.Bind(&slider, &b);
  EXPECT_EQ(map.Get(&slider), &b);
  EXPECT_TRUE(Contains(map.GetWidgets(&a), &slider));
  map.Rebind(&box, &b);
  EXPECT_EQ(map.Get(&box), &b);
  EXPECT_FALSE(Contains(map.GetWidgets(&a), &box));
  EXPECT_TRUE(Contains(map.GetWidgets(&b), &box));
  map.Rebind(&slider, &a);
  EXPECT_EQ(map.Get(&slider), &a);
  EXPECT_FALSE(Contains(map.GetWidgets(&b), &slider));

  map.Clear();
  EXPECT_TRUE(map.GetWidgets(&a).empty());
  EXPECT_TRUE(map.GetWidgets(&b).empty());
  EXPECT_EQ(map.Get(&slider), nullptr);

  // A pair may be bound without a map, and either widget may be missing.
  float fc = 0;
  ParameterFloat c(&fc, 2, "X::C", 0, 1, 0, 1, 1, 0.2f);
  QSpinBox lone;
  setup_slider_spinbox_param(nullptr, &lone, &c, 0, 10, &map);
  EXPECT_EQ(lone.value(), 2);
  EXPECT_EQ(map.GetWidgets(&c).size(), 1u);
  SetAndAnnounce(c, 0.9f);
  EXPECT_EQ(lone.value(), 9);
}

TEST(WidgetBinding, DestroyedWidgetsAreSkippedByTheParameter)
{
  float target = 0;
  ParameterFloat p(&target, 0, "X::A", 0, 1, 0, 1, 1, 0.5f);
  {
    QSlider slider;
    QSpinBox box;
    setup_slider_spinbox_param(&slider, &box, &p, 0, 100, nullptr);
  }
  // The pair is gone but its callback stays on the parameter.
  SetAndAnnounce(p, 0.9f);
  EXPECT_FLOAT_EQ(p.mValueOnChange, 0.9f);

  // Binding again adds a second callback; both pairs follow. The display
  // range belongs to the parameter, so the last binding's range counts.
  QSlider s1, s2;
  QSpinBox b1, b2;
  setup_slider_spinbox_param(&s1, &b1, &p, 0, 100, nullptr);
  EXPECT_EQ(s1.value(), 90);
  setup_slider_spinbox_param(&s2, &b2, &p, 0, 10, nullptr);
  EXPECT_EQ(p.mOnChangeCallbacksTyped.Size(), 3u);
  EXPECT_EQ(s2.value(), 9);
  EXPECT_EQ(s1.value(), 9);
  SetAndAnnounce(p, 0.3f);
  EXPECT_EQ(s1.value(), 3);
  EXPECT_EQ(b1.value(), 3);
  EXPECT_EQ(s2.value(), 3);
  EXPECT_EQ(b2.value(), 3);
}

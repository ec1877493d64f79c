// The tools panel's brush pages: every row bound to its parameter in its
// display range, the combos, follow-mode buttons and toggles, and the
// highlighting of sliders that differ from the current vector stroke.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>

#include <gtest/gtest.h>

#include "brush_eraser.h"
#include "brush_flame.h"
#include "brush_simple.h"
#include "color_mix_mode.h"
#include "editor_path.h"
#include "palette.h"
#include "parameters_ptr_map.h"
#include "tools_panel_fixture.h"

namespace
{
// The exact style sheet a highlighted slider carries; Highlighted() compares every non-empty
// slider style sheet against this text, so a change to the panel's highlight text must be made
// here too.
char const* const kHighlight =
  "QSlider::groove { background-color:#625850; } QSlider::add-page { background-color:#1e1e1e; }";

// Picks the parameter collection a Row's id indexes: the flame brush's own set, the chain set held
// inside the flame brush (mStrings), the eraser's set or the simple pen's set; Of() switches on
// it.
enum class Set
{
  FLAME,
  CHAIN,
  ERASER,
  PEN
};

// One row of the pages: its widgets, the parameter, the display range and
// the engine range the brush gives it.
struct Row
{
  // Object names looked up with Child<>(); each row pairs one slider with one spin box that show
  // the same parameter.
  char const* slider;
  char const* spinbox;
  Set set;
  // Cast in Of() to the Enum of the set's id type, so it must be a member of that enum.
  int id;
  // The display range that both the slider and the spin box must have; inMax is above inMin in
  // every row, so Mapped() never divides by zero.
  int inMin;
  int inMax;
  // The engine range the display range maps onto; it may run downwards, as for sliderSoft (1 to
  // 0.002) and sliderChaos (300 to 0), where a higher display value gives a smaller engine value.
  float outMin;
  float outMax;
};

// Each entry is checked by EveryRowWritesItsParameterInItsDisplayRange; this order is not the
// binding order, which RowsBindInOrderAndAnnounceOnce lists separately.
const std::vector<Row> kRows = {
  {"sliderBrushOpacity", "spinboxBrushOpacity", Set::FLAME, BrushFlameParameterIds::OPACITY, 0, 100, 0.0f, 1.0f},
  {"sliderStep", "spinboxStep", Set::FLAME, BrushFlameParameterIds::STEP, 1, 20, 1.0f, 20.0f},
  {"sliderDetail", "spinboxDetail", Set::FLAME, BrushFlameParameterIds::DETAIL, 1, 4, 1.0f, 4.0f},
  {"sliderFade", "spinboxFade", Set::FLAME, BrushFlameParameterIds::FADE, 0, 10, 0.0f, 10.0f},
  {"sliderBrushSize", "spinboxBrushSize", Set::CHAIN, StringsParameterIds::PART_NUM, 1, 300, 1.0f, 300.0f},
  {"sliderWidth", "spinboxWidth", Set::CHAIN, StringsParameterIds::NORM_LEN, 0, 10, 0.0f, 2.5f},
  {"sliderSoft", "spinboxSoft", Set::CHAIN, StringsParameterIds::VEL_INF, 1, 100, 1.0f, 0.002f},
  {"sliderSpeed", "spinboxSpeed", Set::CHAIN, StringsParameterIds::SLOW_1, 1, 100, 0.1f, 0.97f},
  {"sliderCenter", "spinboxCenter", Set::CHAIN, StringsParameterIds::MASS_1, 0, 100, 0.0f, 250.0f},
  {"sliderFocus", "spinboxFocus", Set::CHAIN, StringsParameterIds::MASS_2, 0, 100, 0.001f, 4.0f},
  {"sliderChaos", "spinboxChaos", Set::CHAIN, StringsParameterIds::DIST_Z, 0, 100, 300.0f, 0.0f},
  {"sliderNoise", "spinboxNoise", Set::CHAIN, StringsParameterIds::RANDD, 0, 100, 0.0f, 100.0f},
  {"sliderEraserSize", "spinboxEraserSize", Set::ERASER, BrushEraserParameterIds::SIZE, 1, 200, 1.0f, 100.0f},
  {"sliderEraserHardness", "spinboxEraserHardness", Set::ERASER, BrushEraserParameterIds::HARDNESS, 0, 100, 0.0f,
   5.0f},
  {"sliderEraserStep", "spinboxEraserStep", Set::ERASER, BrushEraserParameterIds::STEP, 1, 100, 1.0f, 100.0f},
  {"sliderEraserOpacity", "spinboxEraserOpacity", Set::ERASER, BrushEraserParameterIds::OPACITY, 0, 100, 0.0f, 1.0f},
  {"sliderBrushSimpleSize", "spinboxBrushSimpleSize", Set::PEN, BrushSimpleParameterIds::SIZE, 1, 200, 1.0f, 100.0f},
  {"sliderBrushSimpleHardness", "spinboxBrushSimpleHardness", Set::PEN, BrushSimpleParameterIds::HARDNESS, 0, 100,
   0.0f, 5.0f},
  {"sliderBrushSimpleStep", "spinboxBrushSimpleStep", Set::PEN, BrushSimpleParameterIds::STEP, 1, 100, 1.0f, 100.0f},
  {"sliderBrushSimpleOpacity", "spinboxBrushSimpleOpacity", Set::PEN, BrushSimpleParameterIds::OPACITY, 0, 100, 0.0f,
   1.0f},
};

// The engine value a display value stands for: linear between the two
// ranges, clamped into the engine range, whole for an int parameter.
double Mapped(Row const& row, int display, bool whole)
{
  // Linear map: sliderWidth at 5 on 0..10 gives 5/10 * 2.5 = 1.25; sliderSoft at 50 on 1..100
  // gives 49/99 * (0.002 - 1) + 1 ≈ 0.50606.
  double v = static_cast<double>(display - row.inMin) / (row.inMax - row.inMin) * (row.outMax - row.outMin) + row.outMin;
  // The bounds are sorted with min and max because std::clamp needs lo <= hi and some engine
  // ranges run downwards.
  v = std::clamp(v, static_cast<double>(std::min(row.outMin, row.outMax)),
                 static_cast<double>(std::max(row.outMin, row.outMax)));
  // Rounds halves up for int parameters: 4.5 becomes 5 and 3.49 becomes 3.
  return whole ? std::floor(v + 0.5) : v;
}

// Fixture over ToolsPanel that turns a Row into its live parameter and drives the spin boxes the
// way typing does.
class BrushPages : public ToolsPanel
{
protected:
  // Resolves a set and an id to the parameter in the core's current brushes; the chain parameters
  // are reached through the flame brush, and nullptr is returned only for a set outside the enum.
  Parameter* Of(Set set, int id)
  {
    BrushFlame* pFlame = mCore->GetBrushFlame();
    switch (set) {
    case Set::FLAME: return pFlame->mParameters.Get(static_cast<BrushFlameParameterIds::Enum>(id));
    case Set::CHAIN: return pFlame->mStrings.mParameters.Get(static_cast<StringsParameterIds::Enum>(id));
    case Set::ERASER:
      return mCore->GetBrushEraser()->mParameters.Get(static_cast<BrushEraserParameterIds::Enum>(id));
    case Set::PEN: return mCore->GetBrushSimple()->mParameters.Get(static_cast<BrushSimpleParameterIds::Enum>(id));
    }
    return nullptr;
  }
  // Reads an int or float parameter as a double; p must be a ParameterInt or a ParameterFloat.
  static double ValueOf(Parameter* p)
  {
    if (auto* pInt = dynamic_cast<ParameterInt*>(p))
      return pInt->mValue;
    return static_cast<double>(dynamic_cast<ParameterFloat*>(p)->mValue);
  }
  // The flame brush's opacity, the parameter most tests here move.
  ParameterFloat* FlameOpacity() { return mCore->GetBrushFlame()->mParameters.GetFloat(BrushFlameParameterIds::OPACITY); }
  // Types a value into a spin box, as the user does.
  void Type(char const* spinbox, int value)
  {
    auto* pBox = Child<QSpinBox>(spinbox);
    // Moves the box to another value first, so the following setValue always changes the value and
    // emits valueChanged even when the box already shows the target; for the target equal to the
    // minimum it goes through the maximum instead.
    pBox->setValue(value == pBox->minimum() ? pBox->maximum() : pBox->minimum());
    pBox->setValue(value);
  }
};

// For every row, checks both widget ranges, then types the minimum, the midpoint and the maximum
// and compares the engine value with Mapped().
TEST_F(BrushPages, EveryRowWritesItsParameterInItsDisplayRange)
{
  for (Row const& row : kRows) {
    auto* pSlider = Child<QSlider>(row.slider);
    auto* pBox = Child<QSpinBox>(row.spinbox);
    Parameter* p = Of(row.set, row.id);
    ASSERT_TRUE(pSlider && pBox && p) << row.slider;
    // Whether the parameter is an int decides whether the expected value is rounded.
    const bool whole = dynamic_cast<ParameterInt*>(p) != nullptr;
    EXPECT_EQ(row.inMin, pSlider->minimum()) << row.slider;
    EXPECT_EQ(row.inMax, pSlider->maximum()) << row.slider;
    EXPECT_EQ(row.inMin, pBox->minimum()) << row.spinbox;
    EXPECT_EQ(row.inMax, pBox->maximum()) << row.spinbox;
    // The midpoint uses integer division: 1..20 gives 10 and 1..4 gives 2.
    for (int display : {row.inMin, (row.inMin + row.inMax) / 2, row.inMax}) {
      Type(row.spinbox, display);
      const double expected = Mapped(row, display, whole);
      // The tolerance is 1e-4, scaled up by the expected value's size once it passes 1: for an
      // expected 300 the allowed error is 0.03.
      EXPECT_NEAR(expected, ValueOf(p), 1e-4 * std::max(1.0, std::abs(expected))) << row.spinbox << " at " << display;
      // Typing into the spin box also has to move the paired slider.
      EXPECT_EQ(display, pSlider->value()) << row.slider;
    }
  }
}

// Spot checks of named values, including both ends of the downward ranges.
TEST_F(BrushPages, NamedValuesOfThePart)
{
  Parameters<StringsParameterIds::Enum>& chain = mCore->GetBrushFlame()->mStrings.mParameters;
  Type("spinboxBrushOpacity", 100);
  EXPECT_FLOAT_EQ(1.0f, FlameOpacity()->mValue);
  Type("spinboxBrushOpacity", 30);
  // 30 on 0..100 maps to 0.3 on 0..1, and the slider follows the spin box.
  EXPECT_NEAR(0.3f, FlameOpacity()->mValue, 1e-6f);
  EXPECT_EQ(30, Child<QSlider>("sliderBrushOpacity")->value());

  auto* pSoft = Child<QSlider>("sliderSoft");
  pSoft->setValue(1);
  EXPECT_FLOAT_EQ(1.0f, chain.GetFloat(StringsParameterIds::VEL_INF)->mValue);
  // The slider's top end gives the bottom of the downward engine range: 100 maps to 0.002.
  pSoft->setValue(100);
  EXPECT_NEAR(0.002f, chain.GetFloat(StringsParameterIds::VEL_INF)->mValue, 1e-6f);

  auto* pChaos = Child<QSlider>("sliderChaos");
  pChaos->setValue(0);
  EXPECT_FLOAT_EQ(300.0f, chain.GetFloat(StringsParameterIds::DIST_Z)->mValue);
  // Chaos runs downwards too: 0 maps to 300 and 100 maps to 0.
  pChaos->setValue(100);
  EXPECT_FLOAT_EQ(0.0f, chain.GetFloat(StringsParameterIds::DIST_Z)->mValue);

  ParameterFloat* pEraserSize = mCore->GetBrushEraser()->mParameters.GetFloat(BrushEraserParameterIds::SIZE);
  // 200 on 1..200 maps to the engine maximum of 100, and 1 maps to 1.
  Type("spinboxEraserSize", 200);
  EXPECT_FLOAT_EQ(100.0f, pEraserSize->mValue);
  Type("spinboxEraserSize", 1);
  EXPECT_FLOAT_EQ(1.0f, pEraserSize->mValue);

  // The top of 0..10 reaches the engine maximum of 2.5.
  Child<QSlider>("sliderWidth")->setValue(10);
  EXPECT_FLOAT_EQ(2.5f, chain.GetFloat(StringsParameterIds::NORM_LEN)->mValue);
}

// A hand-made engine range, so that the display steps fall between whole
// values.
TEST(BrushPagesRounding, IntParameterTakesTheNearestWholeValue)
{
  SettingsSandbox settings;
  UserReportRecorder reports;
  HeadlessCore core;
  ASSERT_TRUE(core.BuildSettled());
  // Narrows the engine range to 1..150 so that whole display steps land between whole engine
  // values and the rounding rule shows.
  ParameterInt* pSize = core->GetBrushFlame()->mStrings.mParameters.GetInt(StringsParameterIds::PART_NUM);
  pSize->mOutMin = 1.0f;
  pSize->mOutMax = 150.0f;
  // A panel is bound by setting mPainter and then calling PainterInitializationFinished; the
  // engine range is changed before that call.
  PanelControls panel;
  panel.mPainter = core.mpCore.get();
  panel.PainterInitializationFinished();
  auto* pBox = panel.findChild<QSpinBox*>(QStringLiteral("spinboxBrushSize"));
  // 9 on 1..300 is 4.987 on 1..150, 6 is 3.492.
  for (auto const& [display, expected] : std::vector<std::pair<int, int>>{{9, 5}, {6, 3}, {300, 150}}) {
    // 300, the top of the display range, has to reach exactly 150.
    pBox->setValue(display);
    EXPECT_EQ(expected, pSize->mValue) << display;
  }
  // Clears the editor's tools panel before the local panel is destroyed at the end of the scope;
  // the other tests that build their own panel end the same way.
  core->GetEditor()->SetToolsPanel(nullptr);
}

// A parameter change made on the GUI thread moves both widgets; one made on another thread leaves
// them as they were.
TEST_F(BrushPages, ParameterChangesMoveTheRowOnTheGuiThreadOnly)
{
  auto* pSlider = Child<QSlider>("sliderBrushOpacity");
  auto* pBox = Child<QSpinBox>("spinboxBrushOpacity");
  ParameterFloat* pOpacity = FlameOpacity();
  pOpacity->mValue = 0.55f;
  // 0.55 on 0..1 is shown as 55 on 0..100.
  pOpacity->ProcessOnChange();
  EXPECT_EQ(55, pSlider->value());
  EXPECT_EQ(55, pBox->value());

  std::thread other([pOpacity] {
    pOpacity->mValue = 0.8f;
    pOpacity->ProcessOnChange();
  });
  other.join();
  // After the other thread has finished, the widgets still show 55, not 80.
  EXPECT_EQ(55, pSlider->value());
  EXPECT_EQ(55, pBox->value());

  // Beyond the engine range: shown at the end of the display range.
  pOpacity->mValue = 1.7f;
  // 1.7 lies above the 0..1 engine range and is shown as 100; -0.4 below it is shown as 0.
  pOpacity->ProcessOnChange();
  EXPECT_EQ(100, pSlider->value());
  EXPECT_EQ(100, pBox->value());
  pOpacity->mValue = -0.4f;
  pOpacity->ProcessOnChange();
  EXPECT_EQ(0, pSlider->value());
}

// Checks the order in which rows are bound, that only the flame and chain rows emit
// ParametersChanged, and that binding again adds no listeners.
TEST(BrushPagesBinding, RowsBindInOrderAndAnnounceOnce)
{
  SettingsSandbox settings;
  UserReportRecorder reports;
  HeadlessCore core;
  ASSERT_TRUE(core.BuildSettled());
  BrushFlame* pFlame = core->GetBrushFlame();
  // The input range of each row's parameter is set when it is bound: a
  // listener on each sees which were bound before it.
  std::vector<std::string> order;
  // Records a name the first time its parameter fires a change callback; the find keeps later
  // changes from adding it twice or reordering the list.
  auto watch = [&order](Parameter* p, std::string name) {
    p->mOnChangeCallbacks.Add([&order, name](Parameter*) {
      if (std::find(order.begin(), order.end(), name) == order.end())
        order.push_back(name);
    });
  };
  auto& flame = pFlame->mParameters;
  auto& chain = pFlame->mStrings.mParameters;
  auto& eraser = core->GetBrushEraser()->mParameters;
  auto& pen = core->GetBrushSimple()->mParameters;
  using F = BrushFlameParameterIds;
  using C = StringsParameterIds;
  using E = BrushEraserParameterIds;
  using S = BrushSimpleParameterIds;
  // The expected binding order; inside the eraser and pen sets OPACITY comes before SIZE, unlike
  // the order of kRows.
  const std::vector<std::pair<Parameter*, std::string>> expected = {
    {flame.Get(F::OPACITY), "flame OPACITY"},  {flame.Get(F::STEP), "flame STEP"},
    {flame.Get(F::DETAIL), "flame DETAIL"},    {flame.Get(F::FADE), "flame FADE"},
    {chain.Get(C::PART_NUM), "PART_NUM"},      {chain.Get(C::NORM_LEN), "NORM_LEN"},
    {chain.Get(C::VEL_INF), "VEL_INF"},        {chain.Get(C::SLOW_1), "SLOW_1"},
    {chain.Get(C::MASS_1), "MASS_1"},          {chain.Get(C::MASS_2), "MASS_2"},
    {chain.Get(C::DIST_Z), "DIST_Z"},          {chain.Get(C::RANDD), "RANDD"},
    {eraser.Get(E::OPACITY), "eraser OPACITY"}, {eraser.Get(E::SIZE), "eraser SIZE"},
    {eraser.Get(E::HARDNESS), "eraser HARDNESS"}, {eraser.Get(E::STEP), "eraser STEP"},
    {pen.Get(S::OPACITY), "pen OPACITY"},      {pen.Get(S::SIZE), "pen SIZE"},
    {pen.Get(S::HARDNESS), "pen HARDNESS"},    {pen.Get(S::STEP), "pen STEP"}};
  for (auto const& [p, name] : expected)
    watch(p, name);

  PanelControls panel;
  // The spy is attached before binding so that signals emitted while binding are counted.
  QSignalSpy changed(&panel, &PanelControls::ParametersChanged);
  panel.mPainter = core.mpCore.get();
  panel.PainterInitializationFinished();
  std::vector<std::string> names;
  for (auto const& entry : expected)
    names.push_back(entry.second);
  // Each watched parameter fired during binding, in this exact order.
  EXPECT_EQ(names, order);
  // Twelve flame and chain rows, each announced once.
  EXPECT_EQ(12, changed.count());

  // A second binding adds no listener anywhere.
  auto listenersOf = [](Parameter* p) {
    // Counts both the untyped listeners and, for a float parameter, the typed ones.
    auto* pFloat = dynamic_cast<ParameterFloat*>(p);
    return p->mOnChangeCallbacks.Size() + (pFloat ? pFloat->mOnChangeCallbacksTyped.Size() : 0);
  };
  std::vector<std::size_t> before;
  for (auto const& entry : expected)
    before.push_back(listenersOf(entry.first));
  // A second binding call on the same panel.
  panel.PainterInitializationFinished();
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(before[i], listenersOf(expected[i].first)) << expected[i].second;
  changed.clear();
  auto* pOpacity = flame.GetFloat(F::OPACITY);
  pOpacity->mValue = 0.77f;
  pOpacity->ProcessOnChange();
  // One ParametersChanged for one change shows that the second binding added no second listener.
  EXPECT_EQ(1, changed.count()) << "the listener runs once";
  EXPECT_EQ(77, panel.findChild<QSpinBox*>(QStringLiteral("spinboxBrushOpacity"))->value());
  // The spin box still writes after binding again: 12 becomes 0.12.
  panel.findChild<QSpinBox*>(QStringLiteral("spinboxBrushOpacity"))->setValue(12);
  EXPECT_NEAR(0.12f, pOpacity->mValue, 1e-6f) << "bound anew";
  core->GetEditor()->SetToolsPanel(nullptr);
}

// A panel whose painter is set but that was never bound: its widgets write nothing into the
// brushes.
TEST(BrushPagesUnbound, SpinBoxBeforeBindingWritesNothing)
{
  SettingsSandbox settings;
  UserReportRecorder reports;
  HeadlessCore core;
  ASSERT_TRUE(core.BuildSettled());
  PanelControls panel;
  panel.mPainter = core.mpCore.get();
  ParameterFloat* pOpacity = core->GetBrushFlame()->mParameters.GetFloat(BrushFlameParameterIds::OPACITY);
  const float before = pOpacity->mValue;
  panel.findChild<QSpinBox*>(QStringLiteral("spinboxBrushOpacity"))->setValue(90);
  // Index 2 of the pen blend combo would change the blending mode if the combo were bound.
  panel.findChild<QComboBox*>(QStringLiteral("comboboxBrushSimpleBlending"))->setCurrentIndex(2);
  EXPECT_EQ(before, pOpacity->mValue);
  EXPECT_EQ(ColorMixMode::NORMAL,
            core->GetBrushSimple()->mParameters.GetEnum(BrushSimpleParameterIds::BLENDING_MODE)->mValue);
}

// Sets made by hand: the real brushes hold every id, with a number type.
TEST(BrushPagesBadSets, MissingIdBindsAPlaceholder)
{
  SettingsSandbox settings;
  UserReportRecorder reports;
  HeadlessCore core;
  ASSERT_TRUE(core.BuildSettled());
  auto& flame = core->GetBrushFlame()->mParameters;
  // The unique_ptr now owns the FADE parameter and deletes it when the test ends; erasing it from
  // mMap means lookups no longer find it.
  std::unique_ptr<Parameter> pFade(flame.Get(BrushFlameParameterIds::FADE));
  flame.mMap.erase(BrushFlameParameterIds::FADE);
  const float before = dynamic_cast<ParameterFloat*>(pFade.get())->mValue;
  {
    PanelControls panel;
    panel.mPainter = core.mpCore.get();
    // Binding with FADE missing must not throw.
    ASSERT_NO_THROW(panel.PainterInitializationFinished());
    auto* pBox = panel.findChild<QSpinBox*>(QStringLiteral("spinboxFade"));
    // A value that differs from the current one, so the spin box really emits a change.
    EXPECT_NO_THROW(pBox->setValue(pBox->value() == 7 ? 6 : 7));
    // The removed parameter keeps its value: the row wrote somewhere else.
    EXPECT_EQ(before, dynamic_cast<ParameterFloat*>(pFade.get())->mValue);
    core->GetEditor()->SetToolsPanel(nullptr);
  }
}

// A number row looks its parameter up by type: a switch under the id is
// left alone and the row edits a placeholder.
TEST(BrushPagesBadSets, SwitchWhereANumberBelongsStaysUntouched)
{
  SettingsSandbox settings;
  UserReportRecorder reports;
  HeadlessCore core;
  ASSERT_TRUE(core.BuildSettled());
  // Static, so the address handed to the parameter stays valid for the rest of the run.
  static bool detailSwitch = false;
  // Puts a bool under the DETAIL id, where a number row expects a number parameter.
  auto* pSwitch = core->GetBrushFlame()->mParameters.Add(
    new ParameterBool(&detailSwitch, BrushFlameParameterIds::DETAIL, "BrushFlameParameterIds::DETAIL", false));
  PanelControls panel;
  panel.mPainter = core.mpCore.get();
  ASSERT_NO_THROW(panel.PainterInitializationFinished());
  auto* pBox = panel.findChild<QSpinBox*>(QStringLiteral("spinboxDetail"));
  EXPECT_NO_THROW(pBox->setValue(pBox->value() == 3 ? 2 : 3));
  // The row did not write into the switch.
  EXPECT_FALSE(pSwitch->mValue);
  core->GetEditor()->SetToolsPanel(nullptr);
}

// The fill button's state enables either the step controls or the detail controls; the detail
// label stays on in both states.
TEST_F(BrushPages, FillModeChoosesDistOrDetail)
{
  ParameterBool* pFill = mCore->GetBrushFlame()->mParameters.GetBool(BrushFlameParameterIds::DO_FILL);
  // False, true and then false again checks both transitions.
  for (bool fill : {false, true, false}) {
    pFill->mValue = fill;
    pFill->ProcessOnChange();
    EXPECT_EQ(fill, Child<QPushButton>("buttonFill")->isChecked());
    for (char const* name : {"sliderStep", "spinboxStep", "labelStep"})
      EXPECT_EQ(!fill, Child(name)->isEnabled()) << name << " fill " << fill;
    for (char const* name : {"sliderDetail", "spinboxDetail", "buttonAntiAliasing"})
      EXPECT_EQ(fill, Child(name)->isEnabled()) << name << " fill " << fill;
    // label_16 stays enabled and keeps the text "Detail" in both modes.
    EXPECT_TRUE(Child("label_16")->isEnabled());
    EXPECT_EQ("Detail", Child<QLabel>("label_16")->text().toStdString());
  }
  // The loop leaves fill off, so a click must turn it on.
  Child<QPushButton>("buttonFill")->click();
  EXPECT_TRUE(pFill->mValue);
}

// The mode parameter checks a button and titles the page; the buttons write the mode and bring
// back that mode's own chain values.
TEST_F(BrushPages, FollowModeFromAPresetAndFromTheButtons)
{
  ParameterEnum* pMode = mCore->GetBrushFlame()->mStrings.mParameters.GetEnum(StringsParameterIds::MOUSE_FOLLOW_MODE);
  auto* pTitle = Child<QLabel>("label_Brush_Type");
  struct Case
  {
    int mode;
    char const* checked;
    char const* title;
  };
  // A value that names no mode checks "Flame"; the brush then mends it to
  // mode 0, which titles the page.
  for (Case const c : {Case{2, "buttonRibbon", "Ribbon"}, Case{1, "buttonFollow", "Follow"},
                       Case{0, "buttonFlame", "Flame"}, Case{7, "buttonFlame", "Flame"}}) {
    pMode->mValue = c.mode;
    pMode->ProcessOnChange();
    EXPECT_TRUE(Child<QPushButton>(c.checked)->isChecked()) << c.mode;
    EXPECT_EQ(c.title, pTitle->text().toStdString()) << c.mode;
  }

  // Mode 1's own chain values come back into the rows.
  Child<QPushButton>("buttonFlame")->click();
  ParameterInt* pSize = mCore->GetBrushFlame()->mStrings.mParameters.GetInt(StringsParameterIds::PART_NUM);
  Child<QPushButton>("buttonFollow")->click();
  const int followSize = pSize->mValue;
  // Types a size that differs from Follow's current one, so the value that comes back can be told
  // apart.
  Type("spinboxBrushSize", followSize == 7 ? 8 : 7);
  // Read back from the parameter after mapping: the size row maps 1..300 onto 1..300, so 7 stays
  // 7.
  const int typed = pSize->mValue;
  Child<QPushButton>("buttonFlame")->click();
  EXPECT_EQ(StringsMouseFollowMode::FLAME, pMode->mValue);
  Child<QPushButton>("buttonFollow")->click();
  EXPECT_EQ(StringsMouseFollowMode::FOLLOW, pMode->mValue);
  // Switching Flame and back to Follow restores the size typed in Follow, in the parameter and in
  // the spin box.
  EXPECT_EQ(typed, pSize->mValue);
  EXPECT_EQ(typed, Child<QSpinBox>("spinboxBrushSize")->value());
  EXPECT_EQ("Follow", pTitle->text().toStdString());
}

// Both blend combos list the same three items, and the item index is written as the parameter
// value.
TEST_F(BrushPages, BlendCombosWriteTheItemIndex)
{
  ParameterEnum* pFlameBlend = mCore->GetBrushFlame()->mParameters.GetEnum(BrushFlameParameterIds::BLENDING_MODE);
  ParameterEnum* pPenBlend = mCore->GetBrushSimple()->mParameters.GetEnum(BrushSimpleParameterIds::BLENDING_MODE);
  auto* pFlameCombo = Child<QComboBox>("comboboxBlending");
  auto* pPenCombo = Child<QComboBox>("comboboxBrushSimpleBlending");
  // Both combos are checked for the same three entries.
  for (QComboBox* pCombo : {pFlameCombo, pPenCombo}) {
    ASSERT_EQ(3, pCombo->count());
    EXPECT_EQ("Normal", pCombo->itemText(0).toStdString());
    EXPECT_EQ("Lighten", pCombo->itemText(1).toStdString());
    EXPECT_EQ("Darken", pCombo->itemText(2).toStdString());
  }
  pFlameCombo->setCurrentIndex(2);
  // The flame combo's index 2 becomes the value 2.
  EXPECT_EQ(2, pFlameBlend->mValue);
  // Kept as it always was: the index is the value, so "Lighten" is additive.
  pPenCombo->setCurrentIndex(1);
  EXPECT_EQ(ColorMixMode::ADDITIVE, pPenBlend->mValue);
  pPenCombo->setCurrentIndex(2);
  EXPECT_EQ(ColorMixMode::SUBTRACTIVE, pPenBlend->mValue);

  // The reverse direction: a parameter change moves each combo to the item of that index.
  pFlameBlend->mValue = 1;
  pFlameBlend->ProcessOnChange();
  EXPECT_EQ(1, pFlameCombo->currentIndex());
  pPenBlend->mValue = 0;
  pPenBlend->ProcessOnChange();
  EXPECT_EQ(0, pPenCombo->currentIndex());
}

// The vector page: a stroke with points and stored parameters, the editor
// idle.
class StrokeHighlight : public BrushPages
{
protected:
  // Adds an editable layer, gives its path three points, sets the flame opacity to 0.3 and stores
  // the live parameters into the path, so the stroke's stored opacity is 0.3 and it shows on
  // display as 30.
  void SetUp() override
  {
    BrushPages::SetUp();
    AddEditable(&mpLayer);
    EditorPath* pPath = mpLayer->GetEditorPath();
    pPath->mPoints.resize(3);
    BrushFlame* pFlame = mCore->GetBrushFlame();
    FlameOpacity()->mValue = 0.3f;
    FlameOpacity()->ProcessOnChange();
    pPath->mPaintParams.Set(pFlame->mParameters, pFlame->mStrings.mParameters, *mCore->GetGradient(),
                            QColor(Qt::black), false);
    ASSERT_TRUE(pPath->mPaintParams.mValid);
    // The highlight is computed only with the editor idle, so every test starts in that mode.
    ASSERT_EQ(EditorMods::IDLE, TheEditor()->GetMod());
  }
  void TearDown() override
  {
    // Empties the path again before the base fixture's TearDown runs.
    mpLayer->GetEditorPath()->mPoints.clear();
    BrushPages::TearDown();
  }
  // Names of the sliders that carry a style sheet; each such sheet must equal kHighlight, and no
  // spin box may carry one.
  std::vector<std::string> Highlighted()
  {
    std::vector<std::string> names;
    for (QSlider* pSlider : mPanel.findChildren<QSlider*>())
      if (!pSlider->styleSheet().isEmpty()) {
        EXPECT_EQ(kHighlight, pSlider->styleSheet().toStdString());
        names.push_back(pSlider->objectName().toStdString());
      }
    for (QSpinBox* pBox : mPanel.findChildren<QSpinBox*>())
      EXPECT_TRUE(pBox->styleSheet().isEmpty()) << pBox->objectName().toStdString();
    return names;
  }
  // Firing ProcessOnChange after the write is what gets the highlight computed again.
  void SetOpacity(float value)
  {
    FlameOpacity()->mValue = value;
    FlameOpacity()->ProcessOnChange();
  }

  // Set by AddEditable in SetUp.
  LayerEditable* mpLayer = nullptr;
};

// Opacity 0.6 and 0.45 differ from the stroke's 0.3 and highlight the slider; 0.3 and 0.301 count
// as equal and highlight nothing.
TEST_F(StrokeHighlight, SlidersThatDifferFromTheStroke)
{
  using Names = std::vector<std::string>;
  struct Case
  {
    float opacity;
    Names highlighted;
  };
  for (Case const& c : {Case{0.6f, Names{"sliderBrushOpacity"}}, Case{0.3f, Names{}},
                        Case{0.301f, Names{}}, Case{0.45f, Names{"sliderBrushOpacity"}}}) {
    SetOpacity(c.opacity);
    EXPECT_EQ(c.highlighted, Highlighted()) << c.opacity;
  }

  // Nothing while the editor is busy, for a stroke without points, or for
  // stored parameters never set; the last set is cleared each time.
  struct Blocked
  {
    char const* what;
    std::function<void()> enter;
    std::function<void()> leave;
  };
  // Each blocked case sets up its condition, changes the opacity, and then restores the stroke for
  // the next case.
  EditorPath* pPath = mpLayer->GetEditorPath();
  for (Blocked const& b :
       {Blocked{"editor in mode 2", [this] { TheEditor()->SetMod(EditorMods::EDIT); },
                [this] { TheEditor()->SetMod(EditorMods::IDLE); }},
        Blocked{"stroke without points", [pPath] { pPath->mPoints.clear(); }, [pPath] { pPath->mPoints.resize(3); }},
        Blocked{"parameters never set", [pPath] { pPath->mPaintParams.mValid = false; },
                [pPath] { pPath->mPaintParams.mValid = true; }}}) {
    // Going through 0.45 to 0.6 sets the highlight anew before each case starts.
    SetOpacity(0.45f);
    SetOpacity(0.6f);
    ASSERT_EQ(Names{"sliderBrushOpacity"}, Highlighted()) << b.what;
    b.enter();
    // A change made while blocked must clear the highlight left by the earlier one.
    SetOpacity(0.7f);
    EXPECT_EQ(Names{}, Highlighted()) << b.what;
    b.leave();
  }
}

// Clicking the edit mode copies the selected stroke's stored values into the live brushes on the
// next tick; the stroke's values are not changed.
TEST_F(StrokeHighlight, ModeChangeCopiesTheStrokeIntoTheCoreOnly)
{
  EditorPath* pPath = mpLayer->GetEditorPath();
  // The stroke's stored values differ from the live ones everywhere we look.
  auto& stored = pPath->mPaintParams;
  // Stored values that differ from the live ones: opacity 0.8 against 0.3, and size 42.
  stored.mBrushFlameParameters.GetFloat(BrushFlameParameterIds::OPACITY)->mValue = 0.8f;
  stored.mStringsParameters.GetInt(StringsParameterIds::PART_NUM)->mValue = 42;
  stored.mUseGradient = true;
  // The colour panel takes a stroke's gradient (and with it the gradient
  // flag) through this hook.
  int gradientsHandedOver = 0;
  // Counts how many gradients are handed to the core through the hook.
  mCore->mFunPtr_SetGradient = [&gradientsHandedOver](Gradient const&) { ++gradientsHandedOver; };
  QSignalSpy changed(&mPanel, &PanelControls::ParametersChanged);
  // As the main window wires it: a change reaches the selected stroke.
  PainterCore* pCore = mCore.mpCore.get();
  // Forwards each panel change to the core, so a copy-back would reach the stroke if it ran.
  QObject::connect(&mPanel, &PanelControls::ParametersChanged, [pCore] { pCore->OnParametersChanged(); });

  mPanel.on_buttonEditorEdit_clicked();
  // The click only schedules the copy; the live opacity is unchanged until mCore.Tick() runs.
  EXPECT_NEAR(0.3f, FlameOpacity()->mValue, 1e-6f) << "not before the tick";
  mCore.Tick();
  BrushFlame* pFlame = mCore->GetBrushFlame();
  EXPECT_FLOAT_EQ(0.8f, FlameOpacity()->mValue);
  EXPECT_EQ(42, pFlame->mStrings.mParameters.GetInt(StringsParameterIds::PART_NUM)->mValue);
  EXPECT_EQ(1, gradientsHandedOver);
  // 0.8 on 0..1 is shown as 80, and size 42 is shown as 42.
  EXPECT_EQ(80, Child<QSpinBox>("spinboxBrushOpacity")->value());
  EXPECT_EQ(42, Child<QSpinBox>("spinboxBrushSize")->value());
  EXPECT_GT(changed.count(), 0);
  // The stroke keeps what it had.
  EXPECT_FLOAT_EQ(0.8f, stored.mBrushFlameParameters.GetFloat(BrushFlameParameterIds::OPACITY)->mValue);
  EXPECT_EQ(42, stored.mStringsParameters.GetInt(StringsParameterIds::PART_NUM)->mValue);
  // The lock count is back to 0 after the copy.
  EXPECT_EQ(0, mCore->mLockCount.load()) << "the copy-back is muted only while the copy runs";
  // The core's old snapshot holds the stroke's values after the copy.
  EXPECT_TRUE(mCore->mPaintParamsOldSnap.mValid);
  EXPECT_FLOAT_EQ(0.8f,
                  mCore->mPaintParamsOldSnap.mBrushFlameParameters.GetFloat(BrushFlameParameterIds::OPACITY)->mValue);
  ASSERT_TRUE(mCore.WaitRepaintIdle());
}

// With no points, nothing is applied to the live brushes, but the stroke's stored parameters still
// become the core's snapshot.
TEST_F(StrokeHighlight, StrokeWithoutPointsStillHandsOverItsSnapshot)
{
  EditorPath* pPath = mpLayer->GetEditorPath();
  pPath->mPoints.clear();
  pPath->mPaintParams.mBrushFlameParameters.GetFloat(BrushFlameParameterIds::OPACITY)->mValue = 0.9f;
  // A default-built snapshot, so the check below shows that the copy refilled it.
  mCore->mPaintParamsOldSnap = EditorPathPaintParams();
  mPanel.CopyCurrentVectorLayerParamsToPainter();
  mCore.Tick();
  EXPECT_NEAR(0.3f, FlameOpacity()->mValue, 1e-6f) << "nothing applied from a stroke without points";
  EXPECT_TRUE(mCore->mPaintParamsOldSnap.mValid);
  // The snapshot holds the stroke's 0.9, while the live opacity stays at 0.3.
  EXPECT_FLOAT_EQ(0.9f,
                  mCore->mPaintParamsOldSnap.mBrushFlameParameters.GetFloat(BrushFlameParameterIds::OPACITY)->mValue);
}

// Every listed button must have an icon with sizes for both the normal and the disabled state.
TEST_F(ToolsPanel, EveryButtonImageLoadsFromTheResources)
{
  const char* const withImages[] = {
    "buttonBrush", "buttonBrushSimple", "buttonEraser", "buttonFillLayer", "buttonTransform", "buttonEditVector",
    "buttonZoomOut", "buttonZoomIn", "buttonUndo", "buttonRedo", "buttonFlame", "buttonFollow", "buttonRibbon",
    "buttonFill", "buttonAntiAliasing", "buttonEditorPaint", "buttonEditorEdit", "buttonEditorSoftSelection",
    "buttonEditorAddRemovePoint", "buttonEditorScaleRotate", "buttonEditorDrawStart"};
  // An image that does not load adds nothing to the icon.
  for (char const* name : withImages) {
    auto* pButton = Child<QPushButton>(name);
    ASSERT_NE(nullptr, pButton);
    // An empty list of available sizes means that the image for that state did not load.
    EXPECT_FALSE(pButton->icon().availableSizes(QIcon::Normal).isEmpty()) << name;
    EXPECT_FALSE(pButton->icon().availableSizes(QIcon::Disabled).isEmpty()) << name;
  }
}
} // namespace

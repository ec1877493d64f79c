// The tools panel's form and its core listeners: tool buttons and pages,
// zoom, undo and redo, the frame-rate label, and the life cycle of the
// listeners it leaves on the core.
#include <memory>

#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include "actions.h"
#include "brush_fill.h"
#include "brush_flame.h"
#include "brush_manager.h"
#include "palette.h"
#include "stub_painter.h"
#include "tools_panel_fixture.h"
#include "viewport.h"

namespace
{
// Object names of the form's tool option pages.
char const* const kPages[] = {"frameEditVector", "frameBrush", "frameEraser", "frameBrushSimple", "frameFill"};

// Object names of the pages the panel shows, in kPages order.
std::vector<std::string> ShownPages(PanelControls& panel)
{
  std::vector<std::string> shown;
  // isVisibleTo asks whether the page would show if the panel were shown, so this works while the
  // panel itself is never shown.
  for (char const* name : kPages)
    if (panel.findChild<QWidget*>(QString::fromLatin1(name))->isVisibleTo(&panel))
      shown.emplace_back(name);
  return shown;
}

TEST_F(ToolsPanel, ToolButtonsSelectTheirBrushAndPage)
{
  struct Row
  {
    char const* button;
    char const* tooltip;
    char const* shortcut;
    BrushId::Enum brush;
    std::vector<std::string> pages;
  };
  // Away from the flame brush first, so that its row selects it anew.
  mPanel.SelectTool(PanelControls::TOOL_ERASER);
  // Each row clicks its button, then checks the brush it selects, that the button stays checked
  // and that only its page shows.
  for (Row const& row : {Row{"buttonBrush", "Brush (Q)", "Q", BrushId::FLAME, {"frameBrush"}},
                         Row{"buttonBrushSimple", "Pen (A)", "A", BrushId::SIMPLE, {"frameBrushSimple"}},
                         Row{"buttonEraser", "Eraser (E)", "E", BrushId::ERASER, {"frameEraser"}},
                         Row{"buttonFillLayer", "Fill (F)", "F", BrushId::FILL, {"frameFill"}}}) {
    auto* pButton = Child<QPushButton>(row.button);
    ASSERT_NE(nullptr, pButton);
    EXPECT_EQ(row.tooltip, pButton->toolTip().toStdString());
    EXPECT_EQ(QKeySequence(QString::fromLatin1(row.shortcut)), pButton->shortcut()) << row.button;
    pButton->click();
    EXPECT_EQ(row.brush, mCore->GetBrushManager()->GetCurrentBrushId()) << row.button;
    EXPECT_TRUE(pButton->isChecked()) << row.button;
    EXPECT_EQ(row.pages, ShownPages(mPanel)) << row.button;
  }
  // Transform and vector editing are only checked for tooltip and shortcut, not clicked: the
  // transform button is disabled, and vector editing depends on the current layer, as the later
  // tests show.
  for (Row const& row : {Row{"buttonTransform", "Transform (T)", "T", BrushId::NONE, {}},
                         Row{"buttonEditVector", "Edit Vector Layer (V)", "V", BrushId::NONE, {}}}) {
    auto* pButton = Child<QPushButton>(row.button);
    ASSERT_NE(nullptr, pButton);
    EXPECT_EQ(row.tooltip, pButton->toolTip().toStdString());
    EXPECT_EQ(QKeySequence(QString::fromLatin1(row.shortcut)), pButton->shortcut()) << row.button;
  }
  // The vector edit button also carries its tooltip text as its status tip.
  EXPECT_EQ("Edit Vector Layer (V)", mPanel.buttonEditVector->statusTip().toStdString());
}

TEST_F(ToolsPanel, ShortcutKeyReachesTheTool)
{
  mPanel.show();
  // Shortcuts fire only in the active window, so the panel is shown, activated and waited on
  // before the keys are sent.
  QApplication::setActiveWindow(&mPanel);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&mPanel));
  QTest::keyClick(&mPanel, Qt::Key_E);
  EXPECT_EQ(PanelControls::TOOL_ERASER, mPanel.mTool);
  EXPECT_EQ(BrushId::ERASER, mCore->GetBrushManager()->GetCurrentBrushId());
  QTest::keyClick(&mPanel, Qt::Key_Q);
  EXPECT_EQ(PanelControls::TOOL_BRUSH, mPanel.mTool);
}

TEST_F(ToolsPanel, PressingTheCurrentToolSelectsNoBrushAgain)
{
  int changes = 0;
  // Counts every brush change from here on, while the panel is still on the flame brush tool.
  mCore->GetBrushManager()->AddBrushChangedCallback([&changes](BrushId::Enum) { ++changes; }, false);
  // Clicking the tool that is already current changes no brush.
  mPanel.buttonBrush->click();
  EXPECT_EQ(0, changes);
  EXPECT_EQ(PanelControls::TOOL_BRUSH, mPanel.mTool);
  mPanel.buttonEraser->click();
  EXPECT_EQ(1, changes);
  // A second click on the eraser, which is now current, again changes nothing.
  mPanel.buttonEraser->click();
  EXPECT_EQ(1, changes);
}

TEST_F(ToolsPanel, ToolPageFollowsToolAndLayerKind)
{
  LayerEditable* pEditable = nullptr;
  // There are two layers now, the fixture's bitmap layer and the new editable one, so AddEditable
  // returns whichever of 0 and 1 is not the editable layer.
  const int bitmap = AddEditable(&pEditable);
  const int editable = PositionOf(pEditable);
  struct Case
  {
    int tool;
    bool onEditable;
    std::vector<std::string> pages;
    bool brushEnabled;
  };
  // Each drawing tool shows only its own page with the brush page enabled; vector editing on an
  // editable layer shows its page together with the brush page.
  for (Case const& c : {Case{PanelControls::TOOL_BRUSH, false, {"frameBrush"}, true},
                        Case{PanelControls::TOOL_BRUSH_SIMPLE, false, {"frameBrushSimple"}, true},
                        Case{PanelControls::TOOL_ERASER, false, {"frameEraser"}, true},
                        Case{PanelControls::TOOL_FILL, false, {"frameFill"}, true},
                        Case{PanelControls::TOOL_BRUSH, true, {"frameBrush"}, true},
                        Case{PanelControls::TOOL_EDIT_VECTOR, true, {"frameEditVector", "frameBrush"}, true}}) {
    // Layer first, then tool, because the pages depend on both.
    Layers()->SetCurrentLayer(c.onEditable ? editable : bitmap);
    mPanel.SelectTool(c.tool);
    EXPECT_EQ(c.pages, ShownPages(mPanel)) << c.tool;
    EXPECT_EQ(c.brushEnabled, Child("frameBrush")->isEnabled()) << c.tool;
  }
  EXPECT_TRUE(Child("frameEditVector")->isEnabled());

  // The layer changes under tool 5: nothing to edit on a bitmap layer.
  Layers()->SetCurrentLayer(bitmap);
  // Changing the layer leaves the tool as it is, but it disables both pages, clears the brush and
  // marks the tool as blocked.
  EXPECT_EQ(PanelControls::TOOL_EDIT_VECTOR, mPanel.mTool);
  EXPECT_EQ((std::vector<std::string>{"frameEditVector", "frameBrush"}), ShownPages(mPanel));
  EXPECT_FALSE(Child("frameEditVector")->isEnabled());
  EXPECT_FALSE(Child("frameBrush")->isEnabled());
  EXPECT_EQ(BrushId::NONE, mCore->GetBrushManager()->GetCurrentBrushId());
  EXPECT_TRUE(mPanel.IsToolBlockedOnLayer());

  // Back on the vector layer the flame brush paints the stroke.
  Layers()->SetCurrentLayer(editable);
  EXPECT_EQ(BrushId::FLAME, mCore->GetBrushManager()->GetCurrentBrushId());
  EXPECT_TRUE(Child("frameBrush")->isEnabled());
  EXPECT_EQ(EditorMods::PAINT, TheEditor()->GetMod()) << "a stroke without points starts in paint mode";

  // Leaving tool 5 on the vector layer leaves the editor idle.
  mPanel.SelectTool(PanelControls::TOOL_BRUSH);
  // Leaving vector editing sets the editor to idle, and the mode buttons with these ids must all
  // be unchecked.
  EXPECT_EQ(EditorMods::IDLE, TheEditor()->GetMod());
  for (int mode : {0, 2, 3, 4, 5, 6})
    EXPECT_FALSE(mPanel.mEditorButtonGroup->button(mode)->isChecked()) << mode;
  // Runs what the layer and tool changes queued before teardown.
  mCore.Tick();
}

TEST_F(ToolsPanel, TransformCommandWaitsForTheButton)
{
  LayerEditable* pEditable = nullptr;
  AddEditable(&pEditable);
  // Precondition: the transform button is disabled here even with an editable layer present.
  ASSERT_FALSE(mPanel.buttonTransform->isEnabled());
  const int current = Layers()->GetCurrentLayerPosition();
  // The transform command is ignored while its button is disabled: tool, current layer, scalable
  // image and editor mode all stay as they were.
  mPanel.SelectTransform();
  EXPECT_EQ(PanelControls::TOOL_BRUSH, mPanel.mTool);
  EXPECT_EQ(current, Layers()->GetCurrentLayerPosition());
  EXPECT_EQ(nullptr, mCore->GetScalableImage());
  EXPECT_EQ(EditorMods::IDLE, TheEditor()->GetMod());
}

TEST_F(ToolsPanel, AppliedPresetChoosesTheToolForTheLayer)
{
  LayerEditable* pEditable = nullptr;
  const int bitmap = AddEditable(&pEditable);
  const int editable = PositionOf(pEditable);
  struct Case
  {
    char const* what;
    bool artworkReady;
    int layer;
    int toolBefore;
    int toolAfter;
  };
  // Each case picks a tool on one layer, moves to the case's layer and announces a preset. While
  // the artwork is not ready, the tool stays. On a bitmap layer the result is the flame brush
  // tool. On a vector layer the pen gives way to vector editing, while the flame brush stays.
  for (Case const& c : {Case{"artwork still being set up", false, bitmap, PanelControls::TOOL_ERASER,
                             PanelControls::TOOL_ERASER},
                        Case{"bitmap layer", true, bitmap, PanelControls::TOOL_ERASER, PanelControls::TOOL_BRUSH},
                        Case{"vector layer with the pen", true, editable, PanelControls::TOOL_BRUSH_SIMPLE,
                             PanelControls::TOOL_EDIT_VECTOR},
                        Case{"vector layer with the flame brush", true, editable, PanelControls::TOOL_BRUSH,
                             PanelControls::TOOL_BRUSH}}) {
    // The pen is picked while the bitmap layer is current, and only then does the layer move to
    // the vector one.
    Layers()->SetCurrentLayer(c.toolBefore == PanelControls::TOOL_BRUSH_SIMPLE ? bitmap : c.layer);
    mPanel.SelectTool(c.toolBefore);
    Layers()->SetCurrentLayer(c.layer);
    // The artwork flag is set only around the announcement and restored at once, so later cases
    // and teardown see a ready core.
    mCore->mArtworkInitialized = c.artworkReady;
    mPanel.BrushParametersChanged();
    mCore->mArtworkInitialized = true;
    EXPECT_EQ(c.toolAfter, mPanel.mTool) << c.what;
  }
  mCore.Tick();
}

TEST_F(ToolsPanel, FlameStartOnAnIdleVectorLayerPostsTheHighlight)
{
  AddEditable();
  mPanel.SelectTool(PanelControls::TOOL_EDIT_VECTOR);
  mPanel.SetEditorMod(EditorMods::IDLE);
  // The tick drains what the tool and mode changes posted, so the one event counted below comes
  // from the stroke alone.
  mCore.Tick();
  ASSERT_TRUE(mCore->mMainLoopEvents.Empty());
  ASSERT_EQ(EditorMods::IDLE, TheEditor()->GetMod());

  // Starting a flame stroke from idle vector editing switches the panel to the brush tool.
  mCore->GetBrushFlame()->StartDrawing();
  EXPECT_EQ(PanelControls::TOOL_BRUSH, mPanel.mTool);
  EXPECT_EQ(1u, mCore->mMainLoopEvents.Size()) << "posted for the next tick, not run at once";
  // Ends the stroke before teardown.
  mCore->GetBrushFlame()->FinishDrawingImmediately();
}

TEST_F(ToolsPanel, ZoomControlsPostToTheTick)
{
  PainterCore& core = *mCore;
  Viewport* pViewport = core.GetViewport();
  auto* pSlider = Child<QSlider>("sliderZoom");
  auto* pReset = Child<QPushButton>("buttonZoomReset");
  ASSERT_TRUE(pSlider && pReset);
  // A maximum of 11 gives steps 0 to 11, the fixture's 12 zoom steps; inverted appearance and
  // inverted controls reverse both the drawn direction and the key direction.
  EXPECT_EQ(11, pSlider->maximum());
  EXPECT_TRUE(pSlider->invertedAppearance());
  EXPECT_TRUE(pSlider->invertedControls());
  EXPECT_EQ(pViewport->GetScaleVectorPos(), pSlider->value());

  struct Case
  {
    char const* button;
  };
  // Each button posts exactly one pre-loop request instead of zooming at once; two ticks then
  // leave the queue empty for the next button, as the loop's first assert requires.
  for (Case const c : {Case{"buttonZoomIn"}, Case{"buttonZoomOut"}, Case{"buttonZoomReset"}}) {
    ASSERT_TRUE(core.mPreLoopEvents.Empty());
    Child<QPushButton>(c.button)->click();
    EXPECT_EQ(1u, core.mPreLoopEvents.Size()) << c.button;
    mCore.Tick();
    mCore.Tick();
  }

  // The slider at the view's own step asks for nothing.
  ASSERT_TRUE(core.mPreLoopEvents.Empty());
  // Setting the slider to the view's own step is no change and posts nothing; target is chosen so
  // that it differs from the current step.
  pSlider->setValue(pViewport->GetScaleVectorPos());
  EXPECT_TRUE(core.mPreLoopEvents.Empty());
  const int target = pViewport->GetScaleVectorPos() == 2 ? 3 : 2;
  pSlider->setValue(target);
  EXPECT_EQ(1u, core.mPreLoopEvents.Size());
  mCore.Tick();
  mCore.Tick();
  // After two ticks the view sits at the slider's step.
  EXPECT_EQ(target, pViewport->GetScaleVectorPos());

  // A scale set elsewhere moves the slider without a request of its own.
  pViewport->SetScale(0.35f);
  mCore.Tick();
  mCore.Tick();
  // The reset button shows the scale as a whole percent, and the slider follows the view without
  // posting a request back.
  EXPECT_EQ("35%", pReset->text().toStdString());
  EXPECT_EQ(pViewport->GetScaleVectorPos(), pSlider->value());
  EXPECT_TRUE(core.mPreLoopEvents.Empty());
  pViewport->SetScale(1.0f);
  mCore.Tick();
  mCore.Tick();
  EXPECT_EQ("100%", pReset->text().toStdString());
  EXPECT_EQ(pViewport->GetScaleVectorPos(), pSlider->value());
  EXPECT_TRUE(core.mPreLoopEvents.Empty());
}

TEST_F(ToolsPanel, FrameRateTextAndBrushIconMode)
{
  auto* pFps = Child<QLabel>("labelFps");
  ASSERT_NE(nullptr, pFps);
  // Formatted to one decimal, so 39.75 becomes 39.8; the label stays hidden.
  mPanel.PrintFrameRate(39.75f);
  EXPECT_EQ("FPS: 39.8", pFps->text().toStdString());
  EXPECT_TRUE(pFps->isHidden());

  // Brush icon mode disables the zoom controls and the brush page, but leaves undo, redo, the tool
  // buttons and the vector edit page enabled.
  mPanel.DrawingBrushIconModeChanged(true);
  for (char const* name : {"buttonZoomIn", "buttonZoomOut", "buttonZoomReset", "sliderZoom", "frameBrush"})
    EXPECT_FALSE(Child(name)->isEnabled()) << name;
  for (char const* name : {"buttonUndo", "buttonRedo", "buttonBrush", "buttonEraser", "frameEditVector"})
    EXPECT_TRUE(Child(name)->isEnabled()) << name;
  // Leaving the mode enables again every control it disabled.
  mPanel.DrawingBrushIconModeChanged(false);
  for (char const* name : {"buttonZoomIn", "buttonZoomOut", "buttonZoomReset", "sliderZoom", "frameBrush"})
    EXPECT_TRUE(Child(name)->isEnabled()) << name;
}

TEST_F(ToolsPanel, FillDirectionAndGradientPage)
{
  BrushFill* pFill = mCore->GetBrushFill();
  auto* pVertical = Child<QPushButton>("buttonFillVertical");
  auto* pHorizontal = Child<QPushButton>("buttonFillHorizontal");
  ASSERT_TRUE(pVertical && pHorizontal);
  // The gradient flag is set directly, and ProcessOnChange is what notifies the panel.
  ParameterBool* pUseGradient = mCore->GetPalette()->GetParameters().GetBool(PaletteParameterIds::USE_GRADIENT);
  // The fill page's enabled state follows the flag every time; ending on true keeps the page
  // enabled for the direction buttons below.
  for (bool use : {true, false, true}) {
    pUseGradient->mValue = use;
    pUseGradient->ProcessOnChange();
    EXPECT_EQ(use, Child("frameFill")->isEnabled()) << use;
  }
  // The page is live while the gradient is on.
  EXPECT_TRUE(pVertical->isChecked());
  // Vertical is the initial direction; each button click updates the fill brush and unchecks the
  // other button.
  EXPECT_FALSE(pFill->mHorizontal);
  pHorizontal->click();
  EXPECT_TRUE(pFill->mHorizontal);
  EXPECT_FALSE(pVertical->isChecked());
  pVertical->click();
  EXPECT_FALSE(pFill->mHorizontal);
}

// Undo and redo reach the core only once bound.
class CountingPainter : public StubPainter
{
public:
  // Only these two calls are counted; everything else is StubPainter's.
  void Undo() override { ++mUndos; }
  void Redo() override { ++mRedos; }
  int mUndos = 0;
  int mRedos = 0;
};

TEST(ToolsPanelUnbound, NoSlotWritesToTheCore)
{
  Viewport viewport;
  CountingPainter painter;
  painter.mpViewport = &viewport;
  // The panel gets its core pointer but no PainterInitializationFinished yet.
  PanelControls panel;
  panel.mPainter = &painter;
  // Undo, redo and zoom clicks plus a slider move while unbound: none of them reaches the core or
  // queues anything.
  for (char const* name : {"buttonUndo", "buttonRedo", "buttonZoomIn", "buttonZoomOut", "buttonZoomReset"})
    panel.findChild<QPushButton*>(QString::fromLatin1(name))->click();
  panel.findChild<QSlider*>(QStringLiteral("sliderZoom"))->setValue(7);
  EXPECT_EQ(0, painter.mUndos);
  EXPECT_EQ(0, painter.mRedos);
  EXPECT_TRUE(painter.mPreLoopEvents.empty());
  EXPECT_TRUE(painter.mMainLoopEvents.empty());

  // Bound, the same clicks reach it.
  panel.PainterInitializationFinished();
  panel.findChild<QPushButton*>(QStringLiteral("buttonUndo"))->click();
  panel.findChild<QPushButton*>(QStringLiteral("buttonRedo"))->click();
  panel.findChild<QPushButton*>(QStringLiteral("buttonZoomIn"))->click();
  EXPECT_EQ(1, painter.mUndos);
  EXPECT_EQ(1, painter.mRedos);
  // Zoom in posts a single pre-loop request to the stub.
  EXPECT_EQ(1u, painter.mPreLoopEvents.size());
}

TEST_F(ToolsPanel, SecondBindingAddsNoListeners)
{
  PainterCore& core = *mCore;
  // Listener counts are taken after the fixture's binding and before the panel is bound again.
  const auto brushListeners = core.GetBrushManager()->mBrushChangedCallbacks.Size();
  ParameterBool* pUseGradient = core.GetPalette()->GetParameters().GetBool(PaletteParameterIds::USE_GRADIENT);
  const auto gradientListeners = pUseGradient->mOnChangeCallbacksTyped.Size();
  int tools = 0;
  // tools gains one each time the eraser button is toggled on.
  mPanel.buttonEraser->connect(mPanel.buttonEraser, &QAbstractButton::toggled, [&tools](bool on) { tools += on; });

  // A second binding must add no listeners.
  mPanel.PainterInitializationFinished();
  EXPECT_EQ(brushListeners, core.GetBrushManager()->mBrushChangedCallbacks.Size());
  EXPECT_EQ(gradientListeners, pUseGradient->mOnChangeCallbacksTyped.Size());

  // The one listener still answers, once.
  core.GetBrushManager()->SelectBrush(BrushId::ERASER);
  // The brush change reaches the panel once: the tool is the eraser, the previous tool is the
  // flame brush tool, and there is a single toggle.
  EXPECT_EQ(PanelControls::TOOL_ERASER, mPanel.mTool);
  EXPECT_EQ(PanelControls::TOOL_BRUSH, mPanel.mPreviousTool);
  EXPECT_EQ(1, tools);
}

TEST(ToolsPanelLifetime, CoreOutlivingThePanelCallsNothingGone)
{
  SettingsSandbox settings;
  UserReportRecorder reports;
  HeadlessCore core;
  ASSERT_TRUE(core.BuildSettled());
  auto pPanel = std::make_unique<PanelControls>();
  pPanel->mPainter = core.mpCore.get();
  pPanel->PainterInitializationFinished();
  // The panel is detached from the editor and destroyed while the core lives on.
  core->GetEditor()->SetToolsPanel(nullptr);
  pPanel.reset();

  // Every listener the panel left on the core hears of a change.
  core->GetBrushManager()->SelectBrush(BrushId::ERASER);
  core->GetLayerManager()->AddNewEditableLayer();
  core->GetViewport()->SetScale(0.5f);
  ParameterBool* pUseGradient = core->GetPalette()->GetParameters().GetBool(PaletteParameterIds::USE_GRADIENT);
  pUseGradient->mValue = !pUseGradient->mValue;
  pUseGradient->ProcessOnChange();
  // Two ticks run what the changes queued.
  core.Tick();
  core.Tick();
  core->GetBrushFlame()->StartDrawing();
  core->GetBrushFlame()->FinishDrawingImmediately();
  core.Tick();
  // Reaching this point without a crash is the pass.
  SUCCEED();
}
} // namespace

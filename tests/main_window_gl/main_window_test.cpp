/*
 * Tests the main window in four groups: how it is built on empty settings, the signal wiring among
 * canvas, panels and window, how its state is kept in the settings, and the actions that follow
 * the painting core once it runs. Each test gets a fresh window from MainWindowFixture, which runs
 * on empty settings and catches dialogs and boxes. Tests that call only Make() check what the
 * constructor sets up; those that call Show() also need the painting core and its loop. Stored()
 * reads back what the window wrote under the "mainwindow" settings group.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <QAction>
#include <QDockWidget>
#include <QMenu>
#include <QPointer>
#include <QResizeEvent>
#include <QSettings>
#include <QTimer>

#include "action.h"
#include "actions.h"
#include "canvas.h"
#include "color_a.h"
#include "dialog_question.h"
#include "gradient.h"
#include "layer_bitmap.h"
#include "layer_manager.h"
#include "main_window_fixture.h"
#include "main_window_startup.h"
#include "message_boxes.h"
#include "panel_brush_presets.h"
#include "panel_controls.h"
#include "panel_gradients.h"
#include "panel_layers.h"
#include "user_report_recorder.h"
#include "viewport.h"

namespace
{
// A recorded step that changes nothing.
class MarkAction : public Action
{
public:
  // Declared as a new-layer step, but undo and redo do nothing. Since it never merges, each one
  // added is a separate recorded change, which is all the save-mark test needs.
  MarkAction() : Action(ActionType::ACTION_NEW_LAYER) {}
  void Undo() override {}
  void Redo() override {}
  void PrintName() override {}
  int GetType() const override { return mType; }
  int WorksOnLayerWithId() const override { return -1; }
  bool IsMergableWith(Action*) override { return false; }
};

// The artwork size as the title shows it: the canvas size less the safe boundary on both sides.
// For example, a canvas 1100 wide with a boundary of 50 gives 1100 - 100 = 1000.
QString SizeText(GLWidget* pCanvas)
{
  Canvas* pC = pCanvas->GetCanvas();
  const int border = 2 * pC->mSafeBoundary;
  return QStringLiteral("%1 x %2 pixels").arg(pC->GetWidth() - border).arg(pC->GetHeight() - border);
}

// Returns an invalid QVariant when the key was never written, so isValid() tells whether the
// window stored that value at all.
QVariant Stored(const QString& key)
{
  QSettings settings;
  return settings.value(QStringLiteral("mainwindow/") + key);
}

using MainWindowBuild = MainWindowFixture;

TEST_F(MainWindowBuild, OnEmptySettingsTheWindowIs1270By690WithTheFourDocksInTheirAreas)
{
  MainWindow& window = Make();
  EXPECT_EQ(QSize(1270, 690), window.size());
  // The constructor builds no painting core yet, so the title has no artwork size until Show().
  EXPECT_EQ(QStringLiteral("Brenvik 3"), window.windowTitle()) << "no size before the painting core exists";
  ASSERT_TRUE(Show());
  EXPECT_FALSE(window.windowState().testFlag(Qt::WindowMaximized));
  EXPECT_FALSE(window.windowState().testFlag(Qt::WindowFullScreen));
  EXPECT_EQ(static_cast<QWidget*>(window.GetGLWidget()), window.centralWidget());

  struct Row
  {
    const char* title;
    const char* objectName;
    QWidget* panel;
    Qt::DockWidgetArea area;
  };
  const Row rows[] = {
    {"Tools", "DockTools", window.GetPanelControls(), Qt::LeftDockWidgetArea},
    {"Palette", "DockGradients", window.GetPanelGradients(), Qt::RightDockWidgetArea},
    {"Brushes", "DockBrushes", window.GetPanelBrushPresets(), Qt::RightDockWidgetArea},
    {"Layers", "DockLayers", window.GetPanelLayers(), Qt::RightDockWidgetArea},
  };
  // The rows are matched to GetDocks() by position, so the docks must come in the order Tools,
  // Palette, Brushes, Layers.
  ASSERT_EQ(4u, window.GetDocks().size());
  for (std::size_t i = 0; i < 4; ++i) {
    QDockWidget* pDock = window.GetDocks()[i];
    const Row& row = rows[i];
    SCOPED_TRACE(row.objectName);
    EXPECT_EQ(QString::fromLatin1(row.title), pDock->windowTitle());
    EXPECT_EQ(QString::fromLatin1(row.objectName), pDock->objectName());
    EXPECT_EQ(row.panel, pDock->widget());
    // The panel's parent must be the dock itself, not only the widget the dock reports.
    EXPECT_EQ(pDock, row.panel->parentWidget());
    EXPECT_EQ(row.area, window.dockWidgetArea(pDock));
    EXPECT_EQ(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea, pDock->allowedAreas());
    EXPECT_EQ(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable,
              pDock->features());
  }
  // Palette, brushes and layers from the top down.
  EXPECT_LT(window.GetDocks()[1]->y(), window.GetDocks()[2]->y());
  // Checked after Show(), when the layout has given the right-hand docks their positions.
  EXPECT_LT(window.GetDocks()[2]->y(), window.GetDocks()[3]->y());

  // The default artwork's size is in the title as soon as the window is
  // shown, before any action.
  EXPECT_EQ(QStringLiteral("Brenvik 3 | ") + SizeText(Canvas()), window.windowTitle());
  // An empty file name keeps the untitled form of the title, with the size but no file part.
  window.SetCurrentFile(QString());
  EXPECT_EQ(QStringLiteral("Brenvik 3 | ") + SizeText(Canvas()), window.windowTitle());
}

// Each row of the wiring between canvas, panels and window exists exactly
// once: a disconnect of the row succeeds the first time and finds nothing
// the second.
TEST_F(MainWindowBuild, ConnectionTableHoldsEveryRowOnce)
{
  MainWindow& window = Make();
  GLWidget* c = window.GetGLWidget();
  PanelControls* tools = window.GetPanelControls();
  PanelLayers* layers = window.GetPanelLayers();
  PanelGradients* colour = window.GetPanelGradients();
  PanelBrushPresets* presets = window.GetPanelBrushPresets();
  MainWindow* w = &window;
  // The number in each row only labels the failure message. The disconnects are never undone,
  // which is harmless because the window goes away with the test. Only Make() is called, so all of
  // this wiring must exist before the window is shown.
  const std::vector<std::pair<int, std::function<bool()>>> rows = {
    {1, [=] { return QObject::disconnect(c, &GLWidget::PainterCoreInitialized, w, &MainWindow::PainterCoreInitialized); }},
    {2, [=] { return QObject::disconnect(c, &GLWidget::PainterArtworkInitialized, w, &MainWindow::PainterArtworkInitialized); }},
    {3, [=] { return QObject::disconnect(c, &GLWidget::LayerChanged, layers, &PanelLayers::LayerChanged); }},
    {4, [=] { return QObject::disconnect(c, &GLWidget::SaveNewBrush, presets, &PanelBrushPresets::SaveNewBrush); }},
    {5, [=] { return QObject::disconnect(c, &GLWidget::DrawingBrushIconModeChanged, tools, &PanelControls::DrawingBrushIconModeChanged); }},
    {6, [=] { return QObject::disconnect(c, &GLWidget::DrawingBrushIconModeChanged, tools, &QWidget::setDisabled); }},
    {7, [=] { return QObject::disconnect(c, &GLWidget::DrawingBrushIconModeChanged, colour, &QWidget::setDisabled); }},
    {8, [=] { return QObject::disconnect(c, &GLWidget::DrawingBrushIconModeChanged, presets, &QWidget::setDisabled); }},
    {9, [=] { return QObject::disconnect(c, &GLWidget::DrawingBrushIconModeChanged, layers, &QWidget::setDisabled); }},
    {10, [=] { return QObject::disconnect(c, &GLWidget::MouseClicked, layers, &PanelLayers::SelectCurrentLayer); }},
    {11, [=] { return QObject::disconnect(c, &GLWidget::FpsChanged, tools, &PanelControls::PrintFrameRate); }},
    {12, [=] { return QObject::disconnect(c, &GLWidget::ScalableImagePlaced, tools, &PanelControls::OnScalableImagePlacedOrCanceled); }},
    {13, [=] { return QObject::disconnect(c, &GLWidget::ScalableImageCanceled, tools, &PanelControls::OnScalableImagePlacedOrCanceled); }},
    {14, [=] { return QObject::disconnect(c, &GLWidget::ScalableImageStarted, tools, &PanelControls::OnScalableImageStarted); }},
    {15, [=] { return QObject::disconnect(tools, &PanelControls::ParametersChanged, c, &GLWidget::OnParametersChanged); }},
    {16, [=] { return QObject::disconnect(colour, &PanelGradients::ParametersChanged, c, &GLWidget::OnParametersChanged); }},
    {17, [=] { return QObject::disconnect(presets, &PanelBrushPresets::BrushParametersChanged, tools, &PanelControls::BrushParametersChanged); }},
    {18, [=] { return QObject::disconnect(presets, &PanelBrushPresets::ChangeBasicColor, colour, qOverload<ColorAuc const&>(&PanelGradients::SetBasicColor)); }},
    {19, [=] { return QObject::disconnect(presets, &PanelBrushPresets::ChangeGradient, colour, &PanelGradients::SetGradient); }},
    {20, [=] { return QObject::disconnect(presets, &PanelBrushPresets::ChangeGradient, colour, &PanelGradients::SwitchOnGradient); }},
    {21, [=] { return QObject::disconnect(layers, &PanelLayers::LayersCountChanged, w, &MainWindow::OnLayersCountChanged); }},
  };
  // QObject::disconnect returns true only when it removed something. The first call must succeed
  // and the second must find nothing left.
  for (const auto& row : rows) {
    EXPECT_TRUE(row.second()) << "row " << row.first << " is not connected";
    EXPECT_FALSE(row.second()) << "row " << row.first << " is connected twice";
  }
}

TEST_F(MainWindowBuild, BrushIconModeDisablesTheFourPanelsAndPresetsReachTheColourPanel)
{
  MainWindow& window = Make();
  std::vector<QWidget*> panels = {window.GetPanelControls(), window.GetPanelGradients(),
                                  window.GetPanelBrushPresets(), window.GetPanelLayers()};
  // The signal is emitted by hand, without entering the mode on the canvas. Rows 6 to 9 route it
  // into setDisabled, so true must disable all four panels and false must enable them again.
  emit window.GetGLWidget()->DrawingBrushIconModeChanged(true);
  for (QWidget* pPanel : panels)
    EXPECT_FALSE(pPanel->isEnabled()) << pPanel->objectName().toStdString();
  emit window.GetGLWidget()->DrawingBrushIconModeChanged(false);
  for (QWidget* pPanel : panels)
    EXPECT_TRUE(pPanel->isEnabled()) << pPanel->objectName().toStdString();

  PanelGradients* pColour = window.GetPanelGradients();
  Gradient gradient(QColor(10, 20, 30));
  // One ChangeGradient reaches both SetGradient and SwitchOnGradient, so the gradient is in use
  // afterwards. A basic colour then turns it off again and sets the colour.
  emit window.GetPanelBrushPresets()->ChangeGradient(gradient);
  EXPECT_TRUE(pColour->IsGradientUsed());
  emit window.GetPanelBrushPresets()->ChangeBasicColor(ColorAuc(200, 100, 50, 255));
  EXPECT_FALSE(pColour->IsGradientUsed());
  EXPECT_EQ(QColor(200, 100, 50), pColour->GetBasicColor());
}

TEST_F(MainWindowBuild, TheCanvasCallbacksReachTheColourAndLayersPanels)
{
  MainWindow& window = Make();
  GLWidget* pCanvas = window.GetGLWidget();
  // The gradient callback must hand back the very object the palette panel owns, not a copy, so
  // the pointers are compared.
  EXPECT_EQ(window.GetPanelGradients()->mGradient.get(), pCanvas->mFunPtr_GetGradient());
  pCanvas->mFunPtr_SetBasicColor(QColor(1, 2, 3));
  EXPECT_EQ(QColor(1, 2, 3), window.GetPanelGradients()->GetBasicColor());
  EXPECT_FALSE(window.GetPanelGradients()->IsGradientUsed());
  pCanvas->mFunPtr_SetGradient(Gradient(QColor(9, 9, 9)));
  EXPECT_TRUE(window.GetPanelGradients()->IsGradientUsed());
}

TEST_F(MainWindowBuild, KeysOnTheWindowReachTheCanvasKeySignals)
{
  MainWindow& window = Make();
  std::vector<int> pressed;
  std::vector<int> released;
  QObject::connect(window.GetGLWidget(), &GLWidget::EventPressFromGlWidgetChanged,
                   [&pressed](QKeyEvent event) { pressed.push_back(event.key()); });
  QObject::connect(window.GetGLWidget(), &GLWidget::EventReleaseFromGlWidgetChanged,
                   [&released](QKeyEvent event) { released.push_back(event.key()); });
  // The key events go to the window, not the canvas; each must come out of the canvas's press or
  // release signal with its key unchanged.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &release);
  EXPECT_EQ(std::vector<int>{Qt::Key_Escape}, pressed);
  EXPECT_EQ(std::vector<int>{Qt::Key_Space}, released);
}

// A box shown while the window's children go (the canvas reports on its way
// out) must not get the half-destroyed window as parent.
TEST_F(MainWindowBuild, MessageBoxParentIsForgottenBeforeTheChildrenGo)
{
  MainWindow& window = Make();
  EXPECT_EQ(static_cast<QWidget*>(&window), MessageBoxParent());
  // It starts out as the window, so if the destroyed handler never runs, the test fails rather
  // than passing by default.
  QWidget* seenByChild = &window;
  // A child of the window is deleted while the window is being destroyed; its destroyed signal
  // reads the box parent at that moment.
  auto* pChild = new QObject(&window);
  QObject::connect(pChild, &QObject::destroyed, [&seenByChild] { seenByChild = MessageBoxParent(); });
  mpWindow.reset();
  EXPECT_EQ(nullptr, seenByChild);
  EXPECT_EQ(nullptr, MessageBoxParent());
}

// The canvas reports a core it cannot build and asks to quit while no loop
// runs yet; the loop start-up then enters must end with 1.
TEST_F(MainWindowBuild, ACanvasWithoutItsCoreEndsTheFirstLoopWithOne)
{
  UserReportRecorder reports;
  MainWindowStartup startup;
  // Without the current gradient the core cannot be built.
  startup.GetMainWindow()->GetGLWidget()->mFunPtr_GetGradient = nullptr;
  // Showing the widget is what tries to build the core; the null gradient callback makes that
  // fail.
  startup.GetWidget()->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(startup.GetWidget(), kWaitLimitMs));
  ASSERT_EQ(GLWidget::StartupError::CORE_FAILED, startup.GetMainWindow()->GetGLWidget()->GetStartupError());
  // Only the program name is given, so no file or option changes how the loop starts.
  startup.ParseArgs({QStringLiteral("brenvik")});
  // The application's own loop, as start-up runs it, with a stop of its own
  // that goes with the test.
  QTimer limit;
  limit.setSingleShot(true);
  // If the loop never ends on its own, the timer ends it with 7, so a hang shows up as a wrong
  // code and not as a stuck test.
  QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::exit(7); });
  limit.start(kWaitLimitMs);
  EXPECT_EQ(1, QCoreApplication::exec());
  // The failed core must be reported to the user exactly once.
  EXPECT_EQ(1u, reports.mSeen.size());
}

using MainWindowState = MainWindowFixture;

TEST_F(MainWindowState, CloseStoresTheStateAndTheNextWindowRestoresIt)
{
  ASSERT_TRUE(Show());
  // A size the docked panels leave room for: their forms set the window's
  // least height.
  const QSize size(900, std::max(500, mpWindow->minimumSizeHint().height() + 40));
  mpWindow->resize(size);
  // The geometry is written after the resize has been handled, so the test waits for it before
  // closing.
  ASSERT_TRUE(TickUntil([] { return Stored(QStringLiteral("geometry")).isValid(); }));
  mpWindow->close();
  ASSERT_TRUE(TickUntil([this] { return !mpWindow->isVisible(); }));
  EXPECT_TRUE(Stored(QStringLiteral("windowState")).isValid());
  EXPECT_EQ(false, Stored(QStringLiteral("maximized")).toBool());
  EXPECT_EQ(false, Stored(QStringLiteral("fullscreen")).toBool());
  // The next window reads the same sandboxed settings, which now hold what the close wrote.
  mpWindow.reset();

  MainWindow& next = Make();
  EXPECT_EQ(size, next.size());
  EXPECT_FALSE(next.windowState().testFlag(Qt::WindowMaximized));
  EXPECT_FALSE(next.GetActionFullscreen()->isChecked());
}

TEST_F(MainWindowState, StoredMaximizedAndFullScreenAreRestoredOverTheNormalGeometry)
{
  {
    QSettings settings;
    settings.beginGroup(QStringLiteral("mainwindow"));
    // Both flags are written while there is no stored geometry at all; the constructor must apply
    // them anyway.
    settings.setValue(QStringLiteral("maximized"), true);
    settings.setValue(QStringLiteral("fullscreen"), true);
  }
  MainWindow& window = Make();
  EXPECT_TRUE(window.windowState().testFlag(Qt::WindowMaximized));
  EXPECT_TRUE(window.windowState().testFlag(Qt::WindowFullScreen));
  EXPECT_TRUE(window.GetActionFullscreen()->isChecked());
}

// The window manager's resize events, sent by hand: the handling reads the
// window's state when it runs.
TEST_F(MainWindowState, GeometryIsStoredOnlyWhileNeitherMaximizedNorFullScreen)
{
  ASSERT_TRUE(Show());
  ASSERT_TRUE(Ticks());
  auto resizeTo = [this](QSize size) {
    // The event carries the new size and the old one but does not resize the window. What matters
    // is only whether the handler stores the geometry, given the state set just before.
    QResizeEvent event(size, mpWindow->size());
    QCoreApplication::sendEvent(mpWindow.get(), &event);
    return Ticks();
  };
  for (Qt::WindowState state : {Qt::WindowMaximized, Qt::WindowFullScreen}) {
    SCOPED_TRACE(int(state));
    // The stored geometry is removed in each round, so a valid value afterwards can only come from
    // this round's resize.
    QSettings().remove(QStringLiteral("mainwindow/geometry"));
    mpWindow->setWindowState(state);
    ASSERT_TRUE(resizeTo(QSize(1280, 1024)));
    EXPECT_FALSE(Stored(QStringLiteral("geometry")).isValid());
    mpWindow->setWindowState(Qt::WindowNoState);
    ASSERT_TRUE(resizeTo(QSize(1270, 690)));
    EXPECT_TRUE(Stored(QStringLiteral("geometry")).isValid());
  }
}

TEST_F(MainWindowState, CancelToTheSaveQuestionKeepsTheWindowAndStoresNothing)
{
  ASSERT_TRUE(Show());
  // An unsaved artwork makes closing ask the question first.
  Canvas()->SetIsSaved(false);
  // The answer is queued before close(), because the question is modal and runs inside the close
  // handling.
  mDialogs.Queue(ModalDialogDriver::AnswerQuestion(DialogQuestion::Cancel));
  mpWindow->close();
  ASSERT_TRUE(TickUntil([this] { return mDialogs.Runs().size() == 1; }));
  // One more tick lets the close handling finish after the dialog returns, so visibility and
  // settings are checked in their final state.
  ASSERT_TRUE(Ticks());
  EXPECT_EQ(QStringLiteral("Do you want to save changes?"), mDialogs.Runs()[0].text);
  EXPECT_TRUE(mpWindow->isVisible());
  EXPECT_FALSE(Stored(QStringLiteral("windowState")).isValid());
  EXPECT_FALSE(Stored(QStringLiteral("maximized")).isValid());

  // A dismissed question counts as Cancel; No closes without saving.
  mDialogs.Queue(ModalDialogDriver::AnswerQuestion(0));
  mpWindow->close();
  ASSERT_TRUE(TickUntil([this] { return mDialogs.Runs().size() == 2; }));
  ASSERT_TRUE(Ticks());
  EXPECT_TRUE(mpWindow->isVisible());
  // Only an answer that lets the window close writes the window state.
  mDialogs.Queue(ModalDialogDriver::AnswerQuestion(DialogQuestion::No));
  mpWindow->close();
  ASSERT_TRUE(TickUntil([this] { return !mpWindow->isVisible(); }));
  EXPECT_TRUE(Stored(QStringLiteral("windowState")).isValid());
}

using MainWindowCore = MainWindowFixture;

TEST_F(MainWindowCore, EditorToolsAndShowLayerFollowTheCurrentLayer)
{
  ASSERT_TRUE(Show());
  const std::vector<QAction*>& tools = mpWindow->GetEditorToolActions();
  // There are six editor tool actions, and all of them must follow the kind of the current layer.
  ASSERT_EQ(6u, tools.size());
  QAction* pShowLayer = mpWindow->GetActionShowLayer();
  LayerManager* pManager = Canvas()->GetLayerManager();

  // The starting stack: two visible bitmap layers.
  for (QAction* pAction : tools)
    EXPECT_FALSE(pAction->isEnabled());
  EXPECT_TRUE(pShowLayer->isChecked());

  // The new editable layer becomes current, which is why its position is taken from the current
  // position.
  LayerEditable* pVector = pManager->AddNewEditableLayer();
  ASSERT_NE(nullptr, pVector);
  const int vectorPosition = pManager->GetCurrentLayerPosition();
  // The test moves away from the new layer before hiding it, so that moving back is a change the
  // window must react to.
  pManager->SetCurrentLayer(0);
  pManager->GetLayerAt(vectorPosition);
  // Visibility is written straight into the layer's parameters; the actions are checked only after
  // the next SetCurrentLayer.
  dynamic_cast<LayerBitmap*>(pManager->GetLayerAt(vectorPosition))
    ->GetParameters()
    .GetBool(LayerParameterIds::VISIBLE)
    ->mValue = false;
  pManager->SetCurrentLayer(vectorPosition);
  for (QAction* pAction : tools)
    EXPECT_TRUE(pAction->isEnabled());
  EXPECT_FALSE(pShowLayer->isChecked());

  pManager->SetCurrentLayer(0);
  for (QAction* pAction : tools)
    EXPECT_FALSE(pAction->isEnabled());
  EXPECT_TRUE(pShowLayer->isChecked());
}

TEST_F(MainWindowCore, ShowSafeBoundaryFollowsTheViewport)
{
  ASSERT_TRUE(Show());
  Viewport* pViewport = Canvas()->GetViewport();
  QAction* pAction = mpWindow->GetActionShowSafeBoundary();
  EXPECT_EQ(pViewport->IsSafeBoundaryVisible(), pAction->isChecked());
  // The action is never touched directly; its check state must follow the viewport both ways.
  pViewport->SetSafeBoundaryVisible(true);
  EXPECT_TRUE(pAction->isChecked());
  pViewport->SetSafeBoundaryVisible(false);
  EXPECT_FALSE(pAction->isChecked());
}

TEST_F(MainWindowCore, TheFirstRecordedChangeMarksANamedArtworkUnsaved)
{
  ASSERT_TRUE(Show());
  GLWidget* pCanvas = Canvas();
  EXPECT_TRUE(pCanvas->mIsSaved);
  EXPECT_TRUE(pCanvas->mIsSavedComplete);
  // Only the file name, not the folder, goes into the title.
  mpWindow->SetCurrentFile(QStringLiteral("/somewhere/sunset.bva"));
  const QString size = SizeText(pCanvas);
  EXPECT_EQ(QStringLiteral("Brenvik 3 | sunset.bva | ") + size, mpWindow->windowTitle());

  // Adding a step through the canvas's history must clear both saved flags and put an asterisk
  // after the file name.
  pCanvas->GetActions()->AddAction(new MarkAction);
  EXPECT_FALSE(pCanvas->mIsSaved);
  EXPECT_FALSE(pCanvas->mIsSavedComplete);
  EXPECT_EQ(QStringLiteral("Brenvik 3 | sunset.bva* | ") + size, mpWindow->windowTitle());

  // An untitled artwork shows no mark.
  mpWindow->SetCurrentFile(QString());
  // The artwork is still unsaved here, but with no file name the title shows no mark.
  pCanvas->GetActions()->AddAction(new MarkAction);
  EXPECT_EQ(QStringLiteral("Brenvik 3 | ") + size, mpWindow->windowTitle());
}

} // namespace

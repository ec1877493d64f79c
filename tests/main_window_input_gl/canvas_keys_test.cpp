// The canvas's keys as the main window handles them, sent as synthetic key
// events to the canvas widget, which passes them on.
#include <atomic>
#include <chrono>
#include <thread>

#include <QApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>

#include "../main_window_gl/main_window_fixture.h"
#include "bounding_box_editor.h"
#include "brush_flame.h"
#include "brush_manager.h"
#include "editor.h"
#include "editor_mods.h"
#include "layer_editable.h"
#include "layer_manager.h"
#include "leap_motion_controller.h"
#include "panel_controls.h"
#include "scalable_image.h"
#include "stroke_repaint_thread.h"

namespace
{
// Shows the main window before each test and drives the canvas through helpers that send key
// events to it and set up editor state by hand; a fatal failure from Show in SetUp makes Google
// Test skip the test body.
class CanvasKeys : public MainWindowFixture
{
protected:
  void SetUp() override { ASSERT_TRUE(Show()); }

  void Key(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false)
  {
    // The event carries empty text, so the handlers under test must go by the key code and
    // modifiers alone; autoRepeat lets a test mimic a key held down.
    QKeyEvent event(type, key, modifiers, QString(), autoRepeat);
    // sendEvent delivers synchronously, so whatever the canvas does with the key has already
    // happened when Key returns and a test can check state on the next line.
    QApplication::sendEvent(Canvas(), &event);
  }
  void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { Key(QEvent::KeyPress, key, modifiers); }
  void Release(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
  {
    Key(QEvent::KeyRelease, key, modifiers);
  }

  Editor* TheEditor() { return Canvas()->GetEditor(); }
  PanelControls* Tools() { return mpWindow->GetPanelControls(); }

  // An editable layer made current, its stroke handed to the point editor
  // by the tools panel, with a few control points and a box.
  LayerEditable* EditableLayer()
  {
    // The check that the new layer's path is the editor's path is the hand-over the later mode and
    // nudge tests rely on.
    LayerEditable* pLayer = Canvas()->GetLayerManager()->AddNewEditableLayer();
    EXPECT_EQ(pLayer->GetEditorPath(), TheEditor()->GetPath());
    // Forty points along x from 100 to 295 in steps of 5, with y stepping through 100..118 by 3 (i
    // = 39 gives x 295, y 112); the last two have mbut 0.
    for (int i = 0; i < 40; ++i) {
      EditorPoint p;
      p.x = 100.0f + 5.0f * static_cast<float>(i);
      p.y = 100.0f + 3.0f * static_cast<float>(i % 7);
      p.mbut = i < 38 ? 1 : 0;
      p.type = 1;
      pLayer->GetEditorPath()->mPoints.push_back(p);
    }
    // The boxes are set directly rather than computed from the points: the path box spans the
    // points, the chain box is a 20 x 20 square round the first one.
    TheEditor()->GetPathBox()->SetBox(Coord2d<float>(100.0f, 100.0f), Coord2d<float>(300.0f, 120.0f));
    TheEditor()->GetChainBox()->SetBox(Coord2d<float>(90.0f, 90.0f), Coord2d<float>(110.0f, 110.0f));
    return pLayer;
  }

  void SetMode(int mode)
  {
    // Mode and panel buttons are both set, since several tests check that a temporary mode switch
    // keeps the checked button in step with the editor.
    TheEditor()->SetMod(mode);
    Tools()->SetEditorButtonsByMod(static_cast<EditorMods::Enum>(mode));
  }

  // A 40 x 30 picture floating over the canvas.
  ScalableImage* StartPlacement()
  {
    QImage picture(40, 30, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    // The import alone does not finish the placement; the tick lets the canvas take it up before
    // the scalable image is read back, and callers assert it is not null.
    Canvas()->ImportPicture(picture, QStringLiteral("red"));
    EXPECT_TRUE(Ticks());
    return Canvas()->GetScalableImage();
  }

  // Reads the pending flag of the canvas's stroke repaint request; the nudge tests tick before
  // each press and expect it clear, so a tick is taken to consume it.
  bool RepaintRequested() { return Canvas()->mEvents.repaintStroke.mPending; }
};

// The tests follow each box's position through its first handle alone.
Coord2d<float> FirstHandle(BoundingBoxEditor* pBox)
{
  return pBox->mHandles.at(0);
}
} // namespace

TEST_F(CanvasKeys, SpacePansUntilReleased)
{
  PainterCore* pCore = Canvas()->GetCore();
  Press(Qt::Key_Space);
  // Pan mode is read on the core itself right after the press, so it must be set synchronously by
  // the key handler.
  EXPECT_TRUE(pCore->mPanMode);
  Release(Qt::Key_Space);
  EXPECT_FALSE(pCore->mPanMode);
}

TEST_F(CanvasKeys, ControlSwitchesEditAndSoftSelectionToAddRemoveUntilReleased)
{
  EditableLayer();
  struct Row
  {
    int mode;
    // A pointer to the panel's button member lets each row check that the button of the restored
    // mode is checked again after the release.
    QPushButton* PanelControls::*button;
  };
  for (Row row : {Row{EditorMods::EDIT, &PanelControls::buttonEditorEdit},
                  Row{EditorMods::SOFT_SELECTION, &PanelControls::buttonEditorSoftSelection}}) {
    SCOPED_TRACE(row.mode);
    SetMode(row.mode);
    // A set active point makes the -1 after the press show that the switch to Add & Remove cleared
    // it.
    TheEditor()->SetActivePointIndex(3);
    Press(Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(EditorMods::ADD_REMOVE_POINT, TheEditor()->GetMod());
    EXPECT_TRUE(Tools()->buttonEditorAddRemovePoint->isChecked());
    EXPECT_EQ(-1, TheEditor()->GetActivePointIndex());
    EXPECT_TRUE(Canvas()->mEditorModTemporary);
    EXPECT_EQ(row.mode, Canvas()->mEditorModToRestore);

    // The release carries no modifier, as a real Control release can.
    Release(Qt::Key_Control);
    EXPECT_EQ(row.mode, TheEditor()->GetMod());
    EXPECT_TRUE((Tools()->*row.button)->isChecked());
    EXPECT_FALSE(Canvas()->mEditorModTemporary);
  }
}

TEST_F(CanvasKeys, ControlLeavesOtherModesAndBitmapLayersAlone)
{
  // A bitmap layer: no stroke in the editor.
  SetMode(EditorMods::EDIT);
  // With no stroke in the editor, Control leaves even Edit mode as it is and records nothing to
  // restore.
  Press(Qt::Key_Control, Qt::ControlModifier);
  EXPECT_EQ(EditorMods::EDIT, TheEditor()->GetMod());
  EXPECT_FALSE(Canvas()->mEditorModTemporary);
  Release(Qt::Key_Control);

  EditableLayer();
  SetMode(EditorMods::SCALE_ROTATE);
  // Scale & Rotate is not among the modes Control switches, even with a stroke present.
  Press(Qt::Key_Control, Qt::ControlModifier);
  Release(Qt::Key_Control);
  EXPECT_EQ(EditorMods::SCALE_ROTATE, TheEditor()->GetMod());
  EXPECT_FALSE(Canvas()->mEditorModTemporary);
}

TEST_F(CanvasKeys, AModeChosenWhileControlIsHeldStaysUntilAddRemoveIsBack)
{
  EditableLayer();
  SetMode(EditorMods::EDIT);
  Press(Qt::Key_Control, Qt::ControlModifier);
  // The mode chosen while Control is held is not undone by the release, because the release finds
  // the editor outside Add & Remove.
  SetMode(EditorMods::SCALE_ROTATE);
  Release(Qt::Key_Control);
  EXPECT_EQ(EditorMods::SCALE_ROTATE, TheEditor()->GetMod());
  EXPECT_TRUE(Canvas()->mEditorModTemporary);

  // The flag waits for a Control release that finds Add & Remove again.
  SetMode(EditorMods::ADD_REMOVE_POINT);
  Release(Qt::Key_Control);
  // The saved mode from the first press, Edit, comes back once a release finds Add & Remove again.
  EXPECT_EQ(EditorMods::EDIT, TheEditor()->GetMod());
  EXPECT_FALSE(Canvas()->mEditorModTemporary);
}

TEST_F(CanvasKeys, ArrowsNudgeTheStrokeBoxesAndAskForARender)
{
  EditableLayer();
  struct Row
  {
    int mode;
    // A pointer to an Editor member function picks which box each mode nudges: the path box in
    // Scale & Rotate, the chain box in Draw Start.
    BoundingBoxEditor* (Editor::*box)() const;
  };
  struct Arrow
  {
    int key;
    float dx;
    float dy;
  };
  const Arrow arrows[] = {{Qt::Key_Left, -1, 0}, {Qt::Key_Up, 0, -1}, {Qt::Key_Right, 1, 0}, {Qt::Key_Down, 0, 1}};
  // Shift, Control and Alt step by 10, no modifier and the keypad flag by 1; for example Left with
  // Shift should move handle 0 by -10 in x.
  const std::pair<Qt::KeyboardModifiers, float> steps[] = {
    {Qt::NoModifier, 1.0f},        {Qt::ShiftModifier, 10.0f},  {Qt::ControlModifier, 10.0f},
    {Qt::AltModifier, 10.0f},      {Qt::KeypadModifier, 1.0f}};
  for (Row row : {Row{EditorMods::SCALE_ROTATE, &Editor::GetPathBox}, Row{EditorMods::DRAW_START, &Editor::GetChainBox}}) {
    SetMode(row.mode);
    BoundingBoxEditor* pBox = (TheEditor()->*row.box)();
    for (Arrow const& arrow : arrows)
      for (auto const& step : steps) {
        SCOPED_TRACE(testing::Message() << "mode " << row.mode << " key " << arrow.key << " step " << step.second);
        // Ticking first and asserting no pending repaint makes the later check prove that this
        // very press asked for the render.
        ASSERT_TRUE(Ticks());
        ASSERT_FALSE(RepaintRequested());
        const Coord2d<float> before = FirstHandle(pBox);
        Press(arrow.key, step.first);
        const Coord2d<float> after = FirstHandle(pBox);
        // The box keeps moving over all twenty presses, so each check is relative to the position
        // just before; the sums stay whole numbers, which keeps exact float comparison valid.
        EXPECT_EQ(before.x + arrow.dx * step.second, after.x);
        EXPECT_EQ(before.y + arrow.dy * step.second, after.y);
        EXPECT_TRUE(RepaintRequested());
      }
  }
}

TEST_F(CanvasKeys, ArrowsMoveNothingInPaintModeOrOnABitmapLayer)
{
  // Bitmap layer, no placement.
  Press(Qt::Key_Left);
  // The test starts on the default bitmap layer with nothing placed, so Left has nothing to move
  // and asks for no render.
  EXPECT_FALSE(RepaintRequested());

  EditableLayer();
  for (int mode : {EditorMods::PAINT, EditorMods::EDIT, EditorMods::ADD_REMOVE_POINT}) {
    SetMode(mode);
    ASSERT_TRUE(Ticks());
    const Coord2d<float> path = FirstHandle(TheEditor()->GetPathBox());
    const Coord2d<float> chain = FirstHandle(TheEditor()->GetChainBox());
    // Shift would move by 10 if these modes nudged at all; both boxes are checked, since either
    // could be the one a mode moves.
    Press(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(path.x, FirstHandle(TheEditor()->GetPathBox()).x);
    EXPECT_EQ(chain.x, FirstHandle(TheEditor()->GetChainBox()).x);
    EXPECT_FALSE(RepaintRequested());
  }
}

TEST_F(CanvasKeys, ArrowsNudgeAPicturePlacedOverAStroke)
{
  EditableLayer();
  SetMode(EditorMods::SCALE_ROTATE);
  ScalableImage* pPicture = StartPlacement();
  ASSERT_NE(nullptr, pPicture);
  const Coord2d<float> stroke = FirstHandle(TheEditor()->GetPathBox());
  const BoundingBox<float> before = pPicture->GetBoundingBox();
  // Alt+Down steps 10 and plain Left steps 1, so the picture's box should end 10 lower and 1
  // further left.
  Press(Qt::Key_Down, Qt::AltModifier);
  Press(Qt::Key_Left);
  EXPECT_EQ(before.minY + 10.0f, pPicture->GetBoundingBox().minY);
  EXPECT_EQ(before.minX - 1.0f, pPicture->GetBoundingBox().minX);
  // The picture took the move, not the stroke; the stroke is still asked
  // to render.
  EXPECT_EQ(stroke.y, FirstHandle(TheEditor()->GetPathBox()).y);
  EXPECT_TRUE(RepaintRequested());
}

TEST_F(CanvasKeys, PlacementKeys)
{
  ScalableImage* pPicture = StartPlacement();
  ASSERT_NE(nullptr, pPicture);
  // Without a stroke a nudge asks for no render.
  const BoundingBox<float> before = pPicture->GetBoundingBox();
  // Shift+Up moves the picture up by 10; on the bitmap layer there is no stroke to re-render, so
  // no request is made.
  Press(Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(before.minY - 10.0f, pPicture->GetBoundingBox().minY);
  EXPECT_FALSE(RepaintRequested());

  // Control holds the box editor's modifier.
  Press(Qt::Key_Control, Qt::ControlModifier);
  // The modifier flag lives on the picture's own box editor, not on the stroke editor.
  EXPECT_TRUE(pPicture->GetBoxEditor()->mModifier);
  Release(Qt::Key_Control);
  EXPECT_FALSE(pPicture->GetBoxEditor()->mModifier);

  // Return and Enter place it as a new layer.
  for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
    SCOPED_TRACE(key);
    const int layers = Canvas()->GetLayerManager()->GetLayersCount();
    // Return places the picture from before the loop; Enter needs a fresh placement because Return
    // has already turned the first one into a layer.
    ASSERT_NE(nullptr, key == Qt::Key_Return ? pPicture : StartPlacement());
    Press(key);
    ASSERT_TRUE(Ticks());
    EXPECT_EQ(nullptr, Canvas()->GetScalableImage());
    EXPECT_EQ(layers + 1, Canvas()->GetLayerManager()->GetLayersCount());
  }
}

TEST_F(CanvasKeys, EscapeCancelsAPlacementLeavesFullScreenAndShowsTheMenuBar)
{
  const int layers = Canvas()->GetLayerManager()->GetLayersCount();
  ASSERT_NE(nullptr, StartPlacement());
  mpWindow->ToggleFullscreen();
  ASSERT_TRUE(mpWindow->isFullScreen());
  // The menu bar is hidden by hand so that Escape making it visible again can be seen.
  mpWindow->menuBar()->hide();

  Press(Qt::Key_Escape);
  ASSERT_TRUE(Ticks());
  EXPECT_EQ(nullptr, Canvas()->GetScalableImage());
  // The layer count is unchanged, so the cancelled picture became no layer.
  EXPECT_EQ(layers, Canvas()->GetLayerManager()->GetLayersCount());
  EXPECT_FALSE(mpWindow->windowState().testFlag(Qt::WindowFullScreen));
  EXPECT_FALSE(mpWindow->GetActionFullscreen()->isChecked());
  EXPECT_TRUE(mpWindow->menuBar()->isVisible());

  // A second Escape does not go back to full screen.
  Press(Qt::Key_Escape);
  // With no placement and no full screen left, Escape has nothing to undo and must not toggle full
  // screen back on.
  EXPECT_FALSE(mpWindow->windowState().testFlag(Qt::WindowFullScreen));
}

TEST_F(CanvasKeys, BrushIconModeTakesEscapeAndReturn)
{
  // The spy counts SaveNewBrush emissions and keeps their arguments, so the name passed can be
  // read back.
  QSignalSpy saved(Canvas(), &GLWidget::SaveNewBrush);
  Canvas()->SetIsDrawingBrushIcon(true);
  // The core's flag follows the canvas setting only after ticks, hence the wait rather than a
  // direct check.
  ASSERT_TRUE(TickUntil([this] { return Canvas()->GetCore()->mIsDrawingBrushIcon; }));
  mpWindow->ToggleFullscreen();

  // Escape leaves the icon mode only: full screen stays.
  Press(Qt::Key_Escape);
  ASSERT_TRUE(TickUntil([this] { return !Canvas()->GetCore()->mIsDrawingBrushIcon; }));
  EXPECT_TRUE(mpWindow->windowState().testFlag(Qt::WindowFullScreen));
  // Leaving full screen here keeps the rest of the test from depending on it.
  mpWindow->ToggleFullscreen();

  Canvas()->SetIsDrawingBrushIcon(true);
  ASSERT_TRUE(TickUntil([this] { return Canvas()->GetCore()->mIsDrawingBrushIcon; }));
  Canvas()->mNewBrushNameEdit->setText(QStringLiteral("Ember"));
  for (int key : {Qt::Key_Return, Qt::Key_Enter})
    Press(key);
  // Return and Enter each save once, giving two emissions; the first carries the typed name.
  ASSERT_EQ(2, saved.count());
  EXPECT_EQ(QStringLiteral("Ember"), saved.at(0).at(0).toString());

  // Outside the mode Return saves nothing.
  Canvas()->SetIsDrawingBrushIcon(false);
  ASSERT_TRUE(TickUntil([this] { return !Canvas()->GetCore()->mIsDrawingBrushIcon; }));
  Press(Qt::Key_Return);
  EXPECT_EQ(2, saved.count());
}

TEST_F(CanvasKeys, BrushSizeKeys)
{
  // The flame brush's chain: 100 particles; a step up is trunc(n * 1.1 + 1),
  // a step down trunc(n / 1.1 - 1).
  ParameterInt* pCount = Canvas()->GetBrushFlame()->mStrings.mParameters.GetInt(StringsParameterIds::PART_NUM);
  struct Row
  {
    int key;
    int expected;
  };
  // Worked steps from 100: up gives trunc(111.0) = 111, down gives trunc(89.9...) = 89; Key_A is
  // no size key and leaves 100.
  for (Row row : {Row{Qt::Key_BracketLeft, 89}, Row{Qt::Key_Uacute, 89}, Row{Qt::Key_BracketRight, 111},
                  Row{Qt::Key_ParenRight, 111}, Row{Qt::Key_Adiaeresis, 111}, Row{Qt::Key_A, 100}}) {
    SCOPED_TRACE(row.key);
    pCount->mValue = 100;
    Press(row.key);
    EXPECT_EQ(row.expected, pCount->mValue);
  }
  // An auto-repeated key repeats the step: 100 -> 111 -> 123.
  pCount->mValue = 100;
  Key(QEvent::KeyPress, Qt::Key_BracketRight);
  // The repeat starts from 111: trunc(111 * 1.1 + 1) = trunc(123.1) = 123.
  Key(QEvent::KeyPress, Qt::Key_BracketRight, Qt::NoModifier, true);
  EXPECT_EQ(123, pCount->mValue);
  // Puts the particle count back at 100 so later tests see the chain as it was.
  pCount->mValue = 100;
}

namespace
{
// Holds every step of a pass until the pass is told to stop or the test
// releases it (or the wait limit passes).
void HoldUntilStopped(StrokeRepaintThread& thread, std::atomic<bool>& reached, std::atomic<bool>& release)
{
  // The hook runs on the render thread at each step: it marks the step reached, then waits in 1 ms
  // sleeps until the test releases it, the thread's stop flag is set (read under its mutex), or
  // kWaitLimitMs passes; it holds references to the caller's flags, which must outlive it.
  thread.mStepHook = [&thread, &reached, &release](int, bool) {
    reached = true;
    const QDeadlineTimer limit(kWaitLimitMs);
    while (!release && !limit.hasExpired()) {
      {
        QMutexLocker lock(&thread.mMutex);
        if (thread.mStop)
          return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };
}
} // namespace

TEST_F(CanvasKeys, EscapeStopsARenderThatFillsPolygons)
{
  LayerEditable* pLayer = EditableLayer();
  StrokeRepaintThread* pThread = Canvas()->GetStrokeRepaintThread();
  ParameterBool* pPolygons = Canvas()->GetBrushFlame()->mParameters.GetBool(BrushFlameParameterIds::DO_FILL_POLYGONS);
  std::atomic<bool> reached{false};
  std::atomic<bool> release{false};
  HoldUntilStopped(*pThread, reached, release);

  for (bool polygons : {false, true}) {
    SCOPED_TRACE(polygons);
    // Both flags are reset per pass so the wait below sees only this render reaching a step.
    reached = false;
    release = false;
    // As the high-resolution render switches it on: muted, so the stroke's
    // own settings are not touched.
    ASSERT_TRUE(Ticks());
    // The lock count is lowered around the change and raised again after it, so the parameter's
    // change handler runs while the stroke's own settings are left alone.
    Canvas()->ChangeLockCount(false);
    pPolygons->mValue = polygons;
    pPolygons->ProcessOnChange();
    Canvas()->ChangeLockCount(true);
    // A polygon render shows its progress window, which the seam closes.
    if (polygons)
      mDialogs.Queue(ModalDialogDriver::ProcessingReturnsAtOnce());
    Canvas()->RepaintEditorFlameStroke(true, pLayer->GetEditorPath(), pLayer->GetId());
    // Waiting for the hook means the render is held mid-pass when Escape arrives, so the result
    // does not depend on thread timing.
    ASSERT_TRUE(TickUntil([&reached] { return reached.load(); }));

    Press(Qt::Key_Escape);
    {
      // IsRunning is read under the thread's mutex, the same one the hook reads the stop flag
      // under.
      QMutexLocker lock(&pThread->mMutex);
      // An ordinary re-render runs on; a polygon render is stopped.
      EXPECT_EQ(!polygons, pThread->IsRunning());
    }
    // Escape turns polygon filling off in both passes, whether or not it stopped the render.
    EXPECT_FALSE(pPolygons->mValue);
    // Releasing the hook lets an ordinary render finish; waiting until the thread stops gives the
    // next pass a clean start.
    release = true;
    ASSERT_TRUE(TickUntil([pThread] {
      QMutexLocker lock(&pThread->mMutex);
      return !pThread->IsRunning();
    }));
  }
  // The hook captures this test's locals by reference, so it must be cleared before they go out of
  // scope.
  pThread->mStepHook = nullptr;
}

TEST_F(CanvasKeys, AShiftTheHandTrackerTakesReachesNothingElse)
{
  LeapMotionController* pLeap = Canvas()->GetLeapMotionController();
  ASSERT_NE(nullptr, pLeap);
  pLeap->mEnabled = true;
  pLeap->mMousePressMode = 0;
  const QPoint centre = Canvas()->mapToGlobal(Canvas()->rect().center());
  // The tracker presses on the widget under the real pointer, so the cursor is moved to the canvas
  // centre and the test waits until the system reports it there.
  QCursor::setPos(centre);
  ASSERT_TRUE(TickUntil([centre] { return QCursor::pos() == centre; }));
  ASSERT_EQ(Canvas(), QApplication::widgetAt(centre));

  // No finger in view: Shift is an ordinary key.
  Press(Qt::Key_Shift, Qt::ShiftModifier);
  EXPECT_FALSE(pLeap->mButtonDown);
  Release(Qt::Key_Shift);

  // One pointable in the frame counts as a finger in view, which is what lets Shift act as the
  // tracker's button.
  pLeap->mFrame.pointables.push_back(Leap::Pointable());
  // Auto-repeat is not taken.
  Key(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, true);
  EXPECT_FALSE(pLeap->mButtonDown);

  Press(Qt::Key_Shift, Qt::ShiftModifier);
  EXPECT_TRUE(pLeap->mButtonDown);
  // The press records the widget under the cursor, here the canvas, along with the keyboard as its
  // origin.
  EXPECT_EQ(static_cast<QWidget*>(Canvas()), pLeap->mpPressWidget.data());
  // Only the origin that pressed lets go; a second press does nothing.
  pLeap->SimulateMouseRelease(EventOrigin::LEAP_MOTION);
  // A release from the tracker's own origin leaves a keyboard press standing, and a second press
  // keeps the keyboard origin.
  EXPECT_TRUE(pLeap->mButtonDown);
  pLeap->SimulateMousePress(EventOrigin::LEAP_MOTION);
  EXPECT_EQ(EventOrigin::KEYBOARD, pLeap->mPressOrigin);
  Release(Qt::Key_Shift);
  EXPECT_FALSE(pLeap->mButtonDown);
  EXPECT_EQ(nullptr, pLeap->mpPressWidget.data());

  // No widget under the cursor: no press, the button stays up.
  const QPoint outside(mpWindow->frameGeometry().right() + 3, mpWindow->frameGeometry().bottom() + 3);
  QCursor::setPos(outside);
  ASSERT_TRUE(TickUntil([outside] { return QCursor::pos() == outside; }));
  if (QApplication::widgetAt(outside) == nullptr) {
    Press(Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_FALSE(pLeap->mButtonDown);
    EXPECT_EQ(nullptr, pLeap->mpPressWidget.data());
    Release(Qt::Key_Shift);
  }
  // The pointable and the enabled flag are cleared so the tracker does not act on Shift in later
  // tests.
  pLeap->mFrame.pointables.clear();
  pLeap->mEnabled = false;
}

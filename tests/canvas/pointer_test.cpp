// Pointer presses, moves and releases as the tick runs them: strokes with
// their undo steps, panning, the single-stroke question, and the undo and
// redo requests around them.
#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include <QMouseEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "action_brush_stroke_bitmap.h"
#include "action_brush_stroke_editable.h"
#include "actions.h"
#include "brush.h"
#include "brush_flame.h"
#include "brush_manager.h"
#include "canvas.h"
#include "editable_stroke_rig.h"
#include "editor.h"
#include "editor_mods.h"
#include "headless_core.h"
#include "layer_bitmap.h"
#include "layer_editable.h"
#include "layer_manager.h"
#include "same_pixels.h"
#include "settings_sandbox.h"
#include "user_report_recorder.h"
#include "viewport.h"

namespace
{
using Box = BoundingBox<int>;
using P = ColorAucPremul;

// The headless canvas: 940 x 740 in a 1024 x 768 widget at scale 1, offset
// (42, 14): canvas = widget - (42, 14).
class Pointer : public ::testing::Test
{
protected:
  void SetUp() override { ASSERT_TRUE(mCore.BuildSettled()); }

  PainterCore& Core() { return *mCore; }
  LayerManager* Layers() { return Core().GetLayerManager(); }
  LayerBitmap* Current() { return dynamic_cast<LayerBitmap*>(Layers()->GetCurrentLayer()); }

  // Input as the widget posts it, run by the next tick.
  void Press(int x, int y, Qt::MouseButtons buttons = Qt::LeftButton,
             PainterCore::SingleStrokeAnswer answer = PainterCore::SingleStrokeAnswer())
  {
    const QMouseEvent event(QEvent::MouseButtonPress, QPointF(x, y), Qt::LeftButton, buttons, Qt::NoModifier);
    PainterCore& core = Core();
    core.mEvents.mousePress.Set([&core, event, answer] { core.OnMousePress(event, answer); });
  }
  void Move(int x, int y)
  {
    PainterCore& core = Core();
    core.mEvents.mouseMove.Set([&core, x, y] { core.OnMouseMove(x, y); });
  }
  void Release()
  {
    PainterCore& core = Core();
    core.mEvents.mouseRelease.Set([&core] { core.OnMouseRelease(); });
  }
  void Tick() { mCore.Tick(); }
  // Ticks until the current brush stops drawing (a flame fade-out).
  void TickUntilIdle()
  {
    int ticks = 0;
    while (Core().GetBrushManager()->GetCurrentBrush()->IsDrawing() && ticks < 2000) {
      Tick();
      ++ticks;
    }
    ASSERT_LT(ticks, 2000);
    Tick();
  }

  // A drag from widget (400, 300) to (520, 360) in 12 ticks, released.
  void Drag()
  {
    Move(400, 300);
    Tick();
    Press(400, 300);
    Tick();
    for (int i = 1; i <= 12; ++i) {
      Move(400 + 10 * i, 300 + 5 * i);
      Tick();
    }
    Release();
    Tick();
  }

  // The layer's pixels after an undo or redo request and the tick.
  std::vector<P> Undone(LayerBitmap* pLayer)
  {
    Core().Undo();
    Tick();
    return Pixels(*pLayer->GetImage());
  }
  std::vector<P> Redone(LayerBitmap* pLayer)
  {
    Core().Redo();
    Tick();
    return Pixels(*pLayer->GetImage());
  }

  // Every pixel of the current layer a distinct, opaque pattern, which the
  // snapshot takes as the state before the next step.
  void PaintPattern()
  {
    Image* pImage = Current()->GetImage();
    for (int y = 0; y < pImage->GetHeight(); ++y)
      for (int x = 0; x < pImage->GetWidth(); ++x)
        pImage->GetPixel(x, y) = P(static_cast<unsigned char>(x * 7), static_cast<unsigned char>(y * 3), 90, 255);
    Core().UpdateOldSnapPix();
    Layers()->RenderWhole();
  }

  SettingsSandbox mSettings;
  UserReportRecorder mReports;
  HeadlessCore mCore;
};

struct BrushCase
{
  char const* name;
  BrushId::Enum id;
  int near;  // how far the box may reach past the path; the flame's chain trails anywhere
};

// A drag paints near the pointer's path, and the stroke is one undo step
// that restores and re-applies every byte of the layer.
TEST_F(Pointer, DragIsOneUndoStepThatRestoresEveryByte)
{
  for (BrushCase const c : {BrushCase{"flame", BrushId::FLAME, -1}, BrushCase{"simple", BrushId::SIMPLE, 60},
                            BrushCase{"eraser", BrushId::ERASER, 60}}) {
    SCOPED_TRACE(c.name);
    PainterCore& core = Core();
    core.GetBrushManager()->SelectBrush(c.id);
    PaintPattern();
    LayerBitmap* pLayer = Current();
    const std::vector<P> before = Pixels(*pLayer->GetImage());
    const int steps = core.GetActions()->GetCount();

    Drag();
    TickUntilIdle();
    ASSERT_EQ(steps + 1, core.GetActions()->GetCount());
    auto* pStep = dynamic_cast<ActionBrushStrokeBitmap*>(core.GetActions()->GetAction(steps));
    ASSERT_NE(nullptr, pStep);
    EXPECT_EQ(pLayer->GetId(), pStep->mLayerId);
    const std::vector<P> after = Pixels(*pLayer->GetImage());
    ASSERT_NE(before, after);

    // The pointer went over canvas (358..478, 286..346); the stroke's box
    // holds it (a pen's or eraser's stays near it), and nothing outside the
    // box changed.
    Box const box = pStep->mBBox;
    EXPECT_LE(box.minX, 358);
    EXPECT_GE(box.maxX, 478);
    EXPECT_LE(box.minY, 286);
    EXPECT_GE(box.maxY, 346);
    if (c.near >= 0) {
      EXPECT_GE(box.minX, 358 - c.near);
      EXPECT_LE(box.maxX, 478 + c.near);
      EXPECT_GE(box.minY, 286 - c.near);
      EXPECT_LE(box.maxY, 346 + c.near);
    }
    const int width = pLayer->GetImage()->GetWidth();
    int changedOutside = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
      const int x = static_cast<int>(i) % width;
      const int y = static_cast<int>(i) / width;
      if (before[i] != after[i] && (x < box.minX || x > box.maxX || y < box.minY || y > box.maxY))
        ++changedOutside;
    }
    EXPECT_EQ(0, changedOutside);

    EXPECT_TRUE(before == Undone(pLayer));
    EXPECT_TRUE(after == Redone(pLayer));
  }
}

TEST_F(Pointer, TenUndoRequestsInOneTickMakeOneStep)
{
  PainterCore& core = Core();
  core.GetBrushManager()->SelectBrush(BrushId::SIMPLE);
  Drag();
  Drag();
  ASSERT_EQ(2, core.GetActions()->GetCount());
  ASSERT_EQ(1, core.GetActions()->GetCurrentIndex());
  for (int i = 0; i < 10; ++i)
    core.Undo();
  Tick();
  EXPECT_EQ(0, core.GetActions()->GetCurrentIndex());
}

// The request made during the fade-out is refused and gone, not retried.
TEST_F(Pointer, UndoDuringTheFlameFadeOutIsIgnored)
{
  PainterCore& core = Core();
  Drag();
  Drag();
  ASSERT_TRUE(core.GetBrushFlame()->IsDrawing());
  const int steps = core.GetActions()->GetCount();
  const std::vector<P> fading = Pixels(*Current()->GetImage());
  core.Undo();
  Tick();
  TickUntilIdle();
  EXPECT_EQ(steps + 1, core.GetActions()->GetCount());
  EXPECT_EQ(steps, core.GetActions()->GetCurrentIndex());
  EXPECT_FALSE(fading == Pixels(*Current()->GetImage()));
}

// Panning: canvas 940 x 740 in 1024 x 768 at scale 1 keeps its offset
// between 0.75 x widget and 0.25 x widget - canvas: x in -684..768,
// y in -548..576.
TEST_F(Pointer, RightDragPansWithinTheViewportLimits)
{
  PainterCore& core = Core();
  Viewport* pView = core.GetViewport();
  ASSERT_EQ(Coord2d<float>(42.0f, 14.0f), pView->GetOffset());
  const std::vector<P> layer = Pixels(*Current()->GetImage());
  Move(500, 400);
  Tick();
  Press(500, 400, Qt::RightButton);
  Tick();
  EXPECT_TRUE(pView->IsMoving());
  EXPECT_FALSE(core.GetBrushManager()->mShowCursor);
  EXPECT_FALSE(core.GetBrushManager()->GetCurrentBrush()->IsDrawing());

  struct Step
  {
    int x, y;
    float offsetX, offsetY;
  };
  for (Step const s : {Step{600, 450, 142.0f, 64.0f}, Step{5000, 5000, 768.0f, 576.0f},
                       Step{-5000, -5000, -684.0f, -548.0f}, Step{-4990, -4995, -674.0f, -543.0f}}) {
    Move(s.x, s.y);
    Tick();
    EXPECT_EQ(Coord2d<float>(s.offsetX, s.offsetY), pView->GetOffset()) << s.x << "," << s.y;
  }
  Release();
  Tick();
  EXPECT_FALSE(pView->IsMoving());
  EXPECT_EQ(0, core.GetActions()->GetCount());
  EXPECT_TRUE(layer == Pixels(*Current()->GetImage()));
}

TEST_F(Pointer, SpacePansWhileTheLeftButtonIsHeld)
{
  PainterCore& core = Core();
  Viewport* pView = core.GetViewport();
  core.GetBrushManager()->SelectBrush(BrushId::SIMPLE);

  // Space held first: a left press pans and paints nothing.
  core.SetPanMode(true);
  Move(300, 300);
  Tick();
  Press(300, 300);
  Tick();
  EXPECT_TRUE(pView->IsMoving());
  Move(320, 290);
  Tick();
  EXPECT_EQ(Coord2d<float>(62.0f, 4.0f), pView->GetOffset());
  Release();
  Tick();
  EXPECT_FALSE(pView->IsMoving());
  core.SetPanMode(false);
  EXPECT_EQ(0, core.GetActions()->GetCount());

  // Space pressed while the left button is held: the pan starts at once and
  // stops with Space.
  Press(320, 290);
  Tick();
  EXPECT_FALSE(pView->IsMoving());
  core.SetPanMode(true);
  EXPECT_TRUE(pView->IsMoving());
  core.SetPanMode(false);
  EXPECT_FALSE(pView->IsMoving());
  EXPECT_FALSE(core.mPanMode);
}

// A button held: another press is ignored, and the release of either ends
// the stroke.
TEST_F(Pointer, PressWhileAButtonIsHeldIsIgnored)
{
  PainterCore& core = Core();
  core.GetBrushManager()->SelectBrush(BrushId::SIMPLE);
  QSignalSpy clicks(&core, &PainterCore::MouseClicked);
  Move(400, 300);
  Tick();
  Press(400, 300);
  Tick();
  Move(420, 310);
  Tick();
  Press(420, 310, Qt::LeftButton | Qt::RightButton);
  Tick();
  EXPECT_EQ(1, clicks.count());
  EXPECT_FALSE(core.GetViewport()->IsMoving());
  Release();
  Tick();
  Tick();
  EXPECT_FALSE(core.GetBrushManager()->GetCurrentBrush()->IsDrawing());
  EXPECT_EQ(1, core.GetActions()->GetCount());
}

// Fault: changing the current layer during a fade-out first records the
// stroke against the layer it was painted on.
TEST_F(Pointer, LayerChangeDuringTheFadeOutRecordsTheStrokeOnItsOwnLayer)
{
  PainterCore& core = Core();
  LayerBitmap* pPainted = Current();
  const std::vector<P> paintedBefore = Pixels(*pPainted->GetImage());
  LayerBitmap* pOther = dynamic_cast<LayerBitmap*>(Layers()->GetLayerAt(1));
  const std::vector<P> otherBefore = Pixels(*pOther->GetImage());
  Drag();
  ASSERT_TRUE(core.GetBrushFlame()->IsDrawing());
  ASSERT_TRUE(core.mPendingActionBitmap);

  Layers()->SetCurrentLayer(1);
  EXPECT_FALSE(core.mPendingActionBitmap);
  EXPECT_FALSE(core.GetBrushFlame()->IsDrawing());
  ASSERT_EQ(1, core.GetActions()->GetCount());
  auto* pStep = dynamic_cast<ActionBrushStrokeBitmap*>(core.GetActions()->GetAction(0));
  ASSERT_NE(nullptr, pStep);
  EXPECT_EQ(pPainted->GetId(), pStep->mLayerId);
  EXPECT_FALSE(pStep->ChangedNothing());
  const std::vector<P> paintedAfter = Pixels(*pPainted->GetImage());
  TickUntilIdle();
  EXPECT_TRUE(otherBefore == Pixels(*pOther->GetImage()));
  EXPECT_EQ(1, core.GetActions()->GetCount());
  // The snapshot follows the new layer.
  EXPECT_EQ(0, std::memcmp(core.mOldSnapPix.get(), pOther->GetImage()->GetPixels(),
                           otherBefore.size() * sizeof(P)));

  EXPECT_TRUE(paintedBefore == Undone(pPainted));
  EXPECT_TRUE(otherBefore == Pixels(*pOther->GetImage()));
  EXPECT_TRUE(paintedAfter == Redone(pPainted));
}

TEST_F(Pointer, DeletingTheCurrentLayerDuringTheFadeOutRecordsItsStrokeFirst)
{
  PainterCore& core = Core();
  LayerBitmap* pPainted = Current();
  const int paintedId = pPainted->GetId();
  LayerBitmap* pOther = dynamic_cast<LayerBitmap*>(Layers()->GetLayerAt(1));
  const std::vector<P> otherBefore = Pixels(*pOther->GetImage());
  Drag();
  ASSERT_TRUE(core.GetBrushFlame()->IsDrawing());

  LayerManager::LayerHandle gone = Layers()->DeleteLayer(paintedId, 0);
  EXPECT_FALSE(core.mPendingActionBitmap);
  ASSERT_EQ(1, core.GetActions()->GetCount());
  EXPECT_EQ(paintedId, dynamic_cast<ActionBrushStrokeBitmap*>(core.GetActions()->GetAction(0))->mLayerId);
  TickUntilIdle();
  EXPECT_TRUE(otherBefore == Pixels(*pOther->GetImage()));
  EXPECT_EQ(1, core.GetActions()->GetCount());
  EXPECT_TRUE(mReports.mSeen.empty());
}

// A direct edit of the layer between the two calls is one step; undo puts
// the layer back as it was at the first call.
TEST_F(Pointer, DirectEditIsOneUndoStep)
{
  PainterCore& core = Core();
  PaintPattern();
  LayerBitmap* pLayer = Current();
  const std::vector<P> before = Pixels(*pLayer->GetImage());
  core.ActionBitmapBegin();
  pLayer->GetImage()->FillRect(10, 20, 30, 40, P(1, 2, 3, 255));
  core.ActionBitmapEnd();
  ASSERT_EQ(1, core.GetActions()->GetCount());
  auto* pStep = dynamic_cast<ActionBrushStrokeBitmap*>(core.GetActions()->GetAction(0));
  ASSERT_NE(nullptr, pStep);
  EXPECT_EQ(Box(0, 0, 939, 739), pStep->mBBox);
  EXPECT_FALSE(core.mPendingActionBitmap);
  const std::vector<P> after = Pixels(*pLayer->GetImage());
  EXPECT_EQ(0, std::memcmp(core.mOldSnapPix.get(), after.data(), after.size() * sizeof(P)));

  EXPECT_TRUE(before == Undone(pLayer));
  EXPECT_TRUE(after == Redone(pLayer));
}

// Fault: a direct edit during a fade-out does not take the stroke's step's
// place: both are recorded, and two undos restore the layer.
TEST_F(Pointer, DirectEditDuringTheFadeOutKeepsTheStrokeStep)
{
  PainterCore& core = Core();
  PaintPattern();
  LayerBitmap* pLayer = Current();
  const std::vector<P> before = Pixels(*pLayer->GetImage());
  Drag();
  ASSERT_TRUE(core.GetBrushFlame()->IsDrawing());
  core.ActionBitmapBegin();
  const std::vector<P> stroked = Pixels(*pLayer->GetImage());
  EXPECT_EQ(1, core.GetActions()->GetCount());
  pLayer->GetImage()->FillRect(600, 500, 20, 20, P(1, 2, 3, 255));
  core.ActionBitmapEnd();
  ASSERT_EQ(2, core.GetActions()->GetCount());
  TickUntilIdle();
  EXPECT_EQ(2, core.GetActions()->GetCount());

  EXPECT_TRUE(stroked == Undone(pLayer));
  EXPECT_TRUE(before == Undone(pLayer));
}

TEST_F(Pointer, DirectEditWithoutABitmapLayerRecordsNothing)
{
  PainterCore& core = Core();
  Layers()->Clear();
  core.ActionBitmapBegin();
  core.ActionBitmapEnd();
  EXPECT_EQ(0, core.GetActions()->GetCount());
  EXPECT_FALSE(core.mPendingActionBitmap);
}

// An editable layer holding a stroke, current, with the editor on it.
class EditablePointer : public Pointer
{
protected:
  void SetUp() override
  {
    Pointer::SetUp();
    PainterCore& core = Core();
    mpLayer = Layers()->AddNewEditableLayer();
    core.GetEditor()->SetPath(mpLayer->GetEditorPath(), mpLayer->GetStrokeBoxEditor(),
                              mpLayer->GetStartStateBoxEditor());
    core.mHooks.askSingleStroke = [this] {
      ++mAsked;
      // Asked outside the tick and the thread's critical sections.
      PainterCore& c = Core();
      mLocksFree = c.mMainLoopMutex.tryLock();
      if (mLocksFree)
        c.mMainLoopMutex.unlock();
      const bool threadFree = c.mStrokeRepaintThread.mMutex.tryLock();
      if (threadFree)
        c.mStrokeRepaintThread.mMutex.unlock();
      mLocksFree = mLocksFree && threadFree;
      return mResult;
    };
    Drag();
    TickUntilIdle();
    ASSERT_GE(mpLayer->GetEditorPath()->mPoints.size(), 3u);
    mAsked = 0;
  }

  int Opaque() const
  {
    Image const* pImage = mpLayer->GetImage();
    int n = 0;
    for (int i = 0; i < pImage->GetPixelsCount(); ++i)
      n += pImage->GetPixels()[i].A != 0 ? 1 : 0;
    return n;
  }

  EditorPath* Stroke() { return mpLayer->GetEditorPath(); }

  // An undo or redo request as the tick runs it, then the re-render it asks
  // for, to its end.
  void UndoStep(bool redo = false)
  {
    redo ? Core().Redo() : Core().Undo();
    Tick();
    ASSERT_TRUE(WaitForStrokeRepaint(Core().mStrokeRepaintThread));
  }

  LayerEditable* mpLayer = nullptr;
  int mAsked = 0;
  int mResult = 0;
  bool mLocksFree = false;
};

TEST_F(EditablePointer, SingleStrokeQuestionDecidesBeforeTheLocks)
{
  struct Case
  {
    int result;
    bool strokeKept;
    bool brushStarts;
    int clicks;
  };
  for (Case const c : {Case{0, true, false, 0}, Case{1, false, false, 0}, Case{5, false, true, 1}}) {
    SCOPED_TRACE(c.result);
    PainterCore& core = Core();
    if (mpLayer->GetEditorPath()->mPoints.empty()) {
      Drag();
      TickUntilIdle();
    }
    const std::size_t points = mpLayer->GetEditorPath()->mPoints.size();
    ASSERT_GT(Opaque(), 0);
    mResult = c.result;
    mAsked = 0;
    QSignalSpy clicks(&core, &PainterCore::MouseClicked);

    const PainterCore::SingleStrokeAnswer answer = core.AskSingleStrokeQuestion(Qt::LeftButton);
    EXPECT_EQ(1, mAsked);
    EXPECT_TRUE(mLocksFree);
    EXPECT_EQ(mpLayer->GetId(), answer.layerId);
    Move(600, 500);
    Tick();
    Press(600, 500, Qt::LeftButton, answer);
    Tick();
    EXPECT_EQ(1, mAsked);
    EXPECT_EQ(c.clicks, clicks.count());
    EXPECT_EQ(c.brushStarts, core.GetBrushFlame()->IsDrawing());
    EXPECT_EQ(c.brushStarts ? 1 : 0, core.mMouseGui.button_pressed);
    if (c.strokeKept) {
      EXPECT_EQ(points, mpLayer->GetEditorPath()->mPoints.size());
      EXPECT_GT(Opaque(), 0);
    } else if (!c.brushStarts) {
      EXPECT_TRUE(mpLayer->GetEditorPath()->mPoints.empty());
      EXPECT_EQ(0, Opaque());
    }
    Release();
    Tick();
    TickUntilIdle();
  }
}

// The state is checked again after locking: an answer given for another
// layer, or a press that was never asked, keeps the stroke.
TEST_F(EditablePointer, PressWithoutAnAnswerForThisLayerKeepsTheStroke)
{
  PainterCore& core = Core();
  const std::size_t points = mpLayer->GetEditorPath()->mPoints.size();
  for (PainterCore::SingleStrokeAnswer const answer :
       {PainterCore::SingleStrokeAnswer(), PainterCore::SingleStrokeAnswer{mpLayer->GetId() + 1, 5}}) {
    Press(600, 500, Qt::LeftButton, answer);
    Tick();
    EXPECT_EQ(points, mpLayer->GetEditorPath()->mPoints.size());
    EXPECT_FALSE(core.GetBrushFlame()->IsDrawing());
    EXPECT_EQ(0, core.mMouseGui.button_pressed);
  }
  EXPECT_EQ(0, mAsked);
}

TEST_F(EditablePointer, NoQuestionWhereNoStrokeWouldStart)
{
  PainterCore& core = Core();
  // Another brush, an editing mode, the right button, panning: no question.
  core.GetBrushManager()->SelectBrush(BrushId::SIMPLE);
  EXPECT_EQ(-1, core.AskSingleStrokeQuestion(Qt::LeftButton).layerId);
  core.GetBrushManager()->SelectBrush(BrushId::FLAME);
  core.GetEditor()->SetMod(EditorMods::EDIT);
  EXPECT_EQ(-1, core.AskSingleStrokeQuestion(Qt::LeftButton).layerId);
  core.GetEditor()->SetMod(EditorMods::PAINT);
  EXPECT_EQ(-1, core.AskSingleStrokeQuestion(Qt::RightButton).layerId);
  core.SetPanMode(true);
  EXPECT_EQ(-1, core.AskSingleStrokeQuestion(Qt::LeftButton).layerId);
  core.SetPanMode(false);
  EXPECT_EQ(0, mAsked);
  EXPECT_EQ(mpLayer->GetId(), core.AskSingleStrokeQuestion(Qt::LeftButton).layerId);
  EXPECT_EQ(1, mAsked);
}

// Fault: undo and redo wait while an editor drag is under way.
TEST_F(EditablePointer, UndoIsRefusedDuringAnEditorDrag)
{
  PainterCore& core = Core();
  // A bitmap step below the editable layer to undo.
  Layers()->SetCurrentLayer(1);
  core.GetEditor()->SetPath(nullptr, nullptr, nullptr);
  core.GetBrushManager()->SelectBrush(BrushId::SIMPLE);
  Drag();
  // The set-up's stroke and this one.
  ASSERT_EQ(2, core.GetActions()->GetCount());
  const int index = core.GetActions()->GetCurrentIndex();

  Layers()->SetCurrentLayer(Layers()->GetLayerPosition(mpLayer->GetId()));
  core.GetEditor()->SetPath(mpLayer->GetEditorPath(), mpLayer->GetStrokeBoxEditor(),
                            mpLayer->GetStartStateBoxEditor());
  core.GetBrushManager()->SelectBrush(BrushId::FLAME);
  core.GetEditor()->SetMod(EditorMods::EDIT);
  Press(600, 500);
  Tick();
  ASSERT_EQ(1, core.mMouseGui.button_pressed);
  core.Undo();
  Tick();
  EXPECT_EQ(index, core.GetActions()->GetCurrentIndex());
  Release();
  Tick();
  core.Undo();
  Tick();
  EXPECT_EQ(index - 1, core.GetActions()->GetCurrentIndex());
}

// The set-up's press, moves and release painted the stroke: one step, whose
// undo leaves an empty, transparent layer and whose redo paints the same
// stroke again, byte for byte.
TEST_F(EditablePointer, PaintedStrokeIsOneStepUndoneAndRedoneExactly)
{
  PainterCore& core = Core();
  ASSERT_EQ(1, core.GetActions()->GetCount());
  Action* pStep = core.GetActions()->GetAction(0);
  ASSERT_EQ(ActionType::ACTION_BRUSH_STROKE_EDITABLE, pStep->GetType());
  EXPECT_EQ(mpLayer->GetId(), pStep->WorksOnLayerWithId());
  const std::vector<EditorPoint> painted = Stroke()->mPoints;
  const std::vector<P> live = Pixels(*mpLayer->GetImage());

  UndoStep();
  EXPECT_TRUE(Stroke()->mPoints.empty());
  EXPECT_EQ(0, Opaque());
  UndoStep(true);
  EXPECT_TRUE(SamePoints(painted, Stroke()->mPoints));
  EXPECT_TRUE(SamePixels(*mpLayer->GetImage(), live));
  EXPECT_EQ(1, core.GetActions()->GetCount());
}

// Dragging the stroke's end point (made an anchor first, so no type change
// is recorded) by (15, 9) in three moves is one step: the point moves by
// exactly that, and undo puts every point back exactly and the layer as it
// was; redo moves them again.
TEST_F(EditablePointer, PointDragIsOneStepThatUndoesExactly)
{
  PainterCore& core = Core();
  core.GetEditor()->SetMod(EditorMods::EDIT);
  std::vector<EditorPoint>& points = Stroke()->mPoints;
  // The first point at the release position is the one under the pointer.
  const std::size_t k = static_cast<std::size_t>(
    std::find_if(points.begin(), points.end(),
                 [&](EditorPoint const& p) { return p.x == points.back().x && p.y == points.back().y; }) -
    points.begin());
  points[k].is_snap = true;
  const std::vector<EditorPoint> before = points;
  const std::vector<P> live = Pixels(*mpLayer->GetImage());
  // Widget = canvas + (42, 14) at scale 1.
  const int x = static_cast<int>(before[k].x) + 42;
  const int y = static_cast<int>(before[k].y) + 14;
  ASSERT_EQ(static_cast<float>(x - 42), before[k].x);
  Move(x, y);
  Tick();
  Press(x, y);
  Tick();
  ASSERT_TRUE(core.mPendingActionMovePoints);
  for (int i = 1; i <= 3; ++i) {
    Move(x + 5 * i, y + 3 * i);
    Tick();
  }
  Release();
  Tick();
  ASSERT_TRUE(WaitForStrokeRepaint(core.mStrokeRepaintThread));
  EXPECT_FALSE(core.mPendingActionMovePoints);
  ASSERT_EQ(2, core.GetActions()->GetCount());
  EXPECT_EQ(ActionType::ACTION_MOVE_POINTS, core.GetActions()->GetAction(1)->GetType());
  const std::vector<EditorPoint> after = Stroke()->mPoints;
  ASSERT_EQ(before.size(), after.size());
  EXPECT_EQ(before[k].x + 15.0f, after[k].x);
  EXPECT_EQ(before[k].y + 9.0f, after[k].y);

  UndoStep();
  EXPECT_TRUE(SamePoints(before, Stroke()->mPoints));
  EXPECT_TRUE(SamePixels(*mpLayer->GetImage(), live));
  UndoStep(true);
  EXPECT_TRUE(SamePoints(after, Stroke()->mPoints));
  EXPECT_EQ(2, core.GetActions()->GetCount());

  // A click without moving records no move (only the type change).
  Press(x + 15, y + 9);
  Tick();
  Release();
  Tick();
  EXPECT_FALSE(core.mPendingActionMovePoints);
  ASSERT_EQ(3, core.GetActions()->GetCount());
  EXPECT_EQ(ActionType::ACTION_CHANGE_POINT_TYPE, core.GetActions()->GetAction(2)->GetType());
}

// Fault: discarding the stroke on the question's OK left no way back. The
// discard is its own step: undoing it brings the old stroke back whole, with
// or without the new stroke painted after it.
TEST_F(EditablePointer, DiscardOfThePreviousStrokeIsUndoable)
{
  PainterCore& core = Core();
  const std::vector<EditorPoint> old = Stroke()->mPoints;
  const std::vector<P> oldPixels = Pixels(*mpLayer->GetImage());
  struct Case
  {
    int result;
    int steps;  // after the press (and the new stroke); the next round cuts the redo off
    int undosToOld;
  };
  for (Case const c : {Case{1, 2, 1}, Case{5, 3, 2}}) {
    SCOPED_TRACE(c.result);
    mResult = c.result;
    const PainterCore::SingleStrokeAnswer answer = core.AskSingleStrokeQuestion(Qt::LeftButton);
    Move(600, 500);
    Tick();
    Press(600, 500, Qt::LeftButton, answer);
    Tick();
    for (int i = 1; i <= 6; ++i) {
      Move(600 + 8 * i, 500 - 6 * i);
      Tick();
    }
    Release();
    Tick();
    TickUntilIdle();
    ASSERT_EQ(c.steps, core.GetActions()->GetCount());
    EXPECT_EQ(c.result == 5, !Stroke()->mPoints.empty());

    for (int i = 1; i < c.undosToOld; ++i) {
      // The new stroke's own step goes back to the empty layer.
      UndoStep();
      EXPECT_TRUE(Stroke()->mPoints.empty());
      EXPECT_EQ(0, Opaque());
    }
    UndoStep();
    EXPECT_TRUE(SamePoints(old, Stroke()->mPoints));
    EXPECT_TRUE(SamePixels(*mpLayer->GetImage(), oldPixels));
  }
}
// Fault: changing the current layer during a vector stroke's fade-out left
// its step to the tick, which took the state after from the new layer. The
// brush stops and the step is recorded against the layer painted on.
TEST_F(EditablePointer, LayerChangeDuringTheFadeOutRecordsTheVectorStrokeOnItsLayer)
{
  PainterCore& core = Core();
  const std::vector<EditorPoint> kept = Stroke()->mPoints;
  LayerEditable* pPainted = Layers()->AddNewEditableLayer();
  Layers()->SetCurrentLayer(Layers()->GetLayerPosition(pPainted->GetId()));
  core.GetEditor()->SetPath(pPainted->GetEditorPath(), pPainted->GetStrokeBoxEditor(),
                            pPainted->GetStartStateBoxEditor());
  const int steps = core.GetActions()->GetCount();
  Drag();
  ASSERT_TRUE(core.GetBrushFlame()->IsDrawing());
  ASSERT_TRUE(core.mPendingActionEditable);

  Layers()->SetCurrentLayer(Layers()->GetLayerPosition(mpLayer->GetId()));
  EXPECT_FALSE(core.mPendingActionEditable);
  EXPECT_FALSE(core.GetBrushFlame()->IsDrawing());
  ASSERT_EQ(steps + 1, core.GetActions()->GetCount());
  auto* pStep = dynamic_cast<ActionBrushStrokeEditable*>(core.GetActions()->GetAction(steps));
  ASSERT_NE(nullptr, pStep);
  EXPECT_EQ(pPainted->GetId(), pStep->WorksOnLayerWithId());
  EXPECT_TRUE(pStep->mpBefore->mPoints.empty());
  EXPECT_FALSE(pStep->mpAfter->mPoints.empty());
  EXPECT_TRUE(SamePoints(pPainted->GetEditorPath()->mPoints, pStep->mpAfter->mPoints));
  TickUntilIdle();
  EXPECT_EQ(steps + 1, core.GetActions()->GetCount());
  EXPECT_TRUE(SamePoints(kept, Stroke()->mPoints));
}
} // namespace

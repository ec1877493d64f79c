#include <cstring>
#include <vector>

#include <QThread>

#include <gtest/gtest.h>

#include "action_brush_stroke_bitmap.h"
#include "action_brush_stroke_editable.h"
#include "actions.h"
#include "allocation_failer.h"
#include "brush_flame.h"
#include "brush_manager.h"
#include "canvas.h"
#include "editor.h"
#include "editor_tools_panel.h"
#include "headless_core.h"
#include "layer_bitmap.h"
#include "layer_editable.h"
#include "layer_manager.h"
#include "layers_model.h"
#include "same_pixels.h"
#include "settings_sandbox.h"
#include "strings_chain.h"
#include "user_report_recorder.h"
#include "viewport.h"

namespace
{
using Box = BoundingBox<int>;
using P = ColorAucPremul;

const QString kHistoryCleared = QStringLiteral("Your last change could not be recorded, so the undo history was cleared.");

bool AllPixelsAre(Image const& image, P value)
{
  for (int i = 0; i < image.GetPixelsCount(); ++i)
    if (!(image.GetPixelByIndex(i) == value))
      return false;
  return true;
}

// Records which modes the tools panel was asked to show.
struct ToolsPanelSpy : EditorToolsPanel
{
  bool IsToolBlockedOnLayer() override { return false; }
  void SetEditorMod(EditorMods::Enum) override {}
  void SetEditorButtonsByMod(EditorMods::Enum mode) override { shown.push_back(mode); }
  std::vector<int> shown;
};

class CanvasCommands : public ::testing::Test
{
protected:
  void SetUp() override { ASSERT_TRUE(mCore.BuildSettled()); }

  void TearDown() override
  {
    // The panel goes before the core that points at it.
    if (mCore->GetEditor())
      mCore->GetEditor()->SetToolsPanel(nullptr);
  }

  LayerManager* Layers() { return mCore->GetLayerManager(); }
  LayerBitmap* Current() { return dynamic_cast<LayerBitmap*>(Layers()->GetCurrentLayer()); }
  Actions* History() { return mCore->GetActions(); }
  P CanvasPixel(int x, int y) { return mCore->GetCanvas()->GetImage()->GetPixel(x, y); }

  // A translucent gradient in (100, 50) - (299, 149), composed and taken
  // into the snapshot, as every recorded edit leaves a layer.
  void PaintPattern(LayerBitmap* pLayer)
  {
    Image* pImage = pLayer->GetImage();
    const Box box(100, 50, 299, 149);
    for (int y = box.minY; y <= box.maxY; ++y)
      for (int x = box.minX; x <= box.maxX; ++x)
        pImage->GetPixel(x, y) = P(static_cast<unsigned char>(x % 200), static_cast<unsigned char>(y % 200), 77, 200);
    pImage->Update(box);
    Layers()->RenderCurrentLayerInBox(box, nullptr);
    mCore->UpdateOldSnapPix();
    mCore.Tick();
  }

  void MoveAndTick(int x, int y)
  {
    PainterCore& core = *mCore;
    core.mEvents.mouseMove.Set([&core, x, y] { core.OnMouseMove(x, y); });
    mCore.Tick();
  }

  // The thread's own event loop stands in for a re-render pass.
  void StartRepaintThread() { mCore.SetRepaintBusy(true); }
  void StopRepaintThread() { mCore.SetRepaintBusy(false); }

  SettingsSandbox mSettings;
  UserReportRecorder mReports;
  HeadlessCore mCore;
  ToolsPanelSpy mPanel;
};

TEST_F(CanvasCommands, ClearingABitmapLayerIsOneStepOverTheWholeLayerThatUndoesByteForByte)
{
  LayerBitmap* pLayer = Current();
  ASSERT_NE(nullptr, pLayer);
  PaintPattern(pLayer);
  Image const& image = *pLayer->GetImage();
  const std::vector<P> before = Pixels(image);
  const P shown = CanvasPixel(150, 100);
  // The gradient over the opaque black layer below.
  ASSERT_EQ(P(150, 100, 77, 255), shown);

  mCore->ClearCurrentLayer();
  // Posted: nothing happens before the tick.
  EXPECT_EQ(before, Pixels(image));
  mCore.Tick();
  EXPECT_TRUE(AllPixelsAre(image, P(0, 0, 0, 0)));
  EXPECT_EQ(P(0, 0, 0, 255), CanvasPixel(150, 100));
  ASSERT_EQ(1, History()->GetCount());
  auto* pStep = dynamic_cast<ActionBrushStrokeBitmap*>(History()->GetAction(0));
  ASSERT_NE(nullptr, pStep);
  EXPECT_EQ(pLayer->GetId(), pStep->mLayerId);
  EXPECT_EQ(ActionBrushStrokeBitmap::Kind::CLEAR, pStep->mKind);
  EXPECT_TRUE(pStep->mColors.empty());
  EXPECT_EQ(Box(0, 0, image.GetWidth() - 1, image.GetHeight() - 1), pStep->mBBox);
  // The snapshot follows the cleared layer, ready for the next stroke.
  EXPECT_EQ(0, std::memcmp(mCore->mOldSnapPix.get(), image.GetPixels(),
                           static_cast<std::size_t>(image.GetPixelsCount()) * sizeof(P)));
  EXPECT_FALSE(mCore->mPendingActionBitmap);

  // A second clear changes nothing and adds no step.
  mCore->ClearCurrentLayer();
  mCore.Tick();
  EXPECT_EQ(1, History()->GetCount());

  mCore->Undo();
  mCore.Tick();
  EXPECT_EQ(before, Pixels(image));
  EXPECT_EQ(shown, CanvasPixel(150, 100));
  mCore->Redo();
  mCore.Tick();
  EXPECT_TRUE(AllPixelsAre(image, P(0, 0, 0, 0)));
  EXPECT_EQ(P(0, 0, 0, 255), CanvasPixel(150, 100));
  EXPECT_TRUE(mReports.mSeen.empty());
}

// Fault: when the step of a clear cannot be stored for want of memory, the
// layer stays cleared, no step leads back past it, and the user hears of it
// once.
TEST_F(CanvasCommands, ClearWhoseStepCannotBeStoredEmptiesTheHistoryAndSaysSoOnce)
{
  LayerBitmap* pLayer = Current();
  Image const& image = *pLayer->GetImage();
  PaintPattern(pLayer);
  mCore->ClearCurrentLayer();
  mCore.Tick();
  PaintPattern(pLayer);
  ASSERT_EQ(1, History()->GetCount());
  {
    // The whole layer's difference is the one large allocation.
    AllocationFailer failer;
    failer.FailAbove(static_cast<std::size_t>(image.GetPixelsCount()));
    mCore->ClearCurrentLayer();
    mCore.Tick();
    EXPECT_GT(failer.Failed(), 0);
    mCore.Tick();
  }
  EXPECT_TRUE(AllPixelsAre(image, P(0, 0, 0, 0)));
  EXPECT_EQ(P(0, 0, 0, 255), CanvasPixel(150, 100));
  EXPECT_EQ(0, History()->GetCount());
  EXPECT_FALSE(mCore->mPendingActionBitmap);
  ASSERT_EQ(1u, mReports.mSeen.size());
  EXPECT_TRUE(mReports.mSeen[0].text.startsWith(kHistoryCleared));
  EXPECT_EQ(0, std::memcmp(mCore->mOldSnapPix.get(), image.GetPixels(),
                           static_cast<std::size_t>(image.GetPixelsCount()) * sizeof(P)));

  // With memory back, the next clear is recorded and undone exactly.
  PaintPattern(pLayer);
  const std::vector<P> painted = Pixels(image);
  mCore->ClearCurrentLayer();
  mCore.Tick();
  ASSERT_EQ(1, History()->GetCount());
  mCore->Undo();
  mCore.Tick();
  EXPECT_EQ(painted, Pixels(image));
  EXPECT_EQ(1u, mReports.mSeen.size());
}

TEST_F(CanvasCommands, ClearIsIgnoredWhileTheBrushDraws)
{
  PainterCore& core = *mCore;
  LayerBitmap* pLayer = Current();
  PaintPattern(pLayer);
  const std::vector<P> before = Pixels(*pLayer->GetImage());
  core.GetBrushManager()->SelectBrush(BrushId::SIMPLE);
  // Off the canvas, so the brush itself paints nothing.
  MoveAndTick(1010, 760);
  core.mMouseGui.button_pressed = 1;
  ASSERT_TRUE(core.GetBrushManager()->StartDrawing());
  core.ClearCurrentLayer();
  mCore.Tick();
  core.GetBrushManager()->FinishDrawing();
  core.mMouseGui.button_pressed = 0;
  mCore.Tick();
  // Dropped, not put off.
  EXPECT_EQ(before, Pixels(*pLayer->GetImage()));
  EXPECT_EQ(0, History()->GetCount());
  EXPECT_TRUE(mReports.mSeen.empty());
}

// While the thread re-renders a stroke it alone uses the layers: a clear is
// dropped like the layer commands, and works again once the thread is idle.
TEST_F(CanvasCommands, ClearIsDroppedWhileTheRepaintThreadRuns)
{
  LayerBitmap* pLayer = Current();
  PaintPattern(pLayer);
  const std::vector<P> before = Pixels(*pLayer->GetImage());

  StartRepaintThread();
  mCore->ClearCurrentLayer();
  mCore.Tick();
  // The body itself, as a post from inside the queue would run it.
  mCore->ClearCurrentLayer_Process();
  StopRepaintThread();
  mCore.Tick();
  EXPECT_EQ(before, Pixels(*pLayer->GetImage()));
  EXPECT_EQ(0, History()->GetCount());
  EXPECT_TRUE(mReports.mSeen.empty());

  mCore->ClearCurrentLayer();
  mCore.Tick();
  EXPECT_TRUE(AllPixelsAre(*pLayer->GetImage(), P(0, 0, 0, 0)));
  EXPECT_EQ(1, History()->GetCount());
}

TEST_F(CanvasCommands, InBrushIconModeOnlyTheIconCanvasIsFilledAgain)
{
  PainterCore& core = *mCore;
  LayerBitmap* pLayer = Current();
  PaintPattern(pLayer);
  const std::vector<P> layerBefore = Pixels(*pLayer->GetImage());
  Image* pIcon = core.mpCanvasBrushIcon->GetImage();
  pIcon->Fill(P(20, 30, 40, 255));
  pIcon->FillRect(10, 10, 50, 50, P(255, 255, 255, 255));
  pIcon->mChanged = false;
  pIcon->mChangedRegion = Box();

  core.mIsDrawingBrushIcon = true;
  core.ClearCurrentLayer_Process();
  core.mIsDrawingBrushIcon = false;
  EXPECT_TRUE(AllPixelsAre(*pIcon, P(20, 30, 40, 255)));
  EXPECT_EQ(pIcon->GetWholeBox(), pIcon->mChangedRegion);
  EXPECT_EQ(layerBefore, Pixels(*pLayer->GetImage()));
  EXPECT_EQ(0, History()->GetCount());
}

TEST_F(CanvasCommands, WithoutACurrentLayerAClearRecordsNothing)
{
  Layers()->Clear();
  ASSERT_EQ(nullptr, Layers()->GetCurrentLayer());
  // The body alone: the brushes still aim at the layers just freed.
  mCore->ClearCurrentLayer_Process();
  EXPECT_EQ(0, History()->GetCount());
  EXPECT_TRUE(mReports.mSeen.empty());
}

// A vector layer with a stroke painted through the loop, its box editor
// fitted as a release leaves it, the tools panel bound to the editor.
class ClearVectorLayer : public CanvasCommands
{
protected:
  void SetUp() override
  {
    CanvasCommands::SetUp();
    PainterCore& core = *mCore;
    mpLayer = AddStrokeLayer();
    core.GetEditor()->SetToolsPanel(&mPanel);
  }

  // The stroke runs right and down from (310 + shift, 205).
  LayerEditable* AddStrokeLayer(int shift = 0)
  {
    PainterCore& core = *mCore;
    // On top, where its stroke shows.
    LayerEditable* pLayer = Layers()->AddNewEditableLayer();
    Layers()->MoveLayer(Layers()->GetLayerPosition(pLayer->GetId()), 0);
    Layers()->SetCurrentLayer(0);
    core.GetEditor()->SetPath(pLayer->GetEditorPath(), pLayer->GetStrokeBoxEditor(),
                              pLayer->GetStartStateBoxEditor());
    MoveAndTick(300 + shift, 200);
    MoveAndTick(310 + shift, 205);
    core.mMouseGui.button_pressed = 1;
    EXPECT_TRUE(core.GetBrushManager()->StartDrawing());
    for (int i = 1; i <= 8; ++i)
      MoveAndTick(310 + shift + 20 * i, 205 + 7 * i);
    core.GetBrushManager()->FinishDrawing();
    core.mMouseGui.button_pressed = 0;
    for (int ticks = 0; core.GetBrushFlame()->IsDrawing() && ticks < 1000; ++ticks)
      mCore.Tick();
    pLayer->GetStrokeBoxEditor()->Reset();
    EXPECT_GE(pLayer->GetEditorPath()->mPoints.size(), 8u);
    EXPECT_FALSE(pLayer->GetImage()->IsEmpty());
    return pLayer;
  }

  std::vector<Coord2d<float>> PointPositions(EditorPath const& path)
  {
    std::vector<Coord2d<float>> positions;
    for (EditorPoint const& p : path.mPoints)
      positions.emplace_back(p.x, p.y);
    return positions;
  }

  LayerEditable* mpLayer = nullptr;
};

TEST_F(ClearVectorLayer, RecordsOneStepFromTheWholeStrokeToNoneThatUndoAndRedoFollow)
{
  PainterCore& core = *mCore;
  EditorPath* pPath = mpLayer->GetEditorPath();
  const std::vector<Coord2d<float>> points = PointPositions(*pPath);
  const std::vector<Coord2d<float>> handles = mpLayer->GetStrokeBoxEditor()->mHandles;
  ASSERT_FALSE(handles.empty());
  const float chainX = pPath->mFirstFrameStrings->mX[7];
  // A pixel of the stroke, shown over the black bottom layer.
  Image const& image = *mpLayer->GetImage();
  int painted = 0;
  for (int i = 1; i < image.GetPixelsCount(); ++i)
    if (image.GetPixelByIndex(i).A > image.GetPixelByIndex(painted).A)
      painted = i;
  const int px = painted % image.GetWidth();
  const int py = painted / image.GetWidth();
  ASSERT_NE(P(0, 0, 0, 255), CanvasPixel(px, py));
  mpLayer->mHighQuality = true;

  core.ClearCurrentLayer();
  mCore.Tick();
  EXPECT_TRUE(pPath->mPoints.empty());
  EXPECT_TRUE(pPath->mCurve.empty());
  EXPECT_TRUE(AllPixelsAre(*mpLayer->GetImage(), P(0, 0, 0, 0)));
  EXPECT_FALSE(mpLayer->mHighQuality);
  EXPECT_EQ(P(0, 0, 0, 255), CanvasPixel(px, py));
  ASSERT_EQ(1, History()->GetCount());
  auto* pStep = dynamic_cast<ActionBrushStrokeEditable*>(History()->GetAction(0));
  ASSERT_NE(nullptr, pStep);
  EXPECT_EQ(mpLayer->GetId(), pStep->WorksOnLayerWithId());
  EXPECT_EQ(points, PointPositions(*pStep->mpBefore));
  EXPECT_TRUE(pStep->mpAfter->mPoints.empty());
  EXPECT_EQ(handles, pStep->mStrokeBoxBefore.mHandles);
  EXPECT_FALSE(core.mPendingActionEditable);

  // Clearing the emptied layer again adds nothing.
  core.ClearCurrentLayer();
  mCore.Tick();
  EXPECT_EQ(1, History()->GetCount());

  core.Undo();
  mCore.Tick();
  // Each step asks for a re-render of its stroke; the next waits for it.
  ASSERT_TRUE(mCore.WaitRepaintIdle());
  EXPECT_EQ(points, PointPositions(*pPath));
  EXPECT_FALSE(pPath->mCurve.empty());
  EXPECT_EQ(chainX, pPath->mFirstFrameStrings->mX[7]);
  EXPECT_EQ(handles, mpLayer->GetStrokeBoxEditor()->mHandles);
  // The restored editors work on the layer's own stroke and start state.
  EXPECT_EQ(pPath, mpLayer->GetStrokeBoxEditor()->mpObject);
  EXPECT_EQ(pPath->mFirstFrameStrings.get(), mpLayer->GetStartStateBoxEditor()->mpObject);

  core.GetEditor()->SetMod(EditorMods::EDIT);
  mPanel.shown.clear();
  core.Redo();
  mCore.Tick();
  // Each step asks for a re-render of its stroke; the next waits for it.
  ASSERT_TRUE(mCore.WaitRepaintIdle());
  EXPECT_TRUE(pPath->mPoints.empty());
  // Nothing left to edit: painting again, and the panel shows it.
  EXPECT_EQ(EditorMods::PAINT, core.GetEditor()->GetMod());
  EXPECT_EQ(std::vector<int>{EditorMods::PAINT}, mPanel.shown);
  EXPECT_TRUE(mReports.mSeen.empty());
}

// The point modes have nothing left to edit after a clear; the painting
// modes stay.
TEST_F(ClearVectorLayer, PointModesReturnToPaintingAndThePanelShowsIt)
{
  PainterCore& core = *mCore;
  EditorPath stroke(core.GetViewport());
  stroke = *mpLayer->GetEditorPath();
  const struct
  {
    EditorMods::Enum mode;
    int after;
    bool panelTold;
  } cases[] = {{EditorMods::PAINT, 0, false},         {EditorMods::IDLE, 1, false},
               {EditorMods::EDIT, 0, true},           {EditorMods::SOFT_SELECTION, 0, true},
               {EditorMods::ADD_REMOVE_POINT, 0, true}, {EditorMods::SCALE_ROTATE, 0, true},
               {EditorMods::DRAW_START, 0, true}};
  for (auto const& c : cases) {
    SCOPED_TRACE(c.mode);
    *mpLayer->GetEditorPath() = stroke;
    core.GetEditor()->SetMod(c.mode);
    mPanel.shown.clear();
    core.ClearCurrentLayer();
    mCore.Tick();
    EXPECT_TRUE(mpLayer->GetEditorPath()->mPoints.empty());
    EXPECT_EQ(c.after, core.GetEditor()->GetMod());
    EXPECT_EQ(c.panelTold ? std::vector<int>{EditorMods::PAINT} : std::vector<int>{}, mPanel.shown);
  }
}

// Fault: two vector layers cleared one after the other ended with equal
// (empty) strokes, so the second step was folded into the first and the
// first layer's stroke could never come back.
TEST_F(ClearVectorLayer, ClearingTwoVectorLayersKeepsAStepForEach)
{
  PainterCore& core = *mCore;
  const std::vector<Coord2d<float>> first = PointPositions(*mpLayer->GetEditorPath());
  LayerEditable* pSecond = AddStrokeLayer(100);
  const std::vector<Coord2d<float>> second = PointPositions(*pSecond->GetEditorPath());
  ASSERT_NE(first, second);

  core.ClearCurrentLayer();
  mCore.Tick();
  Layers()->SetCurrentLayer(Layers()->GetLayerPosition(mpLayer->GetId()));
  core.ClearCurrentLayer();
  mCore.Tick();
  ASSERT_EQ(2, History()->GetCount());
  EXPECT_TRUE(mpLayer->GetEditorPath()->mPoints.empty());
  EXPECT_TRUE(pSecond->GetEditorPath()->mPoints.empty());

  core.Undo();
  mCore.Tick();
  // Each step asks for a re-render of its stroke; the next waits for it.
  ASSERT_TRUE(mCore.WaitRepaintIdle());
  EXPECT_EQ(first, PointPositions(*mpLayer->GetEditorPath()));
  EXPECT_TRUE(pSecond->GetEditorPath()->mPoints.empty());
  core.Undo();
  mCore.Tick();
  // Each step asks for a re-render of its stroke; the next waits for it.
  ASSERT_TRUE(mCore.WaitRepaintIdle());
  EXPECT_EQ(second, PointPositions(*pSecond->GetEditorPath()));
}

// The whole-layer recomposition: with the switch on, pixels written into
// the current layer without a report still reach the canvas in the next
// tick; two switches restore the usual behaviour.
TEST_F(CanvasCommands, WholeLayerRecompositionSwitchActsFromTheNextTickAndTwiceRestores)
{
  PainterCore& core = *mCore;
  Image* pImage = Current()->GetImage();
  const P white(255, 255, 255, 255);
  const P black(0, 0, 0, 255);
  pImage->GetPixel(10, 10) = white;
  mCore.Tick();
  EXPECT_EQ(black, CanvasPixel(10, 10));

  core.SwitchRepaintingWholeCanvas();
  EXPECT_FALSE(core.mRepaintWholeCanvas);
  mCore.Tick();
  EXPECT_TRUE(core.mRepaintWholeCanvas);
  EXPECT_EQ(white, CanvasPixel(10, 10));
  pImage->GetPixel(20, 20) = white;
  mCore.Tick();
  EXPECT_EQ(white, CanvasPixel(20, 20));

  core.SwitchRepaintingWholeCanvas();
  mCore.Tick();
  EXPECT_FALSE(core.mRepaintWholeCanvas);
  pImage->GetPixel(30, 30) = white;
  mCore.Tick();
  EXPECT_EQ(black, CanvasPixel(30, 30));
}

TEST_F(CanvasCommands, ChainOverlaySwitchInvertsTheFlameSettingInTheNextTick)
{
  PainterCore& core = *mCore;
  BrushFlame* pFlame = core.GetBrushFlame();
  ParameterBool* pDraw = pFlame->mParameters.GetBool(BrushFlameParameterIds::DRAW_STRINGS);
  ASSERT_FALSE(pDraw->mValue);
  core.SwitchDrawStrings();
  EXPECT_FALSE(pDraw->mValue);
  mCore.Tick();
  EXPECT_TRUE(pDraw->mValue);
  // The brush took it in the same tick's update.
  EXPECT_TRUE(pFlame->mDrawStrings);
  core.SwitchDrawStrings();
  mCore.Tick();
  EXPECT_FALSE(pDraw->mValue);
  EXPECT_FALSE(pFlame->mDrawStrings);
}

// A changed chain setting puts the chain back on the pointer, but not in
// the middle of a stroke.
TEST_F(CanvasCommands, ParticleCountChangeResetsTheChainOnlyOutsideAStroke)
{
  PainterCore& core = *mCore;
  BrushFlame* pFlame = core.GetBrushFlame();
  ParameterInt* pCount = pFlame->mStrings.GetParameters().GetInt(StringsParameterIds::PART_NUM);
  auto chainOnPointer = [&] {
    StringVec const& oldest = pFlame->mStrings.GetFrame(0);
    for (int i : {0, 25, 50})
      if (oldest.mX[i] != core.mMouse.pos.x || oldest.mY[i] != core.mMouse.pos.y)
        return false;
    return true;
  };

  MoveAndTick(300, 200);
  core.mMouseGui.button_pressed = 1;
  ASSERT_TRUE(core.GetBrushManager()->StartDrawing());
  for (int i = 1; i <= 5; ++i)
    MoveAndTick(300 + 30 * i, 200 + 10 * i);
  ASSERT_FALSE(chainOnPointer());
  pCount->mValue = pCount->mValue - 1;
  pCount->ProcessOnChange();
  mCore.Tick();
  EXPECT_FALSE(chainOnPointer());

  core.GetBrushManager()->FinishDrawing();
  core.mMouseGui.button_pressed = 0;
  for (int ticks = 0; pFlame->IsDrawing() && ticks < 1000; ++ticks)
    mCore.Tick();
  MoveAndTick(700, 500);
  pCount->mValue = pCount->mValue + 1;
  pCount->ProcessOnChange();
  mCore.Tick();
  EXPECT_TRUE(chainOnPointer());
}

// Actual size is the viewport's scale 1, applied at its next update.
TEST_F(CanvasCommands, ActualSizeTakesEffectAtTheViewsNextUpdate)
{
  PainterCore& core = *mCore;
  Viewport* pViewport = core.GetViewport();
  for (int step : {0, 11}) {
    SCOPED_TRACE(step);
    pViewport->SetScaleVectorPos(step);
    pViewport->Update();
    ASSERT_NE(1.0f, pViewport->GetScale());
    const float scale = pViewport->GetScale();
    core.Zoom100();
    EXPECT_EQ(scale, pViewport->GetScale());
    mCore.Tick();
    EXPECT_EQ(1.0f, pViewport->GetScale());
  }
}
} // namespace

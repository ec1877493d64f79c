#include <memory>
#include <vector>

#include <QColor>

#include <gtest/gtest.h>

#include "brush_flame.h"
#include "editors_test_support.h"
#include "image_one_frame.h"
#include "mouse_pos_buffer.h"
#include "palette.h"
#include "stroke_recording.h"

using editors_test::RecordingPainter;

namespace {

// A flame brush painting on an editable layer, driven tick by tick in the
// order of the painting loop: pointer state, position buffer, recording,
// palette, brush. The view is at scale 2 with offset (10, 5), so a widget
// position (x, y) is the canvas position (x / 2 - 10, y / 2 - 5).
struct StrokeRig
{
  StrokeRig() : canvas(200, 150), layers(&canvas, &mouse, &viewport), frame(200, 150, &palette), positions(3)
  {
    viewport.SetCanvas(&canvas);
    viewport.SetScaleAndOffset(2.0f, Coord2d<float>(10, 5));
    pLayer = layers.AddNewEditableLayer();
    flame = std::make_unique<BrushFlame>(&mouse, &viewport, &palette, &layers);
    flame->mThreadCount = 1;
    flame->SetImageOneFrame(&frame);
    flame->SetImage(pLayer->GetImage());
    flame->mMixImageOneFrame = [this](ImageOneFrame* pFrame, ImageOneFrameMixMode::Enum mode, bool) {
      const BoundingBox<int> box = pFrame->DrawOnImage(pLayer->GetImage(), mode);
      pFrame->SetMode(pFrame->GetMode());
      return box;
    };
    painter.mpLayerManager = &layers;
    painter.mpActions = &actions;
    editor = std::make_unique<Editor>(&painter, &mouse, &layers, &viewport);
    editor->SetPath(pLayer->GetEditorPath(), pLayer->GetStrokeBoxEditor(), pLayer->GetStartStateBoxEditor());
  }

  // One tick with the pointer at the widget position; true when it was the
  // stroke's first recorded tick.
  bool Tick(float x, float y, float pressure)
  {
    mouse.pos_prev = mouse.pos;
    mouse.pos = Coord2d<float>(x, y);
    mouse.moved = mouse.pos != mouse.pos_prev;
    positions.Push(Coord2d<float>(x / 2.0f - 10.0f, y / 2.0f - 5.0f));
    bool first = false;
    if (flame->IsDrawing())
      first = RecordStrokeTick(*editor, *flame, palette, gradient, viewport, positions, mouse, pressure);
    palette.Update();
    flame->Update();
    return first;
  }

  Mouse mouse;
  Viewport viewport;
  Canvas canvas;
  LayerManager layers;
  Palette palette;
  ImageOneFrame frame;
  MousePosBuffer positions;
  Gradient gradient{QColor(255, 0, 0)};
  LayerEditable* pLayer = nullptr;
  std::unique_ptr<BrushFlame> flame;
  Actions actions;
  RecordingPainter painter;
  std::unique_ptr<Editor> editor;
};

}  // namespace

TEST(StrokeRecording, AFlameStrokeOnAnEditableLayerKeepsItsReplayableInput)
{
  StrokeRig rig;
  rig.palette.mBasicColor = ColorAuc(10, 20, 30, 255);
  rig.palette.GetParameters().GetBool(PaletteParameterIds::USE_GRADIENT)->mValue = true;
  rig.flame->mStrings.mSeed = 4242;
  rig.mouse.pos = Coord2d<float>(92, 52);
  rig.flame->mStrings.Reset();

  // Four ticks of the chain following the pointer before the press.
  for (Coord2d<float> p : {Coord2d<float>(92, 52), {96, 56}, {100, 60}, {104, 62}})
    EXPECT_FALSE(rig.Tick(p.x, p.y, 0.0f));

  rig.mouse.button_pressed = 1;
  rig.mouse.pos_press = rig.mouse.pos;
  rig.flame->StartDrawing();
  // What the replay will start from: the chain's oldest frame and pointer
  // sample as they are at the first recorded tick.
  const StringVec frame0 = rig.flame->mStrings.GetFrame(0);
  const Mouse sample0 = rig.flame->mStrings.GetMouseSample(0);
  EXPECT_EQ(sample0.pos, Coord2d<float>(96, 56)) << "the pointer two ticks before the last one";

  EXPECT_TRUE(rig.Tick(108, 66, 0.5f));
  EXPECT_FALSE(rig.Tick(112, 70, 0.75f));
  EXPECT_FALSE(rig.Tick(116, 74, 1.0f));
  rig.mouse.button_pressed = 0;
  rig.mouse.pos_release = rig.mouse.pos;
  rig.flame->FinishDrawing();
  int fadeTicks = 0;
  while (rig.flame->IsDrawing() && fadeTicks < 200) {
    rig.Tick(116, 74, 0.0f);
    ++fadeTicks;
  }
  ASSERT_FALSE(rig.flame->IsDrawing());

  EditorPath const& path = *rig.pLayer->GetEditorPath();
  // Start state in canvas pixels: x / 2 - 10, y / 2 - 5, velocities halved.
  StringVec const& start = *path.mFirstFrameStrings;
  for (int i : {0, 57, 150, 300}) {
    EXPECT_EQ(start.mX[i], frame0.mX[i] / 2.0f - 10.0f) << i;
    EXPECT_EQ(start.mY[i], frame0.mY[i] / 2.0f - 5.0f) << i;
    EXPECT_EQ(start.mVx[i], frame0.mVx[i] / 2.0f) << i;
    EXPECT_EQ(start.mMass[i], frame0.mMass[i]) << i;
  }
  EXPECT_EQ(start.mCount, 100);
  EXPECT_EQ(path.mFirstFrameMouse->pos, Coord2d<float>(38, 23));
  EXPECT_EQ(path.mFirstFrameMouse->button_pressed, sample0.button_pressed);
  EXPECT_EQ(path.mStringSeed, 4242u);
  EXPECT_EQ(path.mViewportScale, 2.0f);

  // The paint settings of the first tick.
  EditorPathPaintParams const& params = path.mPaintParams;
  EXPECT_TRUE(params.mValid);
  EXPECT_TRUE(params.mUseGradient);
  EXPECT_EQ(params.mBasicColor, QColor(10, 20, 30));
  EXPECT_EQ(params.mGradient.mStopColors, rig.gradient.mStopColors);
  EXPECT_EQ(params.mBrushFlameParameters.GetFloat(BrushFlameParameterIds::OPACITY)->mValue,
            rig.flame->mParameters.GetFloat(BrushFlameParameterIds::OPACITY)->mValue);
  EXPECT_EQ(params.mStringsParameters.GetInt(StringsParameterIds::PART_NUM)->mValue, 100);

  // The pointer path in canvas pixels: the two buffered positions, then one
  // point per tick while the brush drew (its fade-out included).
  struct Expected
  {
    float x, y, pressure;
    int mbut, type;
  } const expected[] = {
    {40, 25, 0.0f, 0, 0}, {42, 26, 0.0f, 0, 0}, {44, 28, 0.5f, 1, 1}, {46, 30, 0.75f, 1, 1}, {48, 32, 1.0f, 1, 1},
  };
  ASSERT_EQ(path.mPoints.size(), 5u + static_cast<std::size_t>(fadeTicks));
  for (std::size_t i = 0; i < path.mPoints.size(); ++i) {
    EditorPoint const& p = path.mPoints[i];
    Expected const e = i < 5 ? expected[i] : Expected{48, 32, 0.0f, 0, 1};
    EXPECT_EQ(p.x, e.x) << i;
    EXPECT_EQ(p.y, e.y) << i;
    EXPECT_EQ(p.pressure, e.pressure) << i;
    EXPECT_EQ(p.mbut, e.mbut) << i;
    EXPECT_EQ(p.type, e.type) << i;
    EXPECT_FALSE(p.is_helper) << i;
  }
  EXPECT_TRUE(path.mPoints.front().is_snap);
  EXPECT_TRUE(path.mPoints.back().is_snap);
  EXPECT_EQ(path.mCurve.size(), 10 * (path.mPoints.size() - 1) + 1);

  // The stroke's box editor fits the recorded points.
  BoundingBoxEditor const& box = *rig.pLayer->GetStrokeBoxEditor();
  ASSERT_TRUE(box.HasBox());
  EXPECT_EQ(box.mHandles[0], Coord2d<float>(40, 25));
  EXPECT_EQ(box.mHandles[3], Coord2d<float>(48, 32));

  // And the brush painted on the editable layer itself.
  Image const& image = *rig.pLayer->GetImage();
  int painted = 0;
  for (int i = 0; i < image.GetPixelsCount(); ++i)
    painted += image.GetPixels()[i].A > 0 ? 1 : 0;
  EXPECT_GT(painted, 0);
}

TEST(StrokeRecording, NothingIsRecordedWithoutAStroke)
{
  StrokeRig rig;
  rig.editor->SetPath(nullptr, nullptr, nullptr);
  rig.flame->StartDrawing();
  EXPECT_FALSE(RecordStrokeTick(*rig.editor, *rig.flame, rig.palette, rig.gradient, rig.viewport, rig.positions,
                                rig.mouse, 0.0f));
  EXPECT_TRUE(rig.pLayer->GetEditorPath()->mPoints.empty());
  rig.flame->FinishDrawingImmediately();
}

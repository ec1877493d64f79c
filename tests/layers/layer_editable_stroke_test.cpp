/*
 * Tests how an editable layer keeps its stroke (an editor path) and the two box editors bound to
 * it through copying, clearing and resizing. The helpers give a layer a stroke by setting points,
 * rebuilding its curve and resetting both box editors. Several tests check that the editors still
 * point at the layer's own path and start-state strings after an operation, not at another layer's
 * objects. The resize tests trace concrete coordinates through a scaled resize, an unscaled one, a
 * refused one, and a prepared resize swapped in and back again.
 */
#include <cmath>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "layer_editable.h"
#include "layers_test_support.h"

using namespace layers_test;

namespace {

// Builds an editor point at (x, y) with type 1, the one type every stroke in these tests uses.
EditorPoint At(float x, float y)
{
  EditorPoint p;
  p.x = x;
  p.y = y;
  p.type = 1;
  return p;
}

// Key points and the curve are rebuilt before both box editors are reset, so the resets see the
// new stroke.
void GiveStroke(LayerEditable& layer, std::vector<EditorPoint> const& points)
{
  EditorPath& path = *layer.GetEditorPath();
  path.mPoints = points;
  path.DetectKeyPoints();
  path.RebuildCurve();
  layer.GetStrokeBoxEditor()->Reset();
  layer.GetStartStateBoxEditor()->Reset();
}

}  // namespace

TEST(LayerEditableStroke, BoxEditorsWorkOnTheLayersOwnStroke)
{
  Mouse mouse;
  Viewport viewport;
  LayerEditable layer(40, 30, 0, &mouse, &viewport);
  ASSERT_NE(layer.GetStrokeBoxEditor(), nullptr);
  ASSERT_NE(layer.GetStartStateBoxEditor(), nullptr);
  EXPECT_EQ(layer.GetStrokeBoxEditor()->mpObject, layer.GetEditorPath());
  EXPECT_EQ(layer.GetStartStateBoxEditor()->mpObject, layer.GetEditorPath()->mFirstFrameStrings.get());
  EXPECT_EQ(layer.GetStrokeBoxEditor()->mpMouse, &mouse);
  EXPECT_EQ(layer.GetStrokeBoxEditor()->mpViewport, &viewport);
  // The area scale starts at 1 and follows the stroke box editor's scale, as the next two lines
  // show.
  EXPECT_EQ(layer.GetStrokeAreaScale(), 1.0f);
  layer.GetStrokeBoxEditor()->mScale = 2.5f;
  EXPECT_EQ(layer.GetStrokeAreaScale(), 2.5f) << "the flame brush weighs its hits by it";
}

TEST(LayerEditableStroke, CopyFromTakesStrokeBoxStateAndQuality)
{
  Mouse mouse;
  Viewport viewport;
  LayerEditable source(40, 30, 0, &mouse, &viewport);
  GiveStroke(source, {At(5, 5), At(20, 10), At(30, 25)});
  source.GetEditorPath()->mStringSeed = 31;
  source.GetEditorPath()->mFirstFrameStrings->mX[2] = 7.0f;
  BoundingBoxEditor& box = *source.GetStrokeBoxEditor();
  box.mAngle = 0.5f;
  box.mScale = 1.5f;
  box.mMirrorSign = -1;
  // The handles are recomputed after angle, scale and mirror are set; the copy must match these
  // handles exactly.
  box.Reset();
  source.mHighQuality = true;
  source.GetImage()->Fill(P(1, 2, 3, 4));
  source.GetImage()->Update(source.GetImage()->GetWholeBox());

  // The copy's own path pointer is kept to show CopyFrom fills that object instead of taking the
  // source's.
  LayerEditable copy(40, 30, 1, &mouse, &viewport);
  EditorPath* const ownPath = copy.GetEditorPath();
  copy.CopyFrom(&source);
  EXPECT_EQ(copy.GetEditorPath(), ownPath);
  EXPECT_EQ(ownPath->mPoints.size(), 3u);
  EXPECT_EQ(ownPath->mCurve.size(), 21u);
  EXPECT_EQ(ownPath->mStringSeed, 31u);
  EXPECT_EQ(ownPath->mFirstFrameStrings->mX[2], 7.0f);
  EXPECT_EQ(copy.GetStrokeBoxEditor()->mAngle, 0.5f);
  EXPECT_EQ(copy.GetStrokeBoxEditor()->mScale, 1.5f);
  EXPECT_EQ(copy.GetStrokeBoxEditor()->mMirrorSign, -1);
  EXPECT_EQ(copy.GetStrokeBoxEditor()->mHandles, box.mHandles);
  // Attached to the copy's own stroke, not the source's.
  EXPECT_EQ(copy.GetStrokeBoxEditor()->mpObject, ownPath);
  EXPECT_EQ(copy.GetStartStateBoxEditor()->mpObject, ownPath->mFirstFrameStrings.get());
  EXPECT_TRUE(copy.mHighQuality);
  EXPECT_EQ(copy.GetImage()->GetPixel(3, 3), P(1, 2, 3, 4));
  EXPECT_EQ(copy.GetStrokeAreaScale(), 1.5f);

  // Moving the copy's stroke through its box leaves the source alone.
  copy.GetStrokeBoxEditor()->Move(Coord2d<float>(1, 1));
  // A move by (1, 1) shifts the first point's x from 5 to 6 in the copy only.
  EXPECT_EQ(ownPath->mPoints[0].x, 6.0f);
  EXPECT_EQ(source.GetEditorPath()->mPoints[0].x, 5.0f);
}

TEST(LayerEditableStroke, ClearEmptiesTheStrokeAndItsBoxes)
{
  LayerEditable layer(40, 30, 0, nullptr, nullptr);
  GiveStroke(layer, {At(5, 5), At(20, 10), At(30, 25)});
  // Segment lengths are filled by hand so Clear is shown to empty them as well.
  layer.GetEditorPath()->mSegmentLengths.assign(2, 1.0f);
  ASSERT_TRUE(layer.GetStrokeBoxEditor()->HasBox());
  layer.Clear();
  EXPECT_TRUE(layer.GetEditorPath()->mPoints.empty());
  EXPECT_TRUE(layer.GetEditorPath()->mCurve.empty());
  EXPECT_TRUE(layer.GetEditorPath()->mSegmentLengths.empty());
  EXPECT_FALSE(layer.GetStrokeBoxEditor()->HasBox()) << "an empty stroke has no box";
}

TEST(LayerEditableStroke, ResizeCarriesTheStrokeWithThePixels)
{
  // 100 x 80 with margin 10 to 160 x 120 inside margin 20: sx = 160 / 80,
  // sy = 120 / 60; the old inner corner (10, 10) lands on the new one.
  LayerEditable layer(100, 80, 0, nullptr, nullptr);
  GiveStroke(layer, {At(10, 10), At(50, 40)});
  // The image becomes 160 + 2 × 20 = 200 wide; the point (50, 40) maps to ((50 − 10) × 2 + 20, (40
  // − 10) × 2 + 20) = (100, 80), and the viewport scale halves to 0.5.
  layer.Resize(160, 120, true, 10, 20);
  ASSERT_EQ(layer.GetImage()->GetWidth(), 200);
  EditorPath const& path = *layer.GetEditorPath();
  EXPECT_NEAR(path.mPoints[0].x, 20.0f, 1e-4f);
  EXPECT_NEAR(path.mPoints[0].y, 20.0f, 1e-4f);
  EXPECT_NEAR(path.mPoints[1].x, 100.0f, 1e-4f);
  EXPECT_NEAR(path.mPoints[1].y, 80.0f, 1e-4f);
  EXPECT_EQ(path.mViewportScale, 0.5f);
  EXPECT_EQ(layer.GetStrokeBoxEditor()->mHandles[3], Coord2d<float>(100, 80)) << "the box follows";

  // Without scaling the stroke keeps its place relative to the centre:
  // 200 x 160 to 120 x 100 inside margin 10, 140 x 120: 30 px left, 20 up.
  layer.Resize(120, 100, false, 20, 10);
  // The first point, at (20, 20) after the first resize, lands at (−10, 0).
  EXPECT_NEAR(path.mPoints[0].x, -10.0f, 1e-4f);
  EXPECT_NEAR(path.mPoints[0].y, -0.0f, 1e-4f);

  // A resize the pixels refuse leaves the stroke as it was.
  const float x = path.mPoints[1].x;
  // An old margin of 70 on the 140 x 120 image leaves no inner width, and the call throws.
  EXPECT_THROW(layer.Resize(100, 100, true, 70, 0), std::runtime_error);
  EXPECT_EQ(path.mPoints[1].x, x);
  EXPECT_TRUE(std::isfinite(path.mPoints[1].y));
}

TEST(LayerEditableStroke, SwappingAPreparedResizeBackRestoresTheStroke)
{
  // A stack is resized all or nothing: every layer's resize is prepared,
  // swapped in, and swapped back when a later layer fails.
  LayerEditable layer(100, 80, 0, nullptr, nullptr);
  GiveStroke(layer, {At(10, 10), At(50, 40)});
  EditorPath* path = layer.GetEditorPath();
  // Empty start-state strings are created and the start-state editor bound to them, so the swap
  // back can be checked to keep this exact object.
  path->CopyFirstFrameStrings(StringVec());
  layer.GetStartStateBoxEditor()->mpObject = path->mFirstFrameStrings.get();
  StringVec* start = path->mFirstFrameStrings.get();
  const auto handlesBefore = layer.GetStrokeBoxEditor()->mHandles;

  // The prepared step holds the resized state; each SwapResize exchanges it with the layer's, so a
  // second swap restores the original.
  const auto step = layer.PrepareResize(160, 120, true, 10, 20);
  EXPECT_EQ(path->mPoints[1].x, 50.0f) << "preparing touches nothing";
  layer.SwapResize(*step);
  EXPECT_NEAR(path->mPoints[1].x, 100.0f, 1e-4f);
  EXPECT_EQ(layer.GetStrokeBoxEditor()->mHandles[3], Coord2d<float>(100, 80));

  layer.SwapResize(*step);
  EXPECT_EQ(layer.GetImage()->GetWidth(), 100);
  EXPECT_EQ(path->mPoints[1].x, 50.0f);
  EXPECT_EQ(path->mViewportScale, 1.0f);
  EXPECT_EQ(layer.GetStrokeBoxEditor()->mHandles, handlesBefore);
  // The layer's own objects stay, and its editors point at them.
  EXPECT_EQ(layer.GetEditorPath(), path);
  EXPECT_EQ(layer.GetEditorPath()->mFirstFrameStrings.get(), start);
  EXPECT_EQ(layer.GetStrokeBoxEditor()->mpObject, path);
  EXPECT_EQ(layer.GetStartStateBoxEditor()->mpObject, start);
}

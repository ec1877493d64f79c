/*
 * Checks EditorPathPaintParams, a stored copy of a brush-flame parameter set, a strings parameter
 * set, a gradient, a base colour and a gradient flag. After Set or UpdateFrom, the copy holds its
 * own parameter objects and gradient. It must not follow the live brush, and its changes must not
 * reach the callbacks registered on the live objects. A further test checks that EditorPath stores
 * a stroke's first mouse state and first string frame in canvas pixels.
 */
#include <gtest/gtest.h>

#include "brush_flame.h"
#include "editor_path.h"
#include "editor_path_paint_params.h"
#include "mouse.h"
#include "palette.h"
#include "viewport.h"

namespace
{
class PaintParamsSnapshot : public ::testing::Test
{
protected:
  // The fixture builds a live BrushFlame over its own mouse, viewport and palette, plus a gradient
  // from one colour. The tests copy from these objects.
  PaintParamsSnapshot() : mBrush(&mMouse, &mViewport, &mPalette, nullptr), mGradient(QColor(200, 10, 10)) {}

  ParameterFloat* LiveOpacity() { return mBrush.mParameters.GetFloat(BrushFlameParameterIds::OPACITY); }

  Mouse mMouse;
  Viewport mViewport;
  Palette mPalette;
  BrushFlame mBrush;
  Gradient mGradient;
};

TEST_F(PaintParamsSnapshot, SnapshotKeepsItsValuesAndNotifiesNobody)
{
  int notified = 0;
  // Counters hang on the live opacity parameter and on the live gradient. Any change to the
  // snapshot that reached them would show as a count.
  LiveOpacity()->mOnChangeCallbacks.Add([&notified](Parameter*) { ++notified; });
  int stopsNotified = 0;
  mGradient.AddColorChangedCallback([&stopsNotified](int, QColor) { ++stopsNotified; }, false);
  LiveOpacity()->mValue = 0.4f;

  EditorPathPaintParams snapshot;
  // A default-built snapshot is invalid until Set is called.
  EXPECT_FALSE(snapshot.mValid);
  snapshot.Set(mBrush.mParameters, mBrush.mStrings.GetParameters(), mGradient, QColor(1, 2, 3, 4), true);
  EXPECT_TRUE(snapshot.mValid);
  EXPECT_TRUE(snapshot.mUseGradient);
  EXPECT_EQ(QColor(1, 2, 3, 4), snapshot.mBasicColor);
  EXPECT_EQ(mBrush.mParameters.mMap.size(), snapshot.mBrushFlameParameters.mMap.size());
  EXPECT_EQ(mBrush.mStrings.GetParameters().mMap.size(), snapshot.mStringsParameters.mMap.size());
  ParameterFloat* pStored = snapshot.mBrushFlameParameters.GetFloat(BrushFlameParameterIds::OPACITY);
  EXPECT_EQ(0.4f, pStored->mValue);
  // The stored opacity is a separate object holding the same value.
  EXPECT_NE(LiveOpacity(), pStored);
  // Whatever Set itself triggers is excluded; only later notifications are compared with this
  // count.
  const int afterSet = notified;

  // The live brush moves on; the snapshot does not, and tells nobody when
  // it changes itself.
  LiveOpacity()->mValue = 0.9f;
  EXPECT_EQ(0.4f, pStored->mValue);
  pStored->mValue = 0.1f;
  // Firing the stored copy's own change handlers must not reach the callback on the live
  // parameter.
  pStored->ProcessOnChange();
  snapshot.mGradient.SetColor(0, QColor(1, 1, 1));
  EXPECT_EQ(afterSet, notified);
  EXPECT_EQ(0, stopsNotified);
}

TEST_F(PaintParamsSnapshot, UpdateTakesValuesAndKeepsValidity)
{
  EditorPathPaintParams snapshot;
  LiveOpacity()->mValue = 0.25f;
  snapshot.UpdateFrom(mBrush.mParameters, mBrush.mStrings.GetParameters(), mGradient, QColor(9, 9, 9), true);
  EXPECT_FALSE(snapshot.mValid);
  EXPECT_TRUE(snapshot.mUseGradient);
  EXPECT_EQ(0.25f, snapshot.mBrushFlameParameters.GetFloat(BrushFlameParameterIds::OPACITY)->mValue);
  ParameterFloat* pStored = snapshot.mBrushFlameParameters.GetFloat(BrushFlameParameterIds::OPACITY);

  snapshot.Set(mBrush.mParameters, mBrush.mStrings.GetParameters(), mGradient, QColor(9, 9, 9), false);
  LiveOpacity()->mValue = 0.75f;
  snapshot.UpdateFrom(mBrush.mParameters, mBrush.mStrings.GetParameters(), mGradient, QColor(8, 8, 8), false);
  EXPECT_TRUE(snapshot.mValid);
  EXPECT_EQ(QColor(8, 8, 8), snapshot.mBasicColor);
  // The stored pointer is fetched again, because UpdateFrom may replace the stored objects.
  pStored = snapshot.mBrushFlameParameters.GetFloat(BrushFlameParameterIds::OPACITY);
  EXPECT_EQ(0.75f, pStored->mValue);
}

TEST_F(PaintParamsSnapshot, CopiesAreDeep)
{
  EditorPathPaintParams first;
  first.Set(mBrush.mParameters, mBrush.mStrings.GetParameters(), mGradient, QColor(5, 6, 7), true);
  EditorPathPaintParams copy(first);
  EXPECT_TRUE(copy.mValid);
  // A copy owns distinct parameter objects, while the gradient's stop colours compare equal.
  EXPECT_NE(first.mBrushFlameParameters.Get(BrushFlameParameterIds::OPACITY),
            copy.mBrushFlameParameters.Get(BrushFlameParameterIds::OPACITY));
  EXPECT_EQ(first.mGradient.mStopColors, copy.mGradient.mStopColors);

  // Assignment replaces every stored parameter, also ids the source lacks.
  EditorPathPaintParams other;
  bool extra = false;
  // Id 99 is absent from the brush's set. Assignment must drop it rather than merge it, leaving
  // the source's exact map size.
  other.mBrushFlameParameters.Add(new ParameterBool(&extra, 99, "extra", true));
  other = first;
  EXPECT_EQ(nullptr, other.mBrushFlameParameters.Get(static_cast<BrushFlameParameterIds::Enum>(99)));
  EXPECT_EQ(first.mBrushFlameParameters.mMap.size(), other.mBrushFlameParameters.mMap.size());
  first.mBrushFlameParameters.GetFloat(BrushFlameParameterIds::OPACITY)->mValue = 0.6f;
  EXPECT_NE(0.6f, other.mBrushFlameParameters.GetFloat(BrushFlameParameterIds::OPACITY)->mValue);
  EditorPathPaintParams& same = other;
  // Self-assignment through a reference must leave the validity and the parameters intact.
  other = same;
  EXPECT_TRUE(other.mValid);
  EXPECT_EQ(first.mBrushFlameParameters.mMap.size(), other.mBrushFlameParameters.mMap.size());
}

// A stroke's start state in canvas pixels: p / scale - offset.
TEST(EditorPathStart, FirstFrameIsStoredInCanvasPixels)
{
  EditorPath path(nullptr);
  Mouse mouse;
  mouse.pos = Coord2d<float>(100.0f, 50.0f);
  mouse.pos_prev = Coord2d<float>(90.0f, 40.0f);
  mouse.pos_press = Coord2d<float>(80.0f, 30.0f);
  mouse.pos_release = Coord2d<float>(70.0f, 20.0f);
  mouse.moved = true;
  mouse.button_pressed = 1;
  // Positions map as p / scale - offset. With scale 2 and offset (10, 5): pos (100/2 - 10, 50/2 -
  // 5) = (40, 20). The flags are copied unchanged.
  path.SetFirstFrameMouse(mouse, 2.0f, Coord2d<float>(10.0f, 5.0f));
  EXPECT_EQ(Coord2d<float>(40.0f, 20.0f), path.mFirstFrameMouse->pos);
  EXPECT_EQ(Coord2d<float>(35.0f, 15.0f), path.mFirstFrameMouse->pos_prev);
  EXPECT_EQ(Coord2d<float>(30.0f, 10.0f), path.mFirstFrameMouse->pos_press);
  EXPECT_EQ(Coord2d<float>(25.0f, 5.0f), path.mFirstFrameMouse->pos_release);
  EXPECT_TRUE(path.mFirstFrameMouse->moved);
  EXPECT_EQ(1, path.mFirstFrameMouse->button_pressed);

  StringVec frame;
  frame.mCount = 42;
  frame.mX[300] = 100.0f;
  frame.mY[300] = 50.0f;
  frame.mVx[300] = 4.0f;
  frame.mMass[300] = 3.0f;
  // Positions convert as for the mouse, and velocity is only divided by the scale: 4 / 2 = 2. Mass
  // (3) and count (42) pass through unchanged.
  path.SetFirstFrameStrings(frame, 2.0f, Coord2d<float>(10.0f, 5.0f));
  EXPECT_EQ(42, path.mFirstFrameStrings->mCount);
  EXPECT_EQ(40.0f, path.mFirstFrameStrings->mX[300]);
  EXPECT_EQ(20.0f, path.mFirstFrameStrings->mY[300]);
  EXPECT_EQ(2.0f, path.mFirstFrameStrings->mVx[300]);
  EXPECT_EQ(3.0f, path.mFirstFrameStrings->mMass[300]);
}
} // namespace

/*
 * Tests for the fill tool BrushFill on a 100×50 canvas that has one transparent bitmap layer. The
 * palette, layer manager and gradient reach the tool only through a stub painter. A press
 * (StartDrawing, then one Update) fills the whole layer once: with the premultiplied basic colour,
 * or, when the palette's USE_GRADIENT parameter is on, with the gradient laid along the vertical
 * or horizontal axis. An update callback on the layer's image records each box the fill reports.
 */
#include <vector>

#include <QImage>

#include <gtest/gtest.h>

#include "brush_fill.h"
#include "canvas.h"
#include "gradient.h"
#include "gradient_test_support.h"
#include "layer_bitmap.h"
#include "layer_manager.h"
#include "mouse.h"
#include "palette.h"
#include "stub_painter.h"
#include "viewport.h"

namespace
{
// The channels are taken as stored, premultiplied; they equal straight colour only where alpha is
// 255, as it is in the tests that use this.
QColor PixelColor(const Image& image, int x, int y)
{
  const ColorAucPremul& p = image.GetPixel(x, y);
  return QColor(p.R, p.G, p.B, p.A);
}

// The gradient laid out along a line of the given length, as the fill does.
QImage Line(const Gradient& g, int length)
{
  QImage line(length, 1, QImage::Format_ARGB32);
  Gradient plain = g;
  // The target colour is zeroed because the fill ignores it (see RainbowEndsAndSingleStop), so the
  // reference row must too.
  plain.mGradientTargetColor = 0;
  plain.Paint(line, false);
  return line;
}

class FillTool : public ::testing::Test
{
protected:
  // Members are built in declaration order, so mCanvas, mMouse and mViewport exist before mLayers
  // takes their addresses, and mPainter exists before mFill.
  FillTool() : mCanvas(100, 50), mLayers(&mCanvas, &mMouse, &mViewport), mFill(&mMouse, &mViewport, &mPainter)
  {
    mViewport.SetCanvasSize(100, 50);
    mPainter.mpPalette = &mPalette;
    mPainter.mpLayerManager = &mLayers;
    mPainter.mpGradient = &mGradient;
    mpLayer = mLayers.AddNewBitmapLayer(ColorAuc(0, 0, 0, 0));
    mpImage = mpLayer->GetImage();
    // Each box the fill reports to the image lands in mReported.
    mpImage->AddUpdateCallback([this](BoundingBox<int> const& box) { mReported.push_back(box); }, false);
    mPalette.mBasicColor = ColorAuc(255, 255, 255, 255);
  }

  // Sets the palette parameter directly; ReadsTheParameterNotThePalettesTarget shows that the fill
  // reads this parameter, not mUseGradient.
  void UseGradient(bool on) { mPalette.mParameters.GetBool(PaletteParameterIds::USE_GRADIENT)->mValue = on; }

  // One press followed by one tick.
  void Press()
  {
    mFill.StartDrawing();
    mFill.Update();
  }

  Canvas mCanvas;
  Mouse mMouse;
  Viewport mViewport;
  LayerManager mLayers;
  Palette mPalette;
  Gradient mGradient{QColor(0, 0, 0, 0)};
  StubPainter mPainter;
  BrushFill mFill;
  LayerBitmap* mpLayer = nullptr;
  Image* mpImage = nullptr;
  std::vector<BoundingBox<int>> mReported;
};

} // namespace

TEST_F(FillTool, GradientFillInBothDirections)
{
  UseGradient(true);
  // With stops 0, 5 and 8 off, the line runs from stop 1 to stop 7 and skips stop 5.
  mGradient.SetEnabled(0, false); // first enabled stop is 1
  mGradient.SetEnabled(8, false); // last enabled stop is 7
  mGradient.SetEnabled(5, false);

  for (bool horizontal : {false, true}) {
    SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
    mReported.clear();
    mpImage->Fill(ColorAucPremul(0, 0, 0, 0));
    mFill.mHorizontal = horizontal;
    Press();
    EXPECT_FALSE(mFill.IsDrawing());
    // One report per press, and it covers the whole layer, with inclusive corners.
    ASSERT_EQ(mReported.size(), 1u);
    EXPECT_EQ(mReported[0], BoundingBox<int>(0, 0, 99, 49));

    const int length = horizontal ? 100 : 50;
    const QImage line = Line(mGradient, length);
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 100; ++x) {
        QColor expected = line.pixelColor(horizontal ? x : y, 0);
        // The fill writes opaque pixels, so only the reference's colour is compared, with its
        // alpha forced to 255.
        expected.setAlpha(255);
        ASSERT_EQ(PixelColor(*mpImage, x, y), expected) << x << "," << y;
      }
    // The ends are close to the first and last enabled stops.
    ExpectNearColor(PixelColor(*mpImage, 0, 0), mGradient.mStopColors[1], 12);
    if (horizontal)
      ExpectNearColor(PixelColor(*mpImage, 99, 0), mGradient.mStopColors[7], 12);
    else
      ExpectNearColor(PixelColor(*mpImage, 0, 49), mGradient.mStopColors[7], 12);
  }
}

TEST_F(FillTool, RainbowEndsAndSingleStop)
{
  UseGradient(true);
  mGradient.mGradientTargetColor = PaletteGradientTargetColor::LIGHT; // plays no part in the fill
  Press();
  ExpectNearColor(PixelColor(*mpImage, 3, 0), QColor(213, 25, 32), 12);
  ExpectNearColor(PixelColor(*mpImage, 3, 49), QColor(213, 25, 32), 12);

  for (int i = 0; i < 9; ++i)
    mGradient.SetEnabled(i, i == 6);
  mFill.mHorizontal = true;
  Press();
  for (int y : {0, 25, 49})
    for (int x : {0, 50, 99})
      EXPECT_EQ(PixelColor(*mpImage, x, y), mGradient.mStopColors[6]) << x << "," << y;
}

TEST_F(FillTool, SolidFillIsPremultipliedBasicColour)
{
  struct Case
  {
    ColorAuc basic;
    ColorAucPremul expected;
  };
  // 10 × 128 / 255 ≈ 5.02 gives 5, 20 gives 10 and 30 gives 15; with alpha 0 every channel is 0.
  for (const Case& c : {Case{ColorAuc(10, 20, 30, 128), ColorAucPremul(5, 10, 15, 128)},
                        Case{ColorAuc(10, 20, 30, 255), ColorAucPremul(10, 20, 30, 255)},
                        Case{ColorAuc(200, 100, 50, 0), ColorAucPremul(0, 0, 0, 0)}}) {
    mPalette.mBasicColor = c.basic;
    mFill.mHorizontal = c.basic.A == 255; // direction does not matter
    Press();
    for (int i = 0; i < mpImage->GetPixelsCount(); ++i)
      ASSERT_EQ(mpImage->GetPixelByIndex(i), c.expected) << i;
  }
  // Three presses give three reports.
  EXPECT_EQ(mReported.size(), 3u);
}

TEST_F(FillTool, ReadsTheParameterNotThePalettesTarget)
{
  UseGradient(true);
  ASSERT_FALSE(mPalette.mUseGradient); // reaches the target only at Palette::Update
  Press();
  EXPECT_EQ(PixelColor(*mpImage, 0, 0).alpha(), 255);
  EXPECT_NE(mpImage->GetPixel(0, 0), mpImage->GetPixel(0, 49));

  UseGradient(false);
  mPalette.mUseGradient = true;
  Press();
  EXPECT_EQ(mpImage->GetPixel(0, 0), ColorAucPremul(255, 255, 255, 255));
  EXPECT_EQ(mpImage->GetPixel(0, 49), ColorAucPremul(255, 255, 255, 255));
}

TEST_F(FillTool, FillsOncePerPress)
{
  mPalette.mBasicColor = ColorAuc(1, 2, 3, 255);
  // Not drawing: nothing changes, nothing is reported.
  mFill.Update();
  EXPECT_EQ(mpImage->GetPixel(0, 0), ColorAucPremul(0, 0, 0, 0));
  EXPECT_TRUE(mReported.empty());

  Press();
  EXPECT_EQ(mReported.size(), 1u);
  // Update after StartDrawing fills once and leaves the base class's tick count at 0.
  EXPECT_EQ(mFill.GetTick(), 0) << "the base's per-tick bookkeeping does not run";

  // The button is still held: the next tick fills nothing.
  mpImage->GetPixel(4, 4) = ColorAucPremul(9, 9, 9, 9);
  mFill.Update();
  EXPECT_EQ(mpImage->GetPixel(4, 4), ColorAucPremul(9, 9, 9, 9));
  EXPECT_EQ(mReported.size(), 1u);
  mFill.FinishDrawing();
  EXPECT_FALSE(mFill.IsDrawing());
}

TEST_F(FillTool, WithoutLayerOrGradientThePressOnlyEnds)
{
  // Without a gradient and with USE_GRADIENT on, the press ends with nothing filled and nothing
  // reported.
  mPainter.mpGradient = nullptr;
  UseGradient(true);
  Press();
  EXPECT_FALSE(mFill.IsDrawing());
  EXPECT_TRUE(mReported.empty());

  // Without any layer the press also ends at once.
  mLayers.Clear();
  UseGradient(false);
  Press();
  EXPECT_FALSE(mFill.IsDrawing());
}

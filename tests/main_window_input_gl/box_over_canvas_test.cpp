// A message box over the canvas: behind it the canvas goes on showing the
// artwork, without the brush outline, which would only trail the last
// pointer moves the canvas saw (the handle drag of an edited stroke, say)
// while the pointer is the box's.
#include <QDialog>
#include <QImage>
#include <QSpinBox>

#include "allocation_failer.h"
#include "canvas.h"
#include "canvas_frame_reader.h"
#include "layers_model.h"
#include "layers_view.h"
#include "message_boxes.h"
#include "panel_layers.h"
#include "pointer_fixture.h"
#include "real_boxes_over_the_canvas.h"
#include "test_wait.h"

namespace
{
using CanvasBehindABox = PointerFixture;

// Layer > Convert to Bitmap with a bitmap layer current, after editing a
// vector stroke with Curve Transform: the box "Only vector layers can be
// rasterized." comes up as a real modal box, and each frame painted while
// it is up equals the canvas with the brush outline switched off.
TEST_F(CanvasBehindABox, ShowsTheArtworkWithoutTheBrushOutline)
{
  GLWidget* pCanvas = Canvas();

  CanvasFrameReader frames(pCanvas);

  // A stroke on a vector layer, scaled by a corner of its box.
  LayerEditable* pVector = PaintVectorStroke();
  ASSERT_NE(nullptr, pVector);
  Entry("&Curve Transform")->trigger();
  ASSERT_TRUE(Ticks());
  BoundingBoxEditor& box = *Canvas()->GetEditor()->GetPathBox();
  ASSERT_TRUE(box.HasBox());
  const QPoint corner = Screen(box, box.mHandles[3]);
  Drag(Line(corner, corner + QPoint(-60, -45)));
  ASSERT_TRUE(TickUntil([this] { return RepaintIdle(); }));

  // The bitmap layer picked in the layer list.
  int bitmapRow = -1;
  for (int position = 0; position < Layers()->GetLayersCount(); ++position)
    if (Layers()->GetLayerAt(position)->GetType() == LayerType::BITMAP)
      bitmapRow = position;
  ASSERT_GE(bitmapRow, 0);
  LayersView* pView = mpWindow->GetPanelLayers()->GetLayersView();
  const QModelIndex name = pView->model()->index(bitmapRow, LayersModel::COLUMN_NAME);
  pView->scrollTo(name);
  QTest::mouseClick(pView->viewport(), Qt::LeftButton, Qt::NoModifier, pView->visualRect(name).center());
  ASSERT_TRUE(TickUntil([this] { return Layers()->GetCurrentLayer()->GetType() == LayerType::BITMAP; }));
  ASSERT_TRUE(TickUntil([this] { return RepaintIdle(); }));

  pCanvas->ShowDotsSet(false);
  const QImage artwork = frames.Next();
  pCanvas->ShowDotsSet(true);
  // The premise: the outline shows on this canvas.
  ASSERT_NE(artwork, frames.Next());

  RealBoxesOverTheCanvas boxes(frames);
  Entry("&Convert to Bitmap")->trigger();
  ASSERT_TRUE(Ticks());
  EXPECT_EQ(std::vector<QString>{QStringLiteral("Only vector layers can be rasterized.")}, boxes.mShown);
  EXPECT_EQ(std::vector<MessageBoxKind::Enum>{MessageBoxKind::INFORMATION}, boxes.mKinds);
  ASSERT_EQ(3u, boxes.mBehind.size());
  for (std::size_t i = 0; i < boxes.mBehind.size(); ++i)
    EXPECT_TRUE(boxes.mBehind[i] == artwork) << "frame " << i << " behind the box";

  // Once the box is gone the outline is back.
  EXPECT_NE(artwork, frames.Next());
}

// Image > Image Size at 60000 x 45000 on the 800 x 600 artwork, which no
// canvas can hold: while the box that says so is up, each frame behind it
// shows the artwork, back at its size; and, when its own size cannot be had
// again either, at 800 x 600 without safe boundary.
TEST_F(CanvasBehindABox, ShowsTheArtworkWhenAnImageSizeCannotBeHad)
{
  GLWidget* pCanvas = Canvas();
  ::Canvas* pArtwork = pCanvas->GetCanvas();
  const int canvasWidth = pArtwork->GetWidth();
  const int canvasHeight = pArtwork->GetHeight();
  ASSERT_EQ(800, canvasWidth - 2 * pArtwork->mSafeBoundary);
  ASSERT_EQ(600, canvasHeight - 2 * pArtwork->mSafeBoundary);
  CanvasFrameReader frames(pCanvas);
  // The brush outline is no part of the artwork, and is left out behind a
  // box anyway.
  pCanvas->ShowDotsSet(false);

  // The top layer filled with the current colour, white, over the black one.
  Tools()->SelectTool(PanelControls::TOOL_FILL);
  ASSERT_TRUE(Ticks());
  const QPoint middle(pCanvas->width() / 2, pCanvas->height() / 2);
  MoveTo(middle, false);
  Send(QEvent::MouseButtonPress, middle, Qt::LeftButton, Qt::LeftButton);
  Send(QEvent::MouseButtonRelease, middle, Qt::LeftButton, Qt::NoButton);
  ASSERT_TRUE(TickUntil([this] { return BrushIdle() && Ticks(); }));
  const QImage artwork = frames.Next();
  ASSERT_EQ(qRgb(255, 255, 255), artwork.pixel(middle));

  RealBoxesOverTheCanvas boxes(frames);
  auto imageSize = [&] {
    boxes.Clear();
    mDialogs.Queue([](QDialog& dialog) {
      dialog.findChild<QSpinBox*>(QStringLiteral("spinboxWidth"))->setValue(60000);
      dialog.findChild<QSpinBox*>(QStringLiteral("spinboxHeight"))->setValue(45000);
      dialog.accept();
    });
    Entry("Imag&e Size...")->trigger();
    EXPECT_TRUE(TickUntil([&boxes] { return !boxes.mShown.empty(); }));
    EXPECT_TRUE(Ticks());
  };

  {
    SCOPED_TRACE("back to the previous size");
    imageSize();
    ASSERT_EQ(1u, boxes.mShown.size());
    EXPECT_EQ(MessageBoxKind::CRITICAL, boxes.mKinds[0]);
    EXPECT_EQ(QStringLiteral("Could not allocate enough memory for a new canvas (60000 x 45000 pixels), reverting to "
                             "previous size (%1 x %2 pixels).")
                .arg(canvasWidth)
                .arg(canvasHeight),
              boxes.mShown[0]);
    ASSERT_EQ(3u, boxes.mBehind.size());
    for (std::size_t i = 0; i < boxes.mBehind.size(); ++i)
      EXPECT_TRUE(boxes.mBehind[i] == artwork) << "frame " << i << " behind the box";
    EXPECT_TRUE(frames.Next() == artwork) << "once the box is gone";
  }
  {
    SCOPED_TRACE("to 800 x 600 without safe boundary");
    // Nothing larger than the pixels of an 800 x 600 canvas can be had: the
    // previous canvas, with its safe boundary, is larger.
    AllocationFailer failer;
    failer.FailAbove(800 * 600 * sizeof(ColorAucPremul));
    imageSize();
    ASSERT_EQ(1u, boxes.mShown.size());
    EXPECT_EQ(MessageBoxKind::CRITICAL, boxes.mKinds[0]);
    EXPECT_EQ(QStringLiteral("Could not allocate enough memory for a new canvas (60000 x 45000 pixels), changing to "
                             "default settings."),
              boxes.mShown[0]);
    ASSERT_EQ(800, pArtwork->GetWidth());
    ASSERT_EQ(600, pArtwork->GetHeight());
    // The canvas the artist goes on with, once the box is gone.
    const QImage fallback = frames.Next();
    EXPECT_EQ(qRgb(255, 255, 255), fallback.pixel(middle));
    ASSERT_EQ(3u, boxes.mBehind.size());
    for (std::size_t i = 0; i < boxes.mBehind.size(); ++i)
      EXPECT_TRUE(boxes.mBehind[i] == fallback) << "frame " << i << " behind the box";
  }
}
} // namespace

// A message box over the canvas: behind it the canvas goes on showing the
// artwork, without the brush outline, which would only trail the last
// pointer moves the canvas saw (the handle drag of an edited stroke, say)
// while the pointer is the box's.
#include <QImage>
#include <QMessageBox>

#include "layers_model.h"
#include "layers_view.h"
#include "message_boxes.h"
#include "panel_layers.h"
#include "pointer_fixture.h"
#include "scoped_guard.h"

namespace
{
using CanvasBehindABox = PointerFixture;

// The canvas swaps its buffers itself when its overlay painter ends; the
// test turns that off to read each frame back first.
struct BufferSwapSwitch : QGLWidget
{
  using QGLWidget::setAutoBufferSwap;
};
void SetAutoBufferSwap(QGLWidget* pWidget, bool on)
{
  void (QGLWidget::*set)(bool) = &BufferSwapSwitch::setAutoBufferSwap;
  (pWidget->*set)(on);
}

// Layer > Convert to Bitmap with a bitmap layer current, after editing a
// vector stroke with Curve Transform: the box "Only vector layers can be
// rasterized." comes up as a real modal box, and each frame painted while
// it is up equals the canvas with the brush outline switched off.
TEST_F(CanvasBehindABox, ShowsTheArtworkWithoutTheBrushOutline)
{
  GLWidget* pCanvas = Canvas();
  PainterCore* pCore = pCanvas->GetCore();

  // Each frame is read back before it is shown.
  QImage frame;
  bool wanted = false;
  bool taken = false;
  SetAutoBufferSwap(pCanvas, false);
  const std::function<void()> overlays = pCore->mHooks.paintOverlays;
  pCore->mHooks.paintOverlays = [&] {
    overlays();
    if (wanted) {
      frame = pCanvas->grabFrameBuffer();
      wanted = false;
      taken = true;
    }
    pCanvas->swapBuffers();
  };
  ScopedGuard restore([&] {
    pCore->mHooks.paintOverlays = overlays;
    SetAutoBufferSwap(pCanvas, true);
  });
  // A frame painted from now on; the outline switch is read once a frame
  // for the next one, so the second frame follows a change of it.
  auto nextFrame = [&] {
    QImage result;
    for (int i = 0; i < 2; ++i) {
      wanted = true;
      taken = false;
      EXPECT_TRUE(TickUntil([&] { return taken; }));
      result = frame;
    }
    return result;
  };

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
  const QImage artwork = nextFrame();
  pCanvas->ShowDotsSet(true);
  // The premise: the outline shows on this canvas.
  ASSERT_NE(artwork, nextFrame());

  std::vector<QImage> behind;
  QString shown;
  const MessageBoxHook recorder = SetMessageBoxHook(
    [&](MessageBoxKind::Enum kind, const QString& title, const QString& text, QWidget* parent) {
      EXPECT_EQ(MessageBoxKind::INFORMATION, kind);
      QMessageBox real(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
      real.setWindowModality(Qt::ApplicationModal);
      real.show();
      EXPECT_TRUE(TickUntil([&real] { return QApplication::activeModalWidget() == &real; }));
      shown = text;
      for (int i = 0; i < 3; ++i)
        behind.push_back(nextFrame());
      real.close();
    });
  ScopedGuard restoreBoxes([&] { SetMessageBoxHook(recorder); });
  Entry("&Convert to Bitmap")->trigger();
  ASSERT_TRUE(Ticks());
  EXPECT_EQ(QStringLiteral("Only vector layers can be rasterized."), shown);
  ASSERT_EQ(3u, behind.size());
  for (std::size_t i = 0; i < behind.size(); ++i)
    EXPECT_TRUE(behind[i] == artwork) << "frame " << i << " behind the box";

  // Once the box is gone the outline is back.
  EXPECT_NE(artwork, nextFrame());
}
} // namespace

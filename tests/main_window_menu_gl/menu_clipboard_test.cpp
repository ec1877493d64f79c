#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "brush_flame.h"
#include "canvas.h"
#include "image.h"
#include "layer_bitmap.h"
#include "layer_editable.h"
#include "layer_manager.h"
#include "menu_fixture.h"
#include "painter_core.h"

namespace
{
using MenuClipboard = MenuFixture;

// Pixel (x, y) of the hand-made layer: its coordinates in red and green.
QRgb Made(int x, int y) { return qRgba(x % 256, y % 256, 7, 255); }

// Copy takes the current layer's pixels inside the safe box, bitmap and
// vector layers alike (a vector layer's rendered pixels).
TEST_F(MenuClipboard, CopyPutsTheSafeBoxOfTheCurrentLayerOnTheClipboard)
{
  ASSERT_TRUE(Show());
  ::Canvas* pCanvas = Canvas()->GetCanvas();
  const int margin = 3;
  pCanvas->mSafeBoundary = margin;
  const int width = pCanvas->GetWidth();
  const int height = pCanvas->GetHeight();
  LayerManager* pManager = Canvas()->GetLayerManager();

  for (bool vector : {false, true}) {
    SCOPED_TRACE(vector ? "vector layer" : "bitmap layer");
    if (vector) {
      LayerEditable* pVector = pManager->AddNewEditableLayer();
      pManager->SetCurrentLayer(pManager->FindLayerPosition(pVector->GetId()));
    }
    auto* pLayer = dynamic_cast<LayerBitmap*>(pManager->GetCurrentLayer());
    ASSERT_NE(nullptr, pLayer);
    Image* pImage = pLayer->GetImage();
    ASSERT_EQ(width, pImage->GetWidth());
    ASSERT_EQ(height, pImage->GetHeight());
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        pImage->GetPixel(x, y) = ColorAucPremul(x % 256, y % 256, 7, 255);
    QGuiApplication::clipboard()->clear();

    Entry("&Copy")->trigger();
    ASSERT_TRUE(Ticks());
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(copied.isNull());
    ASSERT_EQ(QSize(width - 2 * margin, height - 2 * margin), copied.size());
    const int right = copied.width() - 1;
    const int bottom = copied.height() - 1;
    EXPECT_EQ(Made(margin, margin), copied.pixel(0, 0));
    EXPECT_EQ(Made(width - 1 - margin, margin), copied.pixel(right, 0));
    EXPECT_EQ(Made(margin, height - 1 - margin), copied.pixel(0, bottom));
    EXPECT_EQ(Made(width - 1 - margin, height - 1 - margin), copied.pixel(right, bottom));
    EXPECT_EQ(Made(margin + 5, margin + 9), copied.pixel(5, 9));
  }
}

// Paste places the clipboard's picture for moving; without a picture on the
// clipboard nothing happens.
TEST_F(MenuClipboard, PasteStartsAPlacementOnlyWithAPictureOnTheClipboard)
{
  ASSERT_TRUE(Show());
  QSignalSpy started(Canvas(), &GLWidget::ScalableImageStarted);
  QClipboard* pClipboard = QGuiApplication::clipboard();

  pClipboard->clear();
  Entry("&Paste")->trigger();
  ASSERT_TRUE(Ticks());
  pClipboard->setText(QStringLiteral("not a picture"));
  Entry("&Paste")->trigger();
  ASSERT_TRUE(Ticks());
  EXPECT_EQ(0, started.count());
  EXPECT_EQ(nullptr, Canvas()->GetScalableImage());

  QImage picture(6, 4, QImage::Format_ARGB32);
  picture.fill(qRgba(200, 10, 10, 255));
  pClipboard->setImage(picture);
  Entry("&Paste")->trigger();
  ASSERT_TRUE(TickUntil([&] { return started.count() == 1; }));
  EXPECT_NE(nullptr, Canvas()->GetScalableImage());
  EXPECT_TRUE(mBoxes.Boxes().empty());
  Canvas()->CancelScalableImage();
  ASSERT_TRUE(Ticks());

  // Larger than any canvas (one bit per pixel keeps it small here): refused
  // with the reason, nothing placed.
  QImage huge(23171, 23171, QImage::Format_Mono);
  ASSERT_FALSE(huge.isNull());
  huge.fill(0);
  pClipboard->setImage(huge);
  huge = QImage();
  Entry("&Paste")->trigger();
  ASSERT_TRUE(TickUntil([&] { return !mBoxes.Boxes().empty(); }));
  EXPECT_EQ(1, started.count());
  EXPECT_EQ(nullptr, Canvas()->GetScalableImage());
  EXPECT_EQ(MessageBoxKind::CRITICAL, mBoxes.Boxes().back().kind);
  EXPECT_EQ(QStringLiteral("Unable to import the image.\n\nError: The picture is too large (23171 x 23171 pixels)."),
            mBoxes.Boxes().back().text);
  pClipboard->clear();
}

// A picture chosen in the Import sheet is placed like a pasted one.
TEST_F(MenuClipboard, ImportedPictureStartsAPlacement)
{
  ASSERT_TRUE(Show());
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("dot.png"));
  QImage picture(5, 5, QImage::Format_ARGB32);
  picture.fill(qRgba(0, 0, 255, 255));
  ASSERT_TRUE(picture.save(file));
  QSignalSpy started(Canvas(), &GLWidget::ScalableImageStarted);

  Import(file);
  ASSERT_TRUE(TickUntil([&] { return started.count() == 1; }));
  Canvas()->CancelScalableImage();
  ASSERT_TRUE(Ticks());
}

// The painting timer rests while any menu is open, and runs again once the
// last one has closed, however the shows and hides interleave.
TEST_F(MenuClipboard, OpenMenusPauseThePaintingTimer)
{
  ASSERT_TRUE(Show());
  PainterCore* pCore = Canvas()->GetCore();
  ASSERT_TRUE(pCore->IsPeriodicUpdateActive());
  const QList<QAction*> titles = mpWindow->menuBar()->actions();
  ASSERT_EQ(7, titles.size());
  for (QAction* pTitle : titles) {
    QMenu* pMenu = pTitle->menu();
    SCOPED_TRACE(pMenu->title().toStdString());
    pMenu->popup(QPoint(10, 10));
    EXPECT_FALSE(pCore->IsPeriodicUpdateActive());
    pMenu->hide();
    EXPECT_TRUE(pCore->IsPeriodicUpdateActive());
  }

  // A second menu opens before the first has closed.
  QMenu* pFile = titles[0]->menu();
  QMenu* pEdit = titles[1]->menu();
  emit pFile->aboutToShow();
  emit pEdit->aboutToShow();
  emit pFile->aboutToHide();
  EXPECT_FALSE(pCore->IsPeriodicUpdateActive());
  emit pEdit->aboutToHide();
  EXPECT_TRUE(pCore->IsPeriodicUpdateActive());
  // A stray hide leaves the timer running and the count sound.
  emit pEdit->aboutToHide();
  EXPECT_TRUE(pCore->IsPeriodicUpdateActive());
  emit pFile->aboutToShow();
  EXPECT_FALSE(pCore->IsPeriodicUpdateActive());
  emit pFile->aboutToHide();
  EXPECT_TRUE(pCore->IsPeriodicUpdateActive());
}

// The dumps land in the working folder; the polygon switch flips the flame
// brush's parameter.
TEST_F(MenuClipboard, DiagnosticSlotsWriteTheirFilesAndSwitchPolygons)
{
  ASSERT_TRUE(Show());
  QTemporaryDir folder;
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(folder.path()));
  mpWindow->DebugSaveCurrentLayer();
  mpWindow->DebugSaveCanvas();
  mpWindow->DebugSaveViewport();
  mpWindow->DebugSaveImageOneFrame();
  ASSERT_TRUE(Ticks());
  QDir::setCurrent(previous);

  auto* pLayer = dynamic_cast<LayerBitmap*>(Canvas()->GetLayerManager()->GetCurrentLayer());
  const QImage layer(folder.filePath(QStringLiteral("layer.png")));
  EXPECT_EQ(QSize(pLayer->GetImage()->GetWidth(), pLayer->GetImage()->GetHeight()), layer.size());
  const QImage canvas(folder.filePath(QStringLiteral("canvas.png")));
  EXPECT_EQ(QSize(Canvas()->GetCanvas()->GetWidth(), Canvas()->GetCanvas()->GetHeight()), canvas.size());
  EXPECT_FALSE(QImage(folder.filePath(QStringLiteral("viewport.png"))).isNull());
  EXPECT_GT(QFileInfo(folder.filePath(QStringLiteral("image_one_frame.dat"))).size(), 0);

  ParameterBool* pPolygons = Canvas()->GetBrushFlame()->mParameters.GetBool(BrushFlameParameterIds::DO_FILL_POLYGONS);
  const bool before = pPolygons->mValue;
  mpWindow->SwitchFillPolygons();
  EXPECT_EQ(!before, pPolygons->mValue);
  mpWindow->SwitchFillPolygons();
  EXPECT_EQ(before, pPolygons->mValue);
}
} // namespace

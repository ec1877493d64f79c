/*
 * Tests the canvas widget's two overlay modes. In brush icon mode, painting with a QPainter places
 * two background buttons and a 60 by 60 preview above the 256 by 256 icon canvas and the name and
 * save controls below it. Save checks the name, and Cancel clears the icon and leaves the mode.
 * Importing a picture starts placement, whose controls show until Ok emits the placed signal.
 * Frames are driven by hand through TickNow.
 */
#include <algorithm>

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "canvas.h"
#include "canvas_test_shell.h"
#include "glwidget.h"
#include "message_box_recorder.h"
#include "settings_sandbox.h"
#include "user_report_recorder.h"
#include "viewport.h"

namespace
{
class CanvasModes : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mShell.resize(1024, 768);
    ASSERT_TRUE(mShell.Start());
    mShell.Canvas()->StopPeriodicUpdate();
  }

  void TickNow()
  {
    mShell.Canvas()->repaint();
    QCoreApplication::processEvents();
  }

  SettingsSandbox mSettings;
  UserReportRecorder mReports;
  MessageBoxRecorder mBoxes;
  CanvasTestShell mShell;
};

TEST_F(CanvasModes, BrushIconOverlayPlacesPreviewButtonsAndControlsAroundTheIconCanvas)
{
  GLWidget* pCanvas = mShell.Canvas();
  // The mode switch must emit exactly one change signal.
  QSignalSpy changed(pCanvas, &GLWidget::DrawingBrushIconModeChanged);
  pCanvas->SetIsDrawingBrushIcon(true);
  TickNow();
  ASSERT_EQ(1, changed.count());
  EXPECT_TRUE(pCanvas->mpNewBrushControls->isVisible());
  PainterCore* pCore = pCanvas->GetCore();
  // The icon canvas's top-left in widget pixels, truncated to int; every expected rectangle is
  // built from it.
  const Coord2d<float> offset = pCore->GetViewport()->GetOffset();
  const int ox = static_cast<int>(offset.x);
  const int oy = static_cast<int>(offset.y);

  QImage frame(pCanvas->width(), pCanvas->height(), QImage::Format_ARGB32_Premultiplied);
  frame.fill(Qt::transparent);
  {
    QPainter painter(&frame);
    pCanvas->DrawBrushIcon(&painter);
  }
  // Default black background, normal mix: both buttons, black first.
  EXPECT_EQ(QRect(QPoint(ox, oy - 30), QPoint(ox + 19, oy - 11)), pCore->mBrushIconBlackButton);
  // 30 right of the black one. Both are 20 by 20, since QRect's corner points are inclusive: ox to
  // ox + 19.
  EXPECT_EQ(QRect(QPoint(ox + 30, oy - 30), QPoint(ox + 49, oy - 11)), pCore->mBrushIconWhiteButton);
  // The preview (60 x 60, 10 above the canvas) in a white frame, showing
  // the black icon.
  const int px = 128 + ox - 30;
  const int py = oy - 60 - 10;
  // Just outside the preview's top-left corner lies the white frame. The preview's middle shows
  // the black icon.
  EXPECT_EQ(qRgba(255, 255, 255, 255), frame.pixel(px - 1, py - 1));
  EXPECT_EQ(qRgba(0, 0, 0, 255), frame.pixel(px + 30, py + 30));
  // Under the canvas, as wide as it unless the controls' texts need more.
  const int controlsWidth = std::max(256, pCanvas->mpNewBrushControls->minimumSizeHint().width());
  // Its top is 10 below the 256-tall icon canvas.
  EXPECT_EQ(QRect(ox, 256 + oy + 10, controlsWidth, 30), pCanvas->mpNewBrushControls->geometry());

  // Save needs a name; the untouched field saves "brush name".
  QSignalSpy saved(pCanvas, &GLWidget::SaveNewBrush);
  // With an empty name, clicking Save emits nothing and shows one message box.
  pCanvas->mNewBrushNameEdit->clear();
  pCanvas->mpNewBrushButtonSave->click();
  EXPECT_EQ(0, saved.count());
  ASSERT_EQ(1u, mBoxes.Boxes().size());
  EXPECT_EQ(QStringLiteral("Please fill out the brush name."), mBoxes.Boxes()[0].text);
  pCanvas->mNewBrushNameEdit->setText(QStringLiteral("brush name"));
  pCanvas->mpNewBrushButtonSave->click();
  ASSERT_EQ(1, saved.count());
  EXPECT_EQ(QStringLiteral("brush name"), saved.first().at(0).toString());

  // Cancel clears the icon to its background and leaves the mode.
  pCore->FillBrushIcon(ColorAucPremul(255, 255, 255, 255));
  // One odd pixel on the white fill. After Cancel it must read white again, which shows the icon
  // was refilled.
  pCore->mpCanvasBrushIcon->GetImage()->GetPixel(5, 5) = ColorAucPremul(10, 0, 0, 255);
  pCanvas->mpNewBrushButtonCancel->click();
  TickNow();
  EXPECT_EQ(ColorAucPremul(255, 255, 255, 255), pCore->mpCanvasBrushIcon->GetImage()->GetPixel(5, 5));
  EXPECT_FALSE(pCore->mIsDrawingBrushIcon);
  EXPECT_FALSE(pCanvas->mpNewBrushControls->isVisible());
}

TEST_F(CanvasModes, PlacementShowsItsControlsUntilOkAndRelaysTheSignals)
{
  GLWidget* pCanvas = mShell.Canvas();
  QSignalSpy started(pCanvas, &GLWidget::ScalableImageStarted);
  QSignalSpy placed(pCanvas, &GLWidget::ScalableImagePlaced);
  QImage picture(40, 30, QImage::Format_ARGB32);
  picture.fill(Qt::red);
  // After one tick the start signal has fired once and a scalable image exists.
  pCanvas->ImportPicture(picture);
  TickNow();
  ASSERT_EQ(1, started.count());
  ASSERT_NE(nullptr, pCanvas->GetScalableImage());
  TickNow();
  EXPECT_TRUE(pCanvas->mpScalableImageControls->isVisible());
  // Ok plus a tick: one placed signal, no scalable image and the controls hidden.
  pCanvas->mpScalableImageButtonOk->click();
  TickNow();
  EXPECT_EQ(1, placed.count());
  EXPECT_EQ(nullptr, pCanvas->GetScalableImage());
  EXPECT_FALSE(pCanvas->mpScalableImageControls->isVisible());
}
} // namespace

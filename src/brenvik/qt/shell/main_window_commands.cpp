#include "main_window.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QDesktopServices>
#include <QMenuBar>
#include <QUrl>

#include "application_constants.h"
#include "application_paths.h"
#include "dialog_effect_blur.h"
#include "dialog_effect_glow.h"
#include "glwidget.h"
#include "image_one_frame.h"
#include "layer.h"
#include "layer_manager.h"
#include "message_boxes.h"
#include "panel_layers.h"

namespace
{
// The type of the current layer; -1 without a core or a layer.
int CurrentLayerType(GLWidget* pCanvas)
{
  LayerManager* pManager = pCanvas ? pCanvas->GetLayerManager() : nullptr;
  Layer* pLayer = pManager ? pManager->GetCurrentLayer() : nullptr;
  return pLayer ? static_cast<int>(pLayer->GetType()) : -1;
}

// The filters work on a bitmap layer's pixels only.
void ExecOnBitmapLayer(GLWidget* pCanvas, QDialog& filter)
{
  if (CurrentLayerType(pCanvas) != LayerType::BITMAP) {
    ShowInfoMessage(QCoreApplication::translate("MainWindow", "Filters can be applied only on bitmap layers."));
    return;
  }
  filter.exec();
}
} // namespace

void MainWindow::TurnDotsOnOff()
{
  // The entry's own check toggles with every trigger and starts checked, as
  // the flag starts on: the two stay in step without reading each other.
  mpGLWidget->ShowDotsSet(!mpGLWidget->ShowDotsGet());
}

void MainWindow::TurnCursorOnOff() { mpGLWidget->ShowCursorSet(!mpGLWidget->ShowCursorGet()); }

void MainWindow::OpenHelp()
{
  QDesktopServices::openUrl(
    QUrl::fromLocalFile(GetDataLocation() + QStringLiteral("/Documents/") + GetManualFileName()));
}

void MainWindow::ShowBrushesFolder() { QDesktopServices::openUrl(QUrl::fromLocalFile(GetDataLocation())); }

void MainWindow::StayOnTop()
{
  setWindowFlags(windowFlags() ^ Qt::WindowStaysOnTopHint);
  // New flags hide a top-level window.
  show();
}

void MainWindow::ShowMenuBars() { menuBar()->show(); }

void MainWindow::SetTiling()
{
  ImageOneFrame* pHits = mpGLWidget->GetImageOneFrame();
  if (!pHits)
    return;
  pHits->mTiling = pHits->mTiling ? 0 : 1;
  if (mpActionTileLayer)
    mpActionTileLayer->setChecked(pHits->mTiling != 0);
}

void MainWindow::EffectGlow() { ExecOnBitmapLayer(mpGLWidget, *mpDialogEffectGlow); }

void MainWindow::EffectBlur() { ExecOnBitmapLayer(mpGLWidget, *mpDialogEffectBlur); }

void MainWindow::ConvertLayerToBitmap()
{
  if (CurrentLayerType(mpGLWidget) != LayerType::EDITABLE) {
    ShowInfoMessage(tr("Only vector layers can be rasterized."));
    return;
  }
  mpPanelLayers->ConvertLayerToBitmap();
}

void MainWindow::OnMenuShow()
{
  // Painting while a menu is open would only make the menu stutter.
  if (mOpenMenus++ == 0)
    mpGLWidget->StopPeriodicUpdate();
}

void MainWindow::OnMenuHide()
{
  // A hide without its show (or a second hide) must never leave the canvas
  // frozen: the count never drops below zero.
  if (mOpenMenus > 0)
    --mOpenMenus;
  if (mOpenMenus == 0)
    mpGLWidget->StartPeriodicUpdate();
}

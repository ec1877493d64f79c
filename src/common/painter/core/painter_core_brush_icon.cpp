// Brush-icon mode: the brushes paint a preset's icon on its own 256 x 256
// canvas, shown in the middle of the widget instead of the artwork.
#include "painter_core.h"

#include <QMutexLocker>

#include "brush_flame.h"
#include "brush_manager.h"
#include "canvas.h"
#include "layer_bitmap.h"
#include "layer_manager.h"
#include "viewport.h"

void PainterCore::SetIsDrawingBrushIcon(bool b)
{
  AddPreLoopEvent([this, b] { SetIsDrawingBrushIcon_Process(b); }, true);
}

void PainterCore::SetIsDrawingBrushIcon_Process(bool b)
{
  QMutexLocker lock(&mStrokeRepaintThread.mMutex);
  if (mStrokeRepaintThread.IsRunning()) {
    // The brushes' targets cannot change under the re-render: the switch
    // is tried again in the next tick instead of being lost.
    AddPreLoopEvent([this, b] { SetIsDrawingBrushIcon_Process(b); }, false);
    return;
  }
  mIsDrawingBrushIcon = b;
  mpViewport->SetIsDrawingBrushIcon(b);
  mpViewport->SetCanvas(b ? mpCanvasBrushIcon.get() : mpCanvas.get());
  UpdateBrushTargets();
  if (auto* pLayer = dynamic_cast<LayerBitmap*>(mpLayerManager->GetCurrentLayer())) {
    ParameterBool const* pVisible = pLayer->GetParameters().GetBool(LayerParameterIds::VISIBLE);
    // Painting stays off on a hidden layer.
    mpBrushManager->mEnabled = b || (pVisible && pVisible->mValue);
  }
  emit DrawingBrushIconModeChanged(b);
}

void PainterCore::FillBrushIcon(ColorAucPremul color)
{
  Image* pImage = mpCanvasBrushIcon->GetImage();
  pImage->Fill(color);
  pImage->Update(pImage->GetWholeBox());
}

PainterCore::BrushIconButtons PainterCore::UpdateBrushIconBackground()
{
  static constexpr ColorAucPremul kBlack(0, 0, 0, 255);
  static constexpr ColorAucPremul kWhite(255, 255, 255, 255);
  ParameterEnum const* pMix = mpBrushFlame->mParameters.GetEnum(BrushFlameParameterIds::BLENDING_MODE);
  const int mode = pMix ? pMix->mValue : 0;
  ColorAucPremul const background = mpCanvasBrushIcon->GetImage()->mFillColor;
  const int average = (background.R + background.G + background.B) / 3;
  BrushIconButtons buttons;
  // Darkening needs a light background to show on, lightening a dark one.
  if (mode == 2) {
    if (average < 128)
      FillBrushIcon(kWhite);
    buttons.white = true;
  } else if (mode == 1) {
    buttons.black = true;
    if (average >= 128)
      FillBrushIcon(kBlack);
  } else {
    buttons.black = true;
    buttons.white = true;
  }
  return buttons;
}

bool PainterCore::PressBrushIconButton(QPoint pos)
{
  if (!mIsDrawingBrushIcon)
    return false;
  // A hidden button is (0, 0)-(-2, -2); the toolkit would take it as the
  // normalised 3 x 3 square at the origin, so only valid rectangles count.
  if (mBrushIconWhiteButton.isValid() && mBrushIconWhiteButton.contains(pos)) {
    FillBrushIcon(ColorAucPremul(255, 255, 255, 255));
    return true;
  }
  if (mBrushIconBlackButton.isValid() && mBrushIconBlackButton.contains(pos)) {
    FillBrushIcon(ColorAucPremul(0, 0, 0, 255));
    return true;
  }
  return false;
}

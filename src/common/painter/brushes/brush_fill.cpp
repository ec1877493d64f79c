#include "brush_fill.h"

#include <algorithm>
#include <new>
#include <vector>

#include <QImage>

#include "gradient.h"
#include "layer_bitmap.h"
#include "layer_manager.h"
#include "painter_interface.h"
#include "palette.h"
#include "scoped_guard.h"

namespace
{
ColorAucPremul OpaquePixel(QRgb c)
{
  return ColorAucPremul(static_cast<unsigned char>(qRed(c)), static_cast<unsigned char>(qGreen(c)),
                        static_cast<unsigned char>(qBlue(c)), 255);
}

// The gradient is rasterised once into a line as long as the fill direction;
// the layer is then written row by row from that line.
void FillWithGradient(Image& image, const Gradient& gradient, bool horizontal)
{
  const int width = image.GetWidth();
  const int height = image.GetHeight();
  QImage line(horizontal ? width : height, 1, QImage::Format_ARGB32);
  if (line.isNull())
    throw std::bad_alloc();
  // The fill ignores the target fade: only the stops are laid out.
  gradient.Paint(line, false);
  const QRgb* src = reinterpret_cast<const QRgb*>(line.constScanLine(0));
  ColorAucPremul* dst = image.GetPixels();

  if (horizontal) {
    std::vector<ColorAucPremul> row(static_cast<size_t>(width));
    std::transform(src, src + width, row.begin(), OpaquePixel);
    for (int y = 0; y < height; ++y)
      std::copy(row.begin(), row.end(), dst + static_cast<size_t>(y) * static_cast<size_t>(width));
  } else {
    for (int y = 0; y < height; ++y)
      std::fill_n(dst + static_cast<size_t>(y) * static_cast<size_t>(width), width, OpaquePixel(src[y]));
  }
}

} // namespace

BrushFill::BrushFill(Mouse const* pMouse, Viewport* pViewport, PainterQtInterface* pPainter)
  : Brush(pMouse, pViewport), mpPainter(pPainter)
{
}

BrushFill::~BrushFill() = default;

void BrushFill::Update()
{
  if (!mDrawing)
    return;
  // One fill per press, whatever happens below.
  ScopedGuard stop([this] { mDrawing = false; });

  LayerManager* pLayers = mpPainter->GetLayerManager();
  Palette* pPalette = mpPainter->GetPalette();
  if (!pLayers || !pPalette)
    return;
  // Editable layers are bitmap layers too and are filled alike.
  auto* pLayer = dynamic_cast<LayerBitmap*>(pLayers->GetCurrentLayer());
  if (!pLayer)
    return;
  Image* pImage = pLayer->GetImage();
  if (!pImage || pImage->GetPixelsCount() == 0)
    return;

  // The parameter's own value: the palette's target only catches up at its
  // next update.
  if (pPalette->mParameters.GetBool(PaletteParameterIds::USE_GRADIENT)->mValue) {
    const Gradient* pGradient = mpPainter->GetGradient();
    if (!pGradient)
      return;
    FillWithGradient(*pImage, *pGradient, mHorizontal);
  } else {
    pImage->Fill(ColorAucPremul(pPalette->mBasicColor));
  }
  pImage->Update(pImage->GetWholeBox());
}

void BrushFill::Draw()
{
}

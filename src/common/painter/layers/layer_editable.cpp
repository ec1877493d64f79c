/*
 * Keeps a flame stroke beside a bitmap layer's pixels. Construction wires an editor path and two
 * box editors, and every copy, resize and swap ends by pointing those editors back at this layer's
 * own path. Resizing takes two phases: PrepareResize builds resized copies of the pixels, path and
 * editors without touching the layer, and SwapResize exchanges them in without throwing. A shared
 * badge, built once, is painted into the thumbnail's top-right corner while the high-quality flag
 * is set.
 */
#include "layer_editable.h"

#include <algorithm>
#include <cmath>

#include <QDebug>
#include <QImage>

#include "core_resources.h"
#include "image_qimage.h"

LayerEditable::LayerEditable(int width, int height, int id, Mouse* pMouse, Viewport* pViewport)
  : LayerBitmap(width, height, id)
{
  mType = LayerType::EDITABLE;
  InitEditable(pMouse, pViewport);
}

LayerEditable::~LayerEditable() = default;

Image const* LayerEditable::GetHighQualityBadge()
{
  // The static initializer runs once, and thread-safely, so every layer shares one badge. A
  // missing resource leaves a 0 x 0 image, for which the thumbnail loop paints nothing.
  static const std::unique_ptr<Image> badge = [] {
    InitCoreResources();
    auto image = std::make_unique<Image>(0, 0);
    const QImage picture = QImage(QStringLiteral(":/icons/8x8/hq.png")).convertToFormat(QImage::Format_ARGB32);
    if (picture.isNull()) {
      qWarning() << "The high-quality badge is missing from the resources.";
      return image;
    }
    image->Init(picture.width(), picture.height());
    QImageToImage(&picture, image.get(), BoundingBox<int>(), Coord2d<int>(0, 0));
    return image;
  }();
  return badge.get();
}

void LayerEditable::InitEditable(Mouse* pMouse, Viewport* pViewport)
{
  mpMouse = pMouse;
  mpViewport = pViewport;
  mHighQuality = false;
  mRepaintPending = false;
  mpEditorPath = std::make_unique<EditorPath>(pViewport);
  mpStrokeBoxEditor = std::make_unique<BoundingBoxEditor>(pMouse, pViewport);
  mpStartStateBoxEditor = std::make_unique<BoundingBoxEditor>(pMouse, pViewport);
  AttachBoxEditors();
  // Building the badge here means the first thumbnail pass finds it already made.
  GetHighQualityBadge();
}

void LayerEditable::AttachBoxEditors()
{
  mpStrokeBoxEditor->mpObject = mpEditorPath.get();
  mpStartStateBoxEditor->mpObject = mpEditorPath->mFirstFrameStrings.get();
}

void LayerEditable::CopyFrom(LayerEditable* pOther)
{
  CopyParametersFrom(pOther);
  // Skips assigning the path to itself when both layers hold the same path object.
  if (pOther->mpEditorPath.get() != mpEditorPath.get())
    *mpEditorPath = *pOther->mpEditorPath;
  *mpStrokeBoxEditor = *pOther->mpStrokeBoxEditor;
  *mpStartStateBoxEditor = *pOther->mpStartStateBoxEditor;
  // The copied editors still point at the other layer's objects.
  AttachBoxEditors();
  // The flag is atomic and cannot be copied, so its value is read and stored.
  mHighQuality = pOther->mHighQuality.load();
  // Comes last, so the rebuilt thumbnail shows the badge for the copied flag.
  UpdateThumbnail();
}

std::unique_ptr<LayerResizeStep> LayerEditable::PrepareResize(int width, int height, bool scaleFields,
                                                              int oldMargin, int newMargin) const
{
  auto step = std::make_unique<LayerEditableResizeStep>();
  // Pixels first: a resize they refuse never reaches the stroke.
  step->mPixels = LayerBitmap::PrepareResize(width, height, scaleFields, oldMargin, newMargin);
  // Working on a copy of the stroke leaves this layer untouched until SwapResize. The old size is
  // read from the current image, which still has it.
  step->mPath = std::make_unique<EditorPath>(mpViewport);
  *step->mPath = *mpEditorPath;
  step->mPath->Resize(mpImage->GetWidth(), mpImage->GetHeight(), width, height, scaleFields, oldMargin, newMargin);
  step->mStrokeBox = std::make_unique<BoundingBoxEditor>(*mpStrokeBoxEditor);
  step->mStartStateBox = std::make_unique<BoundingBoxEditor>(*mpStartStateBoxEditor);
  step->mStrokeBox->mpObject = step->mPath.get();
  step->mStartStateBox->mpObject = step->mPath->mFirstFrameStrings.get();
  // Reset refits each editor to the resized stroke it now points at.
  step->mStrokeBox->Reset();
  step->mStartStateBox->Reset();
  return step;
}

void LayerEditable::SwapResize(LayerResizeStep& step) noexcept
{
  auto* mine = dynamic_cast<LayerEditableResizeStep*>(&step);
  BRENVIK_ASSERT(mine);
  LayerBitmap::SwapResize(*mine->mPixels);
  mpEditorPath->SwapGeometry(*mine->mPath);
  std::swap(*mpStrokeBoxEditor, *mine->mStrokeBox);
  std::swap(*mpStartStateBoxEditor, *mine->mStartStateBox);
  // The swapped-in editors still point at the step's stroke.
  AttachBoxEditors();
  // After the swaps the step holds the old state. Its editors are pointed back at its own path so
  // that state stays consistent.
  mine->mStrokeBox->mpObject = mine->mPath.get();
  mine->mStartStateBox->mpObject = mine->mPath->mFirstFrameStrings.get();
}

float LayerEditable::GetStrokeAreaScale() const
{
  return mpStrokeBoxEditor->mScale;
}

void LayerEditable::Clear()
{
  // The flag goes first, so the thumbnail that the cleared image rebuilds
  // carries no badge.
  mHighQuality = false;
  LayerBitmap::Clear();
  mpEditorPath->ClearPoints();
  mpStrokeBoxEditor->Reset();
  mpStartStateBoxEditor->Reset();
}

namespace {

unsigned char StoreRounded(float v)
{
  // Rounds half up, and non-positive values give 0. For example, 127.5 gives 128 and -3 gives 0.
  return v > 0.0f ? static_cast<unsigned char>(std::trunc(v + 0.5f)) : 0;
}

}  // namespace

void LayerEditable::UpdateThumbnail()
{
  LayerBitmap::UpdateThumbnail();
  if (!mHighQuality || !mpThumbnail)
    return;
  Image const* badge = GetHighQualityBadge();
  const int tw = mpThumbnail->GetWidth();
  const int th = mpThumbnail->GetHeight();
  const int bw = badge->GetWidth();
  for (int by = 0; by < badge->GetHeight() && by < th; ++by) {
    for (int bx = 0; bx < bw; ++bx) {
      // The badge is right-aligned: with a 40-wide thumbnail and an 8-wide badge, badge column 0
      // lands at x 32. In a thumbnail narrower than the badge, the columns left of 0 are dropped.
      const int x = tw - bw + bx;
      if (x < 0 || x >= tw)
        continue;
      ColorAucPremul const s = badge->GetPixel(bx, by);
      if (s.A == 0)
        continue;
      ColorAucPremul& d = mpThumbnail->GetPixel(x, by);
      // On a fully transparent pixel the badge pixel is copied as it is.
      if (d.A == 0) {
        d = s;
        continue;
      }
      // Badge over thumbnail, kept below the new alpha.
      const float a = (1.0f - static_cast<float>(s.A) * 0.003921569f) * static_cast<float>(d.A) + static_cast<float>(s.A);
      const float ceiling = std::min(a, 255.0f);
      // Sums the premultiplied channels and caps each at the new alpha. For example, 200 + 100
      // with a ceiling of 230 stores 230.
      auto channel = [ceiling](unsigned char dc, unsigned char sc) {
        return StoreRounded(std::min(static_cast<float>(dc) + static_cast<float>(sc), ceiling));
      };
      d = ColorAucPremul(channel(d.R, s.R), channel(d.G, s.G), channel(d.B, s.B),
                         a >= 255.0f ? 255 : static_cast<unsigned char>(std::trunc(a + 0.5f)));
    }
  }
  // Reports the whole thumbnail as changed so its listeners repaint it.
  mpThumbnail->Update(mpThumbnail->GetWholeBox());
}

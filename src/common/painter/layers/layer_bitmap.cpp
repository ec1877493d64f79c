#include "layer_bitmap.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>

#include <QImage>

#include "allocation_check.h"
#include "image_qimage.h"

namespace {

// Thumbnail scale: the longer side becomes 28 pixels.
float ThumbnailScale(int width, int height)
{
  const int longer = std::max(width, height);
  return longer > 0 ? 28.0f / static_cast<float>(longer) : 0.0f;
}

}  // namespace

LayerBitmap::LayerBitmap(int width, int height, int id) : Layer(LayerType::BITMAP), mId(id)
{
  Init(width, height);
}

LayerBitmap::~LayerBitmap() = default;

void LayerBitmap::Init(int width, int height)
{
  AllocateImages(width, height);

  mParameters.Clear();
  using Ids = LayerParameterIds;
  mParameters.Add(new ParameterFloat(&mOpacity, Ids::OPACITY, "LayerParameterIds::OPACITY", 0.0f, 1.0f, 0.0f, 1.0f,
                                     1.0f, 1.0f));
  mParameters.Add(new ParameterBool(&mVisible, Ids::VISIBLE, "LayerParameterIds::VISIBLE", true));
  mParameters.Add(new ParameterEnumTarget<ColorMixMode::Enum>(&mBlendingMode, Ids::BLENDING_MODE,
                                                              "LayerParameterIds::BLENDING_MODE", ColorMixMode::NORMAL));

  // Registered before any listener of the thumbnail, so the copy is new when
  // they hear of the change.
  mpThumbnail->AddUpdateCallback([this](BoundingBox<int> const&) { PublishThumbnail(); }, false);
  mpImage->AddUpdateCallback([this](BoundingBox<int> const&) { UpdateThumbnail(); }, true);
  mName = "Layer " + std::to_string(mId + 1);
}

void LayerBitmap::AllocateImages(int width, int height)
{
  const float s = ThumbnailScale(width, height);
  auto image = std::make_unique<Image>(width, height);
  auto thumbnail = std::make_unique<Image>(static_cast<int>(static_cast<float>(width) * s),
                                           static_cast<int>(static_cast<float>(height) * s));
  mpImage = std::move(image);
  mpThumbnail = std::move(thumbnail);
}

void LayerBitmap::ResizeImages(int width, int height)
{
  const float s = ThumbnailScale(width, height);
  mpThumbnail->Init(static_cast<int>(static_cast<float>(width) * s), static_cast<int>(static_cast<float>(height) * s));
  mpImage->Init(width, height);
}

namespace {

// A scaled picture size; sizes no toolkit image can have count as a failed
// allocation, like the null picture the toolkit would give.
int ScaledSide(int side, float scale)
{
  const float v = static_cast<float>(side) * scale;
  if (!(v >= 1.0f && v < static_cast<float>(INT_MAX / 4)))
    throw std::bad_alloc();
  return static_cast<int>(v);
}

// Picture pixel (x, y) of the box, clipped to the picture, lands on target
// pixel pos + (x, y) - (the clipped box's corner); what falls outside the
// target is left out. The picture holds the target's own byte order.
void CopyBox(QImage const& picture, BoundingBox<int> box, Coord2d<int> pos, Image& target)
{
  box.minX = std::max(box.minX, 0);
  box.minY = std::max(box.minY, 0);
  box.maxX = std::min(box.maxX, picture.width() - 1);
  box.maxY = std::min(box.maxY, picture.height() - 1);
  const int x0 = std::max(pos.x, 0);
  const int x1 = std::min(pos.x + box.maxX - box.minX, target.GetWidth() - 1);
  if (box.IsEmpty() || x1 < x0)
    return;
  const size_t bytes = static_cast<size_t>(x1 - x0 + 1) * sizeof(ColorAucPremul);
  for (int y = box.minY; y <= box.maxY; ++y) {
    const int ty = pos.y + y - box.minY;
    if (ty < 0 || ty >= target.GetHeight())
      continue;
    uchar const* from = picture.constScanLine(y) + static_cast<size_t>(box.minX + x0 - pos.x) * 4;
    std::memcpy(static_cast<void*>(&target.GetPixel(x0, ty)), from, bytes);
  }
}

}  // namespace

std::unique_ptr<LayerResizeStep> LayerBitmap::PrepareResize(int width, int height, bool /*scaleFields*/,
                                                            int oldMargin, int newMargin) const
{
  const int w = mpImage->GetWidth();
  const int h = mpImage->GetHeight();
  const int innerW = w - 2 * oldMargin;
  const int innerH = h - 2 * oldMargin;
  if (width <= 0 || height <= 0 || oldMargin < 0 || newMargin < 0 || innerW <= 0 || innerH <= 0 ||
      width > INT_MAX / 2 - newMargin || height > INT_MAX / 2 - newMargin)
    throw std::runtime_error("The layer cannot be resized to " + std::to_string(width) + " x " +
                             std::to_string(height) + " with a margin of " + std::to_string(newMargin) + ".");

  auto step = std::make_unique<LayerBitmapResizeStep>();
  if (width == innerW && height == innerH && newMargin == oldMargin) {
    step->mKeep = true;
    return step;
  }

  // The layer's own bytes (R, G, B, A, premultiplied) seen as a toolkit
  // picture, so nothing is converted or copied on the way in; premultiplied
  // scaling also keeps the colour of partly transparent pixels.
  if (static_cast<int64_t>(w) * 4 > INT_MAX)
    throw std::bad_alloc();
  const QImage source(reinterpret_cast<uchar const*>(mpImage->GetPixels()), w, h, w * 4,
                      QImage::Format_RGBA8888_Premultiplied);

  const float sx = static_cast<float>(width) / static_cast<float>(innerW);
  const float sy = static_cast<float>(height) / static_cast<float>(innerH);
  const int sw = ScaledSide(w, sx);
  const int sh = ScaledSide(h, sy);
  QImage scaled;
  if (sw == w && sh == h) {
    scaled = source;
  } else {
    CheckAllocation(static_cast<size_t>(sw) * static_cast<size_t>(sh) * 4);
    scaled = source.scaled(sw, sh, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (!scaled.isNull() && scaled.format() != QImage::Format_RGBA8888_Premultiplied)
      scaled = scaled.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (scaled.isNull())
      throw std::bad_alloc();
  }

  const int fw = width + 2 * newMargin;
  const int fh = height + 2 * newMargin;
  const float s = ThumbnailScale(fw, fh);
  step->mThumbnail.Init(static_cast<int>(static_cast<float>(fw) * s), static_cast<int>(static_cast<float>(fh) * s));
  step->mImage.Init(fw, fh);

  // The scaled picture stays centred; the old inner area lands on the new
  // one. The box is as wide and high as the new image, odd sizes included.
  const int minX = sw / 2 - fw / 2;
  const int minY = sh / 2 - fh / 2;
  const Coord2d<int> pos(std::max(0, static_cast<int>(static_cast<float>(newMargin) - static_cast<float>(oldMargin) * sx)),
                         std::max(0, static_cast<int>(static_cast<float>(newMargin) - static_cast<float>(oldMargin) * sy)));
  CopyBox(scaled, BoundingBox<int>(minX, minY, minX + fw - 1, minY + fh - 1), pos, step->mImage);
  return step;
}

void LayerBitmap::SwapResize(LayerResizeStep& step) noexcept
{
  auto* mine = dynamic_cast<LayerBitmapResizeStep*>(&step);
  BRENVIK_ASSERT(mine);
  if (mine->mKeep)
    return;
  // The thumbnail first: the image's report rebuilds it at its new size.
  mpThumbnail->SwapPixels(mine->mThumbnail);
  mpImage->SwapPixels(mine->mImage);
  mpImage->Update(mpImage->GetWholeBox());
}

void LayerBitmap::CopyParametersFrom(LayerBitmap* pOther)
{
  BRENVIK_ASSERT(pOther);
  for (auto const& entry : pOther->mParameters) {
    if (Parameter* mine = mParameters.Get(static_cast<LayerParameterIds::Enum>(entry.first)))
      mine->SetValueFrom(entry.second);
  }
  Image* from = pOther->GetImage();
  BRENVIK_ASSERT(from->GetWidth() == mpImage->GetWidth() && from->GetHeight() == mpImage->GetHeight());
  if (from->GetPixelsCount() > 0)
    std::memcpy(static_cast<void*>(mpImage->GetPixels()), from->GetPixels(),
                static_cast<size_t>(from->GetPixelsCount()) * sizeof(ColorAucPremul));
  mpImage->Update(mpImage->GetWholeBox());
}

void LayerBitmap::Clear()
{
  mpImage->Fill(ColorAucPremul(0, 0, 0, 0));
  mpImage->Update(mpImage->GetWholeBox());
}

void LayerBitmap::UpdateThumbnail()
{
  if (!mpImage || !mpThumbnail)
    return;
  const int w = mpImage->GetWidth();
  const int h = mpImage->GetHeight();
  const int tw = mpThumbnail->GetWidth();
  const int th = mpThumbnail->GetHeight();
  const float s = ThumbnailScale(w, h);
  // Nearest neighbour, truncated: tiny and cheap, rebuilt on every change.
  for (int y = 0; y < th; ++y) {
    const int sy = std::min(h - 1, static_cast<int>(static_cast<float>(y) / s));
    for (int x = 0; x < tw; ++x) {
      const int sx = std::min(w - 1, static_cast<int>(static_cast<float>(x) / s));
      mpThumbnail->mpPixels[x + y * tw] = mpImage->mpPixels[sx + sy * w];
    }
  }
  mpThumbnail->Update(mpThumbnail->GetWholeBox());
}

void LayerBitmap::PublishThumbnail()
{
  QImage copy = ImageToNewQImage(mpThumbnail.get(), BoundingBox<int>());
  std::lock_guard<std::mutex> lock(mThumbnailShownMutex);
  mThumbnailShown.swap(copy);
}

QImage LayerBitmap::GetThumbnailShown() const
{
  std::lock_guard<std::mutex> lock(mThumbnailShownMutex);
  return mThumbnailShown;
}

bool LayerBitmap::UpdateParameters()
{
  const bool opacityChanged = mParameters.GetFloat(LayerParameterIds::OPACITY)->Changed();
  bool changed = false;
  for (auto& entry : mParameters)
    changed = entry.second->UpdateTargetVar() || changed;
  if (opacityChanged)
    mpImage->mOpacity = mOpacity;
  return changed;
}

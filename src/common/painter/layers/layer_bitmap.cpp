#include "layer_bitmap.h"

#include <algorithm>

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

  using Ids = LayerParameterIds;
  mParameters.Add(new ParameterFloat(&mOpacity, Ids::OPACITY, "LayerParameterIds::OPACITY", 0.0f, 1.0f, 0.0f, 1.0f,
                                     1.0f, 1.0f));
  mParameters.Add(new ParameterBool(&mVisible, Ids::VISIBLE, "LayerParameterIds::VISIBLE", true));
  mParameters.Add(new ParameterEnumTarget<ColorMixMode::Enum>(&mBlendingMode, Ids::BLENDING_MODE,
                                                              "LayerParameterIds::BLENDING_MODE", ColorMixMode::NORMAL));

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

#include "layer_composition.h"

#include <algorithm>

#include "image.h"
#include "image_mix.h"
#include "shared_work.h"

namespace {

// About 64 KB of target per band: the band and each layer's matching rows
// stay in the second-level cache while the layers pass over it. Kept below
// the size at which a box blend goes parallel by itself.
constexpr long kBandPixels = 16384;
// Fewer blended pixels than this stay on the calling thread; a team from the
// process's budget gets a member per this many.
constexpr long kParallelMinWork = 1L << 16;
// Entries of a pixel list composed together: their target pixels stay in
// cache while every layer passes over them.
constexpr long kRunEntries = 4096;

void BlendBox(Image* pTarget, LayerBlend const& layer, BoundingBox<int> const& box)
{
  ColorMixMode::EnumToFunctionTemplateArg<Mix_Impl_BBox, Image*, Image const*, BoundingBox<int> const&>(
    layer.mode, pTarget, layer.image, box);
}

}  // namespace

void ComposeLayersInBox(Image* pTarget, BoundingBox<int> const& box, std::vector<LayerBlend> const& layers,
                        ColorAucPremul const* pBackground, int threads)
{
  if (box.IsEmpty())
    return;
  BRENVIK_ASSERT(box.GetMinX() >= 0 && box.GetMinY() >= 0 && box.GetMaxX() < pTarget->GetWidth() &&
                 box.GetMaxY() < pTarget->GetHeight());
  const int width = box.GetWidth();
  const int rowsPerBand = static_cast<int>(std::max(1L, kBandPixels / width));
  const int bands = (box.GetHeight() + rowsPerBand - 1) / rowsPerBand;
  const long work = static_cast<long>(width) * box.GetHeight() * static_cast<long>(std::max<size_t>(1, layers.size()));
  const bool parallel = threads != 1 && bands > 1 && work >= kParallelMinWork;
  const int imageWidth = pTarget->GetWidth();
  ColorAucPremul* pixels = pTarget->GetPixels();

  SharedWork team(parallel ? threads : 1, static_cast<int>(std::min<long>(bands, work / kParallelMinWork)));
  team.ForEach(bands, [&](long band) {
    const int minY = box.GetMinY() + static_cast<int>(band) * rowsPerBand;
    const BoundingBox<int> part(box.GetMinX(), minY, box.GetMaxX(), std::min(box.GetMaxY(), minY + rowsPerBand - 1));
    if (pBackground) {
      for (int y = part.GetMinY(); y <= part.GetMaxY(); ++y)
        std::fill_n(pixels + static_cast<long>(y) * imageWidth + part.GetMinX(), width, *pBackground);
    }
    for (LayerBlend const& layer : layers)
      BlendBox(pTarget, layer, part);
  });
}

void ComposeLayersAtPixels(Image* pTarget, ImageOneFrame_PixelsIndicesIterator const& pixels,
                           std::vector<LayerBlend> const& layers)
{
  for (LayerBlend const& layer : layers)
    ColorMixMode::EnumToFunctionTemplateArg<Mix_Impl_Iterator, Image*, Image const*,
                                            ImageOneFrame_PixelsIndicesIterator const*>(layer.mode, pTarget,
                                                                                        layer.image, &pixels);
}

void ComposeLayersAtPixels(Image* pTarget, ImageOneFrame_PixelsIndicesIterator const& pixels,
                           std::vector<LayerBlend> const& layers, ColorAucPremul const& background, int threads)
{
  if (!pixels.GetFirst() || !pixels.GetLast() || pixels.GetLast() <= pixels.GetFirst())
    return;
  // Entries first + 1 to last are visited.
  const long entries = static_cast<long>(pixels.GetLast() - pixels.GetFirst());
  const long runs = (entries + kRunEntries - 1) / kRunEntries;
  const long work = entries * static_cast<long>(std::max<size_t>(1, layers.size()));
  const bool parallel = threads != 1 && runs > 1 && work >= kParallelMinWork;
  ColorAucPremul* target = pTarget->GetPixels();
  const int32_t count = pTarget->GetPixelsCount();

  SharedWork team(parallel ? threads : 1, static_cast<int>(std::min<long>(runs, work / kParallelMinWork)));
  team.ForEach(runs, [&](long run) {
    int32_t const* pFirst = pixels.GetFirst() + run * kRunEntries;
    int32_t const* pLast = std::min(pFirst + kRunEntries, pixels.GetLast());
    const ImageOneFrame_PixelsIndicesIterator part(pixels.mpImageOneFrame, pFirst, pLast, pixels.GetImgWidth(),
                                                   pixels.GetImgHeight());
    part.ForEachIndex([&](int32_t k) {
      BRENVIK_ASSERT(k < count);
      target[k] = background;
    });
    for (LayerBlend const& layer : layers)
      ColorMixMode::EnumToFunctionTemplateArg<Mix_Impl_Iterator, Image*, Image const*,
                                              ImageOneFrame_PixelsIndicesIterator const*>(layer.mode, pTarget,
                                                                                          layer.image, &part);
  });
}

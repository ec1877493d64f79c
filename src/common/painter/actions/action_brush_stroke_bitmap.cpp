/*
 * Records a bitmap stroke as the per-byte difference between a snapshot of the layer taken before
 * it and the layer after, limited to the box grown by ExtendBoundingBox. Finish encodes it as a
 * run-length code when that is no larger than the raw bytes, and as raw bytes otherwise. Either
 * way a nibble of sign bits per pixel is kept. Undo and redo go through Apply, which adds or
 * subtracts the stored bytes and then copies the whole layer into the snapshot.
 */
#include "action_brush_stroke_bitmap.h"

#include <cstring>
#include <exception>
#include <stdexcept>

#include "image_diff.h"
#include "layer_bitmap.h"
#include "layer_manager.h"
#include "memory_manager.h"

ActionBrushStrokeBitmap::ActionBrushStrokeBitmap(int layerId, LayerManager* pLayers, ColorAucPremul* pSnapshot, int kind,
                                                 std::vector<ColorAuc> const& colors)
  : Action(ActionType::ACTION_BRUSH_STROKE_BITMAP)
  , mLayerId(layerId)
  , mpLayers(pLayers)
  , mpSnapshot(pSnapshot)
  , mColors(colors)
  , mKind(kind)
{
}

Image* ActionBrushStrokeBitmap::FindLayerImage() const
{
  // The layer is looked up by id each time, because it may have moved or gone since the step was
  // recorded. A layer that is not a bitmap layer counts as gone.
  auto* layer = mpLayers ? dynamic_cast<LayerBitmap*>(mpLayers->GetLayerById(mLayerId)) : nullptr;
  if (!layer)
    throw std::runtime_error("The layer of this change is no longer in the document.");
  return layer->GetImage();
}

void ActionBrushStrokeBitmap::Finish()
{
  // An empty box only clears the stored data and needs no layer.
  if (mBBox.IsEmpty()) {
    StoreDifference(nullptr);
    return;
  }
  StoreDifference(FindLayerImage());
}

void ActionBrushStrokeBitmap::Apply(bool redo)
{
  Image* image = FindLayerImage();
  ApplyDifference(image, redo);
  // Makes the changed layer current again after undo or redo.
  mpLayers->SetCurrentLayer(mpLayers->GetLayerPosition(mLayerId));
}

bool ActionBrushStrokeBitmap::IsMergableWith(Action* pOther)
{
  auto* other = dynamic_cast<ActionBrushStrokeBitmap*>(pOther);
  // Only a newer step that changed nothing may be folded into this one.
  if (!other || !other->mChangedNothing)
    return false;
  // Two clears, or two fills with equal colours, count as the same step.
  if (other->mKind == Kind::CLEAR && mKind == Kind::CLEAR)
    return true;
  if (other->mKind == Kind::FILL && mKind == Kind::FILL)
    return other->mColors == mColors;
  return other->mRaw == mRaw && other->mSigns == mSigns && other->mDiff == mDiff && other->mRleData == mRleData;
}

namespace
{
bool AllZero(unsigned char const* p, size_t n)
{
  for (size_t i = 0; i < n; ++i)
    if (p[i] != 0)
      return false;
  return true;
}

bool RleCodesOnlyZeros(std::vector<unsigned char> const& rleData)
{
  RleReader reader(rleData);
  const RlePixel repeat = reader.GetRepeatPixel();
  // A span is zero when its literal bytes are all zero, or, for a repeat span, when the repeat
  // pixel is.
  const bool zeroRepeat = AllZero(repeat.data(), 4);
  RleReader::Span span;
  while (reader.NextSpan(span)) {
    if (span.literal ? !AllZero(span.literal, size_t(span.count) * 4) : !zeroRepeat)
      return false;
  }
  return true;
}
} // namespace

void ActionBrushStrokeBitmap::ExtendBoundingBox(BoundingBox<int> const& bbox)
{
  // Empty boxes are skipped and leave the union as it was.
  if (bbox.IsEmpty())
    return;
  mBBox.Unite(bbox);
}

void ActionBrushStrokeBitmap::StoreDifference(Image const* pLayerImage)
{
  // Retries after each successful FreeMemory. It rethrows the exception once nothing more can be
  // freed.
  for (;;) {
    try {
      // Each attempt, retries included, starts from empty buffers with their memory released.
      mDiff.clear();
      mDiff.shrink_to_fit();
      mSigns.clear();
      mSigns.shrink_to_fit();
      mRleData.clear();
      mRleData.shrink_to_fit();
      mChangedNothing = true;
      if (mBBox.IsEmpty())
        return;
      BRENVIK_ASSERT(mpSnapshot && pLayerImage);
      // The box must lie inside the layer. The snapshot is read with the layer's width, so it must
      // have the layer's size.
      BRENVIK_ASSERT(mBBox.GetMinX() >= 0 && mBBox.GetMinY() >= 0 && mBBox.GetMaxX() < pLayerImage->GetWidth() &&
                     mBBox.GetMaxY() < pLayerImage->GetHeight());
      auto const* oldPixels = reinterpret_cast<unsigned char const*>(mpSnapshot);
      auto const* newPixels = reinterpret_cast<unsigned char const*>(pLayerImage->GetPixels());
      const int width = pLayerImage->GetWidth();
      // Example: a box 10 by 3 gives 4 * 10 * 3 = 120 raw bytes.
      const size_t rawSize = 4 * size_t(mBBox.GetWidth()) * size_t(mBBox.GetHeight());

      ImageDiffSigns(oldPixels, newPixels, width, mBBox, mSigns);
      // Room for the raw size up front: the code then grows without copies
      // (untouched capacity costs no memory), and what is kept is trimmed.
      mRleData.reserve(rawSize + 9);
      ForwardImageDiff(mRepeatPixel, rawSize, mRleData, oldPixels, newPixels, width, mBBox);
      // A code longer than the raw bytes, such as 130 against 120, is dropped, and the plain
      // difference is stored.
      if (rawSize < mRleData.size()) {
        mRleData.clear();
        mRleData.shrink_to_fit();
        mRaw = true;
        ImageDiffEncode(oldPixels, newPixels, width, mBBox, mDiff, mSigns);
        // A stroke that left every byte as it was stores only zeros, and such a step may be
        // merged.
        mChangedNothing = AllZero(mDiff.data(), mDiff.size());
      } else {
        mRaw = false;
        // The history keeps many steps: none of them holds slack.
        mRleData.shrink_to_fit();
        mChangedNothing = RleCodesOnlyZeros(mRleData);
      }
      return;
    } catch (std::exception const&) {
      // Whatever was half built goes before the retry or the exception.
      mDiff = std::vector<unsigned char>();
      mSigns = std::vector<unsigned char>();
      mRleData = std::vector<unsigned char>();
      if (!MemoryManager::GetInstance()->FreeMemory())
        throw;
    }
  }
}

namespace
{
// Adds (sign bit 1) or subtracts (sign bit 0) each difference byte, modulo
// 256; redo swaps the two.
inline void ApplyPixel(unsigned char* px, unsigned char const* d, unsigned nibble, bool redo)
{
  for (int k = 0; k < 4; ++k) {
    // Bit 3 - k of the nibble is the sign of byte k, and redo inverts it. Example: byte 10 plus
    // difference 250 wraps to 4.
    const bool add = ((nibble >> (3 - k)) & 1u) != redo;
    px[k] = static_cast<unsigned char>(add ? px[k] + d[k] : px[k] - d[k]);
  }
}
} // namespace

void ActionBrushStrokeBitmap::ApplyDifference(Image* pLayerImage, bool redo)
{
  if (mBBox.IsEmpty())
    return;
  // A layer resized since the change no longer fits the stored box.
  if (!(mBBox.GetMinX() >= 0 && mBBox.GetMinY() >= 0 && mBBox.GetMaxX() < pLayerImage->GetWidth() &&
        mBBox.GetMaxY() < pLayerImage->GetHeight()))
    throw std::runtime_error("The layer no longer has the size this change was made on.");
  const size_t w = size_t(mBBox.GetWidth());
  // n is the box's pixel count, which the stored arrays must match.
  const size_t n = w * size_t(mBBox.GetHeight());

  // Check everything before the first byte changes.
  if (mSigns.size() != ImageDiffSignsSize(n))
    throw std::runtime_error("The stored difference of a bitmap stroke does not fit its box.");
  if (mRaw) {
    if (mDiff.size() != 4 * n)
      throw std::runtime_error("The stored difference of a bitmap stroke does not fit its box.");
  } else if (RleCountPixels(mRleData, n) != n) {
    throw std::runtime_error("The stored difference of a bitmap stroke does not fit its box.");
  }

  unsigned char* pixels = reinterpret_cast<unsigned char*>(pLayerImage->GetPixels());
  const size_t width = size_t(pLayerImage->GetWidth());
  auto pixelAt = [&](size_t p) {
    // Box pixels run row by row. Example: box at (5, 2), width 10: p = 13 gives x = 8, y = 3.
    const size_t x = size_t(mBBox.GetMinX()) + p % w;
    const size_t y = size_t(mBBox.GetMinY()) + p / w;
    return pixels + 4 * (y * width + x);
  };
  // Even pixels take the high nibble and odd ones the low: p = 5 reads the low nibble of
  // mSigns[2].
  auto nibble = [&](size_t p) { return unsigned(mSigns[p / 2] >> ((p & 1) ? 0 : 4)) & 0xFu; };

  if (mRaw) {
    for (size_t p = 0; p < n; ++p)
      ApplyPixel(pixelAt(p), &mDiff[4 * p], nibble(p), redo);
  } else {
    RleReader reader(mRleData);
    const RlePixel repeat = reader.GetRepeatPixel();
    const bool zeroRepeat = repeat == RlePixel{{0, 0, 0, 0}};
    RleReader::Span span;
    size_t p = 0;
    // p runs across spans in the same row order as the raw case.
    while (reader.NextSpan(span)) {
      if (span.literal) {
        for (uint32_t i = 0; i < span.count; ++i, ++p)
          ApplyPixel(pixelAt(p), span.literal + 4 * i, nibble(p), redo);
      } else if (zeroRepeat) {
        p += span.count; // adding or subtracting nothing
      } else {
        for (uint32_t i = 0; i < span.count; ++i, ++p)
          ApplyPixel(pixelAt(p), repeat.data(), nibble(p), redo);
      }
    }
  }

  pLayerImage->Update(mBBox);
  // The snapshot is refreshed from the whole layer, so it holds the current pixels again.
  if (mpSnapshot)
    std::memcpy(static_cast<void*>(mpSnapshot), pLayerImage->GetPixels(),
                size_t(pLayerImage->GetPixelsCount()) * sizeof(ColorAucPremul));
}

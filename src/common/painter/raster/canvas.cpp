/*
 * A canvas owns one image and carries its resolution and safe-boundary margin beside it. Init
 * builds the image and resets both fields. The fill methods write premultiplied pixels straight
 * into the image's array and leave reporting the change to the caller.
 */
#include "canvas.h"

Canvas::Canvas(int width, int height)
{
  Init(width, height);
}

Canvas::~Canvas() = default;

void Canvas::Init(int width, int height)
{
  // Built completely before anything is replaced, so a failure leaves the
  // canvas as it was.
  std::unique_ptr<Image> image(new Image(width, height));
  mpImage = std::move(image);
  mResolution = 72.0f;
  mSafeBoundary = 0;
}

BoundingBox<int> Canvas::GetSafeBox() const
{
  const int m = mSafeBoundary;
  // With a 100 x 80 image and a margin of 5 the box is (5, 5, 94, 74).
  return BoundingBox<int>(m, m, GetWidth() - 1 - m, GetHeight() - 1 - m);
}

void Canvas::FillPixels(ImageOneFrame_PixelsIndicesIterator itIdx, ColorAuc const& color)
{
  Image* image = GetImage();
  // The colour is converted once, so every listed pixel gets the same premultiplied value.
  const ColorAucPremul premultiplied = color;
  const int count = image->GetPixelsCount();
  itIdx.ForEachIndex([&](int32_t idx) {
    BRENVIK_ASSERT(idx >= 0 && idx < count);
    image->mpPixels[idx] = premultiplied;
  });
}

void Canvas::FillBox(BoundingBox<int> const& bbox, ColorAuc const& color)
{
  if (bbox.IsEmpty())
    return;
  Image* image = GetImage();
  const ColorAucPremul premultiplied = color;
  // Both corners inside means every pixel of the box is.
  BRENVIK_ASSERT(bbox.GetMinX() >= 0 && bbox.GetMinY() >= 0 && bbox.GetMaxX() < image->GetWidth() &&
                 bbox.GetMaxY() < image->GetHeight());
  for (int y = bbox.GetMinY(); y <= bbox.GetMaxY(); ++y) {
    // The row start is computed in size_t, since y x width can pass the int range on large images.
    ColorAucPremul* row = &image->mpPixels[static_cast<size_t>(y) * image->GetWidth()];
    for (int x = bbox.GetMinX(); x <= bbox.GetMaxX(); ++x)
      row[x] = premultiplied;
  }
}

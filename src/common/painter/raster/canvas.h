#pragma once

#include <memory>

#include "bounding_box.h"
#include "color_a.h"
#include "image.h"
#include "image_one_frame_iterator.h"

// The document's composite image with its resolution and the width of its
// safe boundary, the margin on every side that lies outside the artwork
// proper. The resolution and the safe boundary are plain fields that the rest
// of the program sets after Init.
class Canvas
{
public:
  // Throws what Init throws, leaving nothing allocated.
  Canvas(int width, int height);
  virtual ~Canvas();

  Canvas(Canvas const&) = delete;
  Canvas& operator=(Canvas const&) = delete;

  // A new zeroed image of the size in place of the old one (listeners of the
  // old image are not carried over); resolution 72, safe boundary 0. When the
  // image cannot be created the canvas keeps everything it had.
  void Init(int width, int height);

  Image* GetImage() const
  {
    BRENVIK_ASSERT(mpImage.get());
    return mpImage.get();
  }
  int GetWidth() const { return GetImage()->GetWidth(); }
  int GetHeight() const { return GetImage()->GetHeight(); }

  // (m, m, width - 1 - m, height - 1 - m) for the safe-boundary width m.
  BoundingBox<int> GetSafeBox() const;

  // Write the colour, premultiplied, into the listed pixels or the box. Neither
  // reports the change.
  void FillPixels(ImageOneFrame_PixelsIndicesIterator itIdx, ColorAuc const& color);
  void FillBox(BoundingBox<int> const& bbox, ColorAuc const& color);

  std::unique_ptr<Image> mpImage;
  float mResolution = 72.0f;
  int mSafeBoundary = 0;
};

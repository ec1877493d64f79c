#pragma once

#include <cstdint>

class ImageOneFrame;

// Walks the pixels that one painting run touched: the entries after mpFirst up
// to and including mpLast, in order; negative entries (duplicates) are skipped
// by the consumers. Width and height are the hit buffer's, which the list
// kernels require to equal the image's.
struct ImageOneFrame_PixelsIndicesIterator
{
  ImageOneFrame const* mpImageOneFrame;
  int32_t const* mpFirst;
  int32_t const* mpLast;
  int mWidth;
  int mHeight;

  ImageOneFrame_PixelsIndicesIterator(ImageOneFrame const* pImageOneFrame, int32_t const* pFirst,
                                      int32_t const* pLast, int width, int height)
    : mpImageOneFrame(pImageOneFrame), mpFirst(pFirst), mpLast(pLast), mWidth(width), mHeight(height)
  {
  }

  // Over the hit buffer's current list (defined with the hit buffer).
  explicit ImageOneFrame_PixelsIndicesIterator(ImageOneFrame const* pImageOneFrame);

  int GetImgWidth() const { return mWidth; }
  int GetImgHeight() const { return mHeight; }
};

#pragma once

#include <cstdint>

class ImageOneFrame;

// A view of the hit buffer's touched-pixel list: pixel indices (x + y x width)
// of an image of the given size. Entry 0 is a reserved slot; consumers visit
// the entries after first up to and including last, in order, and skip
// negative ones (duplicates that the hit buffer marked as taken).
class ImageOneFrame_PixelsIndicesIterator
{
public:
  ImageOneFrame_PixelsIndicesIterator(ImageOneFrame const* pImageOneFrame, int32_t const* pFirst,
                                      int32_t const* pLast, int32_t width, int32_t height)
    : mpImageOneFrame(pImageOneFrame), mpFirst(pFirst), mpLast(pLast), mWidth(width), mHeight(height)
  {
  }

  // Over the hit buffer's current list; defined with the hit buffer.
  explicit ImageOneFrame_PixelsIndicesIterator(ImageOneFrame const* pImageOneFrame);

  int32_t GetImgWidth() const { return mWidth; }
  int32_t GetImgHeight() const { return mHeight; }
  int32_t const* GetFirst() const { return mpFirst; }
  int32_t const* GetLast() const { return mpLast; }

  // Calls f(index) for every visited entry that is not negative.
  template <typename F>
  void ForEachIndex(F&& f) const
  {
    if (mpFirst == nullptr || mpLast == nullptr)
      return;
    for (int32_t const* p = mpFirst + 1; p <= mpLast; ++p)
      if (*p >= 0)
        f(*p);
  }

  ImageOneFrame const* mpImageOneFrame;
  int32_t const* mpFirst;
  int32_t const* mpLast;
  int32_t mWidth;
  int32_t mHeight;
};

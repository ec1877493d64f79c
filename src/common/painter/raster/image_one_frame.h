#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include <QString>

#include "bounding_box.h"
#include "image.h"

class Palette;
class SharedWork;

// The hit buffer's arrays come zeroed from calloc: a large block is then
// fresh pages that cost nothing until written, where zeroing them by hand
// would touch every page of the pixel list at each resize.
struct ImageOneFrameFree
{
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using ImageOneFrameArray = std::unique_ptr<T[], ImageOneFrameFree>;

// How the hit buffer's pixels are mixed onto a layer (the flame brush's blend
// setting, shown as "Normal", "Lighten" and "Darken").
struct ImageOneFrameMixMode
{
  enum Enum
  {
    NORMAL = 0,
    LIGHTEN = 1,
    DARKEN = 2
  };
  // Tells enum parameters the valid range.
  friend constexpr int ParameterEnumValueCount(Enum) { return 3; }
};

// The flame brush's hit buffer: a canvas-sized accumulator for one painting
// run, and the list of the pixels it touched, in the order of their first hit.
//
// Mode 1 (colour records, one thread): each touched pixel has a record summing
// the weights and the weighted colours of its hits.
// Mode 2 (hit counters, any number of threads): each touched pixel has a
// counter of summed weights, changed only atomically; the whole run has one
// colour.
//
// The painting code adds hits through the adders below; DrawOnImage mixes the
// listed pixels onto a layer image and clears their counters, and SetMode
// empties the list for the next run. Fields are public because the painting
// code and the compositor read them directly.
class ImageOneFrame
{
public:
  // Capacity of the touched-pixel list; entry 0 is never used.
  static constexpr int32_t MAX_PIXELS = 2100000;
  static constexpr int SATURATION_SIZE = 100000;
  static constexpr int KERNEL_SIZE = 64;
  static constexpr int DIVOZE_PALETTE_SIZE = 3200;

  // Throws std::bad_alloc when a buffer cannot be allocated.
  ImageOneFrame(int width, int height, Palette* pPalette);
  ~ImageOneFrame();

  ImageOneFrame(ImageOneFrame const&) = delete;
  ImageOneFrame& operator=(ImageOneFrame const&) = delete;

  // New zeroed buffers for a canvas of the size; the mode becomes 0. On an
  // allocation failure the old buffers and size stay.
  void Resize(int width, int height);

  // Chooses the accumulation mode and empties the list.
  void SetMode(int mode);
  void SetWrapBounds(BoundingBox<int> const& box);

  int GetWidth() const { return mWidth; }
  int GetHeight() const { return mHeight; }
  int GetMode() const { return mMode; }

  // Number of listed entries plus one, never beyond the capacity (the adders
  // may push mLength past it while they drop what does not fit).
  int32_t GetLength() const;

  // Maps a hit position onto the buffer: wraps it into the tiling box when
  // tiling is on (and the box is not empty), then drops it when it lies
  // outside the buffer. Returns false for a dropped position.
  bool MapPosition(int& x, int& y) const
  {
    if (mTiling && mWrapWidth > 0 && mWrapHeight > 0) {
      x = Wrap(x, mWrapMinX, mWrapWidth);
      y = Wrap(y, mWrapMinY, mWrapHeight);
    }
    return x >= 0 && y >= 0 && x < mWidth && y < mHeight;
  }

  // Mode 2: adds weight w (> 0) to the counter of pixel index q, listing the
  // pixel on its first hit. Safe to call from many threads at once: two
  // threads may both list a new pixel, and the drawing resolves such
  // duplicates. A new pixel that no longer fits into the list is dropped with
  // its weight, so no counter is left that no entry would clear.
  void AddHitAtIndex(int32_t q, int32_t w)
  {
    uint32_t* pCell = &mpScene[q];
    if (__atomic_load_n(pCell, __ATOMIC_RELAXED) == 0) {
      if (__atomic_load_n(&mLength, __ATOMIC_RELAXED) >= MAX_PIXELS)
        return;
      const int32_t entry = __atomic_fetch_add(&mLength, 1, __ATOMIC_SEQ_CST);
      if (entry >= MAX_PIXELS)
        return;
      mpPixels[entry] = q;
    }
    __atomic_fetch_add(pCell, static_cast<uint32_t>(w), __ATOMIC_SEQ_CST);
  }

  // Mode 1 (one thread only): adds (w, w r, w g, w b) to the record of pixel
  // index q, creating the record on the pixel's first hit. A new pixel that no
  // longer fits into the list is dropped.
  void AddColorHitAtIndex(int32_t q, int32_t w, uint8_t r, uint8_t g, uint8_t b)
  {
    const uint32_t uw = static_cast<uint32_t>(w);
    uint32_t e = mpScene[q];
    if (e != 0) {
      uint32_t* pRec = &mpColors[static_cast<std::size_t>(e) * 4];
      pRec[0] += uw;
      pRec[1] += uw * r;
      pRec[2] += uw * g;
      pRec[3] += uw * b;
      return;
    }
    if (mLength >= MAX_PIXELS)
      return;
    e = static_cast<uint32_t>(mLength);
    mpScene[q] = e;
    mpPixels[e] = q;
    uint32_t* pRec = &mpColors[static_cast<std::size_t>(e) * 4];
    pRec[0] = uw;
    pRec[1] = uw * r;
    pRec[2] = uw * g;
    pRec[3] = uw * b;
    ++mLength;
  }

  // The same at (x, y), wrapped or dropped by MapPosition.
  void AddHit(int x, int y, int32_t w)
  {
    if (MapPosition(x, y))
      AddHitAtIndex(x + y * mWidth, w);
  }
  void AddColorHit(int x, int y, int32_t w, uint8_t r, uint8_t g, uint8_t b)
  {
    if (MapPosition(x, y))
      AddColorHitAtIndex(x + y * mWidth, w, r, g, b);
  }
  // By the given mode: counters for 2, colour records otherwise.
  void AddHitByMode(int mode, int x, int y, int32_t w, uint8_t r, uint8_t g, uint8_t b)
  {
    if (mode == 2)
      AddHit(x, y, w);
    else
      AddColorHit(x, y, w, r, g, b);
  }

  // Mixes the listed pixels onto the target and returns the damaged box (the
  // touched box grown by 10 and clipped to the target; empty without entries),
  // which it also reports with Image::Update. From 1000 entries on the
  // calling thread's team mixes (a painting pass's), or else a team from the
  // process's budget of one thread per ENTRIES_PER_MEMBER entries; one thread
  // below.
  BoundingBox<int> DrawOnImage(Image* pTarget, ImageOneFrameMixMode::Enum mix);
  // The same with the given number of threads (at least 1).
  BoundingBox<int> DrawOnImageThreads(Image* pTarget, ImageOneFrameMixMode::Enum mix, int threads);

  static constexpr int32_t ENTRIES_PER_MEMBER = 4096;

  // Writes the counters as text, one row per line, values separated by one
  // space. Throws std::runtime_error when the file cannot be written.
  void DumpToFile(QString const& path) const;

  float GetSaturation(int index) const { return mpSaturation[index]; }
  int32_t GetKernel(int index) const { return mpSplatKernel[index]; }

  // Layout as the painting code and the compositor expect it.
  int32_t mWidth = 0;
  int32_t mHeight = 0;
  int32_t mLength = 1;
  // Per pixel: mode 2 the hit counter, mode 1 the entry index; 0 between runs.
  ImageOneFrameArray<uint32_t> mpScene;
  // Pixel indices x + y * width in entries 1 .. mLength - 1; -1 marks a
  // duplicate after drawing.
  ImageOneFrameArray<int32_t> mpPixels;
  // Mode 1 records, four per entry: weight, weight * R, weight * G, weight * B.
  ImageOneFrameArray<uint32_t> mpColors;
  ImageOneFrameArray<float> mpSaturation;
  ImageOneFrameArray<int32_t> mpSplatKernel;
  int32_t mMode = 0;
  uint8_t mColor[3] = {0, 0, 0};
  int32_t mIntensity = 1;
  uint8_t mSmooth = 0;
  uint8_t mSpare = 0;
  uint8_t mFill = 0;
  uint8_t mTiling = 0;
  int32_t mWrapMinX = BoundingBox<int>().minX;
  int32_t mWrapMinY = BoundingBox<int>().minY;
  int32_t mWrapMaxX = BoundingBox<int>().maxX;
  int32_t mWrapMaxY = BoundingBox<int>().maxY;
  int32_t mWrapWidth = 0;
  int32_t mWrapHeight = 0;
  Palette* mpPalette = nullptr;
  float mSceneAverage = 50.0f;
  ImageOneFrameArray<uint8_t> mpDivozePalette;

private:
  // v into [min, min + size): the same as stepping by size until it fits.
  static int Wrap(int v, int min, int size)
  {
    int64_t d = (static_cast<int64_t>(v) - min) % size;
    if (d < 0)
      d += size;
    return static_cast<int>(min + d);
  }

  BoundingBox<int> DrawOnImageTeam(Image* pTarget, ImageOneFrameMixMode::Enum mix, SharedWork& team);
  template <int Mix>
  BoundingBox<int> DrawEntries(Image* pTarget, int32_t begin, int32_t end, std::atomic<bool>& reported);
  void ReportOutsideEntry(Image const* pTarget, int32_t i, int32_t q) const;
};

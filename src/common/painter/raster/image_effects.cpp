#include "image_effects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "allocation_check.h"
#include "float_to_int.h"
#include "image.h"
#include "shared_work.h"
#include "singleton.h"

namespace {

// The blur's work memory, kept from call to call for one image size.
struct BlurMemory
{
  int mWidth = 0;
  int mHeight = 0;
  std::unique_ptr<uint8_t[]> mRows;     // the row pass, 4 bytes per pixel
  std::unique_ptr<int32_t[]> mColumnSums; // running sums, 4 per column
  std::vector<int64_t> mWindowEnd;      // per column, then per row
  std::vector<int64_t> mWindowStart;
  // i / n for every window sum i; 256 x 101 covers the largest radius.
  uint8_t mDivision[256 * (2 * ImageEffects::kMaxRadius + 1)];

  bool Holds() const { return mRows != nullptr; }

  void Release()
  {
    mRows.reset();
    mColumnSums.reset();
    std::vector<int64_t>().swap(mWindowEnd);
    std::vector<int64_t>().swap(mWindowStart);
    mWidth = 0;
    mHeight = 0;
  }

  // Memory for a width x height image; kept when the size is the same. All
  // counts in 64 bits: width x height x 4 passes the int range long before
  // memory runs out.
  void Reserve(int width, int height)
  {
    if (Holds() && width == mWidth && height == mHeight)
      return;
    Release();
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    const size_t sums = static_cast<size_t>(width) * 4;
    CheckAllocation(bytes);
    std::unique_ptr<uint8_t[]> rows(new uint8_t[bytes]);
    std::unique_ptr<int32_t[]> columnSums(new int32_t[sums]);
    std::vector<int64_t> windowEnd(static_cast<size_t>(std::max(width, height)));
    std::vector<int64_t> windowStart(windowEnd.size());
    mRows = std::move(rows);
    mColumnSums = std::move(columnSums);
    mWindowEnd = std::move(windowEnd);
    mWindowStart = std::move(windowStart);
    mWidth = width;
    mHeight = height;
  }
};

BlurMemory& Memory()
{
  static BlurMemory memory;
  return memory;
}

// Enough rows or columns per task that a thread's share is worth starting.
constexpr int64_t kMinBytesPerThread = 1 << 18;

// A team for so many bytes, from the process's budget.
int ThreadsFor(int64_t bytes)
{
  return static_cast<int>(std::min<int64_t>(1024, std::max<int64_t>(1, bytes / kMinBytesPerThread)));
}

// Row pass: rows[y][x] = division[sum of the 2r + 1 pixels around x, edge
// pixels repeated].
void BlurRows(uint8_t const* pixels, BlurMemory& m, int r)
{
  const int w = m.mWidth;
  const int h = m.mHeight;
  int64_t* end = m.mWindowEnd.data();
  int64_t* start = m.mWindowStart.data();
  for (int x = 0; x < w; ++x) {
    end[x] = static_cast<int64_t>(std::min(x + r + 1, w - 1)) * 4;
    start[x] = static_cast<int64_t>(std::max(x - r, 0)) * 4;
  }
  uint8_t const* division = m.mDivision;
  uint8_t* rows = m.mRows.get();
  const int64_t rowBytes = static_cast<int64_t>(w) * 4;

  SharedWork team(0, ThreadsFor(rowBytes * h));
  team.ForChunks(h, 16, [&](long first, long last) {
    for (int y = static_cast<int>(first); y < last; ++y) {
      uint8_t const* in = pixels + y * rowBytes;
      uint8_t* out = rows + y * rowBytes;
      int32_t s[4] = {0, 0, 0, 0};
      for (int i = -r; i <= r; ++i) {
        uint8_t const* p = in + static_cast<int64_t>(std::min(w - 1, std::max(i, 0))) * 4;
        for (int c = 0; c < 4; ++c)
          s[c] += p[c];
      }
      for (int x = 0; x < w; ++x) {
        uint8_t const* add = in + end[x];
        uint8_t const* sub = in + start[x];
        for (int c = 0; c < 4; ++c) {
          out[static_cast<int64_t>(x) * 4 + c] = division[s[c]];
          s[c] += add[c] - sub[c];
        }
      }
    }
  });
}

// Column pass, from the rows back into the pixels: it walks down the image
// row by row with one running sum per column byte, so every read and write
// goes along a row.
void BlurColumns(uint8_t* pixels, BlurMemory& m, int r)
{
  const int w = m.mWidth;
  const int h = m.mHeight;
  const int64_t rowBytes = static_cast<int64_t>(w) * 4;
  int64_t* end = m.mWindowEnd.data();
  int64_t* start = m.mWindowStart.data();
  for (int y = 0; y < h; ++y) {
    end[y] = std::min(y + r + 1, h - 1);
    start[y] = std::max(y - r, 0);
  }
  uint8_t const* division = m.mDivision;
  uint8_t const* rows = m.mRows.get();
  int32_t* sums = m.mColumnSums.get();

  // Strips of columns small enough that their sums stay in the cache.
  constexpr int64_t kStrip = 4096;
  const int64_t strips = (rowBytes + kStrip - 1) / kStrip;
  SharedWork team(0, ThreadsFor(rowBytes * h));
  team.ForEach(strips, [&](int64_t strip) {
    const int64_t i0 = strip * kStrip;
    const int64_t i1 = std::min(rowBytes, i0 + kStrip);
    int32_t* s = sums + i0;
    const int64_t n = i1 - i0;
    std::fill(s, s + n, 0);
    for (int k = -r; k <= r; ++k) {
      uint8_t const* row = rows + std::min(h - 1, std::max(k, 0)) * rowBytes + i0;
      for (int64_t i = 0; i < n; ++i)
        s[i] += row[i];
    }
    for (int y = 0; y < h; ++y) {
      uint8_t* out = pixels + y * rowBytes + i0;
      uint8_t const* add = rows + end[y] * rowBytes + i0;
      uint8_t const* sub = rows + start[y] * rowBytes + i0;
      for (int64_t i = 0; i < n; ++i) {
        out[i] = division[s[i]];
        s[i] += add[i] - sub[i];
      }
    }
  });
}

}  // namespace

float EffectRange::ToFilter(int u) const
{
  float v = (static_cast<float>(u) - mInputMin) / (mInputMax - mInputMin) * (mOutputMax - mOutputMin) + mOutputMin;
  if (mClamp)
    v = std::min(std::max(v, std::min(mOutputMin, mOutputMax)), std::max(mOutputMin, mOutputMax));
  return v;
}

int EffectRange::ToInterface(float v) const
{
  float u = (v - mOutputMin) / (mOutputMax - mOutputMin) * (mInputMax - mInputMin) + mInputMin;
  u = std::min(std::max(u, std::min(mInputMin, mInputMax)), std::max(mInputMin, mInputMax));
  return TruncateToIntSaturated(u);
}

ImageEffects& ImageEffects::GetInstance()
{
  static ImageEffects instance;
  return instance;
}

int ImageEffects::RadiusFromInterface(int u) const
{
  return TruncateToIntSaturated(mRadiusRange.ToFilter(u));
}

float ImageEffects::StrengthFromInterface(int u) const
{
  return mStrengthRange.ToFilter(u);
}

void ImageEffects::FastBlur(Image* image, int radius)
{
  BlurMemory& m = Memory();
  if (!image) {
    m.Release();
    return;
  }
  if (radius <= 0 || image->GetPixelsCount() == 0)
    return;
  const int r = std::min(radius, kMaxRadius);
  const int n = 2 * r + 1;

  m.Reserve(image->GetWidth(), image->GetHeight());
  for (int i = 0; i < 256 * n; ++i)
    m.mDivision[i] = static_cast<uint8_t>(i / n);

  auto* pixels = reinterpret_cast<uint8_t*>(image->GetPixels());
  BlurRows(pixels, m, r);
  BlurColumns(pixels, m, r);
}

void ImageEffects::Glow(Image* image, float strength, int radius)
{
  Image* work = Singleton<Image>::GetInstance();
  if (!image) {
    if (work->GetPixelsCount() > 0)
      work->Init(0, 0);
    FastBlur(nullptr, 0);
    return;
  }
  // Any strength from 255 on saturates every byte it scales but 0, so the
  // limit changes no result; it keeps 0 x infinity out of the table.
  strength = std::isnan(strength) ? 0.0f : std::min(std::max(strength, 0.0f), 255.0f);

  if (work->GetWidth() != image->GetWidth() || work->GetHeight() != image->GetHeight()) {
    work->Init(image->GetWidth(), image->GetHeight());
    FastBlur(nullptr, 0);
  }
  const size_t bytes = static_cast<size_t>(image->GetPixelsCount()) * 4;
  if (bytes == 0)
    return;
  std::memcpy(static_cast<void*>(work->GetPixels()), image->GetPixels(), bytes);
  FastBlur(work, radius);
  FastBlur(work, radius);

  uint8_t table[256];
  for (int j = 0; j < 256; ++j) {
    const float v = static_cast<float>(j) * strength;
    table[j] = v < 255.0f ? static_cast<uint8_t>(v) : 255;
  }
  auto* out = reinterpret_cast<uint8_t*>(image->GetPixels());
  auto const* glow = reinterpret_cast<uint8_t const*>(work->GetPixels());
  const int64_t count = static_cast<int64_t>(bytes);
  SharedWork team(0, ThreadsFor(count));
  team.ForBands(count, [&](int64_t first, int64_t last) {
    for (int64_t i = first; i < last; ++i)
      out[i] = static_cast<uint8_t>(std::min(255, out[i] + table[glow[i]]));
  });
}

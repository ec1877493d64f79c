/*
 * Turns a run's hit buffer into pixels on a target image. The frame keeps a per-pixel hit count
 * (mpScene), a list of touched pixel indices (mpPixels, whose entry 0 is never mixed) and, per
 * list entry, a record of hits and summed colour (mpColors). DrawOnImage and DrawOnImageThreads
 * hand the list in blocks to a SharedWork team; each entry's hits go through a saturation curve
 * into a coverage, are mixed into the premultiplied target pixel, and are cleared. The union of
 * the mixed pixels, padded by 10, is reported to the target through Image::Update and returned.
 */
#include "image_one_frame.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <iostream>
#include <mutex>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>

#include <QSaveFile>

#include "debug_assert.h"
#include "image_one_frame_iterator.h"
#include "save_file.h"
#include "singleton.h"
#include "statistics.h"
#include "shared_work.h"
#include "timer.h"

namespace {

// Above this a pixel's hits saturate whatever their number.
constexpr float kHugeHits = 4294966272.0f;  // 2^32 - 1024
// The N used above the cut-off: kHugeHits × 0.0000016, the value the linear measure reaches there.
constexpr float kHugeHitsLighten = 6871.9458f;

template <typename T>
ImageOneFrameArray<T> NewZeroed(std::size_t count)
{
  static_assert(std::is_trivial<T>::value, "calloc makes no objects");
  // A zero count still allocates one element, so an empty array is never null; every byte starts
  // at zero.
  void* block = std::calloc(count > 0 ? count : 1, sizeof(T));
  if (!block)
    throw std::bad_alloc();
  return ImageOneFrameArray<T>(static_cast<T*>(block));
}

// One listed pixel mixed onto its premultiplied target pixel, from its summed
// hits h and straight colour col. M is the new paint's coverage from the
// saturation curve, N a linear measure of the hits (used by Lighten and
// Darken), Q the resulting coverage.
template <int Mix>
inline void MixPixel(uint32_t h, float const col[3], float intensity, float divisor, float const* pSat,
                     ColorAucPremul& px)
{
  // Example: h = 6400, intensity 1, divisor 128 give v = 50, so p = 50, n = 0.00008, k = 1 and m =
  // pSat[1] = 0.0001.
  const float v = static_cast<float>(h) * intensity / divisor;
  float m;
  float n;
  // Saturating first keeps the conversion of v to uint32_t in range.
  if (v > kHugeHits) {
    m = 1.0f;
    n = kHugeHitsLighten;
  } else {
    const uint32_t p = static_cast<uint32_t>(v);
    n = static_cast<float>(static_cast<double>(p) * 0.0000016);
    // The curve is sampled once per 32 scaled hits; past entry 99999 coverage is full.
    const uint32_t k = p / 32;
    m = k <= 99999 ? pSat[k] : 1.0f;
  }
  const float a = static_cast<float>(px.A) / 255.0f;
  // Source-over coverage a + m(1 - a): a = 0.5, m = 0.2 give q = 0.6.
  const float q = a * (1.0f - m) + m;
  unsigned char* ch[3] = {&px.R, &px.G, &px.B};

  if (Mix == ImageOneFrameMixMode::NORMAL) {
    // C' = col M + C (1 - M)
    for (int c = 0; c < 3; ++c)
      *ch[c] = static_cast<unsigned char>(static_cast<int>(col[c] * m + static_cast<float>(*ch[c]) * (1.0f - m)));
  } else if (Mix == ImageOneFrameMixMode::LIGHTEN) {
    // C' = min(255, C + max(col, 10) N): grows with the hits, never darkens.
    for (int c = 0; c < 3; ++c) {
      const int value = static_cast<int>(static_cast<float>(*ch[c]) + std::max(col[c], 10.0f) * n);
      *ch[c] = static_cast<unsigned char>(std::min(255, value));
    }
  } else {
    // Straight base colour darkened toward col, then lowered by the hits and
    // premultiplied by the new coverage.
    float base[3];
    // Unpremultiply the channel, capped at 255, then weight the darkened colour by m and the old
    // colour by a(1 - m), dividing by q to get a straight colour at the new coverage.
    if (a != 0.0f) {
      const float invA = 1.0f / a;
      const float invQ = 1.0f / q;
      for (int c = 0; c < 3; ++c) {
        const float s = std::min(255.0f, static_cast<float>(*ch[c]) * invA);
        base[c] = (std::min(s, col[c]) * m + s * a * (1.0f - m)) * invQ;
      }
    } else if (px.R == 0 && px.G == 0 && px.B == 0) {
      for (int c = 0; c < 3; ++c)
        base[c] = col[c];
    } else {
      for (int c = 0; c < 3; ++c)
        base[c] = static_cast<float>(*ch[c]);
    }
    for (int c = 0; c < 3; ++c) {
      // Each unit of N lowers a channel by 100; multiplying by q premultiplies it again before
      // clamping to 0..255.
      const int lowered = static_cast<int>(base[c] - 100.0f * n);
      const int value = static_cast<int>(static_cast<float>(lowered) * q);
      *ch[c] = static_cast<unsigned char>(std::min(255, std::max(0, value)));
    }
  }
  px.A = static_cast<unsigned char>(static_cast<int>(q * 255.0f));
}

}  // namespace

ImageOneFrame::ImageOneFrame(int width, int height, Palette* pPalette) : mpPalette(pPalette)
{
  // Resize runs first, so a bad size throws before the tables are built.
  Resize(width, height);

  mpSaturation = NewZeroed<float>(SATURATION_SIZE);
  mpSaturation[0] = 0.0f;
  mpSaturation[1] = 0.0001f;
  // Gives s[i] = 1 - 0.9999^i: s[1] = 0.0001, s[2] = 0.00019999, rising toward 1.
  for (int i = 2; i < SATURATION_SIZE; ++i)
    mpSaturation[i] = static_cast<float>(static_cast<double>(mpSaturation[i - 1]) * 0.9999 + 0.0001);

  // A round splat: 64 at the centre (31, 31), falling to 1 at 40 units.
  mpSplatKernel = NewZeroed<int32_t>(KERNEL_SIZE * KERNEL_SIZE);
  for (int b = 0; b < KERNEL_SIZE; ++b) {
    for (int a = 0; a < KERNEL_SIZE; ++a) {
      const float dx = static_cast<float>(31 - a);
      const float dy = static_cast<float>(31 - b);
      // Example: distance 20 gives 64 × 0.5 = 32; the corner (0, 0), about 43.8 away, gives a
      // negative value that is raised to 1.
      const int k = static_cast<int>(64.0f * (1.0f - std::sqrt(dx * dx + dy * dy) / 40.0f));
      mpSplatKernel[a + KERNEL_SIZE * b] = k < 1 ? 1 : k;
    }
  }
}

ImageOneFrame::~ImageOneFrame() = default;

void ImageOneFrame::Resize(int width, int height)
{
  // The product is formed in 64 bits so that an oversized image is refused instead of wrapping.
  const int64_t count = static_cast<int64_t>(width) * static_cast<int64_t>(height);
  if (width < 0 || height < 0 || count > INT_MAX)
    throw std::bad_alloc();

  // Everything is allocated before anything is replaced.
  auto divoze = NewZeroed<uint8_t>(DIVOZE_PALETTE_SIZE * 3);
  auto scene = NewZeroed<uint32_t>(static_cast<std::size_t>(count));
  auto pixels = NewZeroed<int32_t>(MAX_PIXELS);
  auto colors = NewZeroed<uint32_t>(static_cast<std::size_t>(MAX_PIXELS) * 4);

  mWidth = width;
  mHeight = height;
  mMode = 0;
  mpDivozePalette = std::move(divoze);
  mpScene = std::move(scene);
  mpPixels = std::move(pixels);
  mpColors = std::move(colors);
}

void ImageOneFrame::SetMode(int mode)
{
  mMode = mode;
  // A length of 1 means an empty list, since entries start at index 1.
  mLength = 1;
}

void ImageOneFrame::SetWrapBounds(BoundingBox<int> const& box)
{
  mWrapMinX = box.minX;
  mWrapMinY = box.minY;
  mWrapMaxX = box.maxX;
  mWrapMaxY = box.maxY;
  // An inverted box gives a zero wrap size; otherwise the size is computed in 64 bits and capped,
  // so minX = INT_MIN, maxX = INT_MAX cannot overflow.
  if (box.maxX < box.minX || box.maxY < box.minY) {
    mWrapWidth = 0;
    mWrapHeight = 0;
    return;
  }
  const int64_t w = static_cast<int64_t>(box.maxX) - box.minX + 1;
  const int64_t h = static_cast<int64_t>(box.maxY) - box.minY + 1;
  mWrapWidth = static_cast<int32_t>(std::min<int64_t>(w, INT_MAX));
  mWrapHeight = static_cast<int32_t>(std::min<int64_t>(h, INT_MAX));
}

int32_t ImageOneFrame::GetLength() const
{
  // Capped so a reader never indexes past the list even when mLength has grown beyond it.
  return std::min(__atomic_load_n(&mLength, __ATOMIC_RELAXED), MAX_PIXELS);
}

BoundingBox<int> ImageOneFrame::DrawOnImage(Image* pTarget, ImageOneFrameMixMode::Enum mix)
{
  // Inside a painting pass its team mixes; otherwise a team sized to the
  // list, from the process's budget.
  const int32_t length = GetLength();
  // Lists of at most 999 entries get one member, larger ones one per ENTRIES_PER_MEMBER.
  SharedWork team(0, length <= 999 ? 1 : std::max(1, length / ENTRIES_PER_MEMBER));
  return DrawOnImageTeam(pTarget, mix, team);
}

BoundingBox<int> ImageOneFrame::DrawOnImageThreads(Image* pTarget, ImageOneFrameMixMode::Enum mix, int threads)
{
  SharedWork team(std::max(1, threads), 0);
  return DrawOnImageTeam(pTarget, mix, team);
}

BoundingBox<int> ImageOneFrame::DrawOnImageTeam(Image* pTarget, ImageOneFrameMixMode::Enum mix, SharedWork& team)
{
  BRENVIK_ASSERT(pTarget);
  const Timer timer;
  const int32_t length = GetLength();
  const int64_t sceneCount = static_cast<int64_t>(mWidth) * mHeight;
  BoundingBox<int> shared;

  // This branch clears hits without writing to the target, yet still reports the touched area.
  if (mIntensity < 1) {
    // The run is too faint to show: forget its hits, report where they were.
    for (int32_t i = 1; i < length; ++i) {
      const int32_t q = mpPixels[i];
      if (q < 0 || q >= sceneCount)
        continue;
      mpScene[q] = 0;
      shared.AddPoint(q % mWidth, q / mWidth);
    }
  } else {
    // Blocks of entries go to whichever member is free; entries are
    // independent (a pixel listed twice is mixed once, by the entry that
    // claims its count), so who mixes which does not change the image.
    const int32_t n = length - 1;
    const int members = team.GetSize();
    // Blocks of at least 256 entries, about eight per member: 100000 entries and 4 members give
    // 3126.
    const int32_t block = std::max<int32_t>(256, n / (members * 8) + 1);
    std::atomic<int32_t> next{0};
    std::atomic<bool> reported{false};
    std::mutex boxMutex;
    auto body = [&](int) {
      BoundingBox<int> box;
      // Members claim blocks by atomic increment until the list is used up.
      for (int32_t begin; (begin = next.fetch_add(block, std::memory_order_relaxed)) < n;) {
        const int32_t end = std::min(n, begin + block);
        BoundingBox<int> part;
        switch (mix) {
          case ImageOneFrameMixMode::LIGHTEN:
            // Block offsets count from 0; list entries count from 1.
            part = DrawEntries<ImageOneFrameMixMode::LIGHTEN>(pTarget, 1 + begin, 1 + end, reported);
            break;
          case ImageOneFrameMixMode::DARKEN:
            part = DrawEntries<ImageOneFrameMixMode::DARKEN>(pTarget, 1 + begin, 1 + end, reported);
            break;
          default:
            part = DrawEntries<ImageOneFrameMixMode::NORMAL>(pTarget, 1 + begin, 1 + end, reported);
            break;
        }
        if (!part.IsEmpty())
          box.Unite(part);
      }
      // Each member merges its box locally and takes the lock once at the end.
      if (!box.IsEmpty()) {
        const std::lock_guard<std::mutex> lock(boxMutex);
        shared.Unite(box);
      }
    };
    team.Run(body);
  }

  BoundingBox<int> result;
  if (!shared.IsEmpty()) {
    // Example: shared minX 3 gives 0; the padded box is clamped to the target, and Update runs
    // even when it is empty.
    result = BoundingBox<int>(std::max(0, shared.minX - 10), std::max(0, shared.minY - 10),
                              std::min(pTarget->GetWidth() - 1, shared.maxX + 10),
                              std::min(pTarget->GetHeight() - 1, shared.maxY + 10));
    if (result.IsEmpty())
      result = BoundingBox<int>();
  }
  pTarget->Update(result);

  Singleton<StatisticsBunch>::GetInstance()->Add("timer_one_frame_draw_on_img", timer.Elapsed());
  return result;
}

template <int Mix>
BoundingBox<int> ImageOneFrame::DrawEntries(Image* pTarget, int32_t begin, int32_t end, std::atomic<bool>& reported)
{
  BoundingBox<int> box;
  const int32_t targetCount = pTarget->GetPixelsCount();
  ColorAucPremul* pOut = targetCount > 0 ? pTarget->GetPixels() : nullptr;
  const float intensity = static_cast<float>(mIntensity);
  // Unfilled runs scale hits by 1/128, smooth filled ones by 1/100, other filled ones by 1.
  const float divisor = !mFill ? 128.0f : (mSmooth ? 100.0f : 1.0f);
  const float counterColor[3] = {static_cast<float>(mColor[0]), static_cast<float>(mColor[1]),
                                 static_cast<float>(mColor[2])};
  // In mode 2 hits come from the scene counter and the colour from mColor; otherwise from the
  // entry's record.
  const bool counters = mMode == 2;

  for (int32_t i = begin; i < end; ++i) {
    const int32_t q = mpPixels[i];
    if (q < 0)
      continue;
    uint32_t h;
    float recordColor[3];
    float const* pCol;
    if (counters) {
      // Claim the pixel's count. A duplicate entry finds it taken: it is
      // marked and leaves the pixel to the entry that holds the real count,
      // which may be another thread writing it right now.
      h = __atomic_exchange_n(&mpScene[q], 0u, __ATOMIC_SEQ_CST);
      if (h == 0) {
        mpPixels[i] = -1;
        continue;
      }
      pCol = counterColor;
    } else {
      // Record layout: hit count, then summed R, G and B, averaged here by the count (taken as
      // they are when the count is 0).
      uint32_t const* pRec = &mpColors[static_cast<std::size_t>(i) * 4];
      h = pRec[0];
      for (int c = 0; c < 3; ++c)
        recordColor[c] = h > 0 ? static_cast<float>(pRec[c + 1]) / static_cast<float>(h)
                               : static_cast<float>(pRec[c + 1]);
      mpScene[q] = 0;
      pCol = recordColor;
    }
    if (q >= targetCount) {
      // Never written: the target is smaller than the hit buffer.
      if (!reported.exchange(true))
        ReportOutsideEntry(pTarget, i, q);
      mpPixels[i] = -1;
      continue;
    }
    MixPixel<Mix>(h, pCol, intensity, divisor, mpSaturation.get(), pOut[q]);
    // Coordinates use the hit buffer's width, not the target's.
    box.AddPoint(q % mWidth, q / mWidth);
  }
  return box;
}

void ImageOneFrame::ReportOutsideEntry(Image const* pTarget, int32_t i, int32_t q) const
{
  // One line with the entry, both images' sizes and the list length, then every list entry, all
  // written to standard error at once.
  std::ostringstream os;
  os << "i:" << i << " ppos:" << q << " lpos:" << static_cast<int64_t>(q) * 4 << " pImgOut{"
     << " pixels_count:" << pTarget->GetPixelsCount() << " num_channels:" << 4 << " size:" << pTarget->GetWidth()
     << "x" << pTarget->GetHeight() << " }"
     << " I1F{"
     << " pix_cnt:" << mLength << " mLength:" << mLength << " MAX_PIXELS:" << MAX_PIXELS << " size:" << mWidth
     << "x" << mHeight << " }\n";
  const int32_t length = GetLength();
  for (int32_t j = 1; j < length; ++j)
    os << "mpPixels[" << j << "]:" << mpPixels[j] << "\n";
  std::cerr << os.str();
}

void ImageOneFrame::DumpToFile(QString const& path) const
{
  // QSaveFile writes to a temporary file, so a throw before the commit leaves the destination file
  // unchanged.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
    throw std::runtime_error("Unable to open \"" + path.toStdString() + "\" for writing: " +
                             file.errorString().toStdString());
  std::string row;
  for (int y = 0; y < mHeight; ++y) {
    row.clear();
    for (int x = 0; x < mWidth; ++x) {
      if (x > 0)
        row += ' ';
      // One text row per scene row: hit counts separated by single spaces.
      row += std::to_string(mpScene[static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * mWidth]);
    }
    row += '\n';
    if (file.write(row.data(), static_cast<qint64>(row.size())) != static_cast<qint64>(row.size()))
      throw std::runtime_error("Unable to write \"" + path.toStdString() + "\": " + file.errorString().toStdString());
  }
  if (!CommitSaveFile(file))
    throw std::runtime_error("Unable to write \"" + path.toStdString() + "\": " + file.errorString().toStdString());
}

// Captures the list as a pointer range from entry 0 to entry GetLength() - 1, plus the frame's
// size at construction; a later Resize replaces the arrays those pointers refer to.
ImageOneFrame_PixelsIndicesIterator::ImageOneFrame_PixelsIndicesIterator(ImageOneFrame const* pImageOneFrame)
  : mpImageOneFrame(pImageOneFrame),
    mpFirst(pImageOneFrame->mpPixels.get()),
    mpLast(pImageOneFrame->mpPixels.get() + (pImageOneFrame->GetLength() - 1)),
    mWidth(pImageOneFrame->mWidth),
    mHeight(pImageOneFrame->mHeight)
{
}

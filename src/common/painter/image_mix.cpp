#include "image_mix.h"

#include <atomic>
#include <cstdint>

#include "blend_composite.h"

namespace
{
// Below this many pixels a box is blended on the calling thread alone.
constexpr long kParallelMinPixels = 1 << 15;

std::atomic<blend_detail::VectorPath> gVectorPath{blend_detail::VectorPath::AUTO};

bool UseAvx2()
{
  static const bool hasAvx2 = __builtin_cpu_supports("avx2");
  const blend_detail::VectorPath path = gVectorPath.load(std::memory_order_relaxed);
  return hasAvx2 && path != blend_detail::VectorPath::BASELINE;
}

// True when none of the eight pixels is visible.
BRENVIK_INLINE bool AllTransparent(ColorAucPremul const* p)
{
  uint64_t w[4];
  std::memcpy(w, p, sizeof w);
  return ((w[0] | w[1] | w[2] | w[3]) & 0xFF000000FF000000ull) == 0;
}

// One row span of the box.
template <typename Kernel, bool kScale>
BRENVIK_INLINE void BlendSpanImpl(ColorAucPremul* bg, ColorAucPremul const* fg, int count, float opacity)
{
  int i = 0;
  if constexpr (Kernel::kFamily == BlendFamily::SEPARABLE) {
    using Formula = decltype(Kernel::formula);
    for (; i + simd::kLanes <= count; i += simd::kLanes) {
      if (AllTransparent(fg + i))
        continue;
      blend_composite::lanes::SeparablePixels8<Formula, kScale>(bg + i, fg + i, opacity);
    }
  }
  for (; i < count; ++i)
    blend_composite::BlendPixel<Kernel, kScale>(bg[i], fg[i], opacity);
}

template <typename Kernel, bool kScale>
void BlendSpanBaseline(ColorAucPremul* bg, ColorAucPremul const* fg, int count, float opacity)
{
  BlendSpanImpl<Kernel, kScale>(bg, fg, count, opacity);
}

template <typename Kernel, bool kScale>
BRENVIK_TARGET_AVX2 void BlendSpanAvx2(ColorAucPremul* bg, ColorAucPremul const* fg, int count, float opacity)
{
  BlendSpanImpl<Kernel, kScale>(bg, fg, count, opacity);
}

using SpanFunction = void (*)(ColorAucPremul*, ColorAucPremul const*, int, float);

template <typename Kernel>
SpanFunction ChooseSpan(bool scale)
{
  if (UseAvx2())
    return scale ? &BlendSpanAvx2<Kernel, true> : &BlendSpanAvx2<Kernel, false>;
  return scale ? &BlendSpanBaseline<Kernel, true> : &BlendSpanBaseline<Kernel, false>;
}

// Opacities of 1 and above leave the foreground as it is; a negative one
// (never set by the program) counts as 0 so that the scaled bytes stay bytes.
inline float EffectiveOpacity(float o)
{
  return o < 0.0f ? 0.0f : o;
}
} // namespace

namespace blend_detail
{
void SetVectorPath(VectorPath path)
{
  gVectorPath.store(path, std::memory_order_relaxed);
}
} // namespace blend_detail

template <typename Mode>
void Mix_Impl_BBox<Mode>::f(Image* pImgBg, Image const* const& pImgFg, BoundingBox<int> const& bbox)
{
  using Kernel = BlendKernelOf<Mode::value>;
  BRENVIK_ASSERT(pImgFg->GetWidth() > bbox.GetMaxX() && pImgFg->GetHeight() > bbox.GetMaxY());
  BRENVIK_ASSERT(pImgBg->GetWidth() > bbox.GetMaxX() && pImgBg->GetHeight() > bbox.GetMaxY());
  ColorAucPremul* bg = pImgBg->GetPixels();
  ColorAucPremul const* fg = pImgFg->GetPixels();
  if (bbox.IsEmpty())
    return;

  const float opacity = EffectiveOpacity(pImgFg->mOpacity);
  const SpanFunction span = ChooseSpan<Kernel>(opacity < 1.0f);
  const int width = pImgBg->GetWidth();
  const int bgCount = pImgBg->GetPixelsCount();
  const int fgCount = pImgFg->GetPixelsCount();
  const int minX = bbox.GetMinX();
  const int minY = bbox.GetMinY();
  const int maxY = bbox.GetMaxY();
  const int count = bbox.GetWidth();
  const long pixels = static_cast<long>(count) * bbox.GetHeight();

  // Pixels are independent, so rows may go to different threads; a row is
  // contiguous, so checking its ends checks every index in it.
#pragma omp parallel for schedule(static) if (pixels >= kParallelMinPixels)
  for (int y = minY; y <= maxY; ++y) {
    const long first = static_cast<long>(y) * width + minX;
    const long last = first + count - 1;
    if (!(first >= 0 && last < bgCount))
      BrenvikAssertFailed("k >=0 && k < pImgBg->GetPixelsCount()", __func__, __FILE__, __LINE__);
    // The foreground is read at the same index: never past its end either.
    BRENVIK_ASSERT(last < fgCount);
    span(bg + first, fg + first, count, opacity);
  }
}

template <typename Mode>
void Mix_Impl_Iterator<Mode>::f(Image* pImgBg, Image const* const& pImgFg,
                                ImageOneFrame_PixelsIndicesIterator const* const& pItIdx)
{
  using Kernel = BlendKernelOf<Mode::value>;
  ImageOneFrame_PixelsIndicesIterator const& itIdx = *pItIdx;
  BRENVIK_ASSERT(pImgFg);
  BRENVIK_ASSERT(pImgFg->GetWidth() == itIdx.GetImgWidth() && pImgFg->GetHeight() == itIdx.GetImgHeight());
  BRENVIK_ASSERT(pImgBg->GetWidth() == itIdx.GetImgWidth() && pImgBg->GetHeight() == itIdx.GetImgHeight());
  ColorAucPremul* bg = pImgBg->GetPixels();
  ColorAucPremul const* fg = pImgFg->GetPixels();

  // In list order on this thread: a list may name a pixel twice, and then the
  // second visit must see the first one's result.
  const float opacity = EffectiveOpacity(pImgFg->mOpacity);
  const int bgCount = pImgBg->GetPixelsCount();
  if (opacity < 1.0f) {
    itIdx.ForEachIndex([&](int32_t k) {
      if (!(k >= 0 && k < bgCount))
        BrenvikAssertFailed("k >=0 && k < pImgBg->GetPixelsCount()", __func__, __FILE__, __LINE__);
      blend_composite::BlendPixel<Kernel, true>(bg[k], fg[k], opacity);
    });
  } else {
    itIdx.ForEachIndex([&](int32_t k) {
      if (!(k >= 0 && k < bgCount))
        BrenvikAssertFailed("k >=0 && k < pImgBg->GetPixelsCount()", __func__, __FILE__, __LINE__);
      blend_composite::BlendPixel<Kernel, false>(bg[k], fg[k], opacity);
    });
  }
}

#define BRENVIK_INSTANTIATE_MIX(M)                                                                     \
  template struct Mix_Impl_BBox<std::integral_constant<ColorMixMode::Enum, ColorMixMode::M>>;          \
  template struct Mix_Impl_Iterator<std::integral_constant<ColorMixMode::Enum, ColorMixMode::M>>;

BRENVIK_INSTANTIATE_MIX(NORMAL)
BRENVIK_INSTANTIATE_MIX(ADDITIVE)
BRENVIK_INSTANTIATE_MIX(SUBTRACTIVE)
BRENVIK_INSTANTIATE_MIX(LINEAR_BURN)
BRENVIK_INSTANTIATE_MIX(DARKEN)
BRENVIK_INSTANTIATE_MIX(LIGHTEN)
BRENVIK_INSTANTIATE_MIX(MULTIPLY)
BRENVIK_INSTANTIATE_MIX(SCREEN)
BRENVIK_INSTANTIATE_MIX(COLOR_DODGE)
BRENVIK_INSTANTIATE_MIX(COLOR_BURN)
BRENVIK_INSTANTIATE_MIX(OVERLAY)
BRENVIK_INSTANTIATE_MIX(HARD_LIGHT)
BRENVIK_INSTANTIATE_MIX(SOFT_LIGHT)
BRENVIK_INSTANTIATE_MIX(VIVID_LIGHT)
BRENVIK_INSTANTIATE_MIX(LINEAR_LIGHT)
BRENVIK_INSTANTIATE_MIX(PIN_LIGHT)
BRENVIK_INSTANTIATE_MIX(HARD_MIX)
BRENVIK_INSTANTIATE_MIX(DIFFERENCE)
BRENVIK_INSTANTIATE_MIX(EXCLUSION)
BRENVIK_INSTANTIATE_MIX(HUE)
BRENVIK_INSTANTIATE_MIX(SATURATION)
BRENVIK_INSTANTIATE_MIX(COLOR)
BRENVIK_INSTANTIATE_MIX(LUMINOSITY)

#undef BRENVIK_INSTANTIATE_MIX

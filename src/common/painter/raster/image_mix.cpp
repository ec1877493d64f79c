#include "image_mix.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <type_traits>

#include "blend_composite.h"
#include "blend_integer_x86.h"
#include "shared_work.h"

namespace
{
// Below this many pixels a box is blended on the calling thread alone; a
// team gets one member per this many pixels.
constexpr long kParallelMinPixels = 1 << 15;

std::atomic<blend_detail::VectorPath> gVectorPath{blend_detail::VectorPath::AUTO};

blend_detail::VectorPath ChoosePath()
{
  using blend_detail::VectorPath;
  static const bool hasAvx2 = __builtin_cpu_supports("avx2");
  static const bool hasAvx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                                __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl");
  const VectorPath wanted = gVectorPath.load(std::memory_order_relaxed);
  if (hasAvx512 && (wanted == VectorPath::AUTO || wanted == VectorPath::AVX512))
    return VectorPath::AVX512;
  if (hasAvx2 && wanted != VectorPath::BASELINE)
    return VectorPath::AVX2;
  return VectorPath::BASELINE;
}

// True when none of the eight pixels is visible.
BRENVIK_INLINE bool AllTransparent(ColorAucPremul const* p)
{
  uint64_t w0, w1, w2, w3;
  std::memcpy(&w0, p, 8);
  std::memcpy(&w1, p + 2, 8);
  std::memcpy(&w2, p + 4, 8);
  std::memcpy(&w3, p + 6, 8);
  return ((w0 | w1 | w2 | w3) & 0xFF000000FF000000ull) == 0;
}

// Rows of large images stream from memory; asking for the pixels a little
// ahead keeps the loop from waiting on them. Addresses past the end are fine:
// a prefetch never faults, and the address is formed as an integer.
BRENVIK_INLINE void Prefetch(ColorAucPremul const* p)
{
  constexpr uintptr_t kAheadBytes = 2048;
  __builtin_prefetch(reinterpret_cast<void const*>(reinterpret_cast<uintptr_t>(p) + kAheadBytes));
}

// Fewer pixels than one run of lanes, padded with transparent foreground
// pixels (which change nothing): lanes are independent, so the result is the
// same, and the scalar form with its unpredictable branches stays out of the
// box path.
template <typename Kernel, bool kScale, typename F>
BRENVIK_INLINE void BlendFewPixels(ColorAucPremul* bg, ColorAucPremul const* fg, int count, float opacity)
{
  constexpr int kLanes = simd::Lanes<F>::kCount;
  if (count <= 0)
    return;
  const size_t bytes = size_t(count) * sizeof(ColorAucPremul);
  ColorAucPremul bgRest[kLanes];
  ColorAucPremul fgRest[kLanes];
  std::memset(static_cast<void*>(bgRest), 0, sizeof bgRest);
  std::memset(static_cast<void*>(fgRest), 0, sizeof fgRest);
  std::memcpy(static_cast<void*>(bgRest), bg, bytes);
  std::memcpy(static_cast<void*>(fgRest), fg, bytes);
  blend_composite::lanes::BlendPixels<Kernel, kScale, F>(bgRest, fgRest, opacity);
  std::memcpy(static_cast<void*>(bg), bgRest, bytes);
}

// One row span of the box, in runs of as many pixels as F has lanes. The
// pixels before the background's first lane boundary and after its last go
// through BlendFewPixels, so that no run of lanes straddles two cache lines
// (image rows start on one; the foreground, read at the same index, is
// aligned alike).
template <typename Kernel, bool kScale, typename F>
BRENVIK_INLINE void BlendSpanImpl(ColorAucPremul* bg, ColorAucPremul const* fg, int count, float opacity)
{
  constexpr int kLanes = simd::Lanes<F>::kCount;
  constexpr uintptr_t kRunBytes = kLanes * sizeof(ColorAucPremul);
  const uintptr_t misaligned = (kRunBytes - (reinterpret_cast<uintptr_t>(bg) % kRunBytes)) % kRunBytes;
  const int head = std::min(count, static_cast<int>(misaligned / sizeof(ColorAucPremul)));
  BlendFewPixels<Kernel, kScale, F>(bg, fg, head, opacity);
  int i = head;
  for (; i + kLanes <= count; i += kLanes) {
    Prefetch(fg + i);
    Prefetch(bg + i);
    bool visible = false;
    for (int j = 0; j < kLanes; j += 8)
      visible |= !AllTransparent(fg + i + j);
    if (visible)
      blend_composite::lanes::BlendPixels<Kernel, kScale, F>(bg + i, fg + i, opacity);
  }
  BlendFewPixels<Kernel, kScale, F>(bg + i, fg + i, count - i, opacity);
}

template <typename Kernel, bool kScale>
void BlendSpanBaseline(ColorAucPremul* bg, ColorAucPremul const* fg, int count, float opacity)
{
  BlendSpanImpl<Kernel, kScale, simd::F8>(bg, fg, count, opacity);
}

template <typename Kernel, bool kScale>
BRENVIK_TARGET_AVX2 void BlendSpanAvx2(ColorAucPremul* bg, ColorAucPremul const* fg, int count, float opacity)
{
  BlendSpanImpl<Kernel, kScale, simd::F8>(bg, fg, count, opacity);
}

template <typename Kernel, bool kScale>
BRENVIK_TARGET_AVX512 void BlendSpanAvx512(ColorAucPremul* bg, ColorAucPremul const* fg, int count, float opacity)
{
  BlendSpanImpl<Kernel, kScale, simd::F16>(bg, fg, count, opacity);
}

template <typename Kernel, bool kScale>
BRENVIK_TARGET_AVX512 void BlendSpanAvx512Narrow(ColorAucPremul* bg, ColorAucPremul const* fg, int count, float opacity)
{
  BlendSpanImpl<Kernel, kScale, simd::F8>(bg, fg, count, opacity);
}

#if defined(BRENVIK_INTEGER_BLEND_X86)
// Spans of the modes with a whole-number form, in AVX-512 and AVX2. The few
// pixels before the first line boundary of the background and after the last
// whole run take the one-pixel form, which is the same rule.
template <typename Kernel, bool kScale>
BRENVIK_INLINE int HeadPixels(ColorAucPremul* bg, ColorAucPremul const* fg, int count, float opacity, int runBytes)
{
  const uintptr_t misaligned = (uintptr_t(runBytes) - (reinterpret_cast<uintptr_t>(bg) % uintptr_t(runBytes))) %
                               uintptr_t(runBytes);
  const int head = std::min(count, static_cast<int>(misaligned / sizeof(ColorAucPremul)));
  for (int i = 0; i < head; ++i)
    blend_composite::BlendPixel<Kernel, kScale>(bg[i], fg[i], opacity);
  return head;
}

template <typename Kernel, bool kScale>
BRENVIK_TARGET_AVX512 void IntegerSpanAvx512(ColorAucPremul* bg, ColorAucPremul const* fg, int count, float opacity)
{
  using Formula = decltype(Kernel::formula);
  int i = HeadPixels<Kernel, kScale>(bg, fg, count, opacity, 64);
  for (; i + 16 <= count; i += 16)
    blend_integer::x86::BlendPixels16<Formula, kScale>(bg + i, fg + i, opacity);
  for (; i < count; ++i)
    blend_composite::BlendPixel<Kernel, kScale>(bg[i], fg[i], opacity);
}

template <typename Kernel, bool kScale>
BRENVIK_TARGET_AVX2 void IntegerSpanAvx2(ColorAucPremul* bg, ColorAucPremul const* fg, int count, float opacity)
{
  using Formula = decltype(Kernel::formula);
  int i = HeadPixels<Kernel, kScale>(bg, fg, count, opacity, 32);
  for (; i + 8 <= count; i += 8)
    blend_integer::x86::BlendPixels8<Formula, kScale>(bg + i, fg + i, opacity);
  for (; i < count; ++i)
    blend_composite::BlendPixel<Kernel, kScale>(bg[i], fg[i], opacity);
}
#endif

using SpanFunction = void (*)(ColorAucPremul*, ColorAucPremul const*, int, float);

template <typename Formula, typename = void>
struct EveryLaneInDouble : std::false_type
{
};
template <typename Formula>
struct EveryLaneInDouble<Formula, std::void_t<decltype(Formula::kEveryLaneInDouble)>>
  : std::bool_constant<Formula::kEveryLaneInDouble>
{
};

// Sixteen lanes pay where the arithmetic stays mostly in single precision.
// Formulas that take every lane through double-precision steps, and the
// whole-colour modes, run faster in eight lanes with the compiler at hand
// (its sixteen-lane code for them spills and splits); the results are the
// same either way.
template <typename Kernel>
constexpr bool kWideLanes =
  Kernel::kFamily == BlendFamily::SEPARABLE && !EveryLaneInDouble<decltype(Kernel::formula)>::value;

template <typename Kernel>
SpanFunction ChooseSpan(bool scale)
{
#if defined(BRENVIK_INTEGER_BLEND_X86)
  if constexpr (blend_integer::kHasForm<decltype(Kernel::formula)>) {
    switch (ChoosePath()) {
    case blend_detail::VectorPath::AVX512:
      return scale ? &IntegerSpanAvx512<Kernel, true> : &IntegerSpanAvx512<Kernel, false>;
    case blend_detail::VectorPath::AVX2:
      return scale ? &IntegerSpanAvx2<Kernel, true> : &IntegerSpanAvx2<Kernel, false>;
    default:
      break;
    }
  }
#endif
  switch (ChoosePath()) {
  case blend_detail::VectorPath::AVX512:
    if constexpr (kWideLanes<Kernel>)
      return scale ? &BlendSpanAvx512<Kernel, true> : &BlendSpanAvx512<Kernel, false>;
    else
      return scale ? &BlendSpanAvx512Narrow<Kernel, true> : &BlendSpanAvx512Narrow<Kernel, false>;
  case blend_detail::VectorPath::AVX2:
    return scale ? &BlendSpanAvx2<Kernel, true> : &BlendSpanAvx2<Kernel, false>;
  default:
    return scale ? &BlendSpanBaseline<Kernel, true> : &BlendSpanBaseline<Kernel, false>;
  }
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

  const float opacity = blend_composite::EffectiveOpacity(pImgFg->mOpacity);
  const SpanFunction span = ChooseSpan<Kernel>(opacity < 1.0f);
  const int width = pImgBg->GetWidth();
  const int bgCount = pImgBg->GetPixelsCount();
  const int fgCount = pImgFg->GetPixelsCount();
  const int minX = bbox.GetMinX();
  const int minY = bbox.GetMinY();
  const int maxY = bbox.GetMaxY();
  const int count = bbox.GetWidth();
  const long pixels = static_cast<long>(count) * bbox.GetHeight();

  // A row is contiguous, so checking its ends checks every index in it.
  auto blendRows = [&](int y0, int y1) {
    for (int y = y0; y <= y1; ++y) {
      const long first = static_cast<long>(y) * width + minX;
      const long last = first + count - 1;
      if (!(first >= 0 && last < bgCount))
        BrenvikAssertFailed("k >=0 && k < pImgBg->GetPixelsCount()", __func__, __FILE__, __LINE__);
      // The foreground is read at the same index: never past its end either.
      BRENVIK_ASSERT(last < fgCount);
      span(bg + first, fg + first, count, opacity);
    }
  };
  // Pixels are independent, so bands of rows go to whichever member is free
  // (small boxes stay on the calling thread).
  SharedWork team(0, static_cast<int>(std::min(pixels / kParallelMinPixels, 1024L)));
  team.ForBands(maxY - minY + 1, [&](long first, long last) {
    blendRows(minY + static_cast<int>(first), minY + static_cast<int>(last) - 1);
  });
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
  const float opacity = blend_composite::EffectiveOpacity(pImgFg->mOpacity);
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

#pragma once

#include "blend_integer.h"

// The whole-number NORMAL and ADDITIVE forms (blend_integer.h) written for
// AVX2 (eight pixels) and AVX-512 (sixteen pixels). The generic lanes can say
// none of the byte instructions that make these forms cheap (saturating byte
// sums, byte minima, byte shuffles, the high half of a 16-bit product), so
// these spell them out; the results are the generic form's, byte for byte.
//
// round(x / 255) as a 16-bit high product: ((x + 128) x 257) >> 16 equals
// ((x + 128) + ((x + 128) >> 8)) >> 8 for every x the kernels form.

#if defined(__x86_64__)
#include <immintrin.h>

#define BRENVIK_INTEGER_BLEND_X86 1

namespace blend_integer
{
namespace x86
{
// Per pixel: byte 3 (alpha) into bytes 0 and 2, zero into 1 and 3.
// (_mm_set_epi8 order: the last byte first.)
#define BRENVIK_ALPHA_TO_HALVES -128, 15, -128, 15, -128, 11, -128, 11, -128, 7, -128, 7, -128, 3, -128, 3
// Per pixel: byte 3 (alpha) into all four bytes.
#define BRENVIK_ALPHA_TO_ALL 15, 15, 15, 15, 11, 11, 11, 11, 7, 7, 7, 7, 3, 3, 3, 3

template <typename Formula>
struct Avx512;

template <typename Formula>
struct Avx2;

// cs + round(cb x ia / 255) by halves (R, B low; G, A high), saturated and
// capped by the alpha byte of the sum.
template <>
struct Avx512<blend_formula::Normal>
{
  static BRENVIK_TARGET_AVX512 BRENVIK_INLINE __m512i Blend(__m512i fg, __m512i bg)
  {
    const __m512i low = _mm512_set1_epi16(0x00FF);
    const __m512i ia = _mm512_xor_si512(
      _mm512_shuffle_epi8(fg, _mm512_set_epi8(BRENVIK_ALPHA_TO_HALVES, BRENVIK_ALPHA_TO_HALVES,
                                              BRENVIK_ALPHA_TO_HALVES, BRENVIK_ALPHA_TO_HALVES)),
      low);
    const __m512i k128 = _mm512_set1_epi16(128);
    const __m512i k257 = _mm512_set1_epi16(257);
    const __m512i even =
      _mm512_mulhi_epu16(_mm512_add_epi16(_mm512_mullo_epi16(_mm512_and_si512(bg, low), ia), k128), k257);
    const __m512i odd =
      _mm512_mulhi_epu16(_mm512_add_epi16(_mm512_mullo_epi16(_mm512_srli_epi16(bg, 8), ia), k128), k257);
    const __m512i sum = _mm512_adds_epu8(fg, _mm512_or_si512(even, _mm512_slli_epi16(odd, 8)));
    const __m512i ceiling = _mm512_shuffle_epi8(
      sum, _mm512_set_epi8(BRENVIK_ALPHA_TO_ALL, BRENVIK_ALPHA_TO_ALL, BRENVIK_ALPHA_TO_ALL, BRENVIK_ALPHA_TO_ALL));
    return _mm512_min_epu8(sum, ceiling);
  }
};

// Saturated cb + cs capped by A = fa + round(ba x ia / 255).
template <>
struct Avx512<blend_formula::Additive>
{
  static BRENVIK_TARGET_AVX512 BRENVIK_INLINE __m512i Blend(__m512i fg, __m512i bg)
  {
    const __m512i ia = _mm512_xor_si512(
      _mm512_shuffle_epi8(fg, _mm512_set_epi8(BRENVIK_ALPHA_TO_HALVES, BRENVIK_ALPHA_TO_HALVES,
                                              BRENVIK_ALPHA_TO_HALVES, BRENVIK_ALPHA_TO_HALVES)),
      _mm512_set1_epi16(0x00FF));
    // Only the alpha half of each pixel matters here.
    const __m512i odd = _mm512_mulhi_epu16(
      _mm512_add_epi16(_mm512_mullo_epi16(_mm512_srli_epi16(bg, 8), ia), _mm512_set1_epi16(128)),
      _mm512_set1_epi16(257));
    const __m512i alpha = _mm512_adds_epu8(fg, _mm512_slli_epi16(odd, 8));
    const __m512i ceiling = _mm512_shuffle_epi8(
      alpha, _mm512_set_epi8(BRENVIK_ALPHA_TO_ALL, BRENVIK_ALPHA_TO_ALL, BRENVIK_ALPHA_TO_ALL, BRENVIK_ALPHA_TO_ALL));
    return _mm512_min_epu8(_mm512_adds_epu8(fg, bg), ceiling);
  }
};

template <>
struct Avx2<blend_formula::Normal>
{
  static BRENVIK_TARGET_AVX2 BRENVIK_INLINE __m256i Blend(__m256i fg, __m256i bg)
  {
    const __m256i low = _mm256_set1_epi16(0x00FF);
    const __m256i ia = _mm256_xor_si256(
      _mm256_shuffle_epi8(fg, _mm256_set_epi8(BRENVIK_ALPHA_TO_HALVES, BRENVIK_ALPHA_TO_HALVES)), low);
    const __m256i k128 = _mm256_set1_epi16(128);
    const __m256i k257 = _mm256_set1_epi16(257);
    const __m256i even =
      _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(bg, low), ia), k128), k257);
    const __m256i odd =
      _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(bg, 8), ia), k128), k257);
    const __m256i sum = _mm256_adds_epu8(fg, _mm256_or_si256(even, _mm256_slli_epi16(odd, 8)));
    const __m256i ceiling =
      _mm256_shuffle_epi8(sum, _mm256_set_epi8(BRENVIK_ALPHA_TO_ALL, BRENVIK_ALPHA_TO_ALL));
    return _mm256_min_epu8(sum, ceiling);
  }
};

template <>
struct Avx2<blend_formula::Additive>
{
  static BRENVIK_TARGET_AVX2 BRENVIK_INLINE __m256i Blend(__m256i fg, __m256i bg)
  {
    const __m256i ia = _mm256_xor_si256(
      _mm256_shuffle_epi8(fg, _mm256_set_epi8(BRENVIK_ALPHA_TO_HALVES, BRENVIK_ALPHA_TO_HALVES)),
      _mm256_set1_epi16(0x00FF));
    const __m256i odd = _mm256_mulhi_epu16(
      _mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(bg, 8), ia), _mm256_set1_epi16(128)),
      _mm256_set1_epi16(257));
    const __m256i alpha = _mm256_adds_epu8(fg, _mm256_slli_epi16(odd, 8));
    const __m256i ceiling =
      _mm256_shuffle_epi8(alpha, _mm256_set_epi8(BRENVIK_ALPHA_TO_ALL, BRENVIK_ALPHA_TO_ALL));
    return _mm256_min_epu8(_mm256_adds_epu8(fg, bg), ceiling);
  }
};

#undef BRENVIK_ALPHA_TO_HALVES
#undef BRENVIK_ALPHA_TO_ALL

// Sixteen pixels, with the choices every mode makes (see BlendPixels).
template <typename Formula, bool kScale>
BRENVIK_TARGET_AVX512 BRENVIK_INLINE void BlendPixels16(ColorAucPremul* pBg, ColorAucPremul const* pFg, float opacity)
{
  const __m512i alphaBits = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
  const __m512i fg = _mm512_loadu_si512(pFg);
  const __mmask16 fgClear = _mm512_testn_epi32_mask(fg, alphaBits);
  // Transparent stretches of a layer leave the background as it is, and
  // its cache lines clean.
  if (fgClear == 0xFFFF)
    return;
  const __m512i bg = _mm512_loadu_si512(pBg);
  __m512i scaled = fg;
  if (kScale) {
    simd::U16 lanes;
    ScaleLanes<simd::F16>(reinterpret_cast<simd::U16 const&>(fg), opacity, lanes);
    scaled = reinterpret_cast<__m512i>(lanes);
  }
  __m512i out = Avx512<Formula>::Blend(scaled, bg);
  out = _mm512_mask_mov_epi32(out, _mm512_testn_epi32_mask(bg, alphaBits), scaled);
  out = _mm512_mask_mov_epi32(out, fgClear, bg);
  _mm512_storeu_si512(pBg, out);
}

// Eight pixels, likewise.
template <typename Formula, bool kScale>
BRENVIK_TARGET_AVX2 BRENVIK_INLINE void BlendPixels8(ColorAucPremul* pBg, ColorAucPremul const* pFg, float opacity)
{
  const __m256i alphaBits = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i zero = _mm256_setzero_si256();
  const __m256i fg = _mm256_loadu_si256(reinterpret_cast<__m256i const*>(pFg));
  const __m256i fgClear = _mm256_cmpeq_epi32(_mm256_and_si256(fg, alphaBits), zero);
  if (_mm256_movemask_epi8(fgClear) == -1)
    return;
  const __m256i bg = _mm256_loadu_si256(reinterpret_cast<__m256i const*>(pBg));
  __m256i scaled = fg;
  if (kScale) {
    simd::U8 lanes;
    ScaleLanes<simd::F8>(reinterpret_cast<simd::U8 const&>(fg), opacity, lanes);
    scaled = reinterpret_cast<__m256i>(lanes);
  }
  __m256i out = Avx2<Formula>::Blend(scaled, bg);
  out = _mm256_blendv_epi8(out, scaled, _mm256_cmpeq_epi32(_mm256_and_si256(bg, alphaBits), zero));
  out = _mm256_blendv_epi8(out, bg, fgClear);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(pBg), out);
}
} // namespace x86
} // namespace blend_integer
#endif

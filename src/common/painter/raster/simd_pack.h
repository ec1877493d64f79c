#pragma once

#include <cstdint>
#include <cstring>

// Lane vectors for the pixel kernels, written with the compiler's generic
// vector extension so that one source compiles for the baseline instruction
// set and, in functions marked BRENVIK_TARGET_AVX2 or BRENVIK_TARGET_AVX512,
// for those. Every operation is the IEEE single or double operation lane by
// lane, so a lane computes bit for bit what the scalar code computes.
//
// The same generic helpers take plain float and double (masks are bool), so
// one formula serves the scalar and the vector paths. Eight lanes (F8) suit
// the baseline and AVX2, sixteen (F16) AVX-512.

// Vectors passed by value would change the calling convention between
// targets. Every helper here is always inlined, so no call crosses such a
// boundary; the compiler notes it anyway, at the end of the translation unit,
// which is why this switch is not popped again. It concerns only such notes.
#pragma GCC diagnostic ignored "-Wpsabi"
#define BRENVIK_INLINE inline __attribute__((always_inline))
#define BRENVIK_TARGET_AVX2 __attribute__((target("avx2")))
#define BRENVIK_TARGET_AVX512 __attribute__((target("avx512f,avx512bw,avx512dq,avx512vl")))

namespace simd
{
typedef float F8 __attribute__((vector_size(32)));
typedef int32_t I8 __attribute__((vector_size(32)));
typedef uint32_t U8 __attribute__((vector_size(32)));
typedef double D8 __attribute__((vector_size(64)));
typedef int64_t L8 __attribute__((vector_size(64)));

typedef float F16 __attribute__((vector_size(64)));
typedef int32_t I16 __attribute__((vector_size(64)));
typedef uint32_t U16 __attribute__((vector_size(64)));
typedef double D16 __attribute__((vector_size(128)));
typedef int64_t L16 __attribute__((vector_size(128)));

// The bytes of eight or sixteen pixels seen as 16-bit halves or as bytes,
// for the integer kernels.
typedef uint16_t H8 __attribute__((vector_size(32)));
typedef uint8_t B8 __attribute__((vector_size(32)));
typedef uint16_t H16 __attribute__((vector_size(64)));
typedef uint8_t B16 __attribute__((vector_size(64)));

// The companion types of a float lane vector.
template <typename F>
struct Lanes;
template <>
struct Lanes<F8>
{
  using I = I8;
  using U = U8;
  using D = D8;
  using L = L8;
  using H = H8;
  using B = B8;
  static constexpr int kCount = 8;
};
template <>
struct Lanes<F16>
{
  using I = I16;
  using U = U16;
  using D = D16;
  using L = L16;
  using H = H16;
  using B = B16;
  static constexpr int kCount = 16;
};

template <typename U>
BRENVIK_INLINE U Load(void const* p)
{
  U v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <typename U>
BRENVIK_INLINE void Store(void* p, U v)
{
  std::memcpy(p, &v, sizeof v);
}
} // namespace simd

// Stamps the lane helpers for one width.
#define BRENVIK_LANE_HELPERS(F, I, U, D, L)                                                                       \
  namespace simd                                                                                                  \
  {                                                                                                               \
  BRENVIK_INLINE F ToFloat(U v)                                                                                   \
  {                                                                                                               \
    return __builtin_convertvector(__builtin_convertvector(v, I), F);                                             \
  }                                                                                                               \
  /* Truncation toward zero; the lane must hold a value that fits an int. */                                      \
  BRENVIK_INLINE I TruncToInt(F v)                                                                                \
  {                                                                                                               \
    return __builtin_convertvector(v, I);                                                                         \
  }                                                                                                               \
  /* Non-negative integral values below 2^31 to unsigned lanes. */                                                \
  BRENVIK_INLINE U ToUnsigned(F v)                                                                                \
  {                                                                                                               \
    return __builtin_convertvector(__builtin_convertvector(v, I), U);                                             \
  }                                                                                                               \
  }                                                                                                               \
  template <>                                                                                                     \
  BRENVIK_INLINE F Splat<F>(float v)                                                                              \
  {                                                                                                               \
    return F{} + v;                                                                                               \
  }                                                                                                               \
  BRENVIK_INLINE F Min(F a, F b)                                                                                  \
  {                                                                                                               \
    return a < b ? a : b;                                                                                         \
  }                                                                                                               \
  BRENVIK_INLINE F Max(F a, F b)                                                                                  \
  {                                                                                                               \
    return a > b ? a : b;                                                                                         \
  }                                                                                                               \
  /* Masks are all ones or all zeros per lane, so a bitwise blend selects; */                                     \
  /* written so, it never falls back to lane-by-lane code. */                                                     \
  BRENVIK_INLINE F Select(I m, F a, F b)                                                                          \
  {                                                                                                               \
    return reinterpret_cast<F>((reinterpret_cast<I>(a) & m) | (reinterpret_cast<I>(b) & ~m));                     \
  }                                                                                                               \
  BRENVIK_INLINE D Select(L m, D a, D b)                                                                          \
  {                                                                                                               \
    return reinterpret_cast<D>((reinterpret_cast<L>(a) & m) | (reinterpret_cast<L>(b) & ~m));                     \
  }                                                                                                               \
  BRENVIK_INLINE L EitherMask(L a, L b)                                                                           \
  {                                                                                                               \
    return a | b;                                                                                                 \
  }                                                                                                               \
  BRENVIK_INLINE I NarrowMask(L m)                                                                                \
  {                                                                                                               \
    return __builtin_convertvector(m, I);                                                                         \
  }                                                                                                               \
  BRENVIK_INLINE D Widen(F v)                                                                                     \
  {                                                                                                               \
    return __builtin_convertvector(v, D);                                                                         \
  }                                                                                                               \
  BRENVIK_INLINE F Narrow(D v)                                                                                    \
  {                                                                                                               \
    return __builtin_convertvector(v, F);                                                                         \
  }                                                                                                               \
  BRENVIK_INLINE D Abs(D v)                                                                                       \
  {                                                                                                               \
    return v < 0.0 ? -v : v;                                                                                      \
  }                                                                                                               \
  BRENVIK_INLINE F Sqrt(F v)                                                                                      \
  {                                                                                                               \
    F r;                                                                                                          \
    for (int i = 0; i < simd::Lanes<F>::kCount; ++i)                                                              \
      r[i] = __builtin_sqrtf(v[i]);                                                                               \
    return r;                                                                                                     \
  }                                                                                                               \
  /* trunc(v) as a float, for a value that fits an int (callers clamp first). */                                  \
  BRENVIK_INLINE F TruncF(F v)                                                                                    \
  {                                                                                                               \
    return __builtin_convertvector(simd::TruncToInt(v), F);                                                       \
  }

// Broadcast a constant to the type of a formula's operands.
template <typename T>
BRENVIK_INLINE T Splat(float v);
template <>
BRENVIK_INLINE float Splat<float>(float v)
{
  return v;
}

// min(a, b) is a when a < b, else b; max(a, b) is a when a > b, else b. A
// not-a-number operand therefore gives b.
BRENVIK_INLINE float Min(float a, float b)
{
  return a < b ? a : b;
}
BRENVIK_INLINE float Max(float a, float b)
{
  return a > b ? a : b;
}

BRENVIK_INLINE float Select(bool m, float a, float b)
{
  return m ? a : b;
}
BRENVIK_INLINE double Select(bool m, double a, double b)
{
  return m ? a : b;
}

// Float and double masks of the same lanes.
BRENVIK_INLINE bool NarrowMask(bool m)
{
  return m;
}

// Lanes where either mask is set.
BRENVIK_INLINE bool EitherMask(bool a, bool b)
{
  return a || b;
}

BRENVIK_INLINE double Widen(float v)
{
  return static_cast<double>(v);
}
BRENVIK_INLINE float Narrow(double v)
{
  return static_cast<float>(v);
}

BRENVIK_INLINE double Abs(double v)
{
  return v < 0.0 ? -v : v;
}

BRENVIK_INLINE float Sqrt(float v)
{
  return __builtin_sqrtf(v);
}

// trunc(v) as a float, for a value that fits an int (callers clamp first).
BRENVIK_INLINE float TruncF(float v)
{
  return static_cast<float>(static_cast<int32_t>(v));
}

BRENVIK_LANE_HELPERS(simd::F8, simd::I8, simd::U8, simd::D8, simd::L8)
BRENVIK_LANE_HELPERS(simd::F16, simd::I16, simd::U16, simd::D16, simd::L16)

#undef BRENVIK_LANE_HELPERS

#pragma once

#include <cstdint>
#include <cstring>

// Eight-lane vectors for the pixel kernels, written with the compiler's
// generic vector extension so that one source compiles for the baseline
// instruction set and, in functions marked BRENVIK_TARGET_AVX2, for AVX2.
// Every operation is the IEEE single or double operation lane by lane, so a
// lane computes bit for bit what the scalar code computes.
//
// The same generic helpers take plain float and double (masks are bool), so
// one formula serves the scalar and the vector path.

// 32-byte vectors passed by value would change the calling convention between
// targets. Every helper here is always inlined, so no call crosses such a
// boundary; the compiler notes it anyway, at the end of the translation unit,
// which is why this switch is not popped again. It concerns only such notes.
#pragma GCC diagnostic ignored "-Wpsabi"
#define BRENVIK_INLINE inline __attribute__((always_inline))
#define BRENVIK_TARGET_AVX2 __attribute__((target("avx2")))

namespace simd
{
typedef float F8 __attribute__((vector_size(32)));
typedef int32_t I8 __attribute__((vector_size(32)));
typedef uint32_t U8 __attribute__((vector_size(32)));
typedef double D8 __attribute__((vector_size(64)));
typedef int64_t L8 __attribute__((vector_size(64)));

constexpr int kLanes = 8;

BRENVIK_INLINE U8 Load(void const* p)
{
  U8 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

BRENVIK_INLINE void Store(void* p, U8 v)
{
  std::memcpy(p, &v, sizeof v);
}

BRENVIK_INLINE F8 ToFloat(U8 v)
{
  return __builtin_convertvector(__builtin_convertvector(v, I8), F8);
}

// Truncation toward zero; the lane must hold a value that fits an int.
BRENVIK_INLINE I8 TruncToInt(F8 v)
{
  return __builtin_convertvector(v, I8);
}

// Non-negative integral values below 2^32 to unsigned lanes.
BRENVIK_INLINE U8 ToUnsigned(F8 v)
{
  return __builtin_convertvector(__builtin_convertvector(v, I8), U8);
}
} // namespace simd

// Broadcast a constant to the type of a formula's operands.
template <typename T>
BRENVIK_INLINE T Splat(float v);
template <>
BRENVIK_INLINE float Splat<float>(float v)
{
  return v;
}
template <>
BRENVIK_INLINE simd::F8 Splat<simd::F8>(float v)
{
  return simd::F8{} + v;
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
BRENVIK_INLINE simd::F8 Min(simd::F8 a, simd::F8 b)
{
  return a < b ? a : b;
}
BRENVIK_INLINE simd::F8 Max(simd::F8 a, simd::F8 b)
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
BRENVIK_INLINE simd::F8 Select(simd::I8 m, simd::F8 a, simd::F8 b)
{
  return m ? a : b;
}
BRENVIK_INLINE simd::D8 Select(simd::L8 m, simd::D8 a, simd::D8 b)
{
  return m ? a : b;
}

// Float and double masks of the same lanes.
BRENVIK_INLINE bool NarrowMask(bool m)
{
  return m;
}
BRENVIK_INLINE simd::I8 NarrowMask(simd::L8 m)
{
  return __builtin_convertvector(m, simd::I8);
}

BRENVIK_INLINE double Widen(float v)
{
  return static_cast<double>(v);
}
BRENVIK_INLINE simd::D8 Widen(simd::F8 v)
{
  return __builtin_convertvector(v, simd::D8);
}
BRENVIK_INLINE float Narrow(double v)
{
  return static_cast<float>(v);
}
BRENVIK_INLINE simd::F8 Narrow(simd::D8 v)
{
  return __builtin_convertvector(v, simd::F8);
}

BRENVIK_INLINE double Abs(double v)
{
  return v < 0.0 ? -v : v;
}
BRENVIK_INLINE simd::D8 Abs(simd::D8 v)
{
  return v < 0.0 ? -v : v;
}

BRENVIK_INLINE float Sqrt(float v)
{
  return __builtin_sqrtf(v);
}
BRENVIK_INLINE simd::F8 Sqrt(simd::F8 v)
{
  simd::F8 r;
  for (int i = 0; i < simd::kLanes; ++i)
    r[i] = __builtin_sqrtf(v[i]);
  return r;
}

// trunc(v) as a float, for a lane that holds a value that fits an int.
BRENVIK_INLINE float TruncF(float v)
{
  return static_cast<float>(static_cast<int32_t>(v));
}
BRENVIK_INLINE simd::F8 TruncF(simd::F8 v)
{
  return __builtin_convertvector(simd::TruncToInt(v), simd::F8);
}

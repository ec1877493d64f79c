#pragma once

#include <algorithm>
#include <cmath>
#include <type_traits>

// A four-byte colour, R, G, B, A in this order in memory. The flag says
// whether the channels are premultiplied by alpha; the two kinds are distinct
// types, so a straight colour only reaches a premultiplied one through the
// conversion below.
template <typename T, bool Premultiplied>
struct ColorA
{
  T R = 0;
  T G = 0;
  T B = 0;
  T A = 0;

  static constexpr bool kPremultiplied = Premultiplied;

  constexpr ColorA() = default;
  constexpr ColorA(T r, T g, T b, T a) : R(r), G(g), B(b), A(a) {}

  // Straight to premultiplied: alpha is kept, each channel becomes
  // trunc(min(ch * f, A)) with f = A / 255 computed first, in single precision.
  template <bool P = Premultiplied, typename = std::enable_if_t<P>>
  ColorA(ColorA<T, false> const& straight) { Assign(straight); }

  template <bool P = Premultiplied, typename = std::enable_if_t<P>>
  ColorA& operator=(ColorA<T, false> const& straight)
  {
    Assign(straight);
    return *this;
  }

  constexpr bool operator==(ColorA const& o) const { return R == o.R && G == o.G && B == o.B && A == o.A; }
  constexpr bool operator!=(ColorA const& o) const { return !(*this == o); }

private:
  void Assign(ColorA<T, false> const& s)
  {
    const float a = static_cast<float>(s.A);
    const float f = a / 255.0f;
    R = static_cast<T>(std::min(static_cast<float>(s.R) * f, a));
    G = static_cast<T>(std::min(static_cast<float>(s.G) * f, a));
    B = static_cast<T>(std::min(static_cast<float>(s.B) * f, a));
    A = s.A;
  }
};

// Straight 8-bit colour (what users pick) and premultiplied 8-bit colour (what
// images hold).
using ColorAuc = ColorA<unsigned char, false>;
using ColorAucPremul = ColorA<unsigned char, true>;

static_assert(sizeof(ColorAuc) == 4 && sizeof(ColorAucPremul) == 4, "pixels are four bytes");
static_assert(std::is_trivially_copyable<ColorAucPremul>::value, "pixels are copied as bytes");

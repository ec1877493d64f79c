#pragma once

// A point: int for pixel positions, float for stroke points.
template <typename T>
struct Coord2d
{
  T x = T(0);
  T y = T(0);

  constexpr Coord2d() = default;
  constexpr Coord2d(T x_, T y_) : x(x_), y(y_) {}

  constexpr bool operator==(Coord2d const& o) const { return x == o.x && y == o.y; }
  constexpr bool operator!=(Coord2d const& o) const { return !(*this == o); }
};

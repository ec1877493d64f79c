#pragma once

#include <algorithm>
#include <climits>
#include <limits>

// Inclusive box. The empty box is (MAX, MAX, LOWEST, LOWEST); any box whose
// maximum lies below its minimum counts as empty. Damage is collected by union.
// (LOWEST, not numeric_limits::min(): for float that is the smallest positive
// value, and a float box of negative points would report wrong maxima.)
template <typename T>
struct BoundingBox
{
  T minX = std::numeric_limits<T>::max();
  T minY = std::numeric_limits<T>::max();
  T maxX = std::numeric_limits<T>::lowest();
  T maxY = std::numeric_limits<T>::lowest();

  constexpr BoundingBox() = default;
  constexpr BoundingBox(T x0, T y0, T x1, T y1) : minX(x0), minY(y0), maxX(x1), maxY(y1) {}

  static constexpr BoundingBox Empty() { return BoundingBox(); }

  constexpr T GetMinX() const { return minX; }
  constexpr T GetMinY() const { return minY; }
  constexpr T GetMaxX() const { return maxX; }
  constexpr T GetMaxY() const { return maxY; }

  constexpr bool IsEmpty() const { return maxX < minX || maxY < minY; }

  constexpr T GetWidth() const { return IsEmpty() ? T(0) : T(maxX - minX + 1); }
  constexpr T GetHeight() const { return IsEmpty() ? T(0) : T(maxY - minY + 1); }

  // An empty target becomes a copy of the added box; otherwise the minima take
  // the smaller and the maxima the larger values.
  void Unite(BoundingBox const& o)
  {
    if (IsEmpty()) {
      *this = o;
      return;
    }
    minX = std::min(minX, o.minX);
    minY = std::min(minY, o.minY);
    maxX = std::max(maxX, o.maxX);
    maxY = std::max(maxY, o.maxY);
  }

  // Grows the box to take in one point (an empty box becomes that point).
  void AddPoint(T x, T y)
  {
    if (x < minX)
      minX = x;
    if (y < minY)
      minY = y;
    if (x > maxX)
      maxX = x;
    if (y > maxY)
      maxY = y;
  }

  constexpr bool operator==(BoundingBox const& o) const
  {
    return minX == o.minX && minY == o.minY && maxX == o.maxX && maxY == o.maxY;
  }
  constexpr bool operator!=(BoundingBox const& o) const { return !(*this == o); }
};

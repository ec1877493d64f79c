#pragma once

#include <cmath>
#include <limits>

// float to int by truncation toward zero, also where the plain conversion is
// undefined: NaN gives 0, a value beyond int the nearer end of int. Positions
// and counts that come from outside (a pointer, a file) go through here.
inline int TruncateToIntSaturated(float value)
{
  if (std::isnan(value))
    return 0;
  if (!(value > -2147483648.0f))
    return std::numeric_limits<int>::min();
  if (!(value < 2147483648.0f))
    return std::numeric_limits<int>::max();
  return static_cast<int>(value);
}

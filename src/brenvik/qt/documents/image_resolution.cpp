/*
 * Converts resolution between the dots per metre that images store and the float dots per inch the
 * canvas keeps, so that reading and writing a value returns the same number.
 */
#include "image_resolution.h"

#include <cmath>
#include <cstdint>

namespace
{
constexpr double kMetresPerInch = 0.0254;
}

float DpiFromDotsPerMeter(int dotsPerMeter)
{
  return static_cast<float>(static_cast<double>(dotsPerMeter) * kMetresPerInch);
}

int DotsPerMeterFromDpi(float dpi)
{
  const double exact = static_cast<double>(dpi) / kMetresPerInch;
  // The range check keeps the cast to int defined; NaN and infinite inputs also end here.
  if (!std::isfinite(exact) || exact <= -2147483648.0 || exact >= 2147483647.0)
    return 0;
  const int truncated = static_cast<int>(exact);
  // The float of n x 0.0254 lies within one of the truncation either way.
  for (int64_t n = int64_t(truncated) - 1; n <= int64_t(truncated) + 1; ++n)
    if (n >= INT32_MIN && n <= INT32_MAX && DpiFromDotsPerMeter(static_cast<int>(n)) == dpi)
      return static_cast<int>(n);
  return truncated;
}

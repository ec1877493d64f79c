#include "safe_boundary_percent.h"

#include <cmath>
#include <cstdint>

#include "float_to_int.h"

int SafeBoundaryPercentToPixels(int width, int height, int percent)
{
  const float sum = static_cast<float>(static_cast<int64_t>(width) + height);
  return TruncateToIntSaturated(sum * 0.5f * (static_cast<float>(percent) / 100.0f));
}

int SafeBoundaryPixelsToPercent(int width, int height, int pixels)
{
  const int64_t sum = static_cast<int64_t>(width) + height;
  if (sum <= 0)
    return 0;
  // Rounded: the pixels were truncated on the way in, so 10 % of 800 x 600
  // (70 pixels) comes back as 9.99999 and must still read 10.
  const float percent = (static_cast<float>(pixels) * 100.0f) * (2.0f / static_cast<float>(sum));
  return TruncateToIntSaturated(std::floor(percent + 0.5f));
}

#include "safe_boundary_percent.h"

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
  return TruncateToIntSaturated((static_cast<float>(pixels) * 100.0f) * (2.0f / static_cast<float>(sum)));
}

#include <gtest/gtest.h>

#include "image_resolution.h"

TEST(ImageResolution, DotsPerMetreOfAResolution)
{
  struct Case
  {
    float dpi;
    int dotsPerMeter;
  };
  // dpi / 0.0254, truncated: 2834.65, 3779.53, 5905.51, 11811.02, 23622.05, 39.37.
  const Case cases[] = {{72.0f, 2834}, {96.0f, 3779}, {150.0f, 5905}, {300.0f, 11811},
                        {600.0f, 23622}, {1.0f, 39},  {0.0f, 0}};
  for (Case const& c : cases)
    EXPECT_EQ(DotsPerMeterFromDpi(c.dpi), c.dotsPerMeter) << c.dpi;
  EXPECT_EQ(DotsPerMeterFromDpi(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_EQ(DotsPerMeterFromDpi(1e30f), 0);
}

// What a resolution read from n dots per metre writes is n again: 2834 reads
// as 71.9836 dpi, which truncated alone would write as 2833.
TEST(ImageResolution, ReadResolutionsWriteBackUnchanged)
{
  EXPECT_FLOAT_EQ(DpiFromDotsPerMeter(2834), 71.9836f);
  EXPECT_LT(static_cast<int>(static_cast<double>(DpiFromDotsPerMeter(2834)) / 0.0254), 2834);
  int differing = 0;
  for (int n = 1; n <= 400000; ++n)
    differing += DotsPerMeterFromDpi(DpiFromDotsPerMeter(n)) != n;
  EXPECT_EQ(differing, 0);
}

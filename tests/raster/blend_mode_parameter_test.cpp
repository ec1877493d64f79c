#include <gtest/gtest.h>

#include "color_mix_mode.h"
#include "parameter.h"

// A layer's blend mode comes back from documents and presets as text; a value
// outside the 23 modes must never reach the kernel tables.
TEST(BlendModeParameter, TextOutsideTheModesIsRefused)
{
  ColorMixMode::Enum mode = ColorMixMode::NORMAL;
  ParameterEnumTarget<ColorMixMode::Enum> p(&mode, 2, "LayerParameterIds::BLENDING_MODE", ColorMixMode::NORMAL);
  struct Case
  {
    const char* text;
    bool accepted;
    int value;
  };
  const Case cases[] = {{"22", true, 22}, {"0", true, 0}, {"23", false, 0}, {"-1", false, 0}, {"999", false, 0}};
  for (auto const& c : cases) {
    p.mValue = 0;
    EXPECT_EQ(p.ValueFromString(c.text), c.accepted) << c.text;
    EXPECT_EQ(p.mValue, c.value) << c.text;
  }
}

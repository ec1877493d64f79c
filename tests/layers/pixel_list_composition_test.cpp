#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "image.h"
#include "layer_composition.h"
#include "layers_test_support.h"

namespace
{
using namespace layers_test;

// The list form of the composition that the painting loop uses for the
// flame brush's touched pixels: in runs and on several threads it writes
// exactly the bytes of the background fill followed by each layer over the
// whole list on one thread.
TEST(PixelListComposition, RunsOnSeveralThreadsGiveTheOneThreadBytes)
{
  const int width = 301;
  const int height = 203;
  std::mt19937 rng(42);
  std::vector<std::unique_ptr<Image>> images;
  std::vector<LayerBlend> layers;
  const ColorMixMode::Enum modes[] = {ColorMixMode::NORMAL, ColorMixMode::MULTIPLY, ColorMixMode::SCREEN,
                                      ColorMixMode::HUE, ColorMixMode::NORMAL};
  for (ColorMixMode::Enum mode : modes) {
    images.push_back(std::make_unique<Image>(width, height));
    FillRandom(*images.back(), images.back()->GetWholeBox(), rng);
    images.back()->mOpacity = layers.size() == 2 ? 0.5f : 1.0f;
    layers.push_back(LayerBlend{images.back().get(), mode});
  }
  const P background(30, 40, 50, 255);

  // Entry 0 is never visited; some entries are marked taken (-1).
  struct Case
  {
    int entries;
    int threads;
  };
  for (Case c : {Case{0, 4}, Case{1, 4}, Case{5000, 1}, Case{5000, 3}, Case{width * height, 2},
                 Case{width * height, 8}}) {
    SCOPED_TRACE(std::to_string(c.entries) + " entries on " + std::to_string(c.threads));
    std::vector<int32_t> order(static_cast<size_t>(width * height));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), rng);
    std::vector<int32_t> list(1, 0);
    for (int i = 0; i < c.entries; ++i)
      list.push_back(i % 97 == 13 ? -1 : order[static_cast<size_t>(i)]);
    const ImageOneFrame_PixelsIndicesIterator pixels(nullptr, list.data(), list.data() + list.size() - 1, width,
                                                     height);

    Image expected(width, height);
    FillRandom(expected, expected.GetWholeBox(), rng);
    Image actual(width, height);
    actual.CopyFrom(&expected, expected.GetWholeBox());
    pixels.ForEachIndex([&](int32_t k) { expected.GetPixelByIndex(k) = background; });
    ComposeLayersAtPixels(&expected, pixels, layers);

    ComposeLayersAtPixels(&actual, pixels, layers, background, c.threads);
    EXPECT_TRUE(SamePixels(actual, Pixels(expected)));
  }
}
} // namespace

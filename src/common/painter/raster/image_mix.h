#pragma once

#include <type_traits>

#include "bounding_box.h"
#include "color_mix_mode.h"
#include "image.h"
#include "image_one_frame_iterator.h"

// Per-mode blend kernels: blend a premultiplied foreground image onto a
// background image, writing into the background. One instance per mode, given
// as std::integral_constant<ColorMixMode::Enum, mode>; callers go through
// ColorMixMode::EnumToFunctionTemplateArg:
//
//   ColorMixMode::EnumToFunctionTemplateArg<Mix_Impl_BBox, Image*, Image const*, BoundingBox<int> const&>(
//     mode, pBackground, pForeground, box);
//   ColorMixMode::EnumToFunctionTemplateArg<Mix_Impl_Iterator, Image*, Image const*,
//                                           ImageOneFrame_PixelsIndicesIterator const*>(
//     mode, pBackground, pForeground, &it);
//
// The foreground's opacity field is the only opacity applied. The kernels
// never report damage: the caller calls Image::Update afterwards. Both
// families write the same bytes for the same pixel.

// Every pixel of an inclusive box. Both images have the same size and
// pixels; the box lies inside them. An empty box changes nothing.
template <typename Mode>
struct Mix_Impl_BBox
{
  static void f(Image* pImgBg, Image const* const& pImgFg, BoundingBox<int> const& bbox);
};

// The pixels that a touched-pixel list names. Both images have the
// iterator's size; negative entries are skipped.
template <typename Mode>
struct Mix_Impl_Iterator
{
  static void f(Image* pImgBg, Image const* const& pImgFg, ImageOneFrame_PixelsIndicesIterator const* const& pItIdx);
};

namespace blend_detail
{
// Which vector instructions the box kernels use. AUTO picks the widest the
// processor has; the others let tests and benchmarks pin one path (a path the
// processor lacks falls back to the baseline).
enum class VectorPath
{
  AUTO,
  BASELINE,
  AVX2,
  AVX512,
};
void SetVectorPath(VectorPath path);
} // namespace blend_detail

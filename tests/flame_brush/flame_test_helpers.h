/*
 * Shared pieces of the flame-brush tests: a path into the test data directory, two pointer paths
 * (the recorded one cut to a count, or one spot repeated), a helper that copies a parameter list
 * and appends one entry, and the parameter ids as the strings those lists carry.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "flame_render.h"

namespace flame_test {

using ParameterList = std::vector<std::pair<std::string, std::string>>;

inline std::string DataPath(std::string const& name)
{
  // The data directory comes from the BRENVIK_TEST_DATA_DIR macro, so the build must define it;
  // the name is joined to it with one "/".
  return std::string(BRENVIK_TEST_DATA_DIR) + "/" + name;
}

// The first `count` samples of the recorded pointer path.
inline std::vector<Coord2d<float>> RecordedPath(int count)
{
  std::vector<Coord2d<float>> path = ReadPointerPath(DataPath("brush_engine/pointer_path.txt"));
  // A recording shorter than `count` is returned whole, not padded, so callers get at most `count`
  // samples.
  if (static_cast<int>(path.size()) > count)
    path.resize(static_cast<std::size_t>(count));
  return path;
}

// A pointer that stays on one spot for `ticks` ticks: the chain stays on it.
inline std::vector<Coord2d<float>> StillPath(float x, float y, int ticks)
{
  return std::vector<Coord2d<float>>(static_cast<std::size_t>(ticks), Coord2d<float>(x, y));
}

// The list is taken by value, so the caller's list is left unchanged and nested calls such as
// With(With(l, a, x), b, y) add a and then b at the end, in that order.
inline ParameterList With(ParameterList list, std::string const& name, std::string const& value)
{
  list.emplace_back(name, value);
  return list;
}

// Each id is its qualified enumerator name in a string; entries are applied in list order, so a
// later entry for the same id comes after an earlier one.
constexpr char const* kDoFill = "BrushFlameParameterIds::DO_FILL";
constexpr char const* kDoFillPolygons = "BrushFlameParameterIds::DO_FILL_POLYGONS";
constexpr char const* kPolygonsDetail = "BrushFlameParameterIds::FILL_POLYGONS_DETAIL";
constexpr char const* kFade = "BrushFlameParameterIds::FADE";
constexpr char const* kDetail = "BrushFlameParameterIds::DETAIL";
constexpr char const* kOpacity = "BrushFlameParameterIds::OPACITY";
constexpr char const* kStep = "BrushFlameParameterIds::STEP";
constexpr char const* kAntiAliasing = "BrushFlameParameterIds::USE_ANTI_ALIASING";
constexpr char const* kBlendingMode = "BrushFlameParameterIds::BLENDING_MODE";
constexpr char const* kPartNum = "StringsParameterIds::PART_NUM";
constexpr char const* kFollowMode = "StringsParameterIds::MOUSE_FOLLOW_MODE";
constexpr char const* kUseGradient = "PaletteParameterIds::USE_GRADIENT";
constexpr char const* kGradientTiming = "PaletteParameterIds::USE_GRADIENT_TIMING";

}  // namespace flame_test

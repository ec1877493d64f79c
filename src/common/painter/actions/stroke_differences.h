#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "coord2d.h"
#include "editor_path.h"
#include "strings_chain.h"

// A displacement of item index: the position before minus the position
// after. Adding dx back does not always give the old float again (the
// rounding of a large move swallows a small coordinate), so both ends are
// kept and undo and redo put them back exactly.
struct TDifference
{
  float dx;
  float dy;
  int index;
  Coord2d<float> before;
  Coord2d<float> after;
};

// Differences between the positions before and now, for every index below
// the count before whose x or y changed (exact comparison); items that did
// not move are not stored.
template <typename T, typename Position>
std::vector<TDifference> PositionDifferences(std::vector<T> const& before, std::vector<T> const& now, Position position)
{
  std::vector<TDifference> differences;
  const std::size_t count = std::min(before.size(), now.size());
  for (std::size_t i = 0; i < count; ++i) {
    const Coord2d<float> b = position(before[i]);
    const Coord2d<float> a = position(now[i]);
    if (b.x != a.x || b.y != a.y)
      differences.push_back(TDifference{b.x - a.x, b.y - a.y, static_cast<int>(i), b, a});
  }
  return differences;
}

std::vector<TDifference> PointDifferences(std::vector<EditorPoint> const& before, std::vector<EditorPoint> const& now);
std::vector<TDifference> HandleDifferences(std::vector<Coord2d<float>> const& before,
                                           std::vector<Coord2d<float>> const& now);

// Undo puts every item back where it was before, redo where it was after;
// indexes past the end are skipped.
void ApplyPointDifferences(std::vector<EditorPoint>& points, std::vector<TDifference> const& differences, bool undo);
void ApplyHandleDifferences(std::vector<Coord2d<float>>& handles, std::vector<TDifference> const& differences,
                            bool undo);

// A copy of the stroke's first chain frame, or null when it has none.
std::unique_ptr<StringVec> CopyChainFrame(EditorPath const& stroke);
// Writes a kept frame back; nothing when none was kept.
void RestoreChainFrame(EditorPath& stroke, std::unique_ptr<StringVec> const& frame);

// Equal counts and every point at the same x and y (exact comparison).
bool SamePointPositions(std::vector<EditorPoint> const& a, std::vector<EditorPoint> const& b);

/*
 * Holds the helpers shared by stroke steps. Point and handle differences both go through
 * PositionDifferences, and the apply functions write one stored end back by index, so they rely on
 * items keeping their order. A stroke's first chain frame is copied and written back whole.
 */
#include "stroke_differences.h"

#include <algorithm>

std::vector<TDifference> PointDifferences(std::vector<EditorPoint> const& before, std::vector<EditorPoint> const& now)
{
  // Only x and y are compared and stored; the point's other fields are neither diffed nor
  // restored.
  return PositionDifferences(before, now, [](EditorPoint const& p) { return Coord2d<float>(p.x, p.y); });
}

std::vector<TDifference> HandleDifferences(std::vector<Coord2d<float>> const& before,
                                           std::vector<Coord2d<float>> const& now)
{
  return PositionDifferences(before, now, [](Coord2d<float> const& p) { return p; });
}

void ApplyPointDifferences(std::vector<EditorPoint>& points, std::vector<TDifference> const& differences, bool undo)
{
  for (TDifference const& d : differences) {
    // An index past the current end is skipped, for example when the stroke has fewer points than
    // when the step was recorded.
    if (d.index < 0 || d.index >= static_cast<int>(points.size()))
      continue;
    EditorPoint& p = points[static_cast<std::size_t>(d.index)];
    // The stored absolute coordinate is written, not the old one plus dx, so a round trip gives
    // exactly the same floats.
    const Coord2d<float> to = undo ? d.before : d.after;
    p.x = to.x;
    p.y = to.y;
  }
}

void ApplyHandleDifferences(std::vector<Coord2d<float>>& handles, std::vector<TDifference> const& differences,
                            bool undo)
{
  for (TDifference const& d : differences) {
    if (d.index < 0 || d.index >= static_cast<int>(handles.size()))
      continue;
    handles[static_cast<std::size_t>(d.index)] = undo ? d.before : d.after;
  }
}

std::unique_ptr<StringVec> CopyChainFrame(EditorPath const& stroke)
{
  if (!stroke.mFirstFrameStrings)
    return nullptr;
  return std::make_unique<StringVec>(*stroke.mFirstFrameStrings);
}

void RestoreChainFrame(EditorPath& stroke, std::unique_ptr<StringVec> const& frame)
{
  if (frame)
    stroke.CopyFirstFrameStrings(*frame);
}

bool SamePointPositions(std::vector<EditorPoint> const& a, std::vector<EditorPoint> const& b)
{
  // Different counts compare as unequal without looking at positions.
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].x != b[i].x || a[i].y != b[i].y)
      return false;
  }
  return true;
}

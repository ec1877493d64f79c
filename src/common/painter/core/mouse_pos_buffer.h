#pragma once

#include <deque>

#include "coord2d.h"
#include "debug_assert.h"

// The last few canvas positions of the pointer, oldest first. It always holds
// exactly its capacity of points: it starts with that many (0, 0) points, and
// every push drops the oldest ones beyond the capacity.
class MousePosBuffer
{
public:
  explicit MousePosBuffer(int capacity) : mCapacity(capacity)
  {
    BRENVIK_ASSERT(capacity >= 0);
    mPoints.assign(static_cast<std::size_t>(capacity), Coord2d<float>(0.0f, 0.0f));
  }

  void Push(Coord2d<float> const& point)
  {
    mPoints.push_back(point);
    while (static_cast<int>(mPoints.size()) > mCapacity)
      mPoints.pop_front();
  }

  int GetCapacity() const { return mCapacity; }
  int GetSize() const { return static_cast<int>(mPoints.size()); }

  // 0 is the oldest point, GetSize() - 1 the newest.
  Coord2d<float> const& operator[](int i) const
  {
    BRENVIK_ASSERT(i >= 0 && i < GetSize());
    return mPoints[static_cast<std::size_t>(i)];
  }
  std::deque<Coord2d<float>> const& GetPoints() const { return mPoints; }

private:
  std::deque<Coord2d<float>> mPoints;
  int mCapacity;
};

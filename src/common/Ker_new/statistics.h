#pragma once

#include <limits>
#include <ostream>
#include <string>
#include <unordered_map>

// One named series of samples: count, extremes and running average.
template <typename T>
struct Statistics
{
  int mCount = 0;
  T mMin = std::numeric_limits<T>::max();
  T mMax = std::numeric_limits<T>::lowest();
  T mAverage = 0;

  void Add(T value)
  {
    if (value < mMin)
      mMin = value;
    if (value > mMax)
      mMax = value;
    mAverage = (static_cast<T>(mCount) * mAverage + value) / static_cast<T>(mCount + 1);
    mCount = mCount + 1;
  }

  // Merges another series: the count-weighted mean of both averages.
  void Add(Statistics const& other)
  {
    if (other.mMin < mMin)
      mMin = other.mMin;
    if (other.mMax > mMax)
      mMax = other.mMax;
    const int count = mCount + other.mCount;
    if (count > 0)
      mAverage = (static_cast<T>(mCount) * mAverage + static_cast<T>(other.mCount) * other.mAverage) /
                 static_cast<T>(count);
    mCount = count;
  }
};

// Named timings and counts. Keys beginning "timer_" hold durations in
// seconds, keys beginning "count_" hold counts. Adding and clearing take one
// process-wide lock: the stroke-repaint thread's painting adds to the
// process-wide bunch while the painting tick does.
class StatisticsBunch
{
public:
  void Add(std::string const& name, float value);
  void Add(StatisticsBunch const& other);
  void Clear();

  std::unordered_map<std::string, Statistics<float>> mStatistics;
};

// The table, one line per key in byte-wise order, then a SUM line. Leaves
// the stream's adjustment at left.
std::ostream& operator<<(std::ostream& out, StatisticsBunch const& bunch);

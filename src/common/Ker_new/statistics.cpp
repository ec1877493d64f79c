/*
 * Implements the locked updates of StatisticsBunch and prints a bunch as a table. Add and Clear
 * hold one mutex shared by every bunch for the whole update; merging folds each named series of
 * another bunch into the matching series here, creating it when absent.
 */
#include "statistics.h"

#include <algorithm>
#include <iomanip>
#include <mutex>
#include <vector>

namespace
{
// Function-local, so the mutex exists before the first bunch uses it, whatever the order of static
// initialisation.
std::mutex& StatisticsMutex()
{
  static std::mutex mutex;
  return mutex;
}
} // namespace

void StatisticsBunch::Add(std::string const& name, float value)
{
  std::lock_guard<std::mutex> lock(StatisticsMutex());
  mStatistics[name].Add(value);
}

void StatisticsBunch::Add(StatisticsBunch const& other)
{
  std::lock_guard<std::mutex> lock(StatisticsMutex());
  for (auto const& [name, series] : other.mStatistics)
    mStatistics[name].Add(series);
}

void StatisticsBunch::Clear()
{
  std::lock_guard<std::mutex> lock(StatisticsMutex());
  mStatistics.clear();
}

std::ostream& operator<<(std::ostream& out, StatisticsBunch const& bunch)
{
  std::vector<std::string> names;
  names.reserve(bunch.mStatistics.size());
  for (auto const& entry : bunch.mStatistics)
    names.push_back(entry.first);
  // Sorting the names gives the table a stable order, since the unordered map's own order is
  // unspecified.
  std::sort(names.begin(), names.end());

  float sumMin = 0;
  float sumMax = 0;
  float sumAverage = 0;
  for (auto const& name : names) {
    Statistics<float> const& s = bunch.mStatistics.at(name);
    out << std::left << std::setw(30) << name << ": "
        << "avg: " << std::setw(12) << static_cast<double>(s.mAverage)
        << " min: " << std::setw(12) << static_cast<double>(s.mMin)
        << " max: " << std::setw(12) << static_cast<double>(s.mMax)
        << " count: " << std::setw(12) << s.mCount << std::endl;
    // The SUM line adds each column across series; the averages are summed without weighting by
    // count.
    sumMin += s.mMin;
    sumMax += s.mMax;
    sumAverage += s.mAverage;
  }
  // The SUM line orders min, max, avg, unlike the series lines.
  out << std::setw(30) << "SUM" << ":"
      << " min: " << std::setw(12) << static_cast<double>(sumMin)
      << " max: " << std::setw(12) << static_cast<double>(sumMax)
      << " avg: " << std::setw(12) << static_cast<double>(sumAverage) << '\n';
  return out;
}

#pragma once

#include <functional>
#include <optional>
#include <string>

// How many processors this process may really keep busy: the CPUs its
// affinity mask allows, lowered to the CPU quota of its control group (cgroup
// v2 "cpu.max", or v1 "cpu.cfs_quota_us" over "cpu.cfs_period_us"; the
// tightest along the group's path up to the mount), never below 1. A
// container limited to two CPUs on a large machine thus counts 2, not the
// machine's processors.
namespace available_cores
{
// The whole text of a file, or nothing when it cannot be read.
using FileReader = std::function<std::optional<std::string>(std::string const& path)>;

// A cgroup v2 "cpu.max" text in CPUs: "max 100000" has no limit,
// "150000 100000" gives 1.5.
std::optional<double> ParseCpuMax(std::string const& text);

// A cgroup v1 quota and period in CPUs; a quota of -1 has no limit.
std::optional<double> ParseCfsQuota(std::string const& quota, std::string const& period);

// The tightest CPU quota of the process's control groups, found through
// "/proc/self/cgroup" and "/proc/self/mountinfo" as read by the reader.
std::optional<double> CgroupCpuLimit(FileReader const& read);

// min(CPUs allowed, quota rounded up), at least 1.
int Combine(int affinityCount, std::optional<double> limit);

// The CPUs of the process's affinity mask (the processors online when the
// mask cannot be read).
int AffinityCount();

// The count for this process, worked out on first use.
int Count();
} // namespace available_cores

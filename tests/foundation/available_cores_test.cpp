// The cores a process may use: the cgroup quota texts, the search through
// /proc/self/cgroup and /proc/self/mountinfo (fed from tables here), and how
// the quota lowers the affinity count.

#include <cmath>
#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "available_cores.h"

namespace
{
using Files = std::map<std::string, std::string>;

// Builds a FileReader that serves paths from an in-memory map instead of the file system. The
// lambda captures the map by value, so the reader stays valid after the caller's Files goes away.
// A path not in the map gives std::nullopt, which is how these tests stand in for a file that
// cannot be read.
available_cores::FileReader Reader(Files const& files)
{
  return [files](std::string const& path) -> std::optional<std::string> {
    const auto it = files.find(path);
    if (it == files.end())
      return std::nullopt;
    return it->second;
  };
}

// A single mountinfo line for the unified (version 2) hierarchy: group root "/" mounted at
// /sys/fs/cgroup, with filesystem type cgroup2 after the " - " separator.
const char* const kV2Mount = "30 22 0:26 / /sys/fs/cgroup rw,nosuid - cgroup2 cgroup2 rw,nsdelegate\n";
// Version 1 layout: a tmpfs at /sys/fs/cgroup, the combined cpu,cpuacct controller mounted beneath
// it, and a separate memory controller. Only the cpu,cpuacct line names the cpu controller in its
// options.
const char* const kV1Mounts =
  "24 22 0:21 / /sys/fs/cgroup rw - tmpfs tmpfs rw,mode=755\n"
  "32 24 0:29 / /sys/fs/cgroup/cpu,cpuacct rw,relatime shared:9 - cgroup cgroup rw,cpu,cpuacct\n"
  "33 24 0:30 / /sys/fs/cgroup/memory rw,relatime - cgroup cgroup rw,memory\n";
} // namespace

// cpu.max holds "quota period", and the limit is quota divided by period, e.g. 150000 / 100000 =
// 1.5 CPUs. "max", empty text, text that is not a number, a negative quota, a zero period and a
// third field all give no limit. ParseCfsQuota takes the version 1 quota and period files as
// separate texts, and a quota of -1 means unlimited.
TEST(AvailableCores, QuotaTexts)
{
  struct Case
  {
    const char* text;
    std::optional<double> cpus;
  };
  const Case cpuMax[] = {
    {"max 100000\n", std::nullopt}, {"150000 100000\n", 1.5},  {"200000 100000", 2.0},
    {"50000 100000\n", 0.5},        {"", std::nullopt},         {"garbage", std::nullopt},
    {"-1 100000", std::nullopt},    {"100000 0", std::nullopt}, {"100000 100000 7", std::nullopt},
  };
  for (Case const& c : cpuMax)
    EXPECT_EQ(available_cores::ParseCpuMax(c.text), c.cpus) << c.text;

  EXPECT_EQ(available_cores::ParseCfsQuota("-1\n", "100000\n"), std::nullopt);
  EXPECT_EQ(available_cores::ParseCfsQuota("300000\n", "100000\n"), 3.0);
  EXPECT_EQ(available_cores::ParseCfsQuota("25000", "100000"), 0.25);
  EXPECT_EQ(available_cores::ParseCfsQuota("x", "100000"), std::nullopt);
}

TEST(AvailableCores, QuotaLowersTheAffinityCountRoundingUp)
{
  struct Case
  {
    int affinity;
    std::optional<double> limit;
    int expected;
  };
  const Case cases[] = {
    {8, std::nullopt, 8}, {8, 2.0, 2}, {8, 1.5, 2}, {8, 0.25, 1}, {2, 6.0, 2}, {0, std::nullopt, 1}, {8, 8.0, 8},
  };
  for (Case const& c : cases)
    EXPECT_EQ(available_cores::Combine(c.affinity, c.limit), c.expected)
      << c.affinity << " CPUs, limit " << (c.limit ? *c.limit : -1.0);
}

// The tightest limit along the group's path counts, in either version; a
// group that the mount does not show falls back to the mount's top.
TEST(AvailableCores, FindsTheTightestLimitOfTheProcessGroups)
{
  struct Case
  {
    const char* name;
    Files files;
    std::optional<double> expected;
  };
  // Version 2 reads cpu.max in the group's directory and in each parent up to the mount, and keeps
  // the smallest: 2.5 from the parent beats 4 from the group. When the mount's root (/docker-2) is
  // not a prefix of the group path, only the mount point's own file is read. Version 1 joins the
  // group path under the cpu controller's mount point. A mount whose root equals the group maps
  // the group onto the mount point itself.
  const Case cases[] = {
    {"v2 without limits",
     {{"/proc/self/cgroup", "0::/user.slice/app\n"},
      {"/proc/self/mountinfo", kV2Mount},
      {"/sys/fs/cgroup/user.slice/app/cpu.max", "max 100000\n"},
      {"/sys/fs/cgroup/user.slice/cpu.max", "max 100000\n"}},
     std::nullopt},
    {"v2, the parent's limit is tighter",
     {{"/proc/self/cgroup", "0::/user.slice/app\n"},
      {"/proc/self/mountinfo", kV2Mount},
      {"/sys/fs/cgroup/user.slice/app/cpu.max", "400000 100000\n"},
      {"/sys/fs/cgroup/user.slice/cpu.max", "250000 100000\n"}},
     2.5},
    {"v2 container: the group is the mount's top",
     {{"/proc/self/cgroup", "0::/\n"},
      {"/proc/self/mountinfo", kV2Mount},
      {"/sys/fs/cgroup/cpu.max", "200000 100000\n"}},
     2.0},
    {"v2 group outside what the mount shows",
     {{"/proc/self/cgroup", "0::/system.slice/docker-1.scope\n"},
      {"/proc/self/mountinfo", "30 22 0:26 /docker-2 /sys/fs/cgroup ro - cgroup2 cgroup2 rw\n"},
      {"/sys/fs/cgroup/cpu.max", "100000 100000\n"}},
     1.0},
    {"v1 with a quota on the combined controller",
     {{"/proc/self/cgroup", "5:memory:/job\n4:cpu,cpuacct:/job\n0::/\n"},
      {"/proc/self/mountinfo", kV1Mounts},
      {"/sys/fs/cgroup/cpu,cpuacct/job/cpu.cfs_quota_us", "300000\n"},
      {"/sys/fs/cgroup/cpu,cpuacct/job/cpu.cfs_period_us", "100000\n"},
      {"/sys/fs/cgroup/cpu,cpuacct/cpu.cfs_quota_us", "-1\n"},
      {"/sys/fs/cgroup/cpu,cpuacct/cpu.cfs_period_us", "100000\n"}},
     3.0},
    {"v1 without a quota",
     {{"/proc/self/cgroup", "4:cpu,cpuacct:/\n"},
      {"/proc/self/mountinfo", kV1Mounts},
      {"/sys/fs/cgroup/cpu,cpuacct/cpu.cfs_quota_us", "-1\n"},
      {"/sys/fs/cgroup/cpu,cpuacct/cpu.cfs_period_us", "100000\n"}},
     std::nullopt},
    {"v1 mounted at the group itself",
     {{"/proc/self/cgroup", "4:cpu,cpuacct:/kubepods/pod1\n"},
      {"/proc/self/mountinfo",
       "32 24 0:29 /kubepods/pod1 /sys/fs/cgroup/cpu,cpuacct ro - cgroup cgroup rw,cpu,cpuacct\n"},
      {"/sys/fs/cgroup/cpu,cpuacct/cpu.cfs_quota_us", "150000\n"},
      {"/sys/fs/cgroup/cpu,cpuacct/cpu.cfs_period_us", "100000\n"}},
     1.5},
    {"no /proc files", {}, std::nullopt},
    {"malformed lines are skipped",
     {{"/proc/self/cgroup", "garbage\n0::/\n"},
      {"/proc/self/mountinfo", std::string("nonsense line\n") + kV2Mount},
      {"/sys/fs/cgroup/cpu.max", "300000 100000\n"}},
     3.0},
  };
  // CgroupCpuLimit receives only the reader, so every file it looks at comes from the case's map.
  for (Case const& c : cases)
    EXPECT_EQ(available_cores::CgroupCpuLimit(Reader(c.files)), c.expected) << c.name;
}

// Malformed group paths end the walk up the tree: only the mount's top (and,
// for a path that starts at the root, its own directories) is read.
TEST(AvailableCores, MalformedGroupPathsEndTheWalk)
{
  struct Case
  {
    const char* line;
    std::optional<double> expected;
  };
  // Only "/a/", which starts at the root, reaches /sys/fs/cgroup/a and its tighter 0.5 limit.
  // Relative, empty and doubled-slash paths fall back to the top's 2.0.
  const Case cases[] = {
    {"0::a\n", 2.0}, {"0::\n", 2.0}, {"0::a/\n", 2.0}, {"0:://\n", 2.0}, {"0::/a/\n", 0.5}, {"0::a/b\n", 2.0},
  };
  for (Case const& c : cases) {
    const Files files = {{"/proc/self/cgroup", c.line},
                         {"/proc/self/mountinfo", kV2Mount},
                         {"/sys/fs/cgroup/cpu.max", "200000 100000\n"},
                         {"/sys/fs/cgroup/a/cpu.max", "50000 100000\n"}};
    EXPECT_EQ(available_cores::CgroupCpuLimit(Reader(files)), c.expected) << c.line;
  }
}

// This test runs against the real process, so only bounds can be checked: both counts are at least
// 1, and the quota can only lower the affinity count.
TEST(AvailableCores, ThisProcessHasAtLeastOne)
{
  EXPECT_GE(available_cores::AffinityCount(), 1);
  EXPECT_GE(available_cores::Count(), 1);
  EXPECT_LE(available_cores::Count(), available_cores::AffinityCount());
}

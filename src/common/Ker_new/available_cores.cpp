/*
 * Works out how many cores the process may use: the CPU affinity count, capped by the tightest CPU
 * quota of the control groups it belongs to, under cgroup v1 or v2. Group paths come from
 * /proc/self/cgroup and mounts from /proc/self/mountinfo. Each directory from the group up to its
 * mount is read, so a parent's quota counts too. Files are read through a FileReader, so the
 * parsing can run on given texts. Count computes the result once and keeps it.
 */
#include "available_cores.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <thread>
#include <vector>

namespace available_cores
{
namespace
{
std::vector<std::string> Split(std::string const& text, char separator)
{
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  // getline keeps empty middle parts but yields no part after a trailing separator.
  while (std::getline(in, part, separator))
    parts.push_back(part);
  return parts;
}

std::vector<std::string> Words(std::string const& text)
{
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;)
    words.push_back(word);
  return words;
}

// A whole positive decimal number, nothing else.
std::optional<double> PositiveNumber(std::string const& text)
{
  const std::vector<std::string> words = Words(text);
  if (words.size() != 1)
    return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(words[0].c_str(), &end);
  // The whole word must parse. Zero and a v1 quota of -1, which marks no limit, are rejected here.
  if (errno != 0 || end == words[0].c_str() || *end != '\0' || !(value > 0.0) || !std::isfinite(value))
    return std::nullopt;
  return value;
}

// Returns the smaller of two limits; a missing one is ignored.
std::optional<double> Tighter(std::optional<double> a, std::optional<double> b)
{
  if (!a)
    return b;
  if (!b)
    return a;
  return std::min(*a, *b);
}

// One mounted control-group hierarchy: where it is mounted, which group
// directory the mount shows as its top, and whether it is v2.
struct Mount
{
  std::string root;
  std::string point;
  bool v2 = false;
  std::vector<std::string> controllers;
};

std::vector<Mount> CgroupMounts(std::string const& mountinfo)
{
  std::vector<Mount> mounts;
  for (std::string const& line : Split(mountinfo, '\n')) {
    const std::vector<std::string> f = Words(line);
    // id parent major:minor root point options [optional...] - type source super-options
    const auto dash = std::find(f.begin(), f.end(), "-");
    if (f.size() < 5 || dash == f.end() || dash + 1 == f.end())
      continue;
    const std::string& type = *(dash + 1);
    Mount m;
    m.root = f[3];
    m.point = f[4];
    if (type == "cgroup2") {
      m.v2 = true;
    } else if (type == "cgroup") {
      // A v1 mount's controllers are its super options, the second field after the type, such as
      // cpu,cpuacct.
      if (dash + 3 >= f.end())
        continue;
      m.controllers = Split(*(dash + 3), ',');
    } else {
      continue;
    }
    mounts.push_back(m);
  }
  return mounts;
}

// The directories from the group's own up to the mount point.
std::vector<std::string> GroupDirectories(Mount const& mount, std::string const& group)
{
  std::string relative;
  // Strips the mount's root from the group path, matching only at a '/' boundary, so a root of /a
  // does not claim /ab.
  if (mount.root == "/")
    relative = group;
  else if (group.compare(0, mount.root.size(), mount.root) == 0 &&
           (group.size() == mount.root.size() || group[mount.root.size()] == '/'))
    relative = group.substr(mount.root.size());
  // A group outside what the mount shows (another namespace's view): only
  // the mount's own top can be read.
  std::vector<std::string> dirs;
  // A path that does not start at the root is no group path: the mount's top
  // only.
  std::string path = relative.empty() || relative[0] != '/' ? std::string() : relative;
  // Group /a/b on a mount at M walks M/a/b, then M/a, then M.
  while (!path.empty() && path != "/") {
    dirs.push_back(mount.point + path);
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
      break;
    path = path.substr(0, slash);
  }
  dirs.push_back(mount.point);
  return dirs;
}

std::string Trimmed(std::string const& s)
{
  const auto begin = s.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos)
    return std::string();
  return s.substr(begin, s.find_last_not_of(" \t\r\n") - begin + 1);
}
} // namespace

std::optional<double> ParseCpuMax(std::string const& text)
{
  const std::vector<std::string> words = Words(text);
  // The text must be exactly two words. "max 100000" means no quota, and "150000 100000" gives 1.5
  // cores.
  if (words.size() != 2 || words[0] == "max")
    return std::nullopt;
  const std::optional<double> quota = PositiveNumber(words[0]);
  const std::optional<double> period = PositiveNumber(words[1]);
  if (!quota || !period)
    return std::nullopt;
  return *quota / *period;
}

std::optional<double> ParseCfsQuota(std::string const& quota, std::string const& period)
{
  const std::optional<double> q = PositiveNumber(quota);
  const std::optional<double> p = PositiveNumber(period);
  if (!q || !p)
    return std::nullopt;
  return *q / *p;
}

std::optional<double> CgroupCpuLimit(FileReader const& read)
{
  const std::optional<std::string> groups = read("/proc/self/cgroup");
  const std::optional<std::string> mountinfo = read("/proc/self/mountinfo");
  if (!groups || !mountinfo)
    return std::nullopt;
  const std::vector<Mount> mounts = CgroupMounts(*mountinfo);

  std::optional<double> limit;
  for (std::string const& line : Split(*groups, '\n')) {
    // hierarchy-id:controllers:path (the path may itself hold ':')
    const auto first = line.find(':');
    const auto second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos)
      continue;
    const std::string controllers = line.substr(first + 1, second - first - 1);
    const std::string group = Trimmed(line.substr(second + 1));
    // A v2 line has hierarchy id 0 and no controllers, as in "0::/a".
    const bool v2 = line.compare(0, first, "0") == 0 && controllers.empty();
    const std::vector<std::string> names = Split(controllers, ',');
    // A v1 line without the cpu controller cannot carry a CPU quota.
    if (!v2 && std::find(names.begin(), names.end(), "cpu") == names.end())
      continue;
    for (Mount const& mount : mounts) {
      if (mount.v2 != v2)
        continue;
      if (!v2 && std::find(mount.controllers.begin(), mount.controllers.end(), "cpu") == mount.controllers.end())
        continue;
      for (std::string const& dir : GroupDirectories(mount, group)) {
        if (v2) {
          if (const std::optional<std::string> text = read(dir + "/cpu.max"))
            limit = Tighter(limit, ParseCpuMax(*text));
        } else {
          const std::optional<std::string> quota = read(dir + "/cpu.cfs_quota_us");
          const std::optional<std::string> period = read(dir + "/cpu.cfs_period_us");
          if (quota && period)
            limit = Tighter(limit, ParseCfsQuota(*quota, *period));
        }
      }
    }
  }
  return limit;
}

int Combine(int affinityCount, std::optional<double> limit)
{
  int count = std::max(1, affinityCount);
  if (limit && *limit > 0.0) {
    // The epsilon keeps a limit that rounding puts a hair above an integer from gaining a core:
    // 1.5 becomes 2, and 2.0000000001 stays 2.
    const double cores = std::ceil(*limit - 1e-9);
    // A quota only lowers the count: 6 allowed cores with a limit of 2.5 give 3.
    if (cores < static_cast<double>(count))
      count = static_cast<int>(cores);
  }
  // A limit of 1e-9 or less would give 0 cores, so at least one is kept.
  return std::max(1, count);
}

int AffinityCount()
{
  cpu_set_t set;
  CPU_ZERO(&set);
  // Counts the cores this thread may run on; sysconf, then hardware_concurrency, are used when
  // that call fails or counts none.
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0)
      return count;
  }
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  if (online > 0)
    return static_cast<int>(std::min<long>(online, std::numeric_limits<int>::max()));
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

int Count()
{
  // Initialised once, which the language makes thread-safe, so quota changes after the first call
  // are not seen.
  static const int count = [] {
    const FileReader read = [](std::string const& path) -> std::optional<std::string> {
      // An unreadable file yields no value, so a missing /proc entry means no limit.
      std::ifstream in(path);
      if (!in)
        return std::nullopt;
      std::ostringstream text;
      text << in.rdbuf();
      return text.str();
    };
    return Combine(AffinityCount(), CgroupCpuLimit(read));
  }();
  return count;
}
} // namespace available_cores

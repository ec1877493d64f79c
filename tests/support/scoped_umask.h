#pragma once

#include <sys/stat.h>
#include <sys/types.h>

// While alive, the process's file-creation mask is the given one.
class ScopedUmask
{
public:
  explicit ScopedUmask(mode_t mask) : mPrevious(::umask(mask)) {}
  ~ScopedUmask() { ::umask(mPrevious); }
  ScopedUmask(ScopedUmask const&) = delete;
  ScopedUmask& operator=(ScopedUmask const&) = delete;

private:
  mode_t mPrevious;
};

// The permission bits of a file (the link itself is followed).
inline mode_t FileMode(char const* path)
{
  struct stat status = {};
  return ::stat(path, &status) == 0 ? (status.st_mode & 07777) : 0;
}
